#include "zu/lua/mluabind/impl/Conversions.h"

namespace mluabind::i {

namespace {

wchar_t g_WideSlots[kConversionSlots][kConversionSlotChars + 1];
int g_WideSlot = 0;
char g_NarrowSlots[kConversionSlots][kConversionSlotChars + 1];
int g_NarrowSlot = 0;

template <class Char>
Char* NextSlot(Char (&slots)[kConversionSlots][kConversionSlotChars + 1], int& index)
{
    Char* slot = slots[index];
    index = (index + 1) % kConversionSlots;
    return slot;
}

} // namespace

const wchar_t* ConvertToUnicode(const char* text)
{
    if (!text)
        return nullptr;
    wchar_t* slot = NextSlot(g_WideSlots, g_WideSlot);
    int kept = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte > 127) {
            slot[0] = L'\0';
            return slot;
        }
        if (kept < kConversionSlotChars)
            slot[kept++] = static_cast<wchar_t>(byte);
    }
    slot[kept] = L'\0';
    return slot;
}

const char* ConvertFromUnicode(const wchar_t* text)
{
    if (!text)
        return nullptr;
    char* slot = NextSlot(g_NarrowSlots, g_NarrowSlot);
    int length = 0;
    for (; text[length] != L'\0'; ++length) {
        if (length == kConversionSlotChars || text[length] < 0 || text[length] > 127) {
            slot[0] = '\0';
            return slot;
        }
        slot[length] = static_cast<char>(text[length]);
    }
    slot[length] = '\0';
    return slot;
}

} // namespace mluabind::i
