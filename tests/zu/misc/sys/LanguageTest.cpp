/*
 * Feeds locale names through LANG and checks the language tag written to a fixed-size field.
 * Regions and encodings are dropped, though zh_TW turns into a script tag.
 */
#include "zu/misc/sys/Language.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(LanguageTest, LanguageIsLowerCaseAsciiOfAtMost63Characters)
{
    struct Row
    {
        std::string lang;
        std::string expected;
    };
    const Row rows[] = {
        {"DE_de.UTF-8", "de"},
        {"zh_TW", "zh-hant"},
        {"zh-Hans", "zh-hans"},
        {"C", ""},
        {std::string(80, 'Q'), std::string(63, 'q')},
        {"\xC3\xA9s_ES", ""}, // not ASCII
    };
    for (const Row& row : rows) {
        zu::test::ScopedEnvironment env;
        // These variables take precedence over LANG, so they are removed to let the row decide.
        env.Set("LANGUAGE", std::nullopt);
        env.Set("LC_ALL", std::nullopt);
        env.Set("LC_MESSAGES", std::nullopt);
        env.Set("LANG", row.lang);
        char out[zu::misc::kLanguageFieldSize];
        // Filled with 'x' so that a missing terminator would show in the comparison.
        std::memset(out, 'x', sizeof out);
        EXPECT_TRUE(zu::misc::GetCurrentUserPreferredLanguage(out));
        EXPECT_EQ(std::string(out), row.expected) << row.lang;
    }
}

} // namespace
