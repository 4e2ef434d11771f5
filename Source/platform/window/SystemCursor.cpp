#include "platform/window/SystemCursor.h"

#include <SDL.h>

namespace zu::platform::window {

void ShowSystemCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SetSystemCursorShape(CursorShape shape)
{
    // Made once per shape and kept: SDL draws with the cursor it is given
    // until another is set, so none may be freed while it could be current.
    static SDL_Cursor* cursors[3] = {};
    static const SDL_SystemCursor kSystemCursors[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                                       SDL_SYSTEM_CURSOR_IBEAM};
    const int index = int(shape);
    if (cursors[index] == nullptr)
        cursors[index] = SDL_CreateSystemCursor(kSystemCursors[index]);
    if (cursors[index] != nullptr)
        SDL_SetCursor(cursors[index]);
}

} // namespace zu::platform::window
