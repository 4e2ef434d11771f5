/*
 * Sends a widget's named sound to a replaceable player function, or to the audio manager while
 * none is set.
 */
#include "zu/gui/Sound.h"

#include "zu/core/AudioManager.h"

#include <utility>

namespace zu::gui {

namespace {

// Keeps the type's declared balance, volume, priority, repeat count and speed.
constexpr float kDeclared = -2;

std::function<void(const char*)>& Player()
{
    // A local static is built on first use, so a player can be set at start-up whatever the order
    // of static initialization.
    static std::function<void(const char*)> player;
    return player;
}

} // namespace

void PlaySound(const zu::String<char, 88>& type)
{
    if (type.empty())
        return;
    if (Player())
        Player()(type.c_str());
    else
        zu::core::g_AudioManager::Instance().Play(type.c_str(), kDeclared, kDeclared, int(kDeclared),
                                                  int(kDeclared), kDeclared,
                                                  "a widget (properties/gui.xml, properties/guitemplates.xml)");
}

void SetSoundPlayer(std::function<void(const char* type)> player)
{
    Player() = std::move(player);
}

} // namespace zu::gui
