/*
 * Checks that two calls return differently filled text of lower-case hexadecimal UUID form through
 * one shared buffer.
 */
#include "zu/misc/sys/Guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(GuidTest, EachCallGivesANewUuidInTheSameBuffer)
{
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const char* first = zu::CreateGUIDString();
    // Copied before the second call, which overwrites the buffer that first points to.
    const std::string firstText = first;
    EXPECT_TRUE(std::regex_match(firstText, form)) << firstText;

    const char* second = zu::CreateGUIDString();
    EXPECT_EQ(first, second) << "one static buffer";
    EXPECT_NE(std::string(second), firstText);
    EXPECT_TRUE(std::regex_match(std::string(second), form)) << second;
}

} // namespace
