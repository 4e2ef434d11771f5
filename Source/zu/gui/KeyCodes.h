#pragma once
// Key codes handed to the widgets' key handlers. Digits and capital letters
// are their own character codes ('0' to '9' are 48 to 57, 'A' to 'Z' 65 to
// 90); the other keys have codes from 10000 up, which scripts see under the
// same names.
namespace zu::gui {

enum KeyCodes
{
    ZU_NONE = 0,
    ZU_LEFT = 10000,
    ZU_RIGHT = 10001,
    ZU_UP = 10002,
    ZU_DOWN = 10003,
    ZU_HOME = 10004,
    ZU_END = 10005,
    ZU_PGUP = 10006,
    ZU_PGDOWN = 10007,
    ZU_INSERT = 10008,
    ZU_DELETE = 10009,
    ZU_SPACE = 10010,
    ZU_BACK = 10011,
    ZU_RETURN = 10012,
    ZU_TAB = 10013,
    ZU_ESC = 10014,
    ZU_F1 = 10015,
    ZU_F2 = 10016,
    ZU_F3 = 10017,
    ZU_F4 = 10018,
    ZU_F5 = 10019,
    ZU_F6 = 10020,
    ZU_F7 = 10021,
    ZU_F8 = 10022,
    ZU_F9 = 10023,
    ZU_F10 = 10024,
    ZU_F11 = 10025,
    ZU_F12 = 10026,
    ZU_OEM_2 = 10027,
};

// The key code of one character of a key event in the Mac's event model
// (zu/core/SystemIntegration.h): digits and capital letters give their own
// code, the keys of the table in KeyCodes.cpp theirs, everything else
// ZU_NONE, lower-case letters included (a letter has a key code only with
// Shift held). F9 to F12 and the slash are never produced here.
int MacOSXKeycodeToZU(unsigned character);

} // namespace zu::gui
