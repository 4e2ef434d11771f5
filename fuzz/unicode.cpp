// Text conversions on arbitrary bytes: strict UTF-8 must round-trip exactly,
// the escaped ASCII form must give back every valid text, and no input may
// crash a converter.
#include "zu/misc/Base64.h"
#include "zu/misc/unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::wstring wide = zu::misc::UTF8ToWString(bytes);
    if (!wide.empty() || bytes.empty())
    {
        if (zu::misc::WStringToUTF8(wide) != bytes)
            std::abort();
        if (zu::misc::ANSIToWString(zu::misc::WStringToANSI(wide)) != wide)
            std::abort();
    }
    zu::misc::ANSIToWString(bytes);
    zu::misc::UTF8ToUTF8ForXML(bytes);

    // Arbitrary 32-bit values as a wide text: invalid ones give empty results.
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < 4; ++b)
            value |= std::uint32_t(data[i * 4 + b]) << (8 * b);
        raw[i] = static_cast<wchar_t>(value);
    }
    const std::string ansi = zu::misc::WStringToANSI(raw);
    if (!ansi.empty() && zu::misc::ANSIToWString(ansi) != raw)
        std::abort();

    zu::misc::CBase64 base64;
    std::vector<unsigned char> out(size / 2, 0);
    int capacity = int(out.size());
    base64.Decode(bytes.data(), int(bytes.size()), out.data(), capacity);
    return 0;
}
