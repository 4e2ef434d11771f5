#pragma once
// Replacing a file without ever losing the old one: the new contents go to a
// temporary file in the same folder, are flushed to disk and then renamed
// over the target in one step. Whatever fails on the way (an unwritable
// folder, a full disk, a file size limit), the target keeps its previous
// contents and the temporary file is removed. Saves and dumps write through
// this.
#include <cstddef>
#include <functional>
#include <string>

namespace zu::misc {

// One piece of the new contents; the pieces are written in order.
struct FilePart
{
    const void* data;
    size_t size;
};

enum class ReplaceFileResult
{
    Done,
    CannotOpen,  // the path is not usable or no file can be made beside it
    CannotWrite, // writing, flushing or renaming failed
};

// Makes the file at path (an engine path: '\' or '/' separate folders) hold
// exactly the parts. On failure errorText names the system's reason. An
// existing file's permissions carry over to the new one.
ReplaceFileResult ReplaceFile(const std::wstring& path, const FilePart* parts, size_t count, std::string& errorText);

// The steps of a replacement that touch the disk, in their order.
enum class ReplaceFileStep
{
    CreateTemporary,
    Write,
    Flush, // to the disk, not only out of the program's buffer
    Rename,
    SyncFolder,
};

// A seam for the tests of what writes through ReplaceFile: called before each
// step with the target's system path. A step it refuses fails as on a full
// disk (ENOSPC); a seam that ends the process there stands for a crash or a
// power cut between two steps. An empty one (the default) lets every step run.
using ReplaceFileFault = std::function<bool(ReplaceFileStep step, const std::string& target)>;
// Installs fault and returns the one it replaces.
ReplaceFileFault SetReplaceFileFault(ReplaceFileFault fault);

// Removes the temporary files that ReplaceFile left in the folder (an engine
// path) when its process ended between making one and renaming it (a kill,
// a crash, a power cut): files of its own naming only, never another
// program's. Only for a folder no other process may be writing through
// ReplaceFile at the time. The number of files removed.
size_t RemoveLeftoverTemporaries(const std::wstring& folder);

// ReplaceFile for the dumps the engine writes: true when done, otherwise false
// after an error line on the log channel that names the file and the reason.
bool WriteDumpFile(const wchar_t* path, const FilePart* parts, size_t count, const char* logChannel);

} // namespace zu::misc
