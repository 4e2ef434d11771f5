// Screen-mode changes: a requested mode is fitted to the screen (windowed)
// or to the display modes (full screen), then the game, the platform and
// the renderer each take it in turn.
#include "zu/core/Application.h"

#include "zu/core/SystemIntegration.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"

#include <list>

namespace zu::core {

namespace {

constexpr const char* kLogTag = "app";

// Aspect ratios closer than this count as the source's.
constexpr float kAspectTolerance = 0.01f;

} // namespace

// Settles width, height and depth in place, in order of preference: a listed mode that matches all
// three leaves the request alone, a listed size with the other depth changes only the depth, and
// an unlisted size takes over the last listed mode whole.
void CApplication::SnapFullscreenMode(const std::list<zu::graphics::Resolution>& modes, bool& bits32,
                                      unsigned long& width, unsigned long& height)
{
    // With no mode listed (the video system could not tell) there is nothing to snap to.
    if (modes.empty())
        return;
    bool sizeListed = false;
    for (const zu::graphics::Resolution& mode : modes) {
        if (static_cast<unsigned long>(mode.Width) != width || static_cast<unsigned long>(mode.Height) != height)
            continue;
        if (mode.Bpp32 == bits32)
            return;
        // The scan goes on after a size match, because a later entry may have the same size with
        // the requested depth.
        sizeListed = true;
    }
    if (sizeListed) {
        // The size is listed but no entry had the requested depth, so the listed one must be the
        // opposite: 1024 x 768 asked with bits32 true and listed only with Bpp32 false ends with
        // bits32 false.
        bits32 = !bits32;
        return;
    }
    const zu::graphics::Resolution& last = modes.back();
    width = static_cast<unsigned long>(last.Width);
    height = static_cast<unsigned long>(last.Height);
    bits32 = last.Bpp32;
}

// Shrinks a drawing area whose framed window would not fit the desktop's free space; one that fits
// is left as asked, so a window is never enlarged here.
void CApplication::FitWindowedMode(unsigned long& width, unsigned long& height) const
{
    zu::misc::Rect<int> framed(0, 0, int(width), int(height));
    m_SystemIntegration->AdjustClientRectToWindow(framed);
    zu::misc::Rect<int> visible;
    m_SystemIntegration->GetDesktopWindowedSpace(visible);
    if (framed.width <= visible.width && framed.height <= visible.height)
        return;

    // The largest drawing area whose framed window fits, then narrowed or
    // lowered to the source's aspect.
    long fittedWidth = long(visible.width) - (long(framed.width) - long(width));
    // Framed size minus drawing area is the frame's own thickness. With 1920 x 1080 asked, a
    // framed height of 1108 and 1055 visible, the frame takes 28 and the height becomes 1027.
    long fittedHeight = long(visible.height) - (long(framed.height) - long(height));
    // A frame as large as the visible space, or an empty space, leaves no drawing area; the
    // request then stands unchanged.
    if (fittedWidth <= 0 || fittedHeight <= 0)
        return;
    const zu::misc::Vector<int> source = m_Renderer->GetSourceResolution();
    // Without a source size there is no aspect to keep, and the ratio below would divide by zero,
    // so the whole fitted area is used.
    if (source.x <= 0 || source.y <= 0) {
        width = unsigned(fittedWidth);
        height = unsigned(fittedHeight);
        return;
    }
    const float fitted = float(fittedWidth) / float(fittedHeight);
    const float wanted = float(source.x) / float(source.y);
    if (fitted - wanted > kAspectTolerance)
        fittedWidth = long(float(fittedWidth) * wanted / fitted);
    else if (fitted - wanted < kAspectTolerance)
        fittedHeight = long(float(fittedHeight) * fitted / wanted);
    width = unsigned(fittedWidth);
    height = unsigned(fittedHeight);
}

// Returns true only if the renderer's size, depth or full-screen state really differs afterwards;
// a refusal and a successful change to the same mode both give false.
bool CApplication::ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height)
{
    // Read before anything is touched, since InitWindow may replace these values and the result is
    // judged against them.
    const unsigned long oldWidth = m_Renderer->GetWidth();
    const unsigned long oldHeight = m_Renderer->GetHeight();
    const bool oldBits32 = m_Renderer->Is32BPP();
    const bool oldFullscreen = m_Renderer->IsFullscreen();
    zu::diag::CLog& log = zu::diag::g_Log::Instance();

    if (m_SystemIntegration == nullptr) {
        log.LogA(kLogTag, zu::diag::LogError, "change screen mode: there is no platform object");
        return false;
    }
    // A zero in either dimension asks for the desktop's original size, and forces full screen at
    // 32 bits whatever the caller passed.
    if (width == 0 || height == 0) {
        m_SystemIntegration->GetOriginalDesktopDimentions(width, height);
        bits32 = true;
        fullscreen = true;
    }
    if (fullscreen) {
        std::list<zu::graphics::Resolution> modes;
        m_Renderer->GetAvailableResolutions(modes);
        SnapFullscreenMode(modes, bits32, width, height);
    }

    // Every path from here on reaches the matching Pause(false); an early return added in between
    // would leave time paused.
    g_TimeManager::Instance().Pause(true);
    if (!fullscreen)
        FitWindowedMode(width, height);
    log.LogA(kLogTag, zu::diag::LogInfo, "change screen mode...");

    bool changed = false;
    // The order matters: each step runs only if the one before it accepted, so a refusal by
    // OnChangeScreenMode leaves platform and renderer untouched.
    if (OnChangeScreenMode(fullscreen, bits32, width, height) &&
        m_SystemIntegration->ChangeScreenMode(fullscreen, bits32, width, height) &&
        m_Renderer->InitWindow(fullscreen, bits32, width, height)) {
        changed = m_Renderer->GetWidth() != oldWidth || m_Renderer->GetHeight() != oldHeight ||
                  m_Renderer->Is32BPP() != oldBits32 || m_Renderer->IsFullscreen() != oldFullscreen;
        log.LogA(kLogTag, zu::diag::LogInfo, "screen mode changed");
    }

    g_TimeManager::Instance().Pause(false);
    // Done after a failed change as well, so the application ends up active and not minimized
    // either way.
    m_Minimized = false;
    Activate();
    log.LogA(kLogTag, zu::diag::LogInfo, "change screen mode complete");
    return changed;
}

void CApplication::ViewResized()
{
    // Once shutdown is marked, a late resize must not set the graphics up again.
    if (m_IsShutdown)
        return;
    // The renderer reads the view's size again; its letterboxing reaches the widget manager.
    m_Renderer->InitGraphics();
    zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogInfo, "the window's drawing area is %lu x %lu",
                                     m_Renderer->GetWidth(), m_Renderer->GetHeight());
}

} // namespace zu::core
