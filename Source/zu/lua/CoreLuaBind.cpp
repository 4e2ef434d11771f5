// BindCore: the namespace zu.core, through which scripts reach the application, the settings
// tree, the timers and the time manager, the texture, font and audio managers.
//
// Scripts reach the application through the constant g_Application, the
// object as it was when the state was bound. Everything reached through it
// (settings root, managers, renderer, windows) belongs to the engine; the
// settings groups, settings roots and timer wrappers scripts construct belong
// to the script. Sounds are named by their declared type (a zu.StringA88 or a
// Lua string) or by the instance id Play returned.
#include "zu/lua/LuaBindings.h"

#include "zu/core/Application.h"
#include "zu/core/AudioManager.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/gui/WidgetManager.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <string>

namespace zu::lua {

namespace {

using zu::core::CApplication;
using zu::core::CAudioManager;
using zu::core::CFontManager;
using zu::core::CTextureManager;
using SoundName = zu::String<char, 88>;

// The script's Shutdown only asks for one: the application shuts down at the
// end of the frame's update, never under the script that asked.
void RequestShutdown(CApplication& application)
{
    application.SoftShutdown();
}

mluabind::i::CCl<CApplication>& DeclareApplication()
{
    using mluabind::LivesForTheRun;
    return mluabind::Class<CApplication>("CApplication")
        .Constant("DebugNone", CApplication::DebugNone)
        .Constant("DebugCheats", CApplication::DebugCheats)
        .Constant("DebugLight", CApplication::DebugLight)
        .Constant("DebugHeavy", CApplication::DebugHeavy)
        .Method("Load", &CApplication::Load)
        .Method("SetMainWindow", &CApplication::SetMainWindow)
        .Method("GetMainWindow", &CApplication::GetMainWindow)
        .Method("GetTopWindow", &CApplication::GetTopWindow)
        .Method("ChangeScreenMode", &CApplication::ChangeScreenMode)
        .Method("GetAppDataFolder", &CApplication::GetAppDataFolder)
        .Method("Shutdown", &RequestShutdown)
        .Method("Stop", &CApplication::Stop)
        .Method("GetSettings", static_cast<const zu::core::CSettings& (CApplication::*)() const>(
                                   &CApplication::GetSettings))
        .Method("GetSettings", static_cast<zu::core::CSettings& (CApplication::*)()>(&CApplication::GetSettings))
        // What the application keeps lives until the program exits, and the
        // managers are singletons never destroyed: views nothing ends. No
        // script class describes the declarations: a call is reported by the
        // runtime and yields nothing.
        .Method("GetResourceDeclarations",
                LivesForTheRun<static_cast<const zu::core::CResourceDeclarations& (CApplication::*)() const>(
                    &CApplication::GetResourceDeclarations)>)
        .Method("GetResourceDeclarations",
                LivesForTheRun<static_cast<zu::core::CResourceDeclarations& (CApplication::*)()>(
                    &CApplication::GetResourceDeclarations)>)
        .Method("GetTimeManager", LivesForTheRun<&CApplication::GetTimeManager>)
        .Method("GetRenderer", LivesForTheRun<static_cast<const zu::graphics::CRenderer* (CApplication::*)() const>(
                                   &CApplication::GetRenderer)>)
        .Method("GetRenderer",
                LivesForTheRun<static_cast<zu::graphics::CRenderer* (CApplication::*)()>(&CApplication::GetRenderer)>)
        .Method("GetTextureManager", LivesForTheRun<&CApplication::GetTextureManager>)
        .Method("GetFontManager", LivesForTheRun<&CApplication::GetFontManager>)
        .Method("GetAudioManager", LivesForTheRun<&CApplication::GetAudioManager>)
        .Method("GetWidgetManager",
                LivesForTheRun<static_cast<const zu::gui::CWidgetManager& (CApplication::*)() const>(
                    &CApplication::GetWidgetManager)>)
        .Method("GetWidgetManager", LivesForTheRun<static_cast<zu::gui::CWidgetManager& (CApplication::*)()>(
                                        &CApplication::GetWidgetManager)>)
        .Method("GetDebugLevel", &CApplication::GetDebugLevel)
        .Method("SetDebugLevel", &CApplication::SetDebugLevel)
        .Method("LimitFPS", &CApplication::LimitFPS);
}

mluabind::i::CCl<CTextureManager>& DeclareTextureManager()
{
    using Texture = zu::graphics::CTexture;
    return mluabind::Class<CTextureManager>("CTextureManager")
        .Method("GetItem", static_cast<const Texture* (CTextureManager::*)(const char*) const>(
                               &CTextureManager::GetItem))
        .Method("GetItem", static_cast<Texture* (CTextureManager::*)(const char*)>(&CTextureManager::GetItem))
        .Method("GetItemId", &CTextureManager::GetItemId)
        .Method("PreloadSurfacesByPrefix", &CTextureManager::PreloadSurfacesByPrefix)
        .Method("StopSurfacesPreloading", &CTextureManager::StopSurfacesPreloading)
        .Method("UnloadAllOnDemandSurfaces", &CTextureManager::UnloadAllOnDemandSurfaces);
}

// The font's id, nil when the manager holds no such font.
const char* FontId(CFontManager& manager, const zu::graphics::CFont& font)
{
    return manager.GetItemId(font);
}

mluabind::i::CCl<CFontManager>& DeclareFontManager()
{
    using Font = zu::graphics::CFont;
    // The operations of the resource manager the font manager derives from.
    using Fonts = zu::core::CResourceManager<Font, zu::core::FontDeclaration>;
    using mluabind::LivesForTheRun;
    // A manager's items never move or go while it lives, and the one
    // scripts reach is never destroyed (a reload loads into the same items).
    return mluabind::Class<CFontManager>("CFontManager")
        .Method("GetItem",
                LivesForTheRun<static_cast<const Font* (Fonts::*)(const char*) const>(&Fonts::GetItem)>)
        .Method("GetItem", LivesForTheRun<static_cast<Font* (Fonts::*)(const char*)>(&Fonts::GetItem)>)
        .Method("GetItemId", &Fonts::GetItemId)
        .Method("GetItemId", &FontId);
}

// The audio manager's operations by type take the type's text; scripts pass
// the type as an identifier.
bool SetTypeVolume(CAudioManager& audio, const SoundName& type, float volume, float time, float delay)
{
    return audio.SetVolume(type.c_str(), volume, time, delay);
}

float GetTypeVolume(const CAudioManager& audio, const SoundName& type)
{
    return audio.GetVolume(type.c_str());
}

double GetTypeLength(const CAudioManager& audio, const SoundName& type)
{
    return audio.GetLength(type.c_str());
}

// Who asks for a sound, for the line a missing one leaves in the log: the
// script state whose call is being served.
std::string CallingScript()
{
    const auto* const lua = dynamic_cast<const CLua*>(mluabind::CHost::GetCurrentHost());
    return lua && !lua->GetId().empty() ? "a script of the state \"" + lua->GetId() + "\"" : std::string("a script");
}

unsigned int Play(CAudioManager& audio, const SoundName& type, float balance, float volume, int priority, int repeat,
                  float speed)
{
    return audio.Play(type.c_str(), balance, volume, priority, repeat, speed, CallingScript().c_str());
}

bool StopType(CAudioManager& audio, const SoundName& type, float fade)
{
    return audio.Stop(type.c_str(), fade);
}

bool IsSoundType(const CAudioManager& audio, const SoundName& type)
{
    return audio.IsSound(type.c_str());
}

void SetGroupVolume(CAudioManager& audio, const SoundName& group, float volume)
{
    audio.SetGroupVolume(group.c_str(), volume);
}

void StopGroup(CAudioManager& audio, const SoundName& group, float fade)
{
    audio.StopGroup(group.c_str(), fade);
}

mluabind::i::CCl<CAudioManager>& DeclareAudioManager()
{
    using A = CAudioManager;
    return mluabind::Class<A>("CAudioManager")
        .Method("IsAudioAvailable", &A::IsAudioAvailable)
        .Method("PauseAll", &A::PauseAll)
        .Method("GetGlobalVolume", &A::GetGlobalVolume)
        .Method("SetGlobalVolume", &A::SetGlobalVolume)
        .Method("SetVolume", static_cast<bool (A::*)(uint32_t, float, float, float)>(&A::SetVolume))
        .Method("SetVolume", &SetTypeVolume)
        .Method("GetVolume", static_cast<float (A::*)(uint32_t) const>(&A::GetVolume))
        .Method("GetVolume", &GetTypeVolume)
        .Method("GetMaxVolume", &A::GetMaxVolume)
        .Method("GetPosition", &A::GetPosition)
        .Method("SetPosition", &A::SetPosition)
        .Method("GetPriority", static_cast<int (A::*)(uint32_t) const>(&A::GetPriority))
        .Method("GetRepeatCount", static_cast<int (A::*)(uint32_t) const>(&A::GetRepeatCount))
        .Method("GetBalance", static_cast<float (A::*)(uint32_t) const>(&A::GetBalance))
        .Method("GetSpeed", static_cast<float (A::*)(uint32_t) const>(&A::GetSpeed))
        .Method("GetLength", &GetTypeLength)
        .Method("Play", &Play)
        .Method("StopAll", &A::StopAll)
        .Method("Stop", static_cast<bool (A::*)(uint32_t, float)>(&A::Stop))
        .Method("Stop", &StopType)
        .Method("IsSound", &IsSoundType)
        .Method("IsSound", static_cast<bool (A::*)(uint32_t) const>(&A::IsSound))
        .Method("SetGroupVolume", &SetGroupVolume)
        .Method("GetGroupVolume", static_cast<float (A::*)(const SoundName&) const>(&A::GetGroupVolume))
        .Method("StopGroup", &StopGroup)
        .Method("UnloadAllOnDemandSounds", &A::UnloadAllOnDemandSounds);
}

} // namespace

void BindCore(CLua& lua)
{
    using mluabind::Constant;
    using mluabind::Declare;
    lua.StartBinding();
    // The application pointer is read now: the constant keeps designating
    // this object (nil when there was none).
    lua.Insert(*Declare("zu") +
               (*Declare("core") + Constant("ZU_Unknown", ZU_Unknown) + Constant("ZU_Windows", ZU_Windows) +
                Constant("ZU_MacOSX", ZU_MacOSX) + Constant("ZU_iPhone", ZU_iPhone) + DeclareApplication() +
                DeclareTextureManager() + DeclareFontManager() + DeclareAudioManager() + DeclareSettings() +
                DeclareTimers() + Constant("g_Application", zu::core::g_Application) +
                Constant("g_ZUPlatform", g_ZUPlatform)));
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
