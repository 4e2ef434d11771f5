// The font manager's reading of font property files and the glyph blobs it
// builds from them.
#include "zu/core/FontManager.h"

#include "zu/core/TimerBase.h"
#include "zu/diag/Log.h"
#include "zu/graphics/FontBlob.h"
#include "zu/graphics/TransitionFont.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/unicode.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>

namespace zu::core {

using graphics::CTransitionFont;
using graphics::FontBlobHeader;
using graphics::FontGlyph;
using graphics::FontKerning;

namespace {

constexpr const char* kChannel = "font";

// Decides which handler receives an element's attributes; those of ElementOther are ignored.
enum Element
{
    ElementOther,
    ElementFont,
    ElementChar,
};

template <typename... Args>
void Warn(const char* format, Args... args)
{
    diag::g_Log::Instance().LogA(kChannel, diag::LogWarning, format, args...);
}

// An integer as the C library's atoi reads it; no number reads as 0.
int ReadInteger(std::string_view text)
{
    int value = 0;
    misc::ParseNumber(text, value);
    return value;
}

// As sscanf reads "%i %i %i %i" into ints: C integer literals separated
// by blanks, written in order until one cannot be read; the rest keep what
// they held.
void ScanIntegers(std::string_view text, int32_t* values, size_t count)
{
    // With four values holding 0, "2 3" gives 2 3 0 0. "1 2,3 4" stores 1 and 2 and stops at the
    // comma, so the last two stay 0.
    for (size_t found = 0; found < count; ++found) {
        const size_t start = text.find_first_not_of(" \t\r\n\v\f");
        if (start == std::string_view::npos)
            return;
        text.remove_prefix(start);
        const size_t sign = text[0] == '+' || text[0] == '-' ? 1 : 0;
        // A lone sign or a letter ends the scan without writing. The size test guards the index
        // when the text is only a sign.
        if (sign >= text.size() || !std::isdigit(static_cast<unsigned char>(text[sign])))
            return;
        const size_t end = std::min(text.find_first_of(" \t\r\n\v\f"), text.size());
        long value = 0;
        const bool clean = misc::ParseCInteger(text.substr(0, end), value);
        // A long can be wider than 32 bits; larger values stop at the int32 limits instead of
        // wrapping.
        values[found] = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
        // Text glued to a number ends the reading there.
        if (!clean)
            return;
        text.remove_prefix(end);
    }
}

// The first character of a UTF-8 text; false when the text does not start with one.
bool FirstCharacter(std::string_view text, wchar_t& character)
{
    if (text.empty())
        return false;
    const size_t bytes = g_UTF8ByteTable[static_cast<unsigned char>(text[0])];
    // A character cut off by the end of the text is refused rather than read past the view.
    if (bytes > text.size())
        return false;
    const std::wstring decoded = misc::UTF8ToWString(std::string(text.substr(0, bytes)));
    // Where wchar_t has 16 bits, a character above U+FFFF decodes to two units and is refused here
    // too.
    if (decoded.size() != 1)
        return false;
    character = decoded[0];
    return true;
}

// The characters of a glyph code: the low 16 bits, as the blob keys them.
uint16_t Code(wchar_t character)
{
    // Distinct characters can meet: 0x10041 becomes 0x0041, the code of "A". BuildGlyphBlob
    // therefore removes duplicates after this step.
    return static_cast<uint16_t>(static_cast<uint32_t>(character) & 0xFFFF);
}

} // namespace

// Lives for one parse and only borrows path and font. The attribute handlers fill it, OnCharEnd
// stores each finished character in the font, and ApplyKerning runs last.
struct CFontManager::FontParseContext
{
    const char* path;
    CTransitionFont* font;
    // Values a Char does not give keep those of the Char before it.
    CTransitionFont::CharInfo current;
    // Carried over like current: a Char without a Code is stored under the code of the Char before
    // it, or under 0 if there was none.
    wchar_t code = 0;
    // Both kerning texts wait here because the Font attributes arrive before the Char elements
    // inside it, when there are no characters to attach pairs to.
    std::string kernPairs;
    std::string kernData;
    // The open element's kind, by depth.
    Element elements[kUberXMLMaxDepth + 1] = {};

