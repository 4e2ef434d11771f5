/*
 * Reads font declarations from an XML document of the game pack into a tree of groups. LoadFonts
 * maps the document, picks the group its root element stands for and runs the parser, whose
 * callbacks do the rest: an element's start adds an empty group or font, its attributes fill it
 * in, and the end of the start tag keeps or drops the font. The callbacks share one FontsParse and
 * the user words of the node records, where a child element finds its enclosing group.
 */
#include "zu/core/ResourceDeclarations.h"

#include "zu/diag/Log.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/UberXml.h"

#include <set>
#include <string_view>

namespace zu::core {

namespace {

constexpr const char* kChannel = "resdecl";

typedef GroupDeclarations<FontDeclaration> FontGroup;

// Tag texts carry a length, so callers that need a C string first copy this view into a
// std::string.
std::string_view View(const UberXMLStringTag& tag)
{
    return std::string_view(tag.text, tag.length);
}

// What an open element stands for, kept in its node record.
enum Carried : uintptr_t
{
    CarriesNothing = 0,
    CarriesGroup = 1,
    CarriesFont = 2,
};

struct FontsParse
{
    const char* path;
    // The group that the document's root element stands for; the root's own attributes land on it
    // too.
    FontGroup* target;
    // Font ids met in this file.
    std::set<std::string> ids;
    // The group of a font whose start tag is still being read.
    FontGroup* pendingFont = nullptr;
};

// user[0]: what the element carries; user[1]: its group (for a font, the
// group whose last declaration it is); user[2]: 1 when a font's value was refused.
void Carry(UberXMLNodeTag& node, Carried what, FontGroup* group)
{
    // All three words are written together, so a record never keeps the group or the refusal mark
    // of an element that used it before.
    node.user[0] = what;
    node.user[1] = reinterpret_cast<uintptr_t>(group);
    node.user[2] = 0;
}

FontGroup* GroupOf(const UberXMLNodeTag& node)
{
    return reinterpret_cast<FontGroup*>(node.user[1]);
}

// The index is the element's depth: 0 is the root, and the parent sits at index - 1.
void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    FontsParse& parse = *static_cast<FontsParse*>(user);
    UberXMLNodeTag& node = nodes[index];
    if (index == 0) {
        Carry(node, CarriesGroup, parse.target);
        return;
    }
    const bool isGroup = UberXMLIsTextNoCase(node.name, FontDeclaration::GroupId);
    const bool isFont = UberXMLIsTextNoCase(node.name, FontDeclaration::TypeId);
    // Elements with other names stay marked this way, so a font or group inside one of them fails
    // the parent check below and is ignored with a warning.
    Carry(node, CarriesNothing, nullptr);
    if (!isGroup && !isFont)
        return;
    const UberXMLNodeTag& parent = nodes[index - 1];
    if (parent.user[0] != CarriesGroup) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning,
                                     "'%.*s' element inside '%.*s' of %s ignored: it belongs in the root or a group",
                                     int(node.name.length), node.name.text, int(parent.name.length),
                                     parent.name.text, parse.path);
        return;
    }
    FontGroup& enclosing = *GroupOf(parent);
    if (isGroup) {
        enclosing.m_Groups.emplace_back();
        // Subgroups live in a std::list, so this pointer survives later siblings being added.
        Carry(node, CarriesGroup, &enclosing.m_Groups.back());
    } else {
        enclosing.m_Declarations.emplace_back();
        // The enclosing start tag was read in full before its child began, so its flags are final
        // by now.
        enclosing.m_Declarations.back().m_GroupFlags = enclosing.m_Flags;
        // The record names the group, not the font, because the vector may move its declarations
        // as it grows. The font is found again as the last one, which holds while its start tag is
        // being read, as no other font can begin in between.
        Carry(node, CarriesFont, &enclosing);
        parse.pendingFont = &enclosing;
    }
}

void OnAttribute(void* user, UberXMLNodeTag* nodes, unsigned long index, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    FontsParse& parse = *static_cast<FontsParse*>(user);
    UberXMLNodeTag& node = nodes[index];
    if (node.user[0] == CarriesGroup) {
        FontGroup& group = *GroupOf(node);
        if (UberXMLIsKeywordPrefix(*name, "id"))
            group.m_Id = MakeDeclarationId(std::string(View(*value)).c_str());
        else if (UberXMLIsKeywordPrefix(*name, "flags"))
            group.m_Flags = FontDeclaration::GetGroupFlags(std::string(View(*value)).c_str());
    } else if (node.user[0] == CarriesFont) {
        if (!GroupOf(node)->m_Declarations.back().LoadValue(*name, *value)) {
            diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                         "Font declaration value longer than %zu characters in %s: \"%.*s\"",
                                         Declaration::kMaxValueLength, parse.path, int(value->length), value->text);
            // The font stays in the vector for now, so its remaining attributes still have a
            // target; OnHeadEnd removes it.
            node.user[2] = 1;
        }
    }
}

