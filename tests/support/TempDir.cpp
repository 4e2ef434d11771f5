/*
 * Makes a uniquely named folder under ZU_TEST_TMP, or under the built-in root when that is unset,
 * and deletes the whole tree on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zu::test {

TempDir::TempDir()
{
    const char* tmp = std::getenv("ZU_TEST_TMP");
    std::filesystem::path root = tmp ? tmp : ZU_TEST_TMP_DIR;
    std::filesystem::create_directories(root);
    // mkdtemp replaces the six X's in place, so it needs a writable string.
    std::string pattern = (root / "dir-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_Path = made ? made : pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // With an error_code a failed removal does not throw, which would end the program from a
    // destructor.
    std::filesystem::remove_all(m_Path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& contents) const
{
    const std::filesystem::path path = std::filesystem::path(m_Path) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path.string();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace zu::test
