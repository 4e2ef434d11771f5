#pragma once
// The language the user reads, for picking the game's language overlay.
#include <cstddef>

namespace zu::misc {

// Size of the caller's field (63 characters and the terminator).
constexpr size_t kLanguageFieldSize = 64;

// The user's preferred language in lower case ("de", "zh-hans") into out
// (kLanguageFieldSize bytes); the empty text when none is set or it is not
// ASCII. Always true.
bool GetCurrentUserPreferredLanguage(char* out);

} // namespace zu::misc
