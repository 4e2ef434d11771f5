#pragma once
// Shared helpers of the game layer's save tests: a profile's element as
// text, a profile read back from text, and saves folders written by hand.
#include "game/Profile.h"
#include "support/TempDir.h"

#include <string>

namespace game::test {

// The XML declaration the game's files start with.
extern const char kDeclaration[];

// The profile's `profile` element, as the profile manager would write it.
std::string ProfileElementText(const CProfile& profile);

// Loads the first `profile` element of the text (a document without its
// declaration) into the profile.
void LoadProfileFrom(CProfile& profile, const std::string& document);

std::wstring Wide(const std::string& text);

// Writes saves.xml with that text and a saves.xml.crc that matches it.
void WriteMatchingSaves(const zu::test::TempDir& folder, const std::string& text);

bool FileExists(const std::string& path);

} // namespace game::test
