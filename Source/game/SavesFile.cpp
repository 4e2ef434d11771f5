// saves.xml and saves.xml.crc: the profile manager's Load and Save.
#include "game/ProfileManager.h"
#include "game/SavesFolder.h"
#include "game/SavesXml.h"
#include "platform/sys/EndWatch.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Paths.h"
#include "zu/misc/sys/SystemPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game {

namespace {

// A checksum file holds one number; anything past this is not read.
constexpr size_t kChecksumFileBytes = 64;

// Damaged files are kept as saves-damaged-N.xml with saves-damaged-N.xml.crc
// beside it, N the first number that names neither yet.
constexpr int kMaxDamagedCopies = 9999;

zu::diag::CLog& Log()
{
    return zu::diag::g_Log::Instance();
}

bool Exists(const std::wstring& path)
{
    return zu::ZUaccess(path.c_str(), 0) == 0;
}

bool MoveFile(const std::wstring& from, const std::wstring& to)
{
    std::string source;
    std::string target;
    return zu::detail::WideSystemPath(from.c_str(), true, source) &&
           zu::detail::WideSystemPath(to.c_str(), true, target) && std::rename(source.c_str(), target.c_str()) == 0;
}

} // namespace

const wchar_t CProfileManager::kSavesFileName[] = L"saves.xml";
const wchar_t CProfileManager::kChecksumFileName[] = L"saves.xml.crc";
const wchar_t CProfileManager::kPendingChecksumFileName[] = L"saves.xml.crc.new";

std::wstring CProfileManager::FilePath(const wchar_t* name) const
{
    return SavesFilePath(m_SavesFolder, name);
}

bool CProfileManager::ReadChecksumFile(const wchar_t* name, long long& checksum) const
{
    FILE* file = zu::ZUfopen(FilePath(name).c_str(), L"rb");
    if (!file)
        return false;
    char text[kChecksumFileBytes + 1];
    const size_t length = std::fread(text, 1, kChecksumFileBytes, file);
    std::fclose(file);
    text[length] = 0;
    // Read as "%d" reads: blanks, a sign and digits. A number beyond 32 bits
    // is kept whole, so it matches no checksum.
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    checksum = value;
    return true;
}

bool CProfileManager::WriteChecksumFile(const wchar_t* name, uint32_t checksum) const
{
    const char* text = zu::misc::ToString(checksum);
    const zu::misc::FilePart part = {text, std::strlen(text)};
    return zu::misc::WriteDumpFile(FilePath(name).c_str(), &part, 1, kGameLogChannel);
}

void CProfileManager::RemovePendingChecksum() const
{
    const std::wstring pending = FilePath(kPendingChecksumFileName);
    if (Exists(pending) && zu::ZUdelete(pending.c_str()) != 0)
        Log().LogW(kGameLogChannel, zu::diag::LogWarning, L"cannot remove %ls", pending.c_str());
}

void CProfileManager::KeepDamagedFilesAside()
{
    const std::wstring saves = FilePath(kSavesFileName);
    const std::wstring checksum = FilePath(kChecksumFileName);
    for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
        const std::wstring aside = FilePath((L"saves-damaged-" + std::to_wstring(copy) + L".xml").c_str());
        const std::wstring asideChecksum = aside + L".crc";
        if (Exists(aside) || Exists(asideChecksum))
            continue;
        if (Exists(saves)) {
            if (MoveFile(saves, aside))
                m_KeptDamagedFile = aside;
            else
                Log().LogW(kGameLogChannel, zu::diag::LogError, L"cannot move the damaged %ls aside to %ls",
                           saves.c_str(), aside.c_str());
        }
        if (Exists(checksum) && !MoveFile(checksum, asideChecksum))
            Log().LogW(kGameLogChannel, zu::diag::LogError, L"cannot move %ls aside to %ls", checksum.c_str(),
                       asideChecksum.c_str());
        Log().LogW(kGameLogChannel, zu::diag::LogError, L"the damaged profiles file is kept as %ls", aside.c_str());
        return;
    }
    Log().LogW(kGameLogChannel, zu::diag::LogError, L"no free name to keep the damaged %ls aside", saves.c_str());
}

