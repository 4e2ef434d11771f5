#include "platform/sys/Language.h"

#include <cctype>
#include <cstdlib>

namespace platform::sys {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The locale name the user chose, before any reduction; empty when none is set.
std::string ChosenLocaleName()
{
    if (const char* language = std::getenv("LANGUAGE")) {
        const std::string list = language;
        const std::string first = list.substr(0, list.find(':'));
        if (!first.empty())
            return first;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '\0')
            return value;
    }
    return std::string();
}

// "language[_territory][.codeset][@modifier]" reduced to what the game asks for.
std::string Reduce(const std::string& locale)
{
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return std::string();

    const size_t split = name.find_first_of("_-");
    const std::string language = Lower(name.substr(0, split));
    // What follows the language: a territory ("zh_TW"), or a script and maybe
    // a territory after it ("zh-Hans", "zh_Hant_HK").
    const std::string rest = split == std::string::npos ? std::string() : name.substr(split + 1);
    const std::string next = Lower(rest.substr(0, rest.find_first_of("_-")));

    if (language == "zh") {
        // A named script decides, as the system's own language list keeps it.
        if (next == "hans" || next == "hant")
            return "zh-" + next;
        if (next == "cn" || next == "sg")
            return "zh-hans";
        if (next == "tw" || next == "hk" || next == "mo")
            return "zh-hant";
    }
    return language;
}

} // namespace

std::string PreferredLanguage()
{
    return Reduce(ChosenLocaleName());
}

} // namespace platform::sys
