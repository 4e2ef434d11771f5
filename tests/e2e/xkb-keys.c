/* Keys pressed by their places, for the keys road (keys-road.sh): the keys
 * that XKB names (AD01 is the key in US Q's place, AC01 in A's, LWIN the
 * left Super key, CAPS Caps Lock, TAB Tab) pressed in order, then released
 * in the reverse order, as a player presses a chord, through the XTEST
 * extension as xdotool does. xdotool names keys by the symbols they type:
 * for each key it locks the keyboard's layout group to one whose layout has
 * the symbol, then puts back the group it found: a key goes in the group
 * xdotool picks, not in the one in use, and a group's toggle switches
 * nothing.
 *
 *   xkb-keys NAME...
 *
 * Prints the keyboard's group in use once the server has taken the keys
 * (0 is the first layout). Exits with 0, 1 when a key or the display cannot
 * be had, 2 for bad arguments. */
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <string.h>

/* The key code the keyboard has at a place of that name; 0 for none. */
static KeyCode KeyCodeNamed(XkbDescPtr keyboard, const char* name)
{
    int code;
    if (strlen(name) > XkbKeyNameLength)
        return 0;
    for (code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code)
        if (strncmp(keyboard->names->keys[code].name, name, XkbKeyNameLength) == 0)
            return (KeyCode)code;
    return 0;
}

int main(int argc, char** argv)
{
    KeyCode codes[16];
    int count = argc - 1;
    int i;
    int ignored;
    Display* display;
    XkbDescPtr keyboard;
    XkbStateRec state;
    if (count < 1 || count > 16) {
        fprintf(stderr, "usage: xkb-keys NAME... (at most 16)\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (display == NULL || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
        fprintf(stderr, "xkb-keys: no display with XTEST\n");
        return 1;
    }
    keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (keyboard == NULL || XkbGetNames(display, XkbKeyNamesMask, keyboard) != Success) {
        fprintf(stderr, "xkb-keys: the keyboard's key names cannot be read\n");
        return 1;
    }
    for (i = 0; i < count; ++i) {
        codes[i] = KeyCodeNamed(keyboard, argv[i + 1]);
        if (codes[i] == 0) {
            fprintf(stderr, "xkb-keys: the keyboard has no key %s\n", argv[i + 1]);
            return 1;
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    for (i = 0; i < count; ++i)
        XTestFakeKeyEvent(display, codes[i], True, CurrentTime);
    for (i = count - 1; i >= 0; --i)
        XTestFakeKeyEvent(display, codes[i], False, CurrentTime);
    /* The server answers the state after the keys, which it has taken by then. */
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) {
        fprintf(stderr, "xkb-keys: the keyboard's state cannot be read\n");
        return 1;
    }
    printf("%d\n", state.group);
    XCloseDisplay(display);
    return 0;
}
