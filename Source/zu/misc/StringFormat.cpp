#include "zu/misc/StringFormat.h"

#include <cstdio>

namespace zu::misc {

namespace {

// Widths and precisions beyond this are no use in a message and are capped,
// which keeps the parsing free of overflow.
constexpr int kMaxFieldSize = 999;

// The standard printf formats one %f directive into at most this many characters.
constexpr int kMaxFloatCharacters = 30;

// Output of the characters written so far, stopping when the buffer is full.
class Writer
{
public:
    Writer(wchar_t* out, unsigned long capacity) : m_Out(out), m_Room(capacity - 1) {}

    bool IsFull() const { return m_Written >= m_Room; }
    unsigned long Written() const { return m_Written; }
    void Finish() { m_Out[m_Written] = L'\0'; }

    void Put(wchar_t character)
    {
        if (!IsFull())
            m_Out[m_Written++] = character;
    }

    void PutRepeated(wchar_t character, long count)
    {
        for (long i = 0; i < count; ++i)
            Put(character);
    }

private:
    wchar_t* m_Out;
    unsigned long m_Room;
    unsigned long m_Written = 0;
};

struct Directive
{
    bool zeroPad = false;
    int width = 0;
    bool hasPrecision = false;
    int precision = 0;
};

bool IsDigit(wchar_t character)
{
    return character >= L'0' && character <= L'9';
}

// Reads decimal digits at *cursor, capped at kMaxFieldSize.
int ReadNumber(const wchar_t*& cursor)
{
    int value = 0;
    while (IsDigit(*cursor))
    {
        value = value * 10 + int(*cursor - L'0');
        if (value > kMaxFieldSize)
            value = kMaxFieldSize;
        ++cursor;
    }
    return value;
}

// The sign goes before zero padding ("-0042"), after blank padding ("  -42").
void PutInteger(Writer& writer, const Directive& directive, bool negative, unsigned long long magnitude)
{
    wchar_t digits[24];
    int count = 0;
    do
    {
        digits[count++] = wchar_t(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    const long padding = long(directive.width) - count - (negative ? 1 : 0);
    if (directive.zeroPad)
    {
        if (negative)
            writer.Put(L'-');
        writer.PutRepeated(L'0', padding);
    }
    else
    {
        writer.PutRepeated(L' ', padding);
        if (negative)
            writer.Put(L'-');
    }
    while (count > 0)
        writer.Put(digits[--count]);
}

void PutText(Writer& writer, const Directive& directive, const wchar_t* text)
{
    long length = 0;
    while (text[length] != L'\0')
        ++length;
    writer.PutRepeated(L' ', long(directive.width) - length);
    for (long i = 0; i < length; ++i)
        writer.Put(text[i]);
}

void PutFloat(Writer& writer, const Directive& directive, double value)
{
    // The directive rebuilt for the narrow printf; its output is plain ASCII.
    char narrowFormat[32];
    if (directive.hasPrecision)
        std::snprintf(narrowFormat, sizeof(narrowFormat), "%%%s%d.%df", directive.zeroPad ? "0" : "",
                      directive.width, directive.precision);
    else
        std::snprintf(narrowFormat, sizeof(narrowFormat), "%%%s%df", directive.zeroPad ? "0" : "",
                      directive.width);
    char formatted[kMaxFloatCharacters + 1];
    std::snprintf(formatted, sizeof(formatted), narrowFormat, value);
    for (const char* c = formatted; *c != '\0'; ++c)
        writer.Put(wchar_t(*c));
}

} // namespace

unsigned long StringFormatW(wchar_t* out, unsigned long capacity, const wchar_t* format, ...)
{
    if (capacity == 0)
        return 0;

    va_list arguments;
    va_start(arguments, format);
    Writer writer(out, capacity);
    const wchar_t* cursor = format;
    while (*cursor != L'\0' && !writer.IsFull())
    {
        if (*cursor != L'%')
        {
            writer.Put(*cursor++);
            continue;
        }
        ++cursor;
        Directive directive;
        if (*cursor == L'0')
        {
            directive.zeroPad = true;
            ++cursor;
        }
        directive.width = ReadNumber(cursor);
        if (*cursor == L'.')
        {
            ++cursor;
            directive.hasPrecision = true;
            directive.precision = ReadNumber(cursor);
        }
        if (*cursor == L'l')
            ++cursor;

        const wchar_t conversion = *cursor;
        if (conversion == L'\0')
            break;
        ++cursor;
        switch (conversion)
        {
        case L'd':
        case L'i':
        {
            const int value = va_arg(arguments, int);
            // Through long long so that the most negative int has a magnitude.
            const long long wide = value;
            PutInteger(writer, directive, wide < 0, static_cast<unsigned long long>(wide < 0 ? -wide : wide));
            break;
        }
        case L'u':
            PutInteger(writer, directive, false, va_arg(arguments, unsigned int));
            break;
        case L's':
            PutText(writer, directive, va_arg(arguments, const wchar_t*));
            break;
        case L'f':
            PutFloat(writer, directive, va_arg(arguments, double));
            break;
        default:
            // Also "%%": the character itself, no argument taken.
            writer.Put(conversion);
            break;
        }
    }
    va_end(arguments);
    writer.Finish();
    return writer.Written();
}

} // namespace zu::misc
