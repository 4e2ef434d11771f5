#pragma once
// The alert that asks the player to rate the game: the message (text 10001
// of the string table) and the informative text (10002) over the buttons
// rate (10004), later (10011, only when offered) and never (10003).
namespace extra_stuff {

class CRateMyAppDialog
{
public:
    enum Results
    {
        // The alert could not be shown, or was closed without an answer.
        ResultNotAnswered = -1,
        ResultRate = 0,
        ResultLater = 1,
        ResultNever = 2,
    };

    // Shows the alert modally and returns what the player chose.
    static int Show(bool offerLater);
};

} // namespace extra_stuff
