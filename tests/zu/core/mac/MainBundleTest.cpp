/*
 * Checks the bundle functions against a temporary folder named by the ZU_RESOURCES variable:
 * reading values from its Info.plist, and making it the working directory. The variable is changed
 * between calls in one process, so the functions have to follow its current value.
 */
#include "zu/core/mac/MainBundle.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using zu::test::ScopedEnvironment;
using zu::test::TempDir;

TEST(MainBundleTest, InfoValuesComeFromThePropertyListOfTheResourcesFolder)
{
    TempDir resources;
    ScopedEnvironment environment;
    environment.Set("ZU_RESOURCES", resources.Path());
    // Asked before the file exists and again after it is written, so a missing list must not be
    // remembered.
    EXPECT_EQ(zu::core::GetMainBundleIdentifier(), "") << "no Info.plist";

    // The nested RateAppUrl stands before the top-level one, so a lookup that took the first match
    // at any depth would return "inner". A dictionary gives an empty string, as a missing key
    // does, while integers and booleans come back as text.
    resources.Write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<plist version=\"1.0\">\n<dict>\n"
                                  "  <key>CFBundleIdentifier</key><string>com.example.gems</string>\n"
                                  "  <key>CFBundleName</key><string>Gems &amp; Jewels</string>\n"
                                  "  <key>Nested</key><dict><key>RateAppUrl</key><string>inner</string></dict>\n"
                                  "  <key>FirstRateSessionTime</key><integer>600</integer>\n"
                                  "  <key>Silent</key><true/>\n"
                                  "  <key>RateAppUrl</key><string>https://example.com/rate</string>\n"
                                  "</dict>\n</plist>\n");
    EXPECT_EQ(zu::core::GetMainBundleIdentifier(), "com.example.gems");
    const struct
    {
        const char* key;
        const char* value;
    } cases[] = {
        {"CFBundleName", "Gems & Jewels"},
        {"FirstRateSessionTime", "600"},
        {"Silent", "true"},
        {"Nested", ""},
        {"RateAppUrl", "https://example.com/rate"},
        {"Missing", ""},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(zu::core::GetMainBundleInfoValue(entry.key), entry.value) << entry.key;
}

TEST(MainBundleTest, TheResourcesFolderBecomesTheWorkingDirectory)
{
    TempDir resources;
    // Declared after the temporary folder and so destroyed before it, while the folder still
    // exists.
    zu::test::WorkingDirectory restore(".");
    ScopedEnvironment environment;
    char before[4096] = {};
    ASSERT_NE(getcwd(before, sizeof before), nullptr);

    environment.Set("ZU_RESOURCES", std::nullopt);
    EXPECT_TRUE(zu::core::EnterMainBundleResourcesFolder());
    char now[4096] = {};
    EXPECT_STREQ(getcwd(now, sizeof now), before) << "unset: the working directory stays";

    environment.Set("ZU_RESOURCES", resources.Path() + "/missing");
    EXPECT_FALSE(zu::core::EnterMainBundleResourcesFolder());
    environment.Set("ZU_RESOURCES", resources.Path());
    EXPECT_TRUE(zu::core::EnterMainBundleResourcesFolder());
    // getcwd gives an absolute path with symbolic links resolved, so this comparison needs the
    // temporary folder's path in that form.
    EXPECT_EQ(std::string(getcwd(now, sizeof now)), resources.Path());
}

} // namespace
