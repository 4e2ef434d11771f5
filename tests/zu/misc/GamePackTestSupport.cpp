/*
 * Turns a list of names and contents into a real folder, runs the pack builder on it and reads the
 * result back.
 */
#include "GamePackTestSupport.h"

#include "zu/misc/GamePackBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zu::test {

std::string BuildPackFile(const TempDir& dir, const std::vector<PackFile>& files, const std::string& packPath)
{
    const std::string content = dir.File("pack-content");
    // Files left from an earlier call would otherwise be packed too.
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content);
    for (const PackFile& file : files)
        dir.Write("pack-content/" + file.name, file.contents);
    std::string error;
    EXPECT_TRUE(zu::BuildGamePack(content, packPath, error)) << error;
    return ReadFile(packPath);
}

} // namespace zu::test
