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
#include "zu/misc/ParseNumber.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/unicode.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "particle";
// Longest piece of a bad value quoted in the log.
constexpr int kQuotedValueLength = 64;

using ParticleStaticParams = CParticlesLoader::ParticleStaticParams;
using FloatLifeValues = CParticleSystem::FloatLifeValues;
using Id = CParticleSystem::Id;

struct Declaration
{
    ParticleStaticParams record;
    // A value did not fit the value buffer: the declaration is dropped.
    bool refused = false;
};

struct ParseContext
{
    const char* path; // for the log
    std::vector<Declaration> declarations;
};

int QuotedLength(std::string_view value)
{
    return value.size() > size_t(kQuotedValueLength) ? kQuotedValueLength : static_cast<int>(value.size());
}

void LogMalformed(const ParseContext& context, std::string_view name, std::string_view value)
{
    diag::g_Log::Instance().LogA(kChannel, diag::LogWarning,
                                 "Malformed number \"%.*s\" of \"%.*s\" in '%s', default used", QuotedLength(value),
                                 value.data(), static_cast<int>(name.size()), name.data(), context.path);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Up to `count` numbers separated by blanks, as a scan of "%f %f ..." reads
// them: each number read is stored, and reading stops at the first text that
// is not one, leaving the fields after it as they were (logged). Returns how
// many were read.
template <typename T>
size_t ReadNumbers(const ParseContext& context, std::string_view name, std::string_view value, T* out, size_t count)
{
    size_t position = 0;
    size_t found = 0;
    for (; found < count; ++found) {
        while (position < value.size() && IsBlank(value[position]))
            ++position;
        if (position == value.size())
            break;
        size_t end = position;
        while (end < value.size() && !IsBlank(value[end]))
            ++end;
        if (!zu::misc::ParseNumber(value.substr(position, end - position), out[found])) {
            LogMalformed(context, name, value);
            break;
        }
        position = end;
    }
    return found;
}

void ReadFloat(const ParseContext& context, std::string_view name, std::string_view value, float& out)
{
    ReadNumbers(context, name, value, &out, 1);
}

void ReadInteger(const ParseContext& context, std::string_view name, std::string_view value, int32_t& out)
{
    int number = out;
    ReadNumbers(context, name, value, &number, 1);
    out = number;
}

void ReadVector(const ParseContext& context, std::string_view name, std::string_view value,
                CParticleSystem::VectorF& out)
{
    float numbers[2] = {out.x, out.y};
    ReadNumbers(context, name, value, numbers, 2);
    out = CParticleSystem::VectorF(numbers[0], numbers[1]);
}

void ReadLifeValues(const ParseContext& context, std::string_view name, std::string_view value, FloatLifeValues& out)
{
    float numbers[5] = {out.start, out.middle, out.end, out.variation, out.baseVariation};
    ReadNumbers(context, name, value, numbers, 5);
    out = FloatLifeValues{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

// A packed 0xAARRGGBB word: written as a signed decimal (alpha from 128 up
// makes it negative), or as its unsigned value.
void ReadColor(const ParseContext& context, std::string_view name, std::string_view value, Color& out)
{
    long packed = 0;
    if (ReadNumbers(context, name, value, &packed, 1) != 1)
        return;
    if (packed < INT32_MIN || packed > long{UINT32_MAX}) {
        LogMalformed(context, name, value);
        return;
    }
    const uint32_t bits = static_cast<uint32_t>(packed);
    out = Color(static_cast<int16_t>((bits >> 16) & 0xFF), static_cast<int16_t>((bits >> 8) & 0xFF),
                static_cast<int16_t>(bits & 0xFF), static_cast<int16_t>(bits >> 24));
}

// Ids longer than their string are cut to fit, as every fixed string cuts.
void ReadId(const ParseContext& context, std::string_view name, std::string_view value, Id& out)
{
    if (value.size() > Id::kMaxLength)
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning,
                                     "Value of \"%.*s\" in '%s' cut to %lu characters: \"%.*s\"",
                                     static_cast<int>(name.size()), name.data(), context.path, Id::kMaxLength,
                                     QuotedLength(value), value.data());
    out = std::string(value.substr(0, Id::kMaxLength));
    out.Hash(Id::kCharSize);
}

// The attributes read with one plain number each.
struct FloatField
{
    const char* name;
    float ParticleStaticParams::*field;
};

const FloatField kFloatFields[] = {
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

struct IntegerField
{
    const char* name;
    int32_t ParticleStaticParams::*field;
};

const IntegerField kIntegerFields[] = {
    {"emiter_type", &ParticleStaticParams::emitterType},
    {"flags", &ParticleStaticParams::flags},
    {"max_life_particles", &ParticleStaticParams::maxLifeParticles},
};

struct ColorField
{
    const char* name;
    Color ParticleStaticParams::*field;
};

const ColorField kColorFields[] = {
    {"start_color", &ParticleStaticParams::startColor},
    {"mid_color", &ParticleStaticParams::midColor},
    {"end_color", &ParticleStaticParams::endColor},
    {"var_color", &ParticleStaticParams::varColor},
    {"base_var_color", &ParticleStaticParams::baseVarColor},
};

void ReadAttribute(const ParseContext& context, ParticleStaticParams& record, std::string_view name,
                   std::string_view value)
{
    if (name == "id") {
        ReadId(context, name, value, record.id);
    } else if (name == "tex_id") {
        ReadId(context, name, value, record.textureId);
    } else if (name == "pos") {
        ReadVector(context, name, value, record.pos);
    } else if (name == "emiter_size") {
        ReadVector(context, name, value, record.emitterSize);
    } else if (name == "size") {
        ReadLifeValues(context, name, value, record.size);
    } else if (name == "spin") {
        ReadLifeValues(context, name, value, record.spin);
    } else {
        for (const FloatField& field : kFloatFields)
            if (name == field.name) {
                ReadFloat(context, name, value, record.*field.field);
                return;
            }
        for (const IntegerField& field : kIntegerFields)
            if (name == field.name) {
                ReadInteger(context, name, value, record.*field.field);
                return;
            }
        for (const ColorField& field : kColorFields)
            if (name == field.name) {
                ReadColor(context, name, value, record.*field.field);
                return;
            }
    }
}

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
    nodes[index].user[0] = context.declarations.size() - 1;
}

void OnAttribute(void* user, UberXMLNodeTag* nodes, unsigned long index, const UberXMLStringTag* nameTag,
                 const UberXMLStringTag* valueTag, char)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (!IsParticle(nodes[index]))
        return;
    Declaration& declaration = context.declarations[nodes[index].user[0]];
    if (declaration.refused)
        return;
    const std::string_view name(nameTag->text, nameTag->length);
    const std::string_view value(valueTag->text, valueTag->length);
    if (value.size() >= CParticlesLoader::kValueBufferSize) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                     "Particle declaration %zu of '%s' refused: the value of \"%.*s\" is %zu "
                                     "characters long, more than %zu",
                                     size_t(nodes[index].user[0]) + 1, context.path, static_cast<int>(name.size()),
                                     name.data(), value.size(), CParticlesLoader::kValueBufferSize - 1);
        declaration.refused = true;
        return;
    }
    ReadAttribute(context, declaration.record, name, value);
}

} // namespace

bool CParticlesLoader::LoadParticlesFromXML(const wchar_t* path, std::vector<ParticleStaticParams>& out) const
{
    unsigned long size = 0;
    const void* document = ReadOnlyMemMap(path, &size);
    if (document == nullptr)
        return false;
    const std::string name = zu::misc::WStringToANSI(path);
    ParseContext context;
    context.path = name.c_str();
    if (!UberXMLParse(document, size, &context, &OnNodeStart, &OnAttribute, nullptr, nullptr, nullptr))
        diag::g_Log::Instance().LogA(kChannel, diag::LogWarning,
                                     "'%s' is not a complete document; the declarations before the fault are kept",
                                     name.c_str());
    ReadOnlyMemUnmap(document);
    for (Declaration& declaration : context.declarations) {
        if (declaration.refused)
            continue;
        // Every id carries its hash, so a dump of these records is searched
        // without writing into it.
        declaration.record.id.Hash(Id::kCharSize);
        declaration.record.textureId.Hash(Id::kCharSize);
        out.push_back(declaration.record);
    }
    return true;
}

} // namespace zu::graphics
