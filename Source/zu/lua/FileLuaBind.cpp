// The file and path functions of zu.misc. They do what the engine's own do;
// a path that is not one text (a std.wstring with a NUL inside it) or that
// does not fit the engine's path buffers is refused with a script error
// instead of being cut, so a script never acts on a file it did not name.
// (A plain Lua string reaches these functions already converted by the
// binding runtime, which ends the text at its first NUL.)
#include "zu/lua/LuaBindSupport.h"

#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/sys/Paths.h"

#include <optional>
#include <string>

namespace zu::lua {

namespace {

std::optional<std::wstring> MyGetCurrentDirectory()
{
    wchar_t directory[ZUCurrentDirectorySize];
    if (!ZUGetCurrentDirectory(directory)) {
        ReportScriptError("zu.misc.GetCurrentDirectory",
                          "the working directory is longer than %zu characters or cannot be read",
                          ZUCurrentDirectorySize - 1);
        return std::nullopt;
    }
    return std::wstring(directory);
}

// Whether the directory changed is not passed on.
void MySetCurrentDirectory(const wchar_t* path)
{
    if (IsText(path, "zu.misc.SetCurrentDirectory"))
        ZUSetCurrentDirectory(path);
}

std::optional<bool> Uncompress(const std::wstring& source, const std::wstring& target)
{
    if (!IsPath(source, "zu.misc.Uncompress") || !IsPath(target, "zu.misc.Uncompress"))
        return std::nullopt;
    return zu::misc::Uncompress(source, target);
}

std::optional<bool> Compress(const std::wstring& source, const std::wstring& target)
{
    if (!IsPath(source, "zu.misc.Compress") || !IsPath(target, "zu.misc.Compress"))
        return std::nullopt;
    return zu::misc::Compress(source, target);
}

// Nothing to do on this platform; the flag is not used.
void SetNamedFullAccess(const std::wstring& path, bool)
{
    zu::misc::SetNamedFullAccess(path);
}

// The file's CRC, -1 when it cannot be mapped.
std::optional<int> CalcFileCRC(const wchar_t* path)
{
    if (!IsText(path, "zu.misc.CalcFileCRC"))
        return std::nullopt;
    return static_cast<int>(zu::misc::CalcFileCRC(path));
}

std::optional<bool> CheckExistPath(const std::wstring& path)
{
    if (!IsPath(path, "zu.misc.CheckExistPath"))
        return std::nullopt;
    return zu::misc::CheckExistPath(path);
}

std::optional<std::wstring> AppendPath(const std::wstring& path, const std::wstring& part)
{
    if (!IsPath(path, "zu.misc.AppendPath") || !IsPath(part, "zu.misc.AppendPath"))
        return std::nullopt;
    std::wstring joined = zu::misc::AppendPath(path, part);
    // Only two empty texts join to nothing; otherwise the path did not fit.
    if (joined.empty() && !(path.empty() && part.empty())) {
        ReportScriptError("zu.misc.AppendPath", "the joined path is longer than %zu characters", ZUMaxPath - 1);
        return std::nullopt;
    }
    return joined;
}

} // namespace

mluabind::i::DeclaratorClass& DeclareFileFunctions()
{
    using mluabind::Function;
    return *mluabind::Declare("") + Function("GetCurrentDirectory", &MyGetCurrentDirectory) +
           Function("SetCurrentDirectory", &MySetCurrentDirectory) + Function("Uncompress", &Uncompress) +
           Function("Compress", &Compress) + Function("SetNamedFullAccess", &SetNamedFullAccess) +
           Function("CalcFileCRC", &CalcFileCRC) + Function("CheckExistPath", &CheckExistPath) +
           Function("AppendPath", &AppendPath);
}

} // namespace zu::lua
