#pragma once
// A drawable picture of a texture: where it goes (a rectangle and a
// transform), how big (a scale), its tint, an optional pixel source
// rectangle and two drawing flags. An image of an animated texture owns a
// timer in the timer tree, from which its current frame is taken. The image
// links its texture without owning it: a texture that ends (a script's, a
// video's) leaves the image without one.
#include "zu/graphics/Color.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Rect.h"
#include "zu/misc/String.h"
#include "zu/misc/Vector.h"

#include <cstdint>

namespace zu::core {
class CTimer;
}

namespace zu::graphics {

class CRenderer;
class CTexture;

class CImage
{
public:
    enum Flags
    {
        FlagBoxImage = 1, // drawn as a 3×3 tiled box
        FlagIntDest = 2,  // destination truncated to whole numbers
    };

    // A texture pointer or the id of a texture of the texture manager (none
    // when no texture has it); then Init.
    explicit CImage(const CTexture* texture);
    explicit CImage(const zu::String<char, 88>& id);
    // The copy gets its own timer, at the same time and pause state.
    CImage(const CImage& other);
    CImage& operator=(const CImage& other);
    ~CImage();

    // Re-initialises for the current texture: a timer when it is animated
    // (reset when there is one), identity matrix, scale 1, white, the
    // texture's frame size, flags 0. The source rectangle stays.
    void Init();

    // With reinit, Init; without, an animated texture gets a timer when the
    // image has none (an existing timer stays either way).
    void SetTexture(const CTexture* texture, bool reinit);
    void SetTexture(const zu::String<char, 88>& id, bool reinit);
    const CTexture* GetTexture() const { return m_Texture.Get(); }
    // Frame width and height; (0, 0) without texture.
    zu::misc::Vector<int> GetTextureSize() const;
    bool IsAnimated() const;
    unsigned long GetFrameCount() const;

    // A width or height of exactly 0 becomes the texture's frame width or height.
    void SetRect(const zu::misc::Rect<float>& rect);
    const zu::misc::Rect<float>& GetRect() const { return m_Rect; }
    // Ignored for an animated texture; a width or height of -1 removes it.
    void SetSourceRect(const zu::misc::Rect<int>& rect);
    // The source rectangle, or else the pixels of frame 0 on the surface.
    // One static rectangle shared by all images: valid until the next call.
    const zu::misc::Rect<short>& GetSourceRect() const;
    bool HasSourceRect() const { return m_SourceRect != nullptr; }

    void SetTransformationMatrix(const zu::misc::FloatMatrix& matrix) { m_Matrix = matrix; }
    const zu::misc::FloatMatrix& GetTransformationMatrix() const { return m_Matrix; }
    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    void SetColor(const Color& colour) { m_Color = colour; }
    const Color& GetColor() const { return m_Color; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetFlags() const { return m_Flags; }

    // Animation; each does nothing (or answers the default) without a timer.
    void SetTime(int time);
    int GetTime() const;
    // Starts the play sequence at that position.
    void SetFrame(unsigned long position);
    void PauseAnimation(bool pause);
    // The speed factor, truncated toward zero into signed 8 bits (0.5 stops).
    void SetAnimationK(float factor);
    float GetAnimationK() const;

    // The UV rectangle drawn now: rectangle 0, or the current frame's for an
    // animated texture; the zero rectangle without rectangles or texture.
    const UVRect& GetCurrentSurfaceRect() const;
    // Where the image goes: (x, y, width × scale, height × scale), cut to
    // whole numbers with FlagIntDest.
    zu::misc::Rect<float> GetDestination(const zu::misc::Rect<float>& rect) const;

    // Drawing: with the own rectangle or a given one, or at (x, y) at the
    // frame's size; with the own matrix or a given one, which applies before
    // the renderer's current transform. Nothing without a texture or renderer.
    void Draw(CRenderer* renderer) const;
    void Draw(CRenderer* renderer, const zu::misc::Rect<float>& rect) const;
    void Draw(CRenderer* renderer, float x, float y) const;
    void DrawTransformed(CRenderer* renderer, const zu::misc::FloatMatrix& matrix) const;
    void DrawTransformed(CRenderer* renderer, const zu::misc::Rect<float>& rect,
                         const zu::misc::FloatMatrix& matrix) const;

private:
    void DoDraw(CRenderer* renderer, const zu::misc::Rect<float>& rect, const zu::misc::FloatMatrix& matrix) const;
    void AttachTimerWhenAnimated();
    void DestroyTimer();

    zu::core::CTimer* m_Timer = nullptr;
    zu::misc::CLifeLink<const CTexture> m_Texture;
    zu::misc::Rect<float> m_Rect;
    zu::misc::Rect<short>* m_SourceRect = nullptr;
    zu::misc::FloatMatrix m_Matrix;
    float m_Scale = 1.0f;
    Color m_Color;
    uint32_t m_Flags = 0;
};

} // namespace zu::graphics