// Decides whether the font just read stays. A refused font leaves before its id is recorded, so a
// later font with the same id can still be kept. Fonts without an id share the empty text, so only
// the first of those in a file stays.
void OnHeadEnd(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    FontsParse& parse = *static_cast<FontsParse*>(user);
    UberXMLNodeTag& node = nodes[index];
    if (node.user[0] != CarriesFont)
        return;
    parse.pendingFont = nullptr;
    std::vector<FontDeclaration>& declarations = GroupOf(node)->m_Declarations;
    FontDeclaration& declaration = declarations.back();
    declaration.PostLoad();
    // A cut id could name another font: the declaration is left out.
    if (node.user[2] != 0) {
        declarations.pop_back();
        return;
    }
    if (!parse.ids.insert(declaration.m_Id.c_str()).second) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning, "Resource declaration \"%s\" already loaded.",
                                     declaration.m_Id.c_str());
        // Removed only after the warning, because `declaration` refers to this very element.
        declarations.pop_back();
    }
}

} // namespace

DeclarationId MakeDeclarationId(const char* text)
{
    return DeclarationId(zu::String<char, 88>(text != nullptr ? text : ""));
}

const char* const FontDeclaration::TypeId = "font";
const char* const FontDeclaration::GroupId = "group";

// Attribute names may be shortened, so the order of the tests matters: "i" fits both id and image
// and goes to id, while "im" reaches image. Unknown attributes are skipped and still return true.
bool FontDeclaration::LoadValue(const UberXMLStringTag& name, const UberXMLStringTag& value)
{
    const std::string text(View(value));
    if (UberXMLIsKeywordPrefix(name, "id") || UberXMLIsKeywordPrefix(name, "image")) {
        // A text of 87 characters passes and one of 88 is refused, rather than being cut by
        // MakeDeclarationId into a different id.
        if (text.size() > kMaxValueLength)
            return false;
        (UberXMLIsKeywordPrefix(name, "id") ? m_Id : m_Image) = MakeDeclarationId(text.c_str());
    } else if (UberXMLIsKeywordPrefix(name, "file")) {
        m_File = text;
    } else if (UberXMLIsKeywordPrefix(name, "color")) {
        // One decimal integer split as 0xAARRGGBB; no number reads as 0.
        uint32_t bits = 0;
        zu::misc::ParsePackedWord(text, bits);
        // For example 4294901760 is 0xFFFF0000, which gives red 255, green 0, blue 0 and alpha
        // 255.
        m_Color = graphics::Color(int16_t((bits >> 16) & 0xFF), int16_t((bits >> 8) & 0xFF), int16_t(bits & 0xFF),
                                  int16_t(bits >> 24));
    }
    return true;
}

// Compares what the font element itself declares; m_GroupFlags, which comes from the group, is
// left out.
bool FontDeclaration::operator==(const FontDeclaration& other) const
{
    const auto same = [](const DeclarationId& a, const DeclarationId& b) {
        return std::string_view(a.c_str()) == std::string_view(b.c_str());
    };
    return same(m_Id, other.m_Id) && same(m_Image, other.m_Image) && m_File == other.m_File &&
           m_Color.r == other.m_Color.r && m_Color.g == other.m_Color.g && m_Color.b == other.m_Color.b &&
           m_Color.a == other.m_Color.a;
}

void CResourceDeclarations::LoadFonts(const char* path, const char* groupName)
{
    if (path == nullptr)
        return;
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* const document = pack.ReadOnlyMemMap(path, &size);
    if (document == nullptr)
        return;

    const bool named = groupName != nullptr && groupName[0] != 0;
    FontGroup* target = &m_Fonts;
    if (named) {
        // Loading under a name already in use adds to that group; nothing read earlier is cleared.
        target = m_Fonts.GetGroupById(groupName, false);
        if (target == nullptr) {
            m_Fonts.m_Groups.emplace_back();
            target = &m_Fonts.m_Groups.back();
            target->m_Id = MakeDeclarationId(groupName);
        }
    }
    // The id set starts empty for each call, so duplicates are detected within one document and
    // not against fonts loaded before.
    FontsParse parse{path, target, {}};
    if (UberXMLParse(document, size, &parse, &OnNodeStart, &OnAttribute, &OnHeadEnd, nullptr, nullptr) == 0)
        diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                     "Font declarations %s are malformed; what was read before the fault is kept",
                                     path);
    // A document cut short inside a start tag leaves that font unfinished.
    if (parse.pendingFont != nullptr)
        parse.pendingFont->m_Declarations.pop_back();
    // Ids and paths were copied during the parse, so nothing in the tree points into the mapping.
    pack.ReadOnlyMemUnmap(document);
    // The root element's id attribute may have replaced the name during the parse. Without this,
    // the next call with the same name would not find the group and would make a second one.
    if (named)
        target->m_Id = MakeDeclarationId(groupName);
}

} // namespace zu::core
