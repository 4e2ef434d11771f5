#pragma once
// One working folder per test program for everything that shows clips: a
// few textures declared to the global texture manager, a font in the global
// font manager, two strings, and clip declarations written into it and
// loaded by the global clips loader. Textures and clips load from the
// working directory, so tests that draw or load them work inside it.
//
// Textures (all load on demand):
//   "red"     4 × 4 opaque red
//   "corners" 8 × 8: red top left, blue top right, green bottom left, white bottom right
//   "blink"   two 4 × 4 frames, red then green, 100 ms each, looping
// The font "block" draws every capital letter as a white block 8 wide and 10
// high, advancing 10, lines 14 apart. Strings: 7 "III", 8 fifteen I's.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace zu::test {

// Made once: the global texture manager takes its catalogue once per process.
const TempDir& ClipFolder();

// Clip elements as properties/clips.xml of the folder, loaded by the global
// clips loader (which replaces what it held).
::testing::AssertionResult DeclareClips(const std::string& clips);
// The same in another folder (one whose textures the clips show).
::testing::AssertionResult DeclareClipsIn(const std::string& folder, const std::string& clips);

} // namespace zu::test
