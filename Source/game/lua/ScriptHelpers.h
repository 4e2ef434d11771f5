#pragma once
// Small functions of the game's script API that exist to be called from
// scripts: effects put on widgets, the current player's options, text
// formatting, identifiers and bytes.
#include "zu/misc/Vector.h"

#include <string>

namespace zu::gui {
class CBaseWidget;
}

namespace game {

// Scales the widget about the pivot `first` from the scale `second` to the
// scale `third` over `time` ms (CSimpleSceneEffect); the widget holds the effect.
void AddEffectToWidget(zu::gui::CBaseWidget* widget, float time, const zu::misc::Vector<float>& first,
                       const zu::misc::Vector<float>& second, const zu::misc::Vector<float>& third);
// Removes the widget from its parent after `time` ms (CRemoveWidgetEffect).
void AddRemoveEffectToWidget(zu::gui::CBaseWidget* widget, float time);

// The difficulty level of the options (g_GameOptions), read or written.
int GetDificultyLevel();
void SetDificultyLevel(int level);
// The options' current music and sound volumes, truncated to whole numbers.
int GetMusicVolume();
int GetSoundVolume();

// The format with the argument as its one parameter, at most 2047
// characters. The first string conversion ("%s", "%ls") takes the argument;
// every other conversion that would take one is written out as it stands,
// so no format reads past the one argument.
std::wstring MyStringFormatW(const std::wstring& format, const std::wstring& argument);

// A new random GUID in its 36-character form.
std::wstring CreateGUIDStringW();

// The byte's code as a signed number: 128 to 255 give -128 to -1.
int CharToInt(char character);

} // namespace game
