/*
 * Checks that new identifiers have the text form of a random UUID and that two in a row differ.
 */
#include "platform/sys/Guid.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(GuidTest, RandomUuidsInTextForm)
{
    // The third group starts with the version, 4; the fourth with the variant bits 10, hence 8, 9,
    // a or b.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string first = platform::sys::NewGuidText();
    const std::string second = platform::sys::NewGuidText();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}

} // namespace
