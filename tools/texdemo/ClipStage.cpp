/*
 * Sizes and centres a single clip once in Load, so that each later Draw only has to cover the
 * whole source picture with the background and render the clip over it.
 */
#include "ClipStage.h"

#include "zu/graphics/Renderer.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <algorithm>
#include <cmath>

namespace texdemo {

namespace {

constexpr float kSourceWidth = 1024;
constexpr float kSourceHeight = 768;
// Share of the picture the clip may take.
constexpr float kFill = 0.9f;

const zu::graphics::Color kBackground(24, 24, 32, 255);

} // namespace

bool ClipStage::Load(const std::string& id)
{
    zu::misc::anim::g_ClipsLoader::Instance()->LoadClips();
    if (!m_Clip.Load(zu::misc::anim::CClip::Id(id.c_str()), true))
        return false;
    const zu::misc::Vector<float> view = m_Clip.GetViewSize();
    // A 100 × 50 view gives min(9.216, 13.824), floored to 9, so the clip is drawn at 900 × 450. A
    // view of 0 × 0 gives infinity, and the scale falls back to 1.
    const float fit = std::min(kSourceWidth * kFill / std::fabs(view.x), kSourceHeight * kFill / std::fabs(view.y));
    m_Scale = std::isfinite(fit) ? std::max(1.0f, std::floor(fit)) : 1.0f;
    m_Clip.SetPos(zu::misc::Vector<float>(kSourceWidth / 2, kSourceHeight / 2));
    m_Clip.SetSize(zu::misc::Vector<float>(view.x * m_Scale, view.y * m_Scale));
    return true;
}

void ClipStage::Draw(zu::graphics::CRenderer& renderer) const
{
    renderer.RenderFilledPoly4(
        zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, kSourceWidth, kSourceHeight)), kBackground);
    m_Clip.Draw(&renderer);
}

} // namespace texdemo
