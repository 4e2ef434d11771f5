/*
 * Checks how the preferred language is picked from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that
 * order. Each table row holds the four variables and the expected code; the loop puts them into a
 * scoped environment and compares the result. An empty expected string stands for no language.
 */
#include "platform/sys/Language.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Env = std::optional<std::string>;

TEST(LanguageTest, FirstSetVariableGivesTheLanguage)
{
    struct Row
    {
        Env language, lcAll, lcMessages, lang;
        std::string expected;
    };
    const Env unset = std::nullopt;
    // The first variable with a value decides alone: with LC_ALL as POSIX the answer is empty
    // although LANG holds de_DE. For ":fr" the whole of LANGUAGE is passed over, so LANG gives es,
    // not fr.
    const Row rows[] = {
        {unset, unset, unset, "de_DE.UTF-8", "de"},
        {unset, unset, "fr_FR", "de_DE.UTF-8", "fr"},
        {unset, "it_IT@euro", "fr_FR", "de_DE", "it"},
        {"ru:en", "it_IT", "fr_FR", "de_DE", "ru"},
        {"pt_BR:pt", unset, unset, unset, "pt"},
        // Empty values (and an empty first entry of LANGUAGE) count as unset.
        {"", "", "", "es_ES", "es"},
        {":fr", unset, unset, "es_ES", "es"},
        {unset, unset, unset, "EN_us", "en"},
        {unset, unset, unset, "zh_CN.UTF-8", "zh-hans"},
        {unset, unset, unset, "zh_SG", "zh-hans"},
        {unset, unset, unset, "zh_TW.Big5", "zh-hant"},
        {unset, unset, unset, "zh_HK", "zh-hant"},
        {unset, unset, unset, "zh_MO", "zh-hant"},
        {unset, unset, unset, "zh", "zh"},
        // A script tag names the script whatever the territory.
        {"zh-Hans", unset, unset, "de_DE", "zh-hans"},
        {"zh_Hans", unset, unset, unset, "zh-hans"},
        {"zh-Hant:en", unset, unset, unset, "zh-hant"},
        {unset, unset, unset, "zh_Hant_HK.UTF-8", "zh-hant"},
        {unset, unset, unset, "zh-Hans-TW", "zh-hans"},
        {unset, unset, unset, "C", ""},
        {unset, unset, unset, "C.UTF-8", ""},
        {unset, "POSIX", unset, "de_DE", ""},
        {unset, unset, unset, unset, ""},
    };
    for (const Row& row : rows) {
        zu::test::ScopedEnvironment env;
        // All four are set in each row, since a value from the machine running the test could
        // otherwise decide the result.
        env.Set("LANGUAGE", row.language);
        env.Set("LC_ALL", row.lcAll);
        env.Set("LC_MESSAGES", row.lcMessages);
        env.Set("LANG", row.lang);
        EXPECT_EQ(platform::sys::PreferredLanguage(), row.expected)
            << row.language.value_or("-") << " " << row.lcAll.value_or("-") << " "
            << row.lcMessages.value_or("-") << " " << row.lang.value_or("-");
    }
}

} // namespace
