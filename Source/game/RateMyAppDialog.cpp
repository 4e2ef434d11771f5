/*
 * Builds the rating alert from string table texts and turns the index of the pressed button into a
 * result, so the order in which the buttons are added and the switch on the answer must change
 * together.
 */
#include "game/RateMyAppDialog.h"

#include "platform/window/Alert.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/unicode.h"

namespace extra_stuff {

namespace {

enum TextIds
{
    kMessageText = 10001,
    kInformativeText = 10002,
    kNeverButton = 10003,
    kRateButton = 10004,
    kLaterButton = 10011,
};

std::string Text(int id)
{
    return zu::misc::WStringToUTF8(zu::misc::g_StringTable::Instance().GetString(id));
}

} // namespace

int CRateMyAppDialog::Show(bool offerLater)
{
    zu::platform::window::AlertRequest request;
    request.message = Text(kMessageText);
    request.information = Text(kInformativeText);
    request.buttons.push_back(Text(kRateButton));
    if (offerLater)
        request.buttons.push_back(Text(kLaterButton));
    request.buttons.push_back(Text(kNeverButton));

    switch (zu::platform::window::ShowAlert(request)) {
    case zu::platform::window::kAlertNotAnswered:
        return ResultNotAnswered;
    case 0:
        return ResultRate;
    case 1:
        // Without later, never moves up to index 1: the buttons are then rate 0 and never 1.
        return offerLater ? ResultLater : ResultNever;
    default:
        return ResultNever;
    }
}

} // namespace extra_stuff
