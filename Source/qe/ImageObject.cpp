/*
 * Draws a texture as a scene object and tests points against its pixels. SetTextureId looks the
 * texture up and takes its size as the source size; Draw and IsContains both scale by the ratio of
 * the object's size to that source size, so they must be changed together. Update moves the
 * animation time, from which both choose the frame. The texture link can turn null between calls,
 * so the methods fetch and test it anew.
 */
#include "qe/ImageObject.h"

#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TexturesAlphaMask.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/XmlWriter.h"

#include <cmath>

namespace qe {

namespace {

const zu::graphics::Color kOpaqueWhite(255, 255, 255, 255);

// Where a texture declares no UV rectangle, its whole surface.
const zu::graphics::UVRect kWholeSurface = {0, 0, 1, 1};

// A texture-pixel coordinate truncated toward zero, as an index; false when
// it lies outside 0 .. limit - 1 (or is not a number).
bool PixelIndex(double coordinate, unsigned long limit, unsigned long& index)
{
    const double whole = std::trunc(coordinate);
    // Truncation comes before the test: with a limit of 64, a coordinate of 63.9 gives 63, 64 is
    // refused, and -0.4 becomes zero and still gives 0. The negated form also refuses
    // not-a-number, because comparisons with it are false.
    if (!(whole >= 0 && whole < double(limit)))
        return false;
    index = static_cast<unsigned long>(whole);
    return true;
}

} // namespace

bool IsTexturePixelOpaque(zu::graphics::CTexture& texture, int frame, double x, double y)
{
    unsigned long column = 0;
    unsigned long row = 0;
    if (!PixelIndex(x, texture.GetWidth(), column) || !PixelIndex(y, texture.GetHeight(), row))
        return false;
    const zu::graphics::CTexturesAlphaMask& masks = zu::graphics::g_TexturesAlphaMask::Instance();
    if (masks.IsAvailable())
        return masks.IsNonZeroAlpha(&texture, column, row);
    // A frame of -1 (none) reads frame 0, as the texture's pixel lookup does.
    const unsigned long frameIndex = static_cast<unsigned long>(frame);
    const uint32_t* pixel = texture(column, row, frameIndex);
    // A surface without a buffer has no pixels to look up yet, so they are read back and the
    // lookup is tried once more. If it still finds nothing, the answer is false.
    if (!pixel && texture.GetSurface() && !texture.GetSurface()->GetBuffer()) {
        texture.CreateBuffer();
        texture.LoadBuffer();
        pixel = texture(column, row, frameIndex);
    }
    // Alpha is the top byte: 0x01000000 counts as a hit, 0x00FFFFFF does not.
    return pixel && (*pixel >> 24) != 0;
}

void CImageObject::SetTextureId(const IdString& id)
{
    zu::graphics::CTexture* const texture = zu::core::g_TextureManager::Instance().GetItem(id.c_str());
    m_Texture.Set(texture);
    if (texture) {
        m_SourceSize = Vector(float(texture->GetWidth()), float(texture->GetHeight()));
        return;
    }
    m_SourceSize = Vector(0, 0);
    zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning, "Error using texture tex_id=%s", id.c_str());
}

void CImageObject::SetTexture(zu::graphics::CTexture* texture)
{
    // The old m_SourceSize goes on scaling the new texture; while it is still (0, 0), Draw shows
    // nothing.
    m_Texture.Set(texture);
}

const IdString& CImageObject::GetTextureId() const
{
    const zu::graphics::CTexture* const texture = m_Texture.Get();
    if (!texture || !texture->GetDescriptor())
        return zu::EmptyIdString;
    return texture->GetDescriptor()->id;
}

float CImageObject::GetTotalTime() const
{
    const zu::graphics::CTexture* const texture = m_Texture.Get();
    if (!texture || !texture->GetDescriptor())
        return 0;
    return float(texture->GetDescriptor()->totalDuration);
}

void CImageObject::Update()
{
    const zu::graphics::CTexture* const texture = m_Texture.Get();
    // The time starts at -1, so a first step of 16 ms leaves it at 15. A texture with a single
    // frame does not advance.
    if (texture && texture->EnumFrames() > 1)
        m_AnimationTime += zu::core::g_TimeManager::Instance().GetRootDelta();
}

void CImageObject::Draw(zu::graphics::CRenderer* renderer) const
{
    const zu::graphics::CTexture* const texture = m_Texture.Get();
    // A texture given without its source size has no finite scale: nothing to draw.
    if (!texture || m_SourceSize.x == 0 || m_SourceSize.y == 0)
        return;
    const float scaleX = m_Size.x / m_SourceSize.x;
    const float scaleY = m_Size.y / m_SourceSize.y;
    renderer->PushMatrix();
    // With a source of 200 by 100 and a size of 100 by 50, both scales are 0.5 and the shift is
    // (-50, -25), half the drawn size. Position and angle are not applied here.
    renderer->ApplyMatrix(
        zu::misc::MatrixTranslation(-m_SourceSize.x * scaleX / 2, -m_SourceSize.y * scaleY / 2));
    renderer->ApplyMatrix(zu::misc::MatrixScale(scaleX, scaleY));
    const zu::graphics::UVRect* uv = &kWholeSurface;
    if (texture->GetUVCount() > 0) {
        unsigned long frame = 0;
        if (texture->EnumFrames() > 1) {
            const int byTime = texture->GetFrameByTime(m_AnimationTime);
            frame = byTime >= 0 ? unsigned(byTime) : 0;
        }
        uv = &texture->GetFrameSurfaceRect(frame);
    }
    renderer->RenderTexture(texture,
                            zu::misc::Rect<float>(0, 0, float(texture->GetWidth()), float(texture->GetHeight())),
                            *uv, kOpaqueWhite);
    renderer->PopMatrix();
}

bool CImageObject::IsContains(const Vector& point) const
{
    zu::graphics::CTexture* const texture = m_Texture.Get();
    if (!CObject::IsContains(point) || !texture)
        return false;
    // Undoes the object's turn and scale to get from the scene to texture pixels. With a source of
    // 200 by 100, a size of 100 by 50 and angle 0, a point 25 to the right of the centre gives u =
    // 25 * 200 / 100 + 100 = 150 and v = 50.
    const Vector d = point - GetPos();
    const double angle = GetAngle();
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const double u = (d.x * cosine + d.y * sine) * m_SourceSize.x / m_Size.x + m_SourceSize.x / 2;
    const double v = (-d.x * sine + d.y * cosine) * m_SourceSize.y / m_Size.y + m_SourceSize.y / 2;
    return IsTexturePixelOpaque(*texture, texture->GetFrameByTime(m_AnimationTime), u, v);
}

void CImageObject::Save(zu::misc::CXmlElement& parent, bool stateMode)
{
    zu::misc::CXmlElement element(parent, "object");
    CObject::Save(element, stateMode);
    element.Attr("type", "image");
    WriteColorAttribute(element, m_Color, stateMode);
    if (!stateMode)
        WriteTextAttribute(element, "image_id", GetTextureId().c_str());
}

bool CImageObject::Load(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!CObject::Load(element, stateMode))
        return false;
    SetColor(ReadColorAttribute(*element));
    // Save writes no image_id in state mode, so the texture already set is kept and must not be
    // looked up again.
    if (!stateMode)
        SetTextureId(MakeId(element->GetValue("image_id")));
    return true;
}

} // namespace qe
