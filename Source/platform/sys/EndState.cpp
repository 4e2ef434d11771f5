#include "platform/sys/EndState.h"

#include <cstdio>

namespace platform::sys {

namespace {

// A stop the scripts did not feel (one entered just as the stop came) is
// made again this often while the scripts are to stop.
constexpr uint32_t kReinterruptMilliseconds = 250;

const char* const kOutOfReach = "out of the stop's reach (one long call of a C function, or an error's message "
                                "handler, a finaliser or a hook, where Lua runs no hooks)";

bool Reached(uint32_t now, uint32_t time)
{
    return int32_t(now - time) >= 0;
}

uint32_t Later(uint32_t a, uint32_t b)
{
    return Reached(a, b) ? a : b;
}

} // namespace

void CEndState::Look(uint32_t now, unsigned run, const uint32_t* signals, size_t count)
{
    if (run != m_Run) {
        m_Run = run;
        m_RunSeen = now;
    }
    // A run that has ended is no longer the stop's to follow.
    if (m_StopStage != StopStage::None && m_Stopped.run != run)
        m_StopStage = StopStage::None;
    for (size_t i = 0; i < count; ++i) {
        if (m_ProgramEnd != ProgramEnd::NotBegun) {
            // The program's end: a signal of a burst of its own ends it at once.
            if (m_LastBurstCame && !Reached(signals[i], m_LastBurstStart + kSignalBurstMilliseconds))
                continue;
            m_LastBurstCame = true;
            m_LastBurstStart = signals[i];
            if (m_ProgramEnd == ProgramEnd::Running)
                m_ProgramEnd = ProgramEnd::Signalled;
        } else if (!m_BurstCame || Reached(signals[i], m_BurstStart + kSignalBurstMilliseconds)) {
            Burst(signals[i]);
        }
    }
    // The close is what saves: a signal forces the end rather than stop it,
    // with the bound counted from the signal.
    if (m_CloseRunning && m_Signal != SignalStage::None)
        Force(m_SignalCame, m_CloseBound);
}

void CEndState::Burst(uint32_t came)
{
    const bool further = m_BurstCame;
    m_BurstCame = true;
    m_BurstStart = came;
    m_LastBurstCame = true;
    m_LastBurstStart = came;
    if (further) {
        if (m_StopStage != StopStage::None)
            m_StopStage = StopStage::Insisted;
        if (m_End != EndStage::Running) {
            m_End = EndStage::Insisted;
        } else if (m_Signal != SignalStage::None) {
            m_Signal = SignalStage::Insisted;
            m_InsistedRun = m_Run;
        }
    }
    if (m_Signal == SignalStage::None) {
        m_Signal = SignalStage::Untaken;
        m_SignalCame = came;
    }
}

CEndState::Stops CEndState::ToStop(uint32_t now)
{
    Stops stops;
    stops.all = m_End == EndStage::Insisted || (m_End == EndStage::Forced && Reached(now, m_Deadline));
    if (m_Signal != SignalStage::None && m_Run != 0 && !m_CloseRunning) {
        // A run that began after the signal has its own time.
        const uint32_t since = Later(m_RunSeen, m_SignalCame);
        if ((m_Signal == SignalStage::Insisted && m_InsistedRun == m_Run) ||
            Reached(now, since + kUntakenSignalMilliseconds))
            stops.run = m_Run;
    }
    if (m_Run == 0 || (!stops.all && stops.run == 0))
        m_Interrupting = false;
    return stops;
}

CEndState::Pass CEndState::Watch(uint32_t now, bool canInterrupt, const SaveSeen& save)
{
    Pass pass;
    const Stops stops = ToStop(now);
    const bool due = m_Run != 0 && (stops.all || stops.run != 0);
    if (due && (!m_Interrupting || Reached(now, m_Interrupted + kReinterruptMilliseconds))) {
        m_Interrupting = true;
        m_Interrupted = now;
        pass.interrupt = canInterrupt;
        if (canInterrupt && (m_StopStage == StopStage::None || m_Stopped.run != m_Run)) {
            m_StopStage = StopStage::Sent;
            m_Stopped.run = m_Run;
            m_Stopped.since = now;
        }
    }
    if (!EndCut(now, save, pass))
        LastResort(now, save, pass);
    pass.watching = m_Signal != SignalStage::None || m_End != EndStage::Running ||
                    m_StopStage != StopStage::None || m_ProgramEnd != ProgramEnd::NotBegun;
    return pass;
}

bool CEndState::EndCut(uint32_t now, const SaveSeen& save, Pass& pass)
{
    const bool signalled = m_ProgramEnd == ProgramEnd::Signalled;
    if (!signalled && !(m_ProgramEnd == ProgramEnd::Running && Reached(now, m_ProgramEndDeadline)))
        return false;
    char what[64];
    if (signalled)
        std::snprintf(what, sizeof what, "a termination signal came during the game's end");
    else
        std::snprintf(what, sizeof what, "the end ran on past %u ms", unsigned(m_ProgramEndBound));
    // A save the end makes is cut as well: nothing is written past the bound.
    if (save.inProgress)
        std::snprintf(pass.why, sizeof pass.why,
                      "%s while %s was being written: the game ends at once; the file stays as it was", what,
                      save.name);
    else
        std::snprintf(pass.why, sizeof pass.why, "%s%s: the game ends at once", what,
                      signalled ? "" : " (what it runs: a script state's close, finalisers of what the scripts "
                                       "left, handlers of what goes)");
    pass.lastResort = true;
    m_ProgramEnd = ProgramEnd::Cut;
    return true;
}

void CEndState::LastResort(uint32_t now, const SaveSeen& save, Pass& pass)
{
    const unsigned since = unsigned(now - m_Stopped.since);
    switch (m_StopStage) {
    case StopStage::None:
        return;
    case StopStage::Insisted:
        // The user insists: a save being made is cut too, its file as it was.
        break;
    case StopStage::Sent:
        if (!Reached(now, m_Stopped.since + kLastResortMilliseconds))
            return;
        if (save.inProgress) {
            // The engine's own save is no script caught where no stop
            // reaches: its player's progress goes to disk first.
            m_StopStage = StopStage::HeldBySave;
            m_Stopped.save = save.number;
            pass.notice = true;
            std::snprintf(pass.why, sizeof pass.why,
                          "scripts stopped %u ms ago still run: the game ends once the save being written is done: %s",
                          since, save.name);
            return;
        }
        break;
    case StopStage::HeldBySave:
        // Only the save that was being made when the time came holds the
        // end: a script that saves again and again does not keep the game up.
        if (save.inProgress && save.number == m_Stopped.save)
            return;
        m_StopStage = StopStage::AfterSave;
        m_Stopped.until = now + kAfterSaveMilliseconds;
        return;
    case StopStage::AfterSave:
        if (!Reached(now, m_Stopped.until))
            return;
        break;
    }
    if (m_StopStage == StopStage::Insisted && save.inProgress)
        // The save was no script out of reach: it is what the insisting cuts.
        std::snprintf(pass.why, sizeof pass.why,
                      "a further termination signal came while %s was being written, scripts stopped %u ms ago "
                      "still running: the game ends at once; the file stays as it was",
                      save.name, since);
    else
        std::snprintf(pass.why, sizeof pass.why, "%sscripts stopped %u ms ago still run, %s: the game ends at once",
                      m_StopStage == StopStage::Insisted ? "a further termination signal came while " : "", since,
                      kOutOfReach);
    pass.lastResort = true;
    // Called again only after a further stop.
    m_StopStage = StopStage::None;
}

void CEndState::SignalsTaken()
{
    m_Signal = SignalStage::None;
    m_InsistedRun = 0;
}

void CEndState::Force(uint32_t now, uint32_t bound)
{
    if (m_End != EndStage::Running)
        return;
    m_End = EndStage::Forced;
    m_Bound = bound;
    m_Deadline = now + bound;
}

void CEndState::CloseBegins(uint32_t now, uint32_t bound)
{
    m_CloseRunning = true;
    m_CloseBound = bound;
    if (m_Signal != SignalStage::None)
        Force(now, bound);
    // Whatever was stopped before, the close is not.
    if (m_Signal == SignalStage::Insisted)
        m_Signal = SignalStage::Untaken;
    m_InsistedRun = 0;
    if (m_End == EndStage::Insisted)
        m_End = EndStage::Forced;
    m_Interrupting = false;
    m_StopStage = StopStage::None;
    if (m_End != EndStage::Running)
        m_Deadline = now + m_Bound;
}

void CEndState::CloseEnds()
{
    m_CloseRunning = false;
}

void CEndState::EndBegins(uint32_t now, uint32_t bound)
{
    if (m_ProgramEnd != ProgramEnd::NotBegun)
        return;
    m_ProgramEnd = ProgramEnd::Running;
    m_ProgramEndBound = bound;
    m_ProgramEndDeadline = now + bound;
}

void CEndState::EndDone()
{
    m_ProgramEnd = ProgramEnd::NotBegun;
    m_LastBurstCame = false;
}

void CEndState::Over()
{
    m_BurstCame = false;
    SignalsTaken();
    m_CloseRunning = false;
    m_End = EndStage::Running;
    m_StopStage = StopStage::None;
}

} // namespace platform::sys
