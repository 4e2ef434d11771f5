/*
 * Builds the per-user folder path of one game from a platform root and two checked names. Names
 * are wide here and UTF-8 in the platform layer, so they are converted on the way in and the root
 * on the way out.
 */
#include "zu/misc/sys/AppData.h"

#include "platform/sys/UserFolder.h"
#include "zu/diag/Log.h"
#include "zu/misc/unicode.h"

namespace zu::misc {

namespace {

bool CheckFolderName(const char* what, const std::wstring& name)
{
    if (IsPlainFolderName(name))
        return true;
    diag::g_Log::Instance().LogW("appdata", diag::LogError,
                                 L"%s \"%ls\" cannot name a folder of its own", what, name.c_str());
    return false;
}

} // namespace

bool IsPlainFolderName(const std::wstring& name)
{
    return platform::sys::IsPlainFolderName(WStringToUTF8(name));
}

std::wstring GetAppDataFolderForPlatform()
{
    return UTF8ToWString(platform::sys::UserDataRoot());
}

bool GetAppDataFolder(const std::wstring& company, const std::wstring& product,
                      std::wstring& folder)
{
    // Cleared first so that each failing return leaves it empty, whatever the caller passed in.
    folder.clear();
    // Both names are checked (and both logged) before either is used.
    const bool companyIsPlain = CheckFolderName("company", company);
    const bool productIsPlain = CheckFolderName("product", product);
    if (!companyIsPlain || !productIsPlain)
        return false;

    const std::wstring root = GetAppDataFolderForPlatform();
    if (root.empty()) {
        diag::g_Log::Instance().LogA("appdata", diag::LogError, "no per-user data folder");
        return false;
    }
    // The root already ends in '/': "/data/" with "A" and "B" gives "/data/A/B/". Only the text is
    // built; no folder is created here.
    folder = root + company + L"/" + product + L"/";
    return true;
}

} // namespace zu::misc
