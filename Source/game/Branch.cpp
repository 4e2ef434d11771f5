/*
 * Shows a row of logo pictures one after another, centred, each fading in and out. The constructor
 * loads the pictures it can use into a queue and puts up the first; DoUpdate sets the front logo's
 * opacity from the time since it came up. When that logo's time is over, or on a click, its entry
 * leaves the queue and ShowSplash puts up the next. An empty queue ends the show: the next update
 * or click calls Finish, which makes the picture transparent and sets m_Finished. With no usable
 * picture the first update already ends it.
 */
#include "game/Branch.h"

#include "zu/core/Application.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/imagelib.h"

#include <algorithm>

namespace game {

namespace {

// Kept for the life of the program: a surface holds a pointer to its path,
// from which the texture manager reloads it after evicting it.
const zu::String<char, 120> kLogoPaths[CBranch::kLogoCount] = {
    zu::String<char, 120>("branch/logo1.jpg"), zu::String<char, 120>("branch/logo2.jpg"),
    zu::String<char, 120>("branch/logo3.jpg"), zu::String<char, 120>("branch/logo4.jpg"),
    zu::String<char, 120>("branch/logo5.jpg"),
};

float Now()
{
    return float(zu::core::g_TimeManager::Instance().GetTime());
}

zu::misc::Vector<int> SourceResolution()
{
    const zu::core::CApplication* const application = zu::core::g_Application;
    if (application == nullptr || application->GetRenderer() == nullptr)
        return zu::misc::Vector<int>(0, 0);
    return application->GetRenderer()->GetSourceResolution();
}

// The logo's opacity elapsed ms after it came on screen: rising during the
// first fade, falling during the last, opaque between.
unsigned Alpha(const CBranch::SplashInfo& splash, float elapsed)
{
    // With a duration of 3000 and a fade of 500, an elapsed time of 250 gives 250 * 255 / 500, cut
    // to 127, and 2750 gives the same on the way down.
    float alpha = 255.0f;
    if (elapsed < float(splash.fadeTime))
        alpha = elapsed * 255.0f / float(splash.fadeTime);
    else if (elapsed > float(splash.duration - splash.fadeTime))
        alpha = (elapsed - float(splash.duration - splash.fadeTime)) * -255.0f / float(splash.fadeTime) + 255.0f;
    if (alpha <= 0.0f)
        return 0;
    return std::min(unsigned(alpha), 255u);
}

} // namespace

CBranch::CBranch()
    : CWidget("branch", 0, BroadcastOnMouseDown)
    , m_ImageWidget(new zu::gui::CImageWidget(IdString(), IdString(), 0, 0))
{
    for (const zu::String<char, 120>& path : kLogoPaths)
        LoadSplash(path);
    AddWidget(m_ImageWidget);
    ShowSplash();
}

CBranch::~CBranch()
{
    // The image widget's picture refers to the textures below: it goes first.
    RemoveAllWidgets();
    m_ImageWidget.reset();
}

void CBranch::LoadSplash(const zu::String<char, 120>& path)
{
    unsigned long width = 0;
    unsigned long height = 0;
    if (!zu::misc::imagelib::GetImageDimensions(path.c_str(), width, height) || width < kMinimumSide ||
        height < kMinimumSide)
        return;
    // The surface is made with the size read first, so a picture that decodes to another size is
    // dropped before its pixels are handed over.
    zu::misc::imagelib::Image picture;
    if (!zu::misc::imagelib::GetImage(path.c_str(), picture) || picture.width != width || picture.height != height)
        return;
    zu::graphics::CSurface* const surface = zu::core::g_TextureManager::Instance().CreateSurface(width, height);
    if (surface == nullptr)
        return;
    surface->SetPath(&path);
    surface->SetFlags(zu::graphics::CSurface::FlagRestorable);
    surface->CommitExternalBuffer(picture.pixels);

    SplashInfo splash;
    splash.surface = surface;
    splash.texture = std::make_shared<zu::graphics::CTexture>(surface);
    // The image gets a bare pointer to the texture, so the entry must hold both for as long as the
    // image is in use.
    splash.image = std::make_shared<zu::graphics::CImage>(splash.texture.get());
    m_Splashes.push_back(splash);
}

void CBranch::ShowSplash()
{
    while (!m_Splashes.empty()) {
        const SplashInfo& front = m_Splashes.front();
        m_ImageWidget->SetImage(*front.image);
        m_ImageWidget->SetColor(zu::graphics::Color(255, 255, 255, 0));
        const zu::misc::Vector<int> size = m_ImageWidget->GetImage().GetTextureSize();
        if (size.x >= int(kMinimumSide)) {
            m_ImageWidget->SetSize(float(size.x), float(size.y));
            const zu::misc::Vector<int> source = SourceResolution();
            // An 800 by 600 picture on a 1024 by 768 source gets the offset (112, 84).
            m_ImageWidget->SetOffset((float(source.x) - float(size.x)) * 0.5f,
                                     (float(source.y) - float(size.y)) * 0.5f);
            // Counted from now, so this logo gets its full duration even when the previous one
            // ended late.
            m_ShownAt = Now();
            return;
        }
        RemoveFront();
    }
}

void CBranch::RemoveFront()
{
    // The entry is kept, not destroyed: the image widget may still show its picture, as it does
    // after the last logo until Finish.
    m_Shown.splice(m_Shown.end(), m_Splashes, m_Splashes.begin());
}

void CBranch::Finish()
{
    m_ImageWidget->SetColor(zu::graphics::Color(0, 0, 0, 0));
    m_Finished = true;
}

void CBranch::DoUpdate()
{
    CWidget::DoUpdate();
    if (m_Finished)
        return;
    if (m_Splashes.empty()) {
        Finish();
        return;
    }
    const float elapsed = Now() - m_ShownAt;
    const SplashInfo& front = m_Splashes.front();
    if (elapsed >= float(front.duration)) {
        RemoveFront();
        ShowSplash();
        return;
    }
    m_ImageWidget->SetColor(zu::graphics::Color(255, 255, 255, int16_t(Alpha(front, elapsed))));
}

bool CBranch::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                          bool broadcast)
{
    // Every path returns true, so the click counts as handled even after the show is over.
    if (CWidget::OnMouseDown(position, button, keyboardState, broadcast))
        return true;
    // The widget manager offers each click twice, in its hit-test pass and
    // in its broadcast pass: only the second skips, so one click skips one logo.
    if (!broadcast)
        return true;
    if (!m_Splashes.empty()) {
        RemoveFront();
        ShowSplash();
    } else {
        Finish();
    }
    return true;
}

void CBranch::DoDraw(zu::graphics::CRenderer* renderer) const
{
    if (!m_Finished)
        renderer->SetColor(zu::graphics::Color(255, 255, 255, 255));
    CWidget::DoDraw(renderer);
}

void CBranch::OnAdd(zu::gui::CBaseWidget* parent)
{
    CWidget::OnAdd(parent);
    if (parent != nullptr) {
        SetOffset(0, 0);
        // The parent's size is copied once, when the widget is added; a later resize of the parent
        // is not followed here.
        SetSize(parent->GetSize().x, parent->GetSize().y);
    }
}

} // namespace game
