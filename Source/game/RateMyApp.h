#pragma once
// The prompt to rate the game, when the player quits a store build: asked
// once the program has run long enough (FirstRateSessionTime of the bundle
// information, in minutes, 30 when absent), and once more in a later run
// after a longer one (SecondRateSessionTime, 60) when the player chose
// later. Where each player stands is the profile variable app_rate_state;
// the application's close calls ProcessRateMyApp.
#include <string>

namespace game {

class CProfileManager;

// The profile variable, and its values.
extern const char kRateStateVariable[];
enum RateStates
{
    RateStateNotAsked = 0,
    RateStateLater = 1,
    RateStateRated = -1,
    RateStateNever = -2,
};

// With the current profile of profiles and a run of runMilliseconds: asks
// when due, records the answer and saves the profiles. Nothing is shown or
// saved without a current profile, when no prompt is due, or when the alert
// went unanswered. Choosing rate opens RateAppUrl only when it is an https
// address.
void ProcessRateMyApp(CProfileManager& profiles, float runMilliseconds);

// The same for the game's profile manager and the time manager's run time
// (pauses included).
void ProcessRateMyApp();

} // namespace game
