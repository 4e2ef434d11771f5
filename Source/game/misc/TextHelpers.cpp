/*
 * Checks names and measures laid-out text; the measuring asks the text walker for the box of a
 * single character, the last.
 */
#include "game/misc/TextHelpers.h"

#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/TextRender.h"

#include <cwchar>

namespace game::misc {

bool IsValidProfileName(const std::wstring& name)
{
    // An empty name has no such character either and is refused.
    return name.find_first_not_of(L' ') != std::wstring::npos;
}

void CalcTextDrawRect(zu::graphics::CRenderer* renderer, const zu::graphics::CFont* font, const wchar_t* text,
                      zu::misc::Rect<float>& rectangle, unsigned flags, unsigned count)
{
    if (!text || !renderer) {
        zu::diag::g_Log::Instance().LogA("app", zu::diag::LogError, "CalcTextDrawRect: no %s",
                                         text ? "renderer" : "text");
        return;
    }
    const zu::misc::Rect<int> area(zu::misc::TruncateToInt(rectangle.x), zu::misc::TruncateToInt(rectangle.y),
                                   zu::misc::TruncateToInt(rectangle.width),
                                   zu::misc::TruncateToInt(rectangle.height));
    // Stays all zeros when the walker gives no box.
    zu::misc::Rect<int> last(0, 0, 0, 0);
    renderer->GetTextRender().CalculateCharacterPos(font, text, area, flags, count, int(std::wcslen(text)) - 1, last);
    // The box's top is absolute, like the rectangle's: top 10.5 with a box at 40 of height 12
    // gives 41.5, so the bottom is at 52. With no box, a top of 10 gives the height -10.
    rectangle.height = (float(last.y) - rectangle.y) + float(last.height);
}

} // namespace game::misc
