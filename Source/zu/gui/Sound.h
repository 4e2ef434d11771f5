#pragma once
// The sounds that templates name ("sound_on_press", "open_sound"): sound
// types of the audio manager, played with every other parameter at the
// value the type declares. An empty or undeclared type plays nothing.
#include "zu/misc/String.h"

#include <functional>

namespace zu::gui {

void PlaySound(const zu::String<char, 88>& type);

// Where the toolkit's sound requests go in place of the audio manager (tests
// record them); an empty function puts the audio manager back.
void SetSoundPlayer(std::function<void(const char* type)> player);

} // namespace zu::gui
