// The fixed-capacity strings of the namespace zu: nine classes of one pattern
// over zu::String, for the identifiers (StringA88), timer names (StringA24)
// and short texts scripts hand to the engine. Texts longer than a class holds
// are cut to its capacity, on construction and on +.
#include "zu/lua/LuaBindSupport.h"

#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/String.h"

#include <optional>

namespace zu::lua {

namespace {

// The position of the first occurrence at or after start, -1 when there is none.
template <class T, unsigned long N>
std::optional<long> Find(const zu::String<T, N>& string, const T* text, unsigned long start)
{
    if (!IsText(text, "zu.String.find"))
        return std::nullopt;
    return string.find(text, start);
}

template <class T, unsigned long N>
mluabind::i::CCl<zu::String<T, N>>& BindFixedString(const char* name)
{
    using S = zu::String<T, N>;
    using mluabind::other;
    using mluabind::self;
    return mluabind::Class<S>(name)
        .template Constructor<>()
        .template Constructor<const T*>()
        .Method("c_str", &S::c_str)
        .Method("empty", &S::empty)
        .Method("find", &Find<T, N>)
        .Operator(mluabind::i::OperatorToString, &S::c_str)
        .Operator(self + self)
        .Operator(self == self)
        .Operator(self == other<const T*>());
}

} // namespace

mluabind::i::DeclaratorClass& DeclareFixedStrings()
{
    return *mluabind::Declare("") + BindFixedString<wchar_t, 124>("StringW124") +
           BindFixedString<wchar_t, 60>("StringW60") + BindFixedString<wchar_t, 28>("StringW28") +
           BindFixedString<char, 120>("StringA120") + BindFixedString<char, 88>("StringA88") +
           BindFixedString<char, 56>("StringA56") + BindFixedString<char, 40>("StringA40") +
           BindFixedString<char, 32>("StringA32") + BindFixedString<char, 24>("StringA24");
}

} // namespace zu::lua
