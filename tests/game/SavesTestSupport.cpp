/*
 * Turns profiles into XML text and back, and prepares saves folders for the tests. Text passes
 * through the same writer and settings reader that CProfile's Save and Load work with.
 */
#include "SavesTestSupport.h"

#include "zu/core/Settings.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/XmlWriter.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace game::test {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string ProfileElementText(const CProfile& profile)
{
    zu::misc::CXmlWriter writer(false);
    {
        // The inner block destroys the element before the writer's content is taken.
        zu::misc::CXmlElement element(writer, "profile");
        profile.Save(element);
    }
    char* data = nullptr;
    unsigned long size = 0;
    EXPECT_TRUE(writer.GetContent(data, size));
    const std::string text(data, size);
    // The text was copied by its size, so the buffer can go now.
    std::free(data);
    return text;
}

void LoadProfileFrom(CProfile& profile, const std::string& document)
{
    zu::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlString(kDeclaration + document)) << document;
    const zu::core::CSettingsGroup* element = settings.GetChildRef("profile", true);
    ASSERT_NE(element, nullptr) << document;
    profile.Load(*element);
}

std::wstring Wide(const std::string& text)
{
    // Widens byte by byte, which is right for ASCII but not for multi-byte UTF-8.
    return std::wstring(text.begin(), text.end());
}

void WriteMatchingSaves(const zu::test::TempDir& folder, const std::string& text)
{
    const std::string path = folder.Write("saves.xml", text);
    // Taken from the file on disk, so saves.xml must be written first.
    const int checksum = static_cast<int>(zu::misc::CalcFileCRC(Wide(path).c_str()));
    folder.Write("saves.xml.crc", std::to_string(checksum));
}

bool FileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

} // namespace game::test