    void OnFontAttribute(const UberXMLStringTag& name, std::string_view value);
    void OnCharAttribute(const UberXMLStringTag& name, std::string_view value);
    void OnCharEnd();
    // The kerning texts into the characters' kerning maps; the number of pairs.
    uint32_t ApplyKerning();
};

// The first keyword that matches wins, and a shortened name matches too, so the order of the tests
// counts: "S" is taken as Space, not SymbolGap, and "Kern" as KernPairs.
void CFontManager::FontParseContext::OnFontAttribute(const UberXMLStringTag& name, std::string_view value)
{
    int32_t* const metrics = font->m_Metrics;
    if (UberXMLIsKeywordPrefix(name, "Padding")) {
        // Starts from the present paddings, so a text with fewer than four numbers changes only
        // the first ones. The local array follows the order of the text, left top right bottom,
        // whatever the metric indices are.
        int32_t padding[4] = {metrics[graphics::FontPaddingLeft], metrics[graphics::FontPaddingTop],
                              metrics[graphics::FontPaddingRight], metrics[graphics::FontPaddingBottom]};
        ScanIntegers(value, padding, 4);
        metrics[graphics::FontPaddingLeft] = padding[0];
        metrics[graphics::FontPaddingTop] = padding[1];
        metrics[graphics::FontPaddingRight] = padding[2];
        metrics[graphics::FontPaddingBottom] = padding[3];
    } else if (UberXMLIsKeywordPrefix(name, "Space")) {
        metrics[graphics::FontSpaceWidth] = ReadInteger(value);
    } else if (UberXMLIsKeywordPrefix(name, "PixHeight")) {
        // After Padding "1 2 1 3", a PixHeight of 32 is stored as 32 - 2 - 3 = 27. Padding read
        // later does not correct it.
        metrics[graphics::FontPixHeight] =
            ReadInteger(value) - metrics[graphics::FontPaddingTop] - metrics[graphics::FontPaddingBottom];
    } else if (UberXMLIsKeywordPrefix(name, "Baseline")) {
        // With the height of 27 from above, Baseline 6 is stored as 21. It uses the height as it
        // stands, so PixHeight has to come first.
        metrics[graphics::FontBaseline] = metrics[graphics::FontPixHeight] - ReadInteger(value);
    } else if (UberXMLIsKeywordPrefix(name, "SymbolGap")) {
        metrics[graphics::FontSymbolGap] = ReadInteger(value);
    } else if (UberXMLIsKeywordPrefix(name, "LineGap")) {
        metrics[graphics::FontLineGap] = ReadInteger(value);
    } else if (UberXMLIsKeywordPrefix(name, "KernPairs")) {
        kernPairs.assign(value);
    } else if (UberXMLIsKeywordPrefix(name, "KernData")) {
        kernData.assign(value);
    }
}

void CFontManager::FontParseContext::OnCharAttribute(const UberXMLStringTag& name, std::string_view value)
{
    if (UberXMLIsKeywordPrefix(name, "Rect")) {
        // x1 y1 x2 y2, both rows counted: the picture is y2 - y1 + 1 high.
        int16_t corners[4] = {current.x, current.y, int16_t(current.x + current.width),
                              int16_t(current.y + current.height - 1)};
        // The corners were rebuilt from the current rectangle, so one that the scan leaves
        // untouched keeps its place.
        misc::ScanCIntegers(value, corners, 4);
        current.x = corners[0];
        current.y = corners[1];
        // The right column is not counted, unlike the bottom row: "10 20 18 31" gives x 10, y 20,
        // width 8 and height 12.
        current.width = int16_t(corners[2] - corners[0]);
        current.height = int16_t(corners[3] - corners[1] + 1);
    } else if (UberXMLIsKeywordPrefix(name, "Width")) {
        // Read as a fraction and then cut to a whole number, so "7.9" advances by 7.
        double advance = 0;
        misc::ParseNumber(value, advance);
        current.advance = core::detail::TruncateSaturate<int32_t>(advance);
    } else if (UberXMLIsKeywordPrefix(name, "Code")) {
        // Only the first character counts: "AB" sets the code of "A".
        if (!FirstCharacter(value, code)) {
            // The value is a view into the document without a terminating zero, so its length goes
            // along with it.
            Warn("Font properties %s: Code \"%.*s\" does not start with a UTF-8 character; 0 used", path,
                 int(value.size()), value.data());
            code = 0;
        }
    }
}

void CFontManager::FontParseContext::OnCharEnd()
{
    // A repeated code replaces the earlier character. Kerning is left empty here because
    // ApplyKerning fills it once all characters are known.
    CTransitionFont::CharInfo& info = font->m_Chars[code];
    info = current;
    info.kerning.clear();
}

uint32_t CFontManager::FontParseContext::ApplyKerning()
{
    // Amounts without pairs mean nothing, so KernData alone is ignored.
    if (kernPairs.empty())
        return 0;
    // Wide text makes each character of a pair one element to index; in UTF-8 a letter may take
    // several bytes.
    const std::wstring pairsText = misc::UTF8ToWString(kernPairs);
    if (pairsText.empty()) {
        Warn("Font properties %s: KernPairs is not UTF-8; no kerning", path);
        return 0;
    }
    // Split at runs of spaces; the amounts line up with the pairs by position.
    std::vector<std::wstring> pairs;
    // Runs of spaces count as one separator, but a leading space still yields an empty first
    // piece. The loop below skips that piece without shifting the later positions.
    boost::algorithm::split(pairs, pairsText, boost::algorithm::is_any_of(L" "), boost::algorithm::token_compress_on);
    std::vector<std::string> amounts;
    boost::algorithm::split(amounts, kernData, boost::algorithm::is_any_of(" "), boost::algorithm::token_compress_on);
    // Pairs without an amount get an empty text, which reads as 0. Surplus amounts are never
    // looked at.
    if (amounts.size() < pairs.size())
        amounts.resize(pairs.size());

    // By next character, then previous character.
    std::map<wchar_t, std::map<wchar_t, int32_t>> kerning;
    uint32_t count = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].size() < 2)
            continue;
        // "AV To" with "-2 -1" stores -2 under V then A, and -1 under o then T. Characters after
        // the second in a piece are ignored, and a repeated pair keeps its last amount.
        kerning[pairs[i][1]][pairs[i][0]] = ReadInteger(amounts[i]);
        // Counts pairs read, not pairs kept: repeats and pairs whose next character has no Char
        // are included. The result is thus an upper limit, which BuildGlyphBlob uses to size the
        // kerning room.
        ++count;
    }
    for (auto& [character, info] : font->m_Chars) {
        const auto found = kerning.find(character);
        if (found != kerning.end())
            info.kerning = found->second;
    }
    return count;
}

