#include "platform/sys/Launch.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Waits for the child and gives its exit status; -1 when it did not exit normally.
int ExitStatus(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(LaunchTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    zu::test::TempDir folder;
    // Read by a shell, this would be two commands and a glob.
    const std::string name = folder.File("a b; touch injected *");
    const pid_t child = platform::sys::SpawnProgram({"touch", name});
    ASSERT_NE(child, -1);
    EXPECT_EQ(ExitStatus(child), 0);
    struct stat info;
    EXPECT_EQ(stat(name.c_str(), &info), 0) << "one file of exactly that name";
    EXPECT_NE(stat("injected", &info), 0);

    EXPECT_EQ(platform::sys::SpawnProgram({"zu-no-such-program"}), -1);
    EXPECT_EQ(platform::sys::SpawnProgram({}), -1);
}

TEST(LaunchTest, AnInstalledOpenerTakesTheAddresses)
{
    std::vector<std::string> opened;
    const platform::sys::AddressOpener previous = platform::sys::SetAddressOpener([&](const std::string& address) {
        opened.push_back(address);
        return false;
    });
    EXPECT_FALSE(platform::sys::OpenAddress("https://example.com/"));
    platform::sys::SetAddressOpener(previous);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/"});
}

} // namespace
