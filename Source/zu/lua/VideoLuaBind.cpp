// The videos of zu.graphics: the video player on the platform's video kit,
// and the opaque and translucent Theora videos decoded on the main thread.
// Files are named as scripts give them; a name that is not one text (a NUL
// inside it) is refused rather than cut short.
#include "zu/lua/LuaBindSupport.h"

#include "zu/core/TimerGroup.h"
#include "zu/graphics/OpaqueVideo.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TranslucentVideo.h"
#include "zu/graphics/VideoPlayer.h"
#include "zu/lua/ScriptPath.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <optional>

namespace zu::lua {

namespace {

using zu::graphics::COpaqueVideo;
using zu::graphics::CRenderer;
using zu::graphics::CTheoraVideo;
using zu::graphics::CTranslucentVideo;
using zu::graphics::CVideoPlayer;

// The result has three states: nullopt when the name is refused, otherwise the true or false that
// the player's own load returned. A caller can so tell a name that was never tried from a load
// that failed.
std::optional<bool> PlayerLoad(CVideoPlayer& player, ScriptPath video)
{
    // The check comes before the player is touched, so a refused name leaves whatever it had
    // loaded as it was.
    if (!IsPath(video, "zu.graphics.CVideoPlayer.LoadFromFile"))
        return std::nullopt;
    return player.LoadFromFile(video.text);
}

// Shares the script name LoadFromFile with PlayerLoad; the second path is what sets the two
// overloads apart.
std::optional<bool> PlayerLoadWithAlpha(CVideoPlayer& player, ScriptPath video, ScriptPath alphaVideo)
{
    // Both names must pass before either is used. The test stops at the first refusal, so with two
    // bad names only the first is checked.
    if (!IsPath(video, "zu.graphics.CVideoPlayer.LoadFromFile") ||
        !IsPath(alphaVideo, "zu.graphics.CVideoPlayer.LoadFromFile"))
        return std::nullopt;
    return player.LoadFromFile(video.text, alphaVideo.text);
}

// Takes the same arguments as PlayerLoad, so it needs a script name of its own: as an overload of
// LoadFromFile the two could not be told apart.
std::optional<bool> PlayerLoadAlpha(CVideoPlayer& player, ScriptPath video)
{
    if (!IsPath(video, "zu.graphics.CVideoPlayer.LoadFromFileAlpha"))
        return std::nullopt;
    return player.LoadFromFileAlpha(video.text);
}

std::optional<bool> OpaqueLoad(COpaqueVideo& video, ScriptPath path)
{
    if (!IsPath(path, "zu.graphics.COpaqueVideo.LoadFromFile"))
        return std::nullopt;
    return video.LoadFromFile(path.text);
}

// Both paths have the same type, so swapping colour and alpha would still compile; the order here
// must match the one passed on.
std::optional<bool> TranslucentLoad(CTranslucentVideo& video, ScriptPath colour, ScriptPath alpha)
{
    if (!IsPath(colour, "zu.graphics.CTranslucentVideo.LoadFromFile") ||
        !IsPath(alpha, "zu.graphics.CTranslucentVideo.LoadFromFile"))
        return std::nullopt;
    return video.LoadFromFile(colour.text, alpha.text);
}

mluabind::i::CCl<CVideoPlayer>& DeclareVideoPlayer()
{
    using P = CVideoPlayer;
    // The loaders are free functions whose first parameter is the player, which lets them be bound
    // as methods. Draw is overloaded, so each cast picks one form by its exact signature, const
    // included: two floats or four after the renderer.
    return mluabind::Class<P>("CVideoPlayer")
        .Constructor<zu::core::CGroupTimer*>()
        .Method("LoadFromFile", &PlayerLoad)
        .Method("LoadFromFile", &PlayerLoadWithAlpha)
        .Method("LoadFromFileAlpha", &PlayerLoadAlpha)
        .Method("IsTransparent", &P::IsTransparent)
        .Method("GetWidth", &P::GetWidth)
        .Method("GetHeight", &P::GetHeight)
        .Method("Draw", static_cast<void (P::*)(CRenderer*, float, float) const>(&P::Draw))
        .Method("Draw", static_cast<void (P::*)(CRenderer*, float, float, float, float) const>(&P::Draw))
        .Method("Update", &P::Update)
        .Method("GetDuration", &P::GetDuration)
        .Method("GetTime", &P::GetTime);
}

// The methods both Theora videos share, after their own loading.
template <class Video>
mluabind::i::CCl<Video>& BindTheoraVideo(mluabind::i::CCl<Video>& video)
{
    using V = CTheoraVideo;
    // The member pointers are the base's, but they are registered on the class passed in. That
    // same declarator is returned, so a caller can go on adding methods to it.
    return video.Method("AttachSound", &V::AttachSound)
        .Method("GetTexture", static_cast<zu::graphics::CTexture& (V::*)()>(&V::GetTexture))
        .Method("GetWidth", &V::GetWidth)
        .Method("GetHeight", &V::GetHeight)
        .Method("Draw", static_cast<void (V::*)(CRenderer*, float, float)>(&V::Draw))
        .Method("Draw", static_cast<void (V::*)(CRenderer*, float, float, float, float)>(&V::Draw))
        .Method("Update", &V::Update)
        .Method("GetDuration", &V::GetDuration)
        .Method("GetTime", &V::GetTime)
        .Method("Pause", &V::Pause)
        .Method("Resume", &V::Resume)
        .Method("MoveToTime", &V::MoveToTime)
        .Method("CycleAfterEnd", &V::CycleAfterEnd);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareVideos()
{
    // Member calls bind tighter than +, so the last Release goes to CTranslucentVideo alone, not
    // to the whole sum.
    return *mluabind::Declare("") + DeclareVideoPlayer() +
           BindTheoraVideo(mluabind::Class<COpaqueVideo>("COpaqueVideo")
                               .Constructor<>()
                               .Method("Release", &CTheoraVideo::Release)
                               .Method("LoadFromFile", &OpaqueLoad)) +
           BindTheoraVideo(mluabind::Class<CTranslucentVideo>("CTranslucentVideo")
                               .Constructor<>()
                               .Method("LoadFromFile", &TranslucentLoad))
               .Method("Release", &CTheoraVideo::Release);
}

} // namespace zu::lua
