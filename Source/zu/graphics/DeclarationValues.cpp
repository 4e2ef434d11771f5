/*
 * Turns attribute text into numbers, vectors and colours. Each reader hands the text to a zu::misc
 * parser and, when that reports a problem, logs a warning through LogMalformed and carries on. The
 * readers return nothing, so a caller learns of bad text only from the log.
 */
#include "zu/graphics/DeclarationValues.h"

#include "zu/diag/Log.h"
#include "zu/misc/ParseNumber.h"

namespace zu::graphics {

namespace {

// Longest piece of a bad value quoted in the log.
constexpr int kQuotedValueLength = 64;

} // namespace

int CDeclarationValues::QuotedLength(std::string_view value)
{
    // An int because the %.* precision takes one; a string_view need not end in a terminator, so
    // its length must go with it.
    return value.size() > size_t(kQuotedValueLength) ? kQuotedValueLength : static_cast<int>(value.size());
}

void CDeclarationValues::LogMalformed(std::string_view name, std::string_view value) const
{
    diag::g_Log::Instance().LogA(m_Channel, diag::LogWarning,
                                 "Malformed number \"%.*s\" of \"%.*s\" in '%s', read as far as it is a number",
                                 QuotedLength(value), value.data(), static_cast<int>(name.size()), name.data(),
                                 m_Path);
}

void CDeclarationValues::LogCut(std::string_view name, std::string_view value, unsigned long length) const
{
    diag::g_Log::Instance().LogA(m_Channel, diag::LogWarning, "Value of \"%.*s\" in '%s' cut to %lu characters: \"%.*s\"",
                                 static_cast<int>(name.size()), name.data(), m_Path, length, QuotedLength(value),
                                 value.data());
}

void CDeclarationValues::ReadInteger(std::string_view name, std::string_view value, int32_t& out) const
{
    // Starts at 0 and is stored below in either case, so out never keeps its earlier value.
    int number = 0;
    if (!zu::misc::ParseNumber(value, number))
        LogMalformed(name, value);
    out = number;
}

void CDeclarationValues::ReadFloat(std::string_view name, std::string_view value, float& out) const
{
    if (!zu::misc::ParseNumber(value, out))
        LogMalformed(name, value);
}

void CDeclarationValues::ReadFloats(std::string_view name, std::string_view value, float* out, size_t count) const
{
    bool clean = false;
    // Too few numbers, or text left over after enough of them, both earn the warning.
    if (zu::misc::ScanNumbers(value, out, count, &clean) != count || !clean)
        LogMalformed(name, value);
}

void CDeclarationValues::ReadVector(std::string_view name, std::string_view value, zu::misc::Vector<float>& out) const
{
    // Seeded with the present value, so a missing number keeps its own: "5" read into (1, 2) gives
    // (5, 2) and a warning.
    float numbers[2] = {out.x, out.y};
    ReadFloats(name, value, numbers, 2);
    out = zu::misc::Vector<float>(numbers[0], numbers[1]);
}

void CDeclarationValues::ReadColor(std::string_view name, std::string_view value, Color& out) const
{
    uint32_t packed = 0;
    if (!zu::misc::ParsePackedWord(value, packed))
        LogMalformed(name, value);
    out = Color::FromPackedARGB(packed);
}

} // namespace zu::graphics
