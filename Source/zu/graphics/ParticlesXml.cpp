// Building particle declarations from XML. Every element named "particle",
// at any depth, is one declaration; its attributes fill the record, which
// starts from the defaults of a new system:
//
//   <particles>
//     <particle id="sparks" tex_id="spark" pos="512 384" emission="40"
//               life_time_min="500" life_time_max="900" flags="2048"
//               size="1 0.5 0 0 0" start_color="-1" end_color="16777215"/>
//   </particles>
//
// Colours are 0xAARRGGBB words written in decimal (opaque ones are negative).
#include "zu/graphics/ParticlesLoader.h"

#include "zu/diag/Log.h"
#include "zu/graphics/DeclarationValues.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/unicode.h"

#include <string>
#include <string_view>

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "particle";

using ParticleStaticParams = CParticlesLoader::ParticleStaticParams;
using FloatLifeValues = CParticleSystem::FloatLifeValues;
using Id = CParticleSystem::Id;

// A refused declaration stays in the list, because nodes refer to their declaration by its index;
// it is skipped when the records are handed out.
struct Declaration
{
    ParticleStaticParams record;
    // A value did not fit the value buffer: the declaration is dropped.
    bool refused = false;
};

struct ParseContext
{
    explicit ParseContext(const char* path) : values(kChannel, path) {}

    CDeclarationValues values;
    std::vector<Declaration> declarations;
};

// sscanf with five "%f" conversions.
void ReadLifeValues(const CDeclarationValues& values, std::string_view name, std::string_view value,
                    FloatLifeValues& out)
{
    // The numbers start from the field's present values, so with sscanf's behaviour a short list
    // keeps the rest: size="1 0.5" sets start and middle and leaves end and both variations as
    // they were.
    float numbers[5] = {out.start, out.middle, out.end, out.variation, out.baseVariation};
    values.ReadFloats(name, value, numbers, 5);
    // The order of the numbers in the attribute is the order of the fields: start, middle, end,
    // variation, base variation.
    out = FloatLifeValues{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

// The attributes that fill one field each, by the field's type.
template <typename T>
struct Field
{
    const char* name;
    // A pointer to member names the field without a record; ReadAttribute applies it to the record
    // being filled.
    T ParticleStaticParams::*member;
};

// These names are matched letter for letter, including the spelling "emiter". Respelling one would
// leave that attribute of existing documents unread, without a message.
const Field<float> kFloatFields[] = {
    {"emiter_angle", &ParticleStaticParams::emitterAngle},
    {"emission", &ParticleStaticParams::emission},
    {"direction", &ParticleStaticParams::direction},
    {"wind_direction", &ParticleStaticParams::windDirection},
    {"spread", &ParticleStaticParams::spread},
    {"start_speed_min", &ParticleStaticParams::startSpeedMin},
    {"start_speed_max", &ParticleStaticParams::startSpeedMax},
    {"life_time_min", &ParticleStaticParams::lifeTimeMin},
    {"life_time_max", &ParticleStaticParams::lifeTimeMax},
    {"grav_min", &ParticleStaticParams::gravityMin},
    {"grav_max", &ParticleStaticParams::gravityMax},
    {"wind_min", &ParticleStaticParams::windMin},
    {"wind_max", &ParticleStaticParams::windMax},
    {"rad_acc_min", &ParticleStaticParams::radialAccelerationMin},
    {"rad_acc_max", &ParticleStaticParams::radialAccelerationMax},
    {"tang_acc_min", &ParticleStaticParams::tangentialAccelerationMin},
    {"tang_acc_max", &ParticleStaticParams::tangentialAccelerationMax},
    {"system_life_time", &ParticleStaticParams::systemLifeTime},
};

// Flags are written as the sum of their bits: 2048 is 0x800, FlagContinuous, and 4608 is 4096 +
// 512, a burst with additive blending.
const Field<int32_t> kIntegerFields[] = {
    {"emiter_type", &ParticleStaticParams::emitterType},
    {"flags", &ParticleStaticParams::flags},
    {"max_life_particles", &ParticleStaticParams::maxLifeParticles},
};

// In the sample above, -1 is 0xFFFFFFFF, opaque white, and 16777215 is 0x00FFFFFF, white with
// alpha 0, so those particles fade out. The two variation entries are packed the same way, though
// their channels are spreads and offsets rather than a colour.
const Field<Color> kColorFields[] = {
    {"start_color", &ParticleStaticParams::startColor},
    {"mid_color", &ParticleStaticParams::midColor},
    {"end_color", &ParticleStaticParams::endColor},
    {"var_color", &ParticleStaticParams::varColor},
    {"base_var_color", &ParticleStaticParams::baseVarColor},
};

// Values with a reader of their own are tried first, the single-field tables after them. A name
// found nowhere falls through all three loops and changes nothing.
void ReadAttribute(const CDeclarationValues& values, ParticleStaticParams& record, std::string_view name,
                   std::string_view value)
{
    if (name == "id") {
        values.ReadId(name, value, record.id);
    } else if (name == "tex_id") {
        values.ReadId(name, value, record.textureId);
    } else if (name == "pos") {
        values.ReadVector(name, value, record.pos);
    } else if (name == "emiter_size") {
        values.ReadVector(name, value, record.emitterSize);
    } else if (name == "size") {
        ReadLifeValues(values, name, value, record.size);
    } else if (name == "spin") {
        ReadLifeValues(values, name, value, record.spin);
    } else {
        // The first match returns from the whole function, so the later tables are not searched.
        for (const Field<float>& field : kFloatFields)
            if (name == field.name)
                return values.ReadFloat(name, value, record.*field.member);
        for (const Field<int32_t>& field : kIntegerFields)
            if (name == field.name)
                return values.ReadInteger(name, value, record.*field.member);
        for (const Field<Color>& field : kColorFields)
            if (name == field.name)
                return values.ReadColor(name, value, record.*field.member);
    }
}

// Both callbacks ask this same question, so OnAttribute reads user[0] just on nodes where
// OnNodeStart has set it.
bool IsParticle(const UberXMLNodeTag& node)
{
    return UberXMLIsText(node.name, "particle");
}

void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (!IsParticle(nodes[index]))
        return;
    context.declarations.emplace_back();
    // An index and not a pointer, since adding the declaration of a nested or later particle may
    // move the vector's elements. The first particle gets 0, the second 1.
    nodes[index].user[0] = context.declarations.size() - 1;
}

// Relies on the parser reporting a node's start before its attributes, as the node's declaration
// is made there.
void OnAttribute(void* user, UberXMLNodeTag* nodes, unsigned long index, const UberXMLStringTag* nameTag,
                 const UberXMLStringTag* valueTag, char)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (!IsParticle(nodes[index]))
        return;
    Declaration& declaration = context.declarations[nodes[index].user[0]];
    // One refusal settles the declaration, so it logs a single line however many long values
    // follow.
    if (declaration.refused)
        return;
    // Name and value come as text with a length, and no terminator is assumed; this is why the
    // message below prints the name with an explicit length.
    const std::string_view name(nameTag->text, nameTag->length);
    const std::string_view value(valueTag->text, valueTag->length);
    // The buffer size includes the terminator, so 255 characters pass and 256 are refused. The
    // test comes before the name is looked at, so an unknown attribute with too long a value
    // refuses the declaration too.
    if (value.size() >= CParticlesLoader::kValueBufferSize) {
        // The index is printed plus one: the first particle in the document is declaration 1.
        diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                     "Particle declaration %zu of '%s' refused: the value of \"%.*s\" is %zu "
                                     "characters long, more than %zu",
                                     size_t(nodes[index].user[0]) + 1, context.values.GetPath(),
                                     static_cast<int>(name.size()),
                                     name.data(), value.size(), CParticlesLoader::kValueBufferSize - 1);
        declaration.refused = true;
        return;
    }
    ReadAttribute(context.values, declaration.record, name, value);
}

} // namespace

