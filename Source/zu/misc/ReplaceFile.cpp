#include "zu/misc/ReplaceFile.h"

#include "platform/sys/EndWatch.h"
#include "zu/diag/Log.h"
#include "zu/misc/sys/SystemPath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zu::misc {

namespace {

ReplaceFileFault& CurrentFault()
{
    static ReplaceFileFault fault;
    return fault;
}

// Whether the step may run; a refused one leaves ENOSPC in errno.
bool MayRun(ReplaceFileStep step, const std::string& target)
{
    const ReplaceFileFault& fault = CurrentFault();
    if (!fault || fault(step, target))
        return true;
    errno = ENOSPC;
    return false;
}

// Attempts at finding an unused temporary name before giving up; another
// process would have to be racing us with the same names to use them all.
constexpr int kTemporaryNameAttempts = 100;

// Temporary names: ".zu", the process id and a counter of the process, both
// as 8 lowercase hexadecimal digits, ".tmp" (CreateFileBeside writes them).
constexpr const char kTemporaryPrefix[] = ".zu";
constexpr const char kTemporarySuffix[] = ".tmp";
constexpr size_t kTemporaryDigits = 16;

bool IsTemporaryName(const char* name)
{
    const size_t prefix = sizeof kTemporaryPrefix - 1;
    const size_t suffix = sizeof kTemporarySuffix - 1;
    if (std::strlen(name) != prefix + kTemporaryDigits + suffix || std::strncmp(name, kTemporaryPrefix, prefix) != 0 ||
        std::strcmp(name + prefix + kTemporaryDigits, kTemporarySuffix) != 0)
        return false;
    for (size_t i = prefix; i < prefix + kTemporaryDigits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])) && (name[i] < 'a' || name[i] > 'f'))
            return false;
    return true;
}

// Creates a new file beside target under a name no other file has, so the
// final rename stays within one file system. The name has a fixed, short
// length whatever the target's (a name built from the target's would pass
// the system's limit of 255 bytes for targets near it). The descriptor, or -1.
int CreateFileBeside(const std::string& target, std::string& temporary)
{
    static unsigned long s_Counter = 0;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%08x%08lx%s", kTemporaryPrefix, static_cast<unsigned>(getpid()),
                      ++s_Counter & 0xFFFFFFFFul, kTemporarySuffix);
        temporary = folder + name;
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

void KeepPermissions(const std::string& target, int descriptor)
{
    struct stat old{};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(descriptor, old.st_mode & 07777);
}

// Makes the rename itself survive a power cut. Best effort: the file is
// already in place when this runs, and some file systems refuse to sync a
// folder.
void SyncFolderOf(const std::string& target)
{
    if (!MayRun(ReplaceFileStep::SyncFolder, target))
        return;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

} // namespace

ReplaceFileResult ReplaceFile(const std::wstring& path, const FilePart* parts, size_t count, std::string& errorText)
{
    std::string target;
    if (!detail::WideSystemPath(path.c_str(), true, target)) {
        errorText = "path too long or not valid";
        return ReplaceFileResult::CannotOpen;
    }
    // A file replaced whole is a save: the game's end waits for it.
    const size_t slash = target.rfind('/');
    const ::platform::sys::CSaveInProgress saving(target.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    std::string temporary;
    const int descriptor = MayRun(ReplaceFileStep::CreateTemporary, target) ? CreateFileBeside(target, temporary) : -1;
    if (descriptor < 0) {
        errorText = std::strerror(errno);
        return ReplaceFileResult::CannotOpen;
    }
    KeepPermissions(target, descriptor);

    FILE* file = fdopen(descriptor, "wb");
    bool written = file != nullptr;
    if (!file)
        close(descriptor);
    written = written && MayRun(ReplaceFileStep::Write, target);
    for (size_t i = 0; written && i < count; ++i)
        written = parts[i].size == 0 || std::fwrite(parts[i].data, 1, parts[i].size, file) == parts[i].size;
    written = written && MayRun(ReplaceFileStep::Flush, target) && std::fflush(file) == 0 &&
              fsync(fileno(file)) == 0;
    // fclose releases the stream whatever it reports, and its report counts;
    // when it succeeds, errno keeps the reason of an earlier failure.
    const int writeError = errno;
    if (file && std::fclose(file) != 0)
        written = false;
    else
        errno = writeError;
    if (written && (!MayRun(ReplaceFileStep::Rename, target) || std::rename(temporary.c_str(), target.c_str()) != 0))
        written = false;
    if (!written) {
        errorText = std::strerror(errno);
        unlink(temporary.c_str());
        return ReplaceFileResult::CannotWrite;
    }
    SyncFolderOf(target);
    return ReplaceFileResult::Done;
}

size_t RemoveLeftoverTemporaries(const std::wstring& folder)
{
    std::string path;
    if (!detail::WideSystemPath(folder.c_str(), true, path))
        return 0;
    if (path.empty() || path.back() != '/')
        path += '/';
    DIR* const listing = opendir(path.c_str());
    if (!listing)
        return 0;
    size_t removed = 0;
    while (const dirent* entry = readdir(listing)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        // Not through a link, and never a folder of that name.
        const std::string file = path + entry->d_name;
        struct stat status{};
        if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && unlink(file.c_str()) == 0)
            ++removed;
    }
    closedir(listing);
    return removed;
}

ReplaceFileFault SetReplaceFileFault(ReplaceFileFault fault)
{
    ReplaceFileFault previous = std::move(CurrentFault());
    CurrentFault() = std::move(fault);
    return previous;
}

bool WriteDumpFile(const wchar_t* path, const FilePart* parts, size_t count, const char* logChannel)
{
    std::string error;
    if (ReplaceFile(path, parts, count, error) == ReplaceFileResult::Done)
        return true;
    diag::g_Log::Instance().LogW(logChannel, diag::LogError, L"Cannot write %ls: %s", path, error.c_str());
    return false;
}

} // namespace zu::misc
