#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <string>

namespace zu::test {

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const { return m_Path + "/" + name; }
    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string& name, const std::string& contents) const;

private:
    std::string m_Path;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace zu::test
