#pragma once
// The visitors of the text layout walker (TextRender.h): what one walk draws,
// measures or finds. The walker owns one of each and picks the ones an
// operation needs; the drawing modules draw through the renderer they are
// given before the walk.
#include "zu/graphics/RenderTypes.h"
#include "zu/graphics/TextRender.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <cstdint>
#include <vector>

namespace zu::graphics {

// A drawing module's renderer and its state for the coming walk.
class WalkModuleDrawing : public CTextRender::WalkModule
{
public:
    void SetRenderer(const CRenderer* renderer, CRendererState* state)
    {
        m_Renderer = renderer;
        m_State = state;
    }

protected:
    const CRenderer* m_Renderer = nullptr;
    CRendererState* m_State = nullptr;
};

// Glyph quads, and the line backgrounds beneath them. The quads of a walk
// collect in one list that keeps its storage between walks and go to the
// device at the walk's end, so they lie above everything else the walk drew.
class WalkModuleNormalRender : public WalkModuleDrawing
{
public:
    bool OnWalkBegins(CTextRender::Context& context) override;
    bool OnNewLineCalculated(const CTextRender::Context& context, unsigned line, unsigned y, unsigned x,
                             unsigned width) override;
    bool OnNextChar(const CTextRender::Context& context, const RenderingCharacterDescription& character) override;
    void OnWalkEnd(CTextRender::Context& context) override;

private:
    std::vector<RENDERVERTEX> m_Vertices;
    uint32_t m_NormalColor = 0;
    uint32_t m_SelectedColor = 0;
    // The GL name of the font's atlas; 0 draws no glyphs.
    unsigned m_Texture = 0;
};

// The selection background: one rectangle over each run of selected
// characters of a line.
class WalkModuleSelectionRender : public WalkModuleDrawing
{
public:
    bool OnWalkBegins(CTextRender::Context& context) override;
    bool OnNewLine(const CTextRender::Context& context, unsigned line, unsigned y) override;
    bool OnNextChar(const CTextRender::Context& context, const RenderingCharacterDescription& character) override;
    void OnWalkEnd(CTextRender::Context& context) override;

private:
    void FlushSelection(const CTextRender::Context& context);

    bool m_Open = false;
    zu::misc::Rect<float> m_Rect;
};

// A line under each line of text, 8 pixels below the baseline.
class WalkModuleUnderlineRender : public WalkModuleDrawing
{
public:
    bool OnNewLineCalculated(const CTextRender::Context& context, unsigned line, unsigned y, unsigned x,
                             unsigned width) override;
};

// A line through each line of text, a third of the baseline below it.
class WalkModuleStrikethroughRender : public WalkModuleDrawing
{
public:
    bool OnNewLineCalculated(const CTextRender::Context& context, unsigned line, unsigned y, unsigned x,
                             unsigned width) override;
};

// The widest line and the bottom of the lowest line.
class WalkModuleTextSizeCalculator : public CTextRender::WalkModule
{
public:
    bool OnWalkBegins(CTextRender::Context& context) override;
    bool OnNewLineCalculated(const CTextRender::Context& context, unsigned line, unsigned y, unsigned x,
                             unsigned width) override;
    const zu::misc::Vector<int>& GetSize() const { return m_Size; }

private:
    zu::misc::Vector<int> m_Size;
};

// The rectangle of the first character at or after a wanted index.
class WalkModuleCharPosCalculator : public CTextRender::WalkModule
{
public:
    void SetWantedIndex(int index) { m_Wanted = index; }
    bool OnWalkBegins(CTextRender::Context& context) override;
    bool OnNextChar(const CTextRender::Context& context, const RenderingCharacterDescription& character) override;
    const zu::misc::Rect<int>& GetResult() const { return m_Result; }

private:
    int m_Wanted = 0;
    zu::misc::Rect<int> m_Result;
};

// The character under a point.
class WalkModuleHitTester : public CTextRender::WalkModule
{
public:
    // The point relative to the rectangle's top-left corner.
    void SetPoint(const zu::misc::Vector<int>& point, bool exact)
    {
        m_Point = point;
        m_Exact = exact;
    }
    bool OnWalkBegins(CTextRender::Context& context) override;
    bool OnNextChar(const CTextRender::Context& context, const RenderingCharacterDescription& character) override;

    int GetIndex() const { return m_Index; }
    bool IsLeftHalf() const { return m_LeftHalf; }
    bool IsUpperHalf() const { return m_UpperHalf; }

private:
    void Hit(const CTextRender::Context& context, const RenderingCharacterDescription& character);

    zu::misc::Vector<int> m_Point;
    bool m_Exact = false;
    int m_Index = -1;
    bool m_LeftHalf = false;
    bool m_UpperHalf = false;
    // Horizontal distance to the middle of the nearest character so far.
    float m_Nearest = 0;
};

} // namespace zu::graphics