namespace {

typedef CFontManager::FontParseContext ParseContext;

// Remembers the element's kind at its depth, so that the attribute and head-end callbacks for the
// same index can choose their handler without comparing the name again.
void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    const UberXMLStringTag& name = nodes[index].name;
    context.elements[index] = UberXMLIsKeywordPrefix(name, "Char")   ? ElementChar
                              : UberXMLIsKeywordPrefix(name, "Font") ? ElementFont
                                                                     : ElementOther;
}

void OnAttribute(void* user, UberXMLNodeTag*, unsigned long index, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    const std::string_view text(value->text, value->length);
    if (context.elements[index] == ElementFont)
        context.OnFontAttribute(*name, text);
    else if (context.elements[index] == ElementChar)
        context.OnCharAttribute(*name, text);
}

// The character is stored here rather than at its first attribute, so Code, Rect and Width may
// stand in any order within the tag.
void OnHeadEnd(void* user, UberXMLNodeTag*, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (context.elements[index] == ElementChar)
        context.OnCharEnd();
}

// Little-endian records copied into the blob at a byte position.
template <typename Record>
void Put(std::vector<unsigned char>& blob, size_t at, const Record& record)
{
    // Copying bytes spares the records any alignment demand on the position. There is no bounds
    // check: the caller must make sure that the record fits.
    std::memcpy(blob.data() + at, &record, sizeof(record));
}

} // namespace

void CFontManager::ParseFontProperties(const void* document, unsigned long size, const char* path,
                                       CTransitionFont& font, uint32_t& kerningPairs)
{
    FontParseContext context;
    context.path = path;
    context.font = &font;
    if (UberXMLParse(document, size, &context, &OnNodeStart, &OnAttribute, &OnHeadEnd, nullptr, nullptr) == 0)
        diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                     "Font properties %s are malformed; what was read before the fault is kept",
                                     path);
    // Has to follow the parse, since it attaches pairs to characters already in the font. It also
    // runs after a malformed document, so the count is set in either case.
    kerningPairs = context.ApplyKerning();
}

