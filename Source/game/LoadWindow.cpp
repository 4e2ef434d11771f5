/*
 * Runs the start-up window as a sequence of stages that DoUpdate advances and member flags
 * remember. StartLoading comes once the splash is over; it finds the progress and story clips
 * among the child widgets and zeroes the timer that the story and the fade are measured by. Later
 * updates move the progress clip and, once the application reports itself loaded, either hand over
 * to the load script or fade the progress clip. A finished fade lets a mouse click hand over
 * early.
 */
#include "game/LoadWindow.h"

#include "game/App.h"
#include "game/Branch.h"
#include "game/ProfileManager.h"
#include "zu/core/TimeManager.h"
#include "zu/gui/ClipWidget.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"

#include <algorithm>

namespace game {

namespace {

const zu::gui::CBaseWidget::IdString kProgressId("loading_progress");
const zu::gui::CBaseWidget::IdString kStoryId("loading_story");

void Restart(zu::misc::anim::CClip& clip)
{
    clip.SetTime(0);
    clip.Stop();
    clip.Play();
}

} // namespace

// Looping objects have no end to wait for, so they don't count: one-time periods of 400 and 900
// beside a loop of 5000 give 900. A story clip that yields -1 is over as soon as loading is.
float GetClipTime(const zu::misc::anim::CClip& clip)
{
    int longest = -1;
    for (size_t index = 0; index < clip.GetObjectsCount(); ++index) {
        const zu::misc::anim::CClipObject* const object = clip.GetObject(index);
        if (object->GetAnimationType() == zu::misc::anim::CClipObject::AnimationTypeOnce)
            longest = std::max(longest, object->GetPeriodTime());
    }
    return float(longest);
}

CLoadWindow::CLoadWindow(bool noStory)
    : m_Splash(new CBranch())
    , m_NoStory(noStory)
    , m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(nullptr))
{
    m_Splash->SetLayer(zu::gui::CWidget::LayerAlwaysOnTop);
    AddWidget(m_Splash);
}

CLoadWindow::~CLoadWindow()
{
    // The timer is held by a plain pointer, so it must be taken out of the time manager by hand.
    zu::core::g_TimeManager::Instance().RemoveTimer(m_Timer);
}

void CLoadWindow::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CWindow::Load(node, templates);
    SetColor(zu::graphics::Color(0, 0, 0, 0));
}

void CLoadWindow::StartLoading()
{
    // Set before the application's Load, so that an update reached from inside it could not start
    // loading again.
    m_LoadingStarted = true;
    if (zu::core::g_Application != nullptr)
        zu::core::g_Application->Load();
    SetColor(zu::graphics::Color(255, 255, 255, 255));

    for (WidgetIterator children = GetWidgets(); !children.IsEnd(); children.Next()) {
        zu::gui::CClipWidget* const widget = dynamic_cast<zu::gui::CClipWidget*>(children.Get().get());
        if (widget == nullptr)
            continue;
        zu::misc::anim::CClip& clip = widget->GetClip();
        Restart(clip);
        if (widget->GetId() == kProgressId) {
            // The progress clip shows the loading counters: its time is set from here on.
            m_Progress.reset(widget);
            m_ProgressDuration = int(GetClipTime(clip));
            clip.Stop();
        } else if (widget->GetId() == kStoryId) {
            m_StoryDuration = GetClipTime(clip);
        }
    }
    // Story time counts from here, leaving out the splash and the Load call above.
    m_Timer->SetTime(0);
}

void CLoadWindow::RunLoadScript()
{
    m_LoadScriptRun = true;
    if (CApp* const app = dynamic_cast<CApp*>(zu::core::g_Application))
        app->RunLoadScript();
}

void CLoadWindow::DoUpdate()
{
    CWindow::DoUpdate();
    if (!m_LoadingStarted && (!m_Splash || m_Splash->SplashFinished()))
        StartLoading();

    const zu::core::CApplication* const application = zu::core::g_Application;
    if (m_Progress) {
        // Stays 0 while the total is 0, which avoids a division by zero. With 3 of 4 steps done, a
        // 2000 ms clip stands at 1500.
        float fraction = 0;
        if (application != nullptr && application->GetLoadingStepsTotal() != 0)
            fraction = float(application->GetLoadingStepsDone()) / float(application->GetLoadingStepsTotal());
        m_Progress->GetClip().SetTime(int(float(m_ProgressDuration) * fraction));
    }

    if (m_LoadScriptRun)
        return;
    if (application == nullptr || application->GetState() != zu::core::CApplication::StateLoaded)
        return;
    const float now = float(m_Timer->GetTime());
    // Without a story clip the duration is still 0, so this holds on the first update after
    // loading.
    if (now >= m_StoryDuration || m_NoStory) {
        RunLoadScript();
        return;
    }
    if (!m_Progress)
        return;

    if (m_FadeStart < 0)
        m_FadeStart = now;
    // 250 ms into the fade this gives 255 - 63 = 192; from 1000 ms on it is 0 or less.
    int alpha = 255 - int((now - m_FadeStart) * 255.0f / kFadeDuration);
    if (alpha <= 0) {
        alpha = 0;
        m_FadeDone = true;
    }
    const zu::graphics::Color& colour = m_Progress->GetColor();
    m_Progress->SetColor(zu::graphics::Color(colour.r, colour.g, colour.b, int16_t(alpha)));
}

bool CLoadWindow::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    if (m_FadeDone && g_ProfileManager::Instance().EnumProfiles() > 0 && !m_NoStory && !m_LoadScriptRun)
        RunLoadScript();
    return CWindow::OnMouseDown(position, button, keyboardState, broadcast);
}

} // namespace game
