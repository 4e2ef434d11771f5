#pragma once
// For fuzz targets whose code under test reads fixed paths relative to the
// working directory: every input runs inside a folder of its own (removed at
// exit), and the fuzzer's own files (corpus, artifacts) stay where it was
// started.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zu::fuzz {

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

inline std::string& StartFolder()
{
    static std::string folder;
    return folder;
}

inline std::string& WorkFolder()
{
    static std::string folder;
    return folder;
}

inline void EnterFolder(const std::string& folder)
{
    Require(chdir(folder.c_str()) == 0);
}

// The work folder is the working directory while one lives.
struct InWorkFolder
{
    InWorkFolder() { EnterFolder(WorkFolder()); }
    ~InWorkFolder() { EnterFolder(StartFolder()); }
    InWorkFolder(const InWorkFolder&) = delete;
    InWorkFolder& operator=(const InWorkFolder&) = delete;
};

inline void WriteFile(const char* path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path, "wb");
    Require(file != nullptr);
    Require(size == 0 || std::fwrite(data, 1, size, file) == size);
    Require(std::fclose(file) == 0);
}

// From LLVMFuzzerInitialize: makes the work folder (named after the target)
// and points the fuzzer's reproducers at the start folder, since a crash
// inside an input happens in the work folder, unless the caller chose a place.
inline void SetUpWorkFolder(int* argc, char*** argv, const char* name)
{
    char start[4096];
    Require(getcwd(start, sizeof(start)) != nullptr);
    StartFolder() = start;
    WorkFolder() = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    WorkFolder() += std::string("/zu-fuzz-") + name + "-XXXXXX";
    Require(mkdtemp(WorkFolder().data()) != nullptr);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(WorkFolder(), ignored);
    });

    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0)
            return;
    static std::vector<char*> arguments((*argv), (*argv) + *argc);
    static std::string prefix = "-artifact_prefix=" + StartFolder() + "/";
    arguments.insert(arguments.begin() + 1, prefix.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
}

// SetUpWorkFolder, with a "properties" folder made in the work folder for
// the data files the code under test reads.
inline void SetUpPropertiesWorkFolder(int* argc, char*** argv, const char* name)
{
    SetUpWorkFolder(argc, argv, name);
    InWorkFolder inside;
    Require(mkdir("properties", 0755) == 0);
}

// The input in a heap block of exactly its size, aligned as a mapping is: the
// address sanitizer sees any read past its end.
inline std::unique_ptr<unsigned char[]> CopyOfInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
    if (size != 0)
        std::memcpy(block.get(), data, size);
    return block;
}

} // namespace zu::fuzz