std::vector<unsigned char> CFontManager::BuildGlyphBlob(const CTransitionFont& font, uint32_t kerningPairs)
{
    // The blob keys characters by their low 16 bits and its lookups need
    // them strictly ascending: characters that share a code keep the first.
    std::vector<std::pair<uint16_t, const CTransitionFont::CharInfo*>> glyphs;
    glyphs.reserve(font.m_Chars.size());
    for (const auto& [character, info] : font.m_Chars)
        glyphs.emplace_back(Code(character), &info);
    // unique compares neighbours only, so equal codes must first be brought together; the stable
    // sort keeps them in the order of m_Chars, which decides the one that stays.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    const auto repeated = std::unique(glyphs.begin(), glyphs.end(),
                                      [](const auto& left, const auto& right) { return left.first == right.first; });
    if (repeated != glyphs.end())
        Warn("Font '%s': %zu characters share the 16-bit code of another and were left out", font.m_Id.c_str(),
             size_t(glyphs.end() - repeated));
    // Erased only after the warning, which takes its count from this tail.
    glyphs.erase(repeated, glyphs.end());

    const size_t glyphCount = glyphs.size();
    // Layout: header, one fixed-size record per glyph, then the kerning records. With 3 glyphs and
    // 2 pairs, kerning starts 3 glyph records after the header and the blob ends 2 kerning records
    // later.
    const size_t kerningBegin = sizeof(FontBlobHeader) + glyphCount * sizeof(FontGlyph);
    const size_t total = kerningBegin + size_t(kerningPairs) * sizeof(FontKerning);
    std::vector<unsigned char> blob(total, 0);

    FontBlobHeader header{};
    header.magic = graphics::kFontBlobMagic;
    // Includes kerning room that stays unused. WriteBinaryDumps writes this same length, and
    // IsUsableDump compares the field with the size of the mapped file.
    header.size = static_cast<uint32_t>(total);
    std::copy(std::begin(font.m_Metrics), std::end(font.m_Metrics), std::begin(header.metrics));
    header.glyphCount = static_cast<uint32_t>(glyphCount);
    Put(blob, 0, header);

    // A byte offset from the start of the blob, not from the kerning section; it moves on through
    // all glyphs.
    size_t kerningAt = kerningBegin;
    for (size_t i = 0; i < glyphCount; ++i) {
        const CTransitionFont::CharInfo& info = *glyphs[i].second;
        std::vector<FontKerning> pairs;
        for (const auto& [previous, amount] : info.kerning)
            pairs.push_back(FontKerning{Code(previous), static_cast<int16_t>(amount)});
        // Cutting the previous characters to 16 bits can change their order and make two equal, so
        // they are sorted again and the first of each code is kept.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const FontKerning& left, const FontKerning& right) { return left.previous < right.previous; });
        pairs.erase(std::unique(pairs.begin(), pairs.end(),
                                [](const FontKerning& left, const FontKerning& right) {
                                    return left.previous == right.previous;
                                }),
                    pairs.end());

        FontGlyph glyph{};
        glyph.code = glyphs[i].first;
        // The record has 16 bits for the advance, so only the low 16 bits of the parsed value are
        // stored.
        glyph.advance = static_cast<uint16_t>(info.advance);
        glyph.x = info.x;
        glyph.y = info.y;
        glyph.width = info.width;
        glyph.height = info.height;
        glyph.uv = info.uv;
        glyph.kerningCount = static_cast<uint32_t>(pairs.size());
        // Taken before this glyph's pairs are written, so it points at the first of them. A glyph
        // without pairs gets a count of 0 and the offset where the next records will go.
        glyph.kerningOffset = static_cast<uint32_t>(kerningAt);
        Put(blob, sizeof(FontBlobHeader) + i * sizeof(FontGlyph), glyph);
        for (const FontKerning& pair : pairs) {
            // Every record comes from one counted pair, so the room is never short.
            if (kerningAt + sizeof(FontKerning) > total)
                break;
            Put(blob, kerningAt, pair);
            kerningAt += sizeof(FontKerning);
        }
    }
    return blob;
}

} // namespace zu::core
