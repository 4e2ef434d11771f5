/*
 * Tests two rules for user folders: where the data root lies for given XDG_DATA_HOME and HOME
 * values, and which names count as one plain folder. Both tests walk a table of inputs and
 * expected results.
 */
#include "platform/sys/UserFolder.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Env = std::optional<std::string>;

TEST(UserFolderTest, DataRootFollowsXdgRules)
{
    struct Row
    {
        Env xdg;
        Env home;
        std::string expected;
    };
    // Each expected root ends in one slash, whether or not the variable had one.
    const Row rows[] = {
        {"/data/xdg", "/home/u", "/data/xdg/"},
        {"/data/xdg/", "/home/u", "/data/xdg/"},
        {std::nullopt, "/home/u", "/home/u/.local/share/"},
        {"", "/home/u/", "/home/u/.local/share/"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative/data", "/home/u", "/home/u/.local/share/"},
    };
    for (const Row& row : rows) {
        zu::test::ScopedEnvironment env;
        env.Set("XDG_DATA_HOME", row.xdg);
        env.Set("HOME", row.home);
        EXPECT_EQ(platform::sys::UserDataRoot(), row.expected) << row.xdg.value_or("(unset)");
    }
}

TEST(UserFolderTest, FolderNamesThatCouldLeaveTheRootAreRefused)
{
    struct Row
    {
        std::string name;
        bool plain;
    };
    // Of names made of dots, "." and ".." are refused but "..." passes. The last name is built
    // with its length, as the bare literal would end at the null byte and test just "a".
    const Row rows[] = {
        {"Company", true},
        {"My Game 2", true},
        {"...", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/abs", false},
        {"..\\up", false},
        {std::string("a\0b", 3), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::sys::IsPlainFolderName(row.name), row.plain) << row.name;
}

} // namespace