CProfileManager::ChecksumState CProfileManager::SettleChecksums() const
{
    long long stored = -1;
    ReadChecksumFile(kChecksumFileName, stored);
    long long pending = -1;
    const bool hasPending = ReadChecksumFile(kPendingChecksumFileName, pending);
    const int32_t actual = static_cast<int32_t>(zu::misc::CalcFileCRC(FilePath(kSavesFileName).c_str()));
    if (stored == actual) {
        // Left by a save that stopped before saves.xml was replaced, or after
        // its checksum was: the pair on disk is whole either way.
        if (hasPending)
            RemovePendingChecksum();
        return ChecksumState::Matching;
    }
    if (!hasPending || pending != actual) {
        Log().LogA(kGameLogChannel, zu::diag::LogError, "saves.xml does not match its checksum (%lld stored, %d found)",
                   stored, static_cast<int>(actual));
        return ChecksumState::Damaged;
    }
    // A save stopped after saves.xml was in place and before its checksum
    // followed: the checksum written ahead of the file vouches for it.
    Log().LogA(kGameLogChannel, zu::diag::LogWarning,
               "the last save stopped before saves.xml.crc was written; the pair is completed now");
    if (!WriteChecksumFile(kChecksumFileName, static_cast<uint32_t>(actual)))
        return ChecksumState::Pending;
    RemovePendingChecksum();
    return ChecksumState::Matching;
}

void CProfileManager::Load()
{
    m_KeptDamagedFile.clear();
    // Without a saves folder there is nothing of the players' to read: the
    // start said once why.
    if (m_SavesFolder.empty())
        return;
    const std::wstring savesPath = FilePath(kSavesFileName);
    if (SettleChecksums() == ChecksumState::Damaged) {
        Log().LogA(kGameLogChannel, zu::diag::LogError, "no profiles loaded");
        m_CorruptFlag = true;
        KeepDamagedFilesAside();
        RemovePendingChecksum();
        return;
    }

    // Read into a tree of its own, so what an earlier load held cannot mix in.
    m_Settings.reset(new zu::core::CSettings());
    if (!Exists(savesPath)) {
        // The first start, or a folder the player emptied: nothing is wrong.
        Log().LogW(kGameLogChannel, zu::diag::LogInfo, L"found no saves yet in %ls", m_SavesFolder.c_str());
        return;
    }
    if (!m_Settings->LoadXmlDirect(savesPath)) {
        // Cut off or broken under a matching checksum: what was read before
        // the fault is not the whole file, and saving it would make the loss
        // permanent.
        Log().LogA(kGameLogChannel, zu::diag::LogError, "saves.xml cannot be read whole; no profiles loaded");
        m_Settings.reset(new zu::core::CSettings());
        m_CorruptFlag = true;
        KeepDamagedFilesAside();
        return;
    }

    const zu::core::CSettingsGroup& root = m_Settings->GetChild("Profiles");
    for (const zu::core::CSettingsGroup* child = root.GetFirstChildRef(); child; child = child->GetNextSiblingRef()) {
        if (!IsElement(*child, "profile"))
            continue;
        CProfile* profile = CreateProfile(ReadWideAttribute(*child, "name"), false);
        profile->Load(*child);
    }
    SetCurrentProfile(ReadWideAttribute(root, "current_profile_name"));
}

bool CProfileManager::Save() const
{
    // Its text is built in here too: a large one takes a while.
    const ::platform::sys::CSaveInProgress saving("saves.xml");
    m_LastSaveFailed = m_SavesFolder.empty() || !WriteFiles();
    return !m_LastSaveFailed;
}

bool CProfileManager::WriteFiles() const
{
    zu::misc::CXmlWriter writer(true);
    {
        zu::misc::CXmlElement root(writer, "Profiles");
        root.Attr("current_profile_name", m_CurrentProfile ? m_CurrentProfile->GetName().c_str() : L"");
        for (const CProfile& profile : m_Profiles) {
            zu::misc::CXmlElement element(root, "profile");
            profile.Save(element);
        }
    }
    // The new checksum goes beside the old one first, so that at every point
    // of the save one of the two matches the saves.xml on disk (see Load).
    char* content = nullptr;
    unsigned long size = 0;
    writer.GetContent(content, size);
    const uint32_t checksum = zu::misc::CalcCRC(content, size);
    std::free(content);
    // A pending checksum that still vouches for saves.xml must become the
    // stored one before it makes way for the new.
    const std::wstring savesPath = FilePath(kSavesFileName);
    bool saved = (!Exists(FilePath(kPendingChecksumFileName)) || SettleChecksums() != ChecksumState::Pending) &&
                 WriteChecksumFile(kPendingChecksumFileName, checksum);
    if (saved && !writer.SaveToFile(savesPath)) {
        RemovePendingChecksum();
        saved = false;
    }
    if (!saved) {
        Log().LogA(kGameLogChannel, zu::diag::LogError, "profiles not saved; saves.xml and its checksum stay as they were");
        return false;
    }
    zu::misc::SetNamedFullAccess(savesPath);

    if (!WriteChecksumFile(kChecksumFileName, checksum)) {
        Log().LogA(kGameLogChannel, zu::diag::LogError,
                   "saves.xml saved without its checksum: the next start completes it from saves.xml.crc.new");
        return false;
    }
    RemovePendingChecksum();
    return true;
}

} // namespace game
