#pragma once
// The splash logos of the program's start: up to five pictures,
// branch/logo1.jpg to branch/logo5.jpg (through the game pack and its
// language overlay), shown one after the other centred in the source area,
// each for four seconds with a one-second fade in and out. A click skips to
// the next logo. The loading window starts loading once SplashFinished.
//
// Missing or unreadable pictures, and pictures narrower or lower than three
// pixels, are skipped without a message. Time is the time manager's, which
// stands still while the application is inactive. Main thread only.
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>
#include <list>
#include <memory>

namespace zu::graphics {
class CImage;
class CSurface;
class CTexture;
} // namespace zu::graphics

namespace game {

class CBranch : public zu::gui::CWidget
{
public:
    // One logo. The texture and image are owned by the entry; the surface
    // belongs to the texture manager's pool.
    struct SplashInfo
    {
        int duration = kDuration;
        int fadeTime = kFadeTime;
        zu::graphics::CSurface* surface = nullptr;
        std::shared_ptr<zu::graphics::CTexture> texture;
        std::shared_ptr<zu::graphics::CImage> image;
    };

    // How long a logo stays, its fades included, and how long each fade lasts (ms).
    static constexpr int kDuration = 4000;
    static constexpr int kFadeTime = 1000;
    // Pictures narrower or lower than this are not shown.
    static constexpr unsigned long kMinimumSide = 3;
    static constexpr int kLogoCount = 5;

    // Loads the logos and puts the first on screen.
    CBranch();
    ~CBranch() override;

    bool SplashFinished() const { return m_Finished; }
    // The logos still to show, the one on screen first.
    const std::list<SplashInfo>& GetSplashes() const { return m_Splashes; }
    const boost::intrusive_ptr<zu::gui::CImageWidget>& GetImageWidget() const { return m_ImageWidget; }

    // A click that no child takes skips the logo on screen, in the broadcast
    // pass only; always true.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // Draws in opaque white whatever colour the parent gives: the loading
    // window keeps its own layout transparent while the logos play.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    void DoUpdate() override;
    // Covers the whole parent.
    void OnAdd(zu::gui::CBaseWidget* parent) override;

private:
    void LoadSplash(const zu::String<char, 120>& path);
    // Puts the front logo on screen, dropping entries whose image is too narrow.
    void ShowSplash();
    // Drops the logo on screen; its texture stays alive while the image
    // widget may still show it.
    void RemoveFront();
    void Finish();

    std::list<SplashInfo> m_Splashes;
    // Removed logos, kept until the widget goes.
    std::list<SplashInfo> m_Shown;
    boost::intrusive_ptr<zu::gui::CImageWidget> m_ImageWidget;
    float m_ShownAt = 0;
    bool m_Finished = false;
};

} // namespace game
