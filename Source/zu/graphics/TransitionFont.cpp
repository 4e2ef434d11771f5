/*
 * Completes a font whose characters, metrics and texture are already filled in: Prepare turns
 * pixel rectangles into UV rectangles and then sets the two characters that have no picture. On
 * failure it returns before changing any character.
 */
#include "zu/graphics/TransitionFont.h"

#include "zu/diag/Log.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "font";

} // namespace

CTransitionFont::CTransitionFont() : m_Metrics{}, m_Color(255, 255, 255, 255), m_Texture(nullptr) {}

bool CTransitionFont::Prepare()
{
    diag::CLog& log = diag::g_Log::Instance();
    if (!m_Texture) {
        log.LogA(kChannel, diag::LogError, "Font '%s' has no texture", m_Id.c_str());
        return false;
    }
    // An atlas of no size would turn every rectangle into infinities.
    const CSurface* surface = m_Texture->GetSurface();
    if (!surface || surface->GetWidth() == 0 || surface->GetHeight() == 0) {
        log.LogA(kChannel, diag::LogError, "Font '%s' has a texture without a surface", m_Id.c_str());
        return false;
    }
    const float atlasWidth = static_cast<float>(surface->GetWidth());
    const float atlasHeight = static_cast<float>(surface->GetHeight());
    for (auto& entry : m_Chars) {
        CharInfo& info = entry.second;
        // A glyph at x 64, 32 pixels wide, in an atlas 256 wide gets u1 0.25 and u2 0.375. The
        // right and bottom edges are exclusive.
        info.uv.u1 = static_cast<float>(info.x) / atlasWidth;
        info.uv.v1 = static_cast<float>(info.y) / atlasHeight;
        info.uv.u2 = static_cast<float>(info.x + info.width) / atlasWidth;
        info.uv.v2 = static_cast<float>(info.y + info.height) / atlasHeight;
    }

    // A declared space is replaced whole, kerning included: its width is the font's space width.
    CharInfo space;
    space.advance = m_Metrics[FontSpaceWidth];
    m_Chars[L' '] = space;
    // A newline has no advance, picture or kerning, whatever the property file declared for it.
    m_Chars[L'\n'] = CharInfo();
    return true;
}

} // namespace zu::graphics
