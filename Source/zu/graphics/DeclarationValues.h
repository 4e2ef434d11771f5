#pragma once
// Attribute values of the declaration files (clips, particles), read as the
// C library reads them (atoi, atof, sscanf), which content is written for:
// text the reading ignores is worth a warning that names the attribute and
// the file, but the value stays what the library would make of it. Ids
// longer than their string are cut to fit, as every fixed string cuts, with
// a warning too.
#include "zu/graphics/Color.h"
#include "zu/misc/String.h"
#include "zu/misc/Vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zu::graphics {

class CDeclarationValues
{
public:
    // Warnings go to the log channel; path names the file in them. Both
    // texts must outlive the reader.
    CDeclarationValues(const char* channel, const char* path) : m_Channel(channel), m_Path(path) {}

    const char* GetPath() const { return m_Path; }

    // atoi
    void ReadInteger(std::string_view name, std::string_view value, int32_t& out) const;
    // atof
    void ReadFloat(std::string_view name, std::string_view value, float& out) const;
    // sscanf with `count` "%f" conversions: the numbers read go to out in
    // order, the others keep what they held.
    void ReadFloats(std::string_view name, std::string_view value, float* out, size_t count) const;
    void ReadVector(std::string_view name, std::string_view value, zu::misc::Vector<float>& out) const;
    // A packed 0xAARRGGBB word read with atoi (alpha from 128 up makes it
    // negative); its unsigned form gives the same word.
    void ReadColor(std::string_view name, std::string_view value, Color& out) const;
    template <unsigned long N>
    void ReadId(std::string_view name, std::string_view value, zu::String<char, N>& out) const
    {
        if (value.size() > zu::String<char, N>::kMaxLength)
            LogCut(name, value, zu::String<char, N>::kMaxLength);
        out = std::string(value.substr(0, zu::String<char, N>::kMaxLength));
    }

    void LogMalformed(std::string_view name, std::string_view value) const;
    // How much of a value a log line quotes.
    static int QuotedLength(std::string_view value);

private:
    void LogCut(std::string_view name, std::string_view value, unsigned long length) const;

    const char* m_Channel;
    const char* m_Path;
};

} // namespace zu::graphics
