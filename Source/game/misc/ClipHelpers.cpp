/*
 * Walks a clip's objects by index until a null pointer ends the list, and picks out text objects
 * by type and id. The phrase search turns the alpha of one such object's key points into a list of
 * beginning times and looks the object's current time up in it. Drawing goes the other way, from
 * the clip's size and place to the bars around it, which are filled before the clip itself is
 * drawn.
 */
#include "game/misc/ClipHelpers.h"

#include "zu/graphics/Renderer.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/TextObject.h"

#include <algorithm>
#include <vector>

namespace game::misc {

namespace {

const char* const kSteppedTextId = "__show_steps_object";

bool IsTextObject(const zu::misc::anim::CClipObject& object)
{
    return object.GetType() == zu::misc::anim::CTextObject::GetClassType();
}

void FillBar(zu::graphics::CRenderer* renderer, float left, float top, float right, float bottom,
             const zu::graphics::Color& colour)
{
    renderer->RenderFilledPoly4(
        zu::misc::Poly4FromPoints(zu::misc::Vector<float>(left, top), zu::misc::Vector<float>(right, top),
                                  zu::misc::Vector<float>(right, bottom), zu::misc::Vector<float>(left, bottom)),
        colour);
}

} // namespace

int GetNextClipPhraseTime(const zu::misc::anim::CClip& clip, bool previous)
{
    const zu::misc::anim::CClipObject* stepped = nullptr;
    for (size_t i = 0; const zu::misc::anim::CClipObject* object = clip.GetObject(i); ++i)
        if (IsTextObject(*object) && object->GetId() == zu::misc::anim::CClip::Id(kSteppedTextId)) {
            stepped = object;
            break;
        }
    if (!stepped)
        return -1;

    // Must be ascending for the binary search below, so this relies on the key points coming in
    // time order.
    std::vector<int> beginnings;
    const zu::misc::anim::CClipObject::KeyPoint* before = nullptr;
    for (int i = 0; const zu::misc::anim::CClipObject::KeyPoint* key = stepped->GetKeyPoint(i); ++i) {
        // Alphas 0, 1, 1, 0, 1 at times 0, 100, 200, 300, 400 give the beginnings 100 and 400.
        if (key->color.a > 0 && (!before || before->color.a <= 0))
            beginnings.push_back(key->time);
        before = key;
    }

    const int now = stepped->GetTime();
    // The first beginning strictly later than now: a phrase that begins exactly now counts as
    // started.
    const auto next = std::upper_bound(beginnings.begin(), beginnings.end(), now);
    // Tested before `previous` is looked at, so during the last phrase both directions give -1.
    if (next == beginnings.end())
        return -1;
    if (!previous)
        return *next;
    // The second-latest beginning not later than now: the phrase before the current one.
    const auto started = next - beginnings.begin();
    // With beginnings 100, 400 and 900 and the time 500, two phrases have started and the result
    // is 100. At 200 only one has, and there is none before it.
    return started >= 2 ? beginnings[size_t(started - 2)] : -1;
}

void RenderBorderedClip(zu::graphics::CRenderer* renderer, const zu::misc::anim::CClip& clip, float x, float y,
                        const zu::graphics::Color& colour)
{
    const zu::misc::Vector<float> size = clip.GetSize();
    const float width = size.x - 1;
    const float height = size.y - 1;
    const zu::misc::Vector<int> source = renderer->GetSourceResolution();
    const float screenWidth = float(source.x);
    const float screenHeight = float(source.y);
    const float left = x >= 0 ? x : 0;
    const float top = y >= 0 ? y : 0;

    if (top > 0)
        FillBar(renderer, 0, 0, screenWidth, top, colour);
    // Measured from x and y, not from the clamped left and top: a clip at x = -50 with width 400
    // ends at 350. On an 800 by 600 screen, a clip of size 401 by 301 at (200, 150) has its right
    // edge at 600 and its bottom at 450.
    const float right = std::min(screenWidth, x + width);
    const float bottom = std::min(screenHeight, y + height);
    if (right < 0 || bottom < 0 || left >= screenWidth || top >= screenHeight)
        return;
    if (left > 0)
        FillBar(renderer, 0, top, left, bottom, colour);
    if (screenWidth > right)
        FillBar(renderer, right, top, right + screenWidth, bottom, colour);
    if (screenHeight > bottom)
        FillBar(renderer, 0, bottom, screenWidth, bottom + screenHeight, colour);

    // The saved state keeps the tint and the translation from reaching later drawing. The
    // translation goes to the middle of the clip's area because the clip is drawn around its own
    // origin.
    renderer->PushState();
    renderer->SetColor(colour);
    renderer->ApplyMatrix(zu::misc::MatrixTranslation(x + width * 0.5f, y + height * 0.5f));
    clip.Draw(renderer);
    renderer->PopState();
}

bool ReplaceTextInClipW(zu::misc::anim::CClip& clip, const zu::String<char, 88>& id, const std::wstring& text)
{
    bool replaced = false;
    for (size_t i = 0; zu::misc::anim::CClipObject* object = clip.GetObject(i); ++i)
        if (IsTextObject(*object) && object->GetId() == id) {
            // The cast is valid only because IsTextObject has checked the type first.
            static_cast<zu::misc::anim::CTextObject*>(object)->SetText(text);
            replaced = true;
        }
    return replaced;
}

} // namespace game::misc
