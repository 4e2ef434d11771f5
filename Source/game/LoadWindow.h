#pragma once
// The first main window of a normal run: it hosts the splash logos
// (Branch.h) and keeps its own layout (the window "loading" of the GUI
// files) invisible while they play. When they are over it runs the
// application's loading step, shows its layout, restarts the clip widgets
// of its layout, drives the progress clip "loading_progress" from the
// application's loading counters and plays the story clip "loading_story";
// when the story is over (or at once with the no-story flag) it hands
// control to the scripts through the application's RunLoadScript, once.
// The progress clip fades out during the second after loading; a click
// after that ends the story early for a player who already has a profile.
//
// The story is timed by a timer directly under the root of the timer tree,
// so it waits while the application is inactive. Main thread only.
#include "zu/gui/ClipWidget.h"
#include "zu/gui/Window.h"

namespace zu::core {
class CTimer;
}
namespace zu::misc::anim {
class CClip;
}

namespace game {

class CBranch;
class CApp;

// The length of a clip (ms): the longest period among its objects that play
// once; -1 when none does.
float GetClipTime(const zu::misc::anim::CClip& clip);

class CLoadWindow : public zu::gui::CWindow
{
public:
    // How long the progress clip takes to fade out (ms).
    static constexpr float kFadeDuration = 1000.0f;

    // The splash widget is made at once, on top of everything.
    explicit CLoadWindow(bool noStory);
    ~CLoadWindow() override;

    // The window's layout, then a transparent colour for the splash to play over.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    void DoUpdate() override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;

    CBranch* GetSplash() const { return m_Splash.get(); }
    bool IsLoadingStarted() const { return m_LoadingStarted; }
    bool IsLoadScriptRun() const { return m_LoadScriptRun; }
    bool IsFadeDone() const { return m_FadeDone; }
    zu::gui::CClipWidget* GetProgressWidget() const { return m_Progress.get(); }
    int GetProgressDuration() const { return m_ProgressDuration; }
    float GetStoryDuration() const { return m_StoryDuration; }

private:
    // Loading, the layout shown and its clips restarted.
    void StartLoading();
    void RunLoadScript();

    boost::intrusive_ptr<CBranch> m_Splash;
    bool m_LoadScriptRun = false;
    bool m_LoadingStarted = false;
    const bool m_NoStory;
    boost::intrusive_ptr<zu::gui::CClipWidget> m_Progress;
    int m_ProgressDuration = 0;
    float m_StoryDuration = 0;
    float m_FadeStart = -1.0f;
    bool m_FadeDone = false;
    zu::core::CTimer* m_Timer;
};

} // namespace game
