#pragma once
// Resource declarations: what the game's data declares before the resources
// themselves are made. Fonts are declared in properties/fonts.xml, each with
// an id, the texture of its glyph atlas, its font property file and a
// colour, in groups that nest; the font manager (FontManager.h) then makes
// one font per declaration. The application owns one CResourceDeclarations.
//
// properties/fonts.xml: the root element stands for the group being loaded;
// `group` elements (attributes id, flags) nest inside it or each other;
// `font` elements (attributes id, image, file, color) sit directly inside
// the root or a group. Element names match whole in any letter case;
// attribute names in any letter case over their own length, so "i" selects
// id. The colour is one decimal integer split as 0xAARRGGBB. Ids and
// texture ids have at most 87 characters.
#include "zu/graphics/Color.h"
#include "zu/misc/StringConstPtr.h"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

struct UberXMLStringTag;

namespace zu::core {

// An interned identifier.
typedef zu::StringConstPtr<zu::String<char, 88>> DeclarationId;

// The interned copy of a text; texts longer than an id holds are cut.
DeclarationId MakeDeclarationId(const char* text);

class Declaration
{
public:
    // Longest id or texture id a declaration takes.
    static constexpr size_t kMaxValueLength = 87;

    Declaration() : m_Id(MakeDeclarationId("")) {}
    virtual ~Declaration() = default;

    // Takes one attribute; false when its value cannot be taken (too long),
    // which refuses the declaration.
    virtual bool LoadValue(const UberXMLStringTag& name, const UberXMLStringTag& value) = 0;
    // Runs when the element's attributes are all read.
    virtual void PostLoad() = 0;

    DeclarationId m_Id;
    uint32_t m_GroupFlags = 0;
};

class FontDeclaration : public Declaration
{
public:
    static const char* const TypeId;  // "font"
    static const char* const GroupId; // "group"

    // Group flags mean nothing to fonts: always 0.
    static uint32_t GetGroupFlags(const char*) { return 0; }

    FontDeclaration() : m_Image(MakeDeclarationId("")), m_Color(255, 255, 255, 255) {}

    bool LoadValue(const UberXMLStringTag& name, const UberXMLStringTag& value) override;
    void PostLoad() override {}

    bool operator==(const FontDeclaration& other) const;
    bool operator!=(const FontDeclaration& other) const { return !(*this == other); }

    // The texture of the glyph atlas.
    DeclarationId m_Image;
    // The font property file, a path of the game pack.
    std::string m_File;
    graphics::Color m_Color;
};

template <class DeclarationType>
class GroupDeclarations
{
public:
    GroupDeclarations() : m_Id(MakeDeclarationId("")) {}

    // The first direct subgroup with that id; with `recursive`, else the
    // first found the same way below each subgroup in order; else null.
    const GroupDeclarations* GetGroupById(const char* id, bool recursive) const
    {
        if (id == nullptr)
            return nullptr;
        for (const GroupDeclarations& group : m_Groups)
            if (std::string_view(group.m_Id.c_str()) == id)
                return &group;
        if (recursive)
            for (const GroupDeclarations& group : m_Groups)
                if (const GroupDeclarations* const found = group.GetGroupById(id, true))
                    return found;
        return nullptr;
    }
    GroupDeclarations* GetGroupById(const char* id, bool recursive)
    {
        return const_cast<GroupDeclarations*>(static_cast<const GroupDeclarations&>(*this).GetGroupById(id, recursive));
    }

    DeclarationId m_Id;
    uint32_t m_Flags = 0;
    // In document order. Subgroups never move, so pointers to them hold.
    std::list<GroupDeclarations> m_Groups;
    std::vector<DeclarationType> m_Declarations;
};

class CResourceDeclarations
{
public:
    // Reads the font declarations of a file of the game pack (nothing when
    // it is absent) into the root group, or into its direct subgroup named
    // groupName (made at the end when there is none) when that is given and
    // not empty; that group then takes the name as its id. A font id met
    // twice in one file keeps its first declaration, with a warning.
    void LoadFonts(const char* path, const char* groupName);

    const GroupDeclarations<FontDeclaration>& GetGroupFontDeclarations() const { return m_Fonts; }

private:
    GroupDeclarations<FontDeclaration> m_Fonts;
};

} // namespace zu::core