bool CParticlesLoader::LoadParticlesFromXML(const wchar_t* path, std::vector<ParticleStaticParams>& out) const
{
    unsigned long size = 0;
    const void* document = ReadOnlyMemMap(path, &size);
    if (document == nullptr)
        return false;
    // Declared before the context, so the characters behind the path given to it outlive the
    // context.
    const std::string name = zu::misc::WStringToUTF8(path);
    ParseContext context(name.c_str());
    // A failed parse does not undo anything: the declarations collected so far go through the loop
    // below like those of a complete document.
    if (!UberXMLParse(document, size, &context, &OnNodeStart, &OnAttribute, nullptr, nullptr, nullptr))
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning,
                                     "'%s' is not a complete document; the declarations before the fault are kept",
                                     name.c_str());
    // The mapping can go here because the records hold their ids and numbers inline and keep no
    // pointer into the document.
    ReadOnlyMemUnmap(document);
    for (Declaration& declaration : context.declarations) {
        if (declaration.refused)
            continue;
        // Every id carries its hash, so a dump of these records is searched
        // without writing into it.
        declaration.record.id.Hash(Id::kCharSize);
        declaration.record.textureId.Hash(Id::kCharSize);
        // Appended behind what earlier files gave, in document order, which the stable sort in
        // LoadParticles then keeps among equal ids.
        out.push_back(declaration.record);
    }
    return true;
}

} // namespace zu::graphics
