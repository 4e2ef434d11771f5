/*
 * Runs the profile manager on a real temporary folder and checks the bytes it leaves there and
 * what a later start makes of them. A save puts down a pending checksum, then saves.xml, then the
 * checksum beside it; a load compares the two and moves a pair that doesn't fit aside under a
 * numbered name. Round trips save with one manager and load with another, so that the folder is
 * their sole link. The interruption tests stop or refuse single steps of a save through a fault
 * hook, which has to be taken out again before other code replaces files.
 */
#include "SavesTestSupport.h"
#include "game/ProfileManager.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/ToString.h"
#include "zu/misc/unicode.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace game::test {
namespace {

using zu::test::ReadFile;

// Gives each test a folder, a log capture and a record of selected options of its own. The
// managers made here hold a callback into the fixture, so they must not be used after it is gone.
class ProfileManagerTest : public ::testing::Test
{
protected:
    // A manager on the test's folder that records the options it selects.
    std::unique_ptr<CProfileManager> NewManager()
    {
        std::unique_ptr<CProfileManager> manager(new CProfileManager());
        manager->SetSavesFolder(Wide(m_Folder.Path()));
        // Set before the manager is handed out, so that selections made by a load or by creating a
        // current profile are recorded too.
        manager->SetProfileOptionsSelector([this](const std::wstring& guid) { m_Selected.push_back(guid); });
        return manager;
    }

    std::string Saves() const { return ReadFile(m_Folder.File("saves.xml")); }
    std::string Checksum() const { return ReadFile(m_Folder.File("saves.xml.crc")); }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to be comparable
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    zu::test::LogCapture m_Log;
    zu::test::TempDir m_Folder;
    // GUIDs handed to the options selector, in the order of the calls. Tests clear it to tell a
    // load's own selection from earlier ones.
    std::vector<std::wstring> m_Selected;
};

// The whole file for a manager without profiles, down to the final newline. It is also what must
// be written once the last profile has been deleted.
const char kEmptySaves[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profiles current_profile_name=\"\" />\n";

TEST_F(ProfileManagerTest, EmptyManagerWritesItsExactBytesAndChecksum)
{
    EXPECT_TRUE(NewManager()->Save());
    EXPECT_EQ(Saves(), kEmptySaves);
    // The checksum is stored as plain decimal digits without a newline. It depends on each byte of
    // saves.xml, so any change of spacing in the writer shows up here as well.
    EXPECT_EQ(Checksum(), "1538527121");

    const auto loaded = NewManager();
    loaded->Load();
    // An empty list is a valid result: no profiles and no corrupt flag. Code that takes a zero
    // count for damage would break this.
    EXPECT_EQ(loaded->EnumProfiles(), 0u);
    EXPECT_FALSE(loaded->GetCorruptFlag());
}

// A first start is no fault: one line at the info level says so.
TEST_F(ProfileManagerTest, FirstRunLoadsNothingAndWritesNothing)
{
    // Neither saves.xml nor a checksum exists here. That differs from a checksum left alone with a
    // number in it, which counts as damage in the table of checksum forms below.
    const auto manager = NewManager();
    manager->Load();
    EXPECT_FALSE(manager->GetCorruptFlag());
    EXPECT_EQ(manager->EnumProfiles(), 0u);
    EXPECT_TRUE(FolderEntries().empty());
    const std::string log = m_Log.Text();
    EXPECT_EQ(zu::test::ErrorLines(log), std::vector<std::string>{});
    EXPECT_EQ(m_Log.Count("][1]: found no saves yet in " + m_Folder.Path()), 1u) << log;
}

TEST_F(ProfileManagerTest, ProfilesRoundTripWithTheirCurrentOneAndAwkwardNames)
{
    const auto saved = NewManager();
    // The names, the variable and the step carry quotes, angle brackets and ampersands, which
    // would break the XML if they were written unescaped.
    CProfile* first = saved->CreateProfile(L"A & B", false);
    CProfile* second = saved->CreateProfile(L"\"<\u00c5sa>\"", true);
    first->SetVariableValue("x\"<&", 3);
    second->SetStep(L"step & <one>");
    ASSERT_TRUE(saved->Save());
    const std::string text = Saves();

    // Creating the second profile as the current one has already called the selector, so its entry
    // is dropped; what follows is the load's single selection.
    m_Selected.clear();
    const auto loaded = NewManager();
    loaded->Load();
    EXPECT_FALSE(loaded->GetCorruptFlag());
    ASSERT_EQ(loaded->EnumProfiles(), 2u);
    EXPECT_EQ(loaded->GetProfile(0u)->GetName(), L"A & B");
    EXPECT_EQ(loaded->GetProfile(0u)->GetGUID(), first->GetGUID());
    EXPECT_EQ(loaded->GetProfile(0u)->GetVariableValue("x\"<&"), 3);
    ASSERT_NE(loaded->GetCurrentProfile(), nullptr);
    EXPECT_EQ(loaded->GetCurrentProfile()->GetName(), L"\"<\u00c5sa>\"");
    EXPECT_EQ(loaded->GetCurrentProfile()->GetStep(), L"step & <one>");
    EXPECT_EQ(m_Selected, std::vector<std::wstring>{second->GetGUID()});

    // Saving what was loaded must give the same bytes. This also catches values that are read
    // wrongly but not checked one by one above.
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(Saves(), text);
}

// The stored name is looked up without regard to case. When it is empty or matches nobody, the
// first profile becomes current, and its options are selected just as for a match: one call to the
// selector in either case.
TEST_F(ProfileManagerTest, CurrentProfileIsFoundByNameInAnyCaseElseTheFirstWithItsOptions)
{
    struct Case
    {
        const char* current;
        unsigned int expected;
    } const cases[] = {{"bob", 1}, {"BOB", 1}, {"", 0}, {"nobody", 0}};
    for (const Case& c : cases) {
        WriteMatchingSaves(m_Folder, std::string(kDeclaration) + "<Profiles current_profile_name=\"" + c.current +
                                         "\"><profile name=\"ann\" guid=\"00000000-0000-0000-0000-000000000001\"/>"
                                         "<profile name=\"Bob\" guid=\"00000000-0000-0000-0000-000000000002\"/>"
                                         "</Profiles>");
        m_Selected.clear();
        const auto manager = NewManager();
        manager->Load();
        ASSERT_EQ(manager->EnumProfiles(), 2u) << c.current;
        EXPECT_EQ(manager->GetCurrentProfile(), manager->GetProfile(c.expected)) << c.current;
        EXPECT_EQ(m_Selected, std::vector<std::wstring>{manager->GetProfile(c.expected)->GetGUID()}) << c.current;
    }
}

TEST_F(ProfileManagerTest, OneChangedByteKeepsTheFilesAsideAndLoadsNoProfile)
{
    {
        const auto manager = NewManager();
        manager->CreateProfile(L"ann", true);
        ASSERT_TRUE(manager->Save());
    }
    // The new byte keeps the length and leaves the XML well formed, so nothing but the checksum
    // can reveal the change.
    std::string damaged = Saves();
    damaged[damaged.find("ann")] = 'A';
    m_Folder.Write("saves.xml", damaged);
    m_Folder.Write("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9.sav", "a player's game");
    m_Folder.Write("options.xml", "<Options />");

    // The second round damages the file again to show that the number moves on:
    // saves-damaged-1.xml is taken, so the new copy becomes saves-damaged-2.xml. Its checksum is
    // then that of the empty file saved at the end of the first round.
    for (int start = 1; start <= 2; ++start) {
        // Read before the load, which moves the checksum file away together with saves.xml.
        const std::string checksum = Checksum();
        m_Selected.clear();
        const auto manager = NewManager();
        manager->Load();
        EXPECT_TRUE(manager->GetCorruptFlag());
        EXPECT_EQ(manager->EnumProfiles(), 0u);
        EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
        EXPECT_TRUE(m_Selected.empty());
        EXPECT_FALSE(FileExists(m_Folder.File("saves.xml")));
        EXPECT_FALSE(FileExists(m_Folder.File("saves.xml.crc")));
        const std::string aside = m_Folder.File("saves-damaged-" + std::to_string(start) + ".xml");
        EXPECT_EQ(ReadFile(aside), damaged);
        EXPECT_EQ(manager->GetKeptDamagedFile(), Wide(aside));
        EXPECT_EQ(ReadFile(aside + ".crc"), checksum);
        // The next save starts a fresh pair and leaves everything else alone.
        ASSERT_TRUE(manager->Save());
        // Not after the last round, so that the fresh empty file is still there for the checks
        // below.
        if (start == 1)
            m_Folder.Write("saves.xml", damaged);
    }
    // The first kept copy must survive the second round; overwriting it would lose the player's
    // only remaining data.
    EXPECT_EQ(ReadFile(m_Folder.File("saves-damaged-1.xml")), damaged);
    EXPECT_EQ(Saves(), kEmptySaves);
    EXPECT_EQ(ReadFile(m_Folder.File("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9.sav")), "a player's game");
    EXPECT_EQ(ReadFile(m_Folder.File("options.xml")), "<Options />");
    EXPECT_TRUE(m_Log.Contains("does not match its checksum"));
}

// Each row sets up one state of the folder: saves.xml there or not, its checksum and a pending
// checksum. A pending checksum decides only when the regular one doesn't fit: a matching one
// rescues the load, a stale one beside a good checksum does no harm.
TEST_F(ProfileManagerTest, ChecksumFileFormsAndAbsences)
{
    const std::string saves = std::string(kDeclaration) + "<Profiles><profile name=\"p\" /></Profiles>";
    struct Case
    {
        const char* name;
        bool writeSaves;
        const char* checksum; // null: no checksum file; "=" the matching one
        const char* pending;  // saves.xml.crc.new, as checksum
        bool corrupt;
    } const cases[] = {
        {"matching", true, "=", nullptr, false},
        {"matching amid blanks", true, " \t=\n", nullptr, false},
        {"missing", true, nullptr, nullptr, true},
        {"no number", true, "crc", nullptr, true},
        {"empty", true, "", nullptr, true},
        {"stale", true, "12345", nullptr, true},
        {"beyond 32 bits", true, "=00000000000", nullptr, true},
        {"saves missing, -1", false, "-1", nullptr, false},
        {"saves missing, a number", false, "7", nullptr, true},
        // A save cut off between saves.xml and its checksum, or before either.
        {"stale, the pending one matching", true, "12345", "=", false},
        {"missing, the pending one matching", true, nullptr, "=", false},
        {"matching, the pending one stale", true, "=", "12345", false},
        {"saves missing, -1, a pending one", false, "-1", "12345", false},
        {"stale, the pending one stale too", true, "12345", "54321", true},
        {"stale, the pending one no number", true, "12345", "crc", true},
    };
    // Writes one checksum file in the given form. Null leaves the file out, and the first "="
    // gives way to the matching number, so that " \t=\n" becomes that number between blanks.
    const auto writeChecksum = [this](const char* name, const char* form, const std::string& matching) {
        if (!form)
            return;
        std::string text = form;
        const size_t mark = text.find('=');
        if (mark != std::string::npos)
            text.replace(mark, 1, matching);
        m_Folder.Write(name, text);
    };
    for (const Case& c : cases) {
        // Starts from an empty folder, since a saves-damaged-1.xml from an earlier row would push
        // the next copy to number 2 and fail the check of its name.
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
        if (c.writeSaves)
            WriteMatchingSaves(m_Folder, saves);
        // The matching number is taken from the file the helper wrote, which is then removed to
        // make room for the row's own form. Rows without saves.xml have no such file, and no "="
        // that would need it.
        const std::string matching = ReadFile(m_Folder.File("saves.xml.crc"));
        std::filesystem::remove(m_Folder.File("saves.xml.crc"));
        writeChecksum("saves.xml.crc", c.checksum, matching);
        writeChecksum("saves.xml.crc.new", c.pending, matching);
        const auto manager = NewManager();
        manager->Load();
        EXPECT_EQ(manager->GetCorruptFlag(), c.corrupt) << c.name;
        // A profile is expected where the file is both present and accepted. A missing saves.xml
        // gives none even when nothing is wrong.
        EXPECT_EQ(manager->EnumProfiles(), c.corrupt || !c.writeSaves ? 0u : 1u) << c.name;
        // Where a damaged saves.xml went, for the game to tell the player.
        EXPECT_EQ(manager->GetKeptDamagedFile(),
                  c.corrupt && c.writeSaves ? Wide(m_Folder.File("saves-damaged-1.xml")) : std::wstring())
            << c.name;
        // A load leaves a whole pair behind and no pending checksum.
        EXPECT_FALSE(FileExists(m_Folder.File("saves.xml.crc.new"))) << c.name;
        // Searched for rather than compared, as the checksum given amid blanks may keep them. For
        // the rows rescued by the pending checksum, this shows that its number has reached
        // saves.xml.crc.
        if (!c.corrupt && c.writeSaves) {
            EXPECT_NE(Checksum().find(matching), std::string::npos) << c.name;
        }
    }
}

// A fitting checksum proves merely that the file is as it was written. Text that can't be parsed
// has to be treated as damage as well, and the profile that was complete before the cut isn't
// kept.
TEST_F(ProfileManagerTest, UnreadableSavesUnderAMatchingChecksumAreKeptAsideToo)
{
    const std::string cases[] = {
        std::string(kDeclaration) + "<Profiles current_profile_name=\"\"><profile name=\"a\" /><profile", // cut off
        "",                                                                            // empty file, no checksum
        "not xml at all",
    };
    for (const std::string& text : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
        WriteMatchingSaves(m_Folder, text);
        // The empty text is the one case that runs without a checksum.
        if (text.empty())
            std::filesystem::remove(m_Folder.File("saves.xml.crc"));
        const auto manager = NewManager();
        manager->Load();
        EXPECT_TRUE(manager->GetCorruptFlag()) << text;
        EXPECT_EQ(manager->EnumProfiles(), 0u) << text;
        EXPECT_EQ(ReadFile(m_Folder.File("saves-damaged-1.xml")), text);
        EXPECT_FALSE(FileExists(m_Folder.File("saves.xml")));
    }
}

TEST_F(ProfileManagerTest, InterruptedSaveLeavesTheOldPairLoadable)
{
    {
        const auto manager = NewManager();
        manager->CreateProfile(L"ann", true);
        ASSERT_TRUE(manager->Save());
    }
    // Kept to compare byte by byte after the failed save.
    const std::string oldSaves = Saves();
    const std::string oldChecksum = Checksum();

    const auto manager = NewManager();
    manager->Load();
    // An element takes more than 300 bytes, so twenty of them go well past the limit of 4096 bytes
    // set below. The old file with its single profile fits within it.
    for (int i = 0; i < 20; ++i)
        manager->CreateProfile(L"a player with a long name " + std::to_wstring(i), false);
    // The file size limit stops the write of the temporary file part way.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // manager can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Just the soft limit is lowered; with the hard limit untouched, the process may raise it
    // again without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is stored and checked after the limit and the handler are back. A failing
    // assertion in between would leave the test program unable to write larger files.
    const bool saved = manager->Save();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_GT(Saves().size(), 0u);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(m_Log.Contains("profiles not saved"));
    EXPECT_EQ(Saves(), oldSaves);
    EXPECT_EQ(Checksum(), oldChecksum);
    // The partly written temporary file must be gone too, not just the old pair intact.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"saves.xml", "saves.xml.crc"}));
    const auto reloaded = NewManager();
    reloaded->Load();
    EXPECT_FALSE(reloaded->GetCorruptFlag());
    ASSERT_EQ(reloaded->EnumProfiles(), 1u);
    EXPECT_EQ(reloaded->GetCurrentProfile()->GetName(), L"ann");
}

// A save of {ann} → {ann, bob} stopped at one of its steps, then a start.
class InterruptedSaveTest : public ProfileManagerTest
{
protected:
    // Builds the old pair once. EXPECT is used because the ASSERT macros return from the function,
    // which a constructor doesn't allow.
    InterruptedSaveTest()
    {
        const auto manager = NewManager();
        manager->CreateProfile(L"ann", true);
        EXPECT_TRUE(manager->Save());
        m_OldSaves = Saves();
        m_OldChecksum = Checksum();
    }
    // Takes the hook out even when an assertion ends a test early. The hooks refer to local
    // variables of the test and must not be called after it.
    ~InterruptedSaveTest() override { zu::misc::SetReplaceFileFault(nullptr); }

    // The manager of the next save, loaded from the old pair.
    std::unique_ptr<CProfileManager> Changed()
    {
        // Loading first gives the save both profiles. The old pair holds ann alone, so the names
        // found later tell which version survived.
        auto manager = NewManager();
        manager->Load();
        manager->CreateProfile(L"bob", true);
        return manager;
    }

    // Starts on what the save left: the profiles found, or "corrupt". The
    // pair must then be whole on disk, with no pending checksum beside it.
    std::string Start()
    {
        // A new manager plays the next start of the game. Names are joined with a space, so the
        // new state reads "ann bob".
        const auto manager = NewManager();
        manager->Load();
        if (manager->GetCorruptFlag())
            return "corrupt";
        std::string names;
        for (unsigned int i = 0; i < manager->EnumProfiles(); ++i)
            names += (i ? " " : "") + zu::misc::WStringToUTF8(manager->GetProfile(i)->GetName());
        // Computed here from the file on disk, so the check doesn't rely on the manager's own
        // verdict.
        EXPECT_EQ(Checksum(), zu::misc::ToString(zu::misc::CalcFileCRC(Wide(m_Folder.File("saves.xml")).c_str())));
        EXPECT_FALSE(FileExists(m_Folder.File("saves.xml.crc.new")));
        return names;
    }

    // Back to the old pair alone.
    void Restore()
    {
        // Also clears temporary files, pending checksums and copies kept aside by the round
        // before, which would otherwise affect the next one.
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
        m_Folder.Write("saves.xml", m_OldSaves);
        m_Folder.Write("saves.xml.crc", m_OldChecksum);
    }

    // Stored as bytes rather than made anew for each round: a new profile would get another GUID,
    // and the rounds would no longer start from the same state.
    std::string m_OldSaves;
    std::string m_OldChecksum;
};

// A save is three files replaced one after the other (the pending checksum,
// saves.xml, its checksum), each in five steps.
constexpr int kSaveSteps = 15;

const char* StepName(zu::misc::ReplaceFileStep step)
{
    // Indexed by the value of the step, so the order must be that of the ReplaceFileStep
    // enumerators.
    static const char* const kNames[] = {"create", "write", "flush", "rename", "sync folder"};
    return kNames[int(step)];
}

TEST_F(InterruptedSaveTest, ACrashAtAnyStepStartsOnTheOldPairOrTheNewWhole)
{
    std::vector<std::string> outcomes;
    // Has no upper bound of its own: the child's exit status ends it. Status 0 means that the hook
    // stopped the save, 1 that the save finished before reaching the step, which happens first at
    // stop 16.
    for (int stop = 1;; ++stop) {
        Restore();
        // The child changes the shared folder on disk, while its hook and its counter exist in its
        // own memory, so the parent has no hook to remove.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The process dies before the step, as under kill -9 or a power cut.
            int steps = 0;
            // _exit ends the process without running destructors or flushing streams. The save
            // gets no chance to tidy up, and the child doesn't tear down the fixture that the
            // parent still uses.
            zu::misc::SetReplaceFileFault([&](zu::misc::ReplaceFileStep, const std::string&) {
                if (++steps == stop)
                    _exit(0);
                return true;
            });
            Changed()->Save();
            _exit(1); // the save ran to its end before that step
        }
        int status = 0;
        // The parent must wait for the child's end before it looks at the folder, or it would read
        // files still being replaced.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 1)
            break;
        const std::string found = Start();
        EXPECT_TRUE(found == "ann" || found == "ann bob") << "stopped before step " << stop << ": " << found;
        outcomes.push_back(found);
    }
    // Entry i belongs to a stop before step i + 1. Steps 1 to 5 replace the pending checksum and 6
    // to 10 saves.xml, whose rename is step 9. Entry 8 therefore stops just before that rename and
    // entry 9 just after it, when the pending checksum vouches for the new file.
    ASSERT_EQ(outcomes.size(), size_t(kSaveSteps));
    // The old pair until saves.xml is renamed into place, the new from then on.
    EXPECT_EQ(outcomes[8], "ann");
    EXPECT_EQ(outcomes[9], "ann bob");
}

// Here the process lives on and has to report the failure. Each round refuses a single step and
// lets the others through, including those of any clean-up.
TEST_F(InterruptedSaveTest, AFailedStepReportsTheSaveAndStartsOnTheOldPairOrTheNewWhole)
{
    for (int refuse = 1; refuse <= kSaveSteps; ++refuse) {
        Restore();
        int steps = 0;
        zu::misc::ReplaceFileStep refused{};
        zu::misc::SetReplaceFileFault([&](zu::misc::ReplaceFileStep step, const std::string&) {
            if (++steps != refuse)
                return true;
            refused = step;
            return false;
        });
        const auto manager = Changed();
        const bool saved = manager->Save();
        // Taken out before the checks, as the start below may itself replace files to complete a
        // pair.
        zu::misc::SetReplaceFileFault(nullptr);
        const std::string which = std::string("refused step ") + std::to_string(refuse) + ", " + StepName(refused);
        // Syncing a folder is best effort: the file is already in place.
        EXPECT_EQ(saved, refused == zu::misc::ReplaceFileStep::SyncFolder) << which;
        // The flag must agree with the returned value, for callers that ask later.
        EXPECT_EQ(manager->LastSaveFailed(), !saved) << which;
        const std::string found = Start();
        // Refusing step 5, the folder sync of the pending checksum, doesn't fail the save, so the
        // new pair is found although 5 <= 9. Steps 6 to 9 leave the old one. Steps 11 to 14 report
        // failure, yet saves.xml is already new and the pending checksum fits it, so both names
        // load.
        EXPECT_EQ(found, refuse <= 9 && !saved ? "ann" : "ann bob") << which;
    }
}

TEST_F(ProfileManagerTest, ChecksumThatCannotBeWrittenIsReported)
{
    // A file can't be renamed over a directory, so the last part of the save fails while saves.xml
    // itself gets written.
    std::filesystem::create_directory(m_Folder.File("saves.xml.crc"));
    // False although the profiles are on disk: without its checksum the save doesn't count as
    // complete. The log line differs from that of a save that wrote no profiles.
    EXPECT_FALSE(NewManager()->Save());
    EXPECT_TRUE(m_Log.Contains("saved without its checksum"));
}

TEST_F(ProfileManagerTest, DeletingUnsetsTheCurrentProfileOnlyWhenItIsTheOneRemoved)
{
    const auto manager = NewManager();
    CProfile* first = manager->CreateProfile(L"Sam", false);
    CProfile* second = manager->CreateProfile(L"sam", true);
    // The file name depends on the selected slot, so the slot is switched to obtain both paths and
    // then put back to the base one before the deletion.
    first->SetSaveGameType(CProfile::SaveGameTypeBonus);
    const std::wstring firstBonus = first->GetSaveFileNameIn(manager->GetSavesFolder());
    first->SetSaveGameType(CProfile::SaveGameTypeBase);
    const std::wstring firstBase = first->GetSaveFileNameIn(manager->GetSavesFolder());
    const std::wstring secondBase = second->GetSaveFileNameIn(manager->GetSavesFolder());
    for (const std::wstring& path : {firstBase, firstBonus, secondBase})
        m_Folder.Write(std::filesystem::path(path).filename().string(), "game");

    manager->DeleteProfile(L"SAM"); // the first of that name, not the current one
    EXPECT_EQ(manager->EnumProfiles(), 1u);
    EXPECT_EQ(manager->GetCurrentProfile(), second);
    EXPECT_FALSE(std::filesystem::exists(firstBase));
    // The base slot was selected when the profile was deleted; the bonus file stays.
    EXPECT_TRUE(std::filesystem::exists(firstBonus));
    EXPECT_TRUE(std::filesystem::exists(secondBase));

    // Now the current profile goes, and no other is chosen in its place.
    manager->DeleteProfile(L"Sam");
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(secondBase));
    // Nobody of that name is left; deleting again changes nothing.
    manager->DeleteProfile(L"Sam");
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(Saves(), kEmptySaves);
}

// A player's own save file is the game's to write, at GetSaveFileName():
// whatever the manager does with its players, the folder holds only the
// players' pair.
TEST_F(ProfileManagerTest, SavingPlayersWritesNoPlayersOwnSaveFile)
{
    const auto manager = NewManager();
    CProfile* const ann = manager->CreateProfile(L"Ann", true);
    // One profile in each slot, so both forms of the save file's name are covered.
    ann->SetSaveGameType(CProfile::SaveGameTypeBonus);
    CProfile* const bob = manager->CreateProfile(L"Bob", false);
    // The rows run in order on the same manager, each building on the one before. The row that
    // uses ann and bob stands ahead of the load, after which neither pointer is used.
    const struct
    {
        const char* what;
        std::function<void()> act;
    } rows[] = {
        {"saved", [] {}},
        {"the save files' checksums recorded",
         [&] {
             ann->UpdateSaveFileCRC();
             bob->UpdateSaveFileCRC();
         }},
        {"loaded", [&] { manager->Load(); }},
        {"the current player switched", [&] { manager->SetCurrentProfile(L"Bob"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        ASSERT_TRUE(manager->Save());
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"saves.xml", "saves.xml.crc"}));
    }
}

TEST_F(ProfileManagerTest, AGUIDThatIsNoGUIDNeverNamesAFileOutsideTheFolder)
{
    zu::test::TempDir outside;
    const std::string victim = outside.Write("x.sav", "someone else's file");
    // The suffix is left off because a save file's name is the GUID plus ".sav". Taken as it
    // stands, this GUID would lead from the saves folder to the file outside.
    const std::filesystem::path relative = std::filesystem::relative(outside.File("x"), m_Folder.Path());
    WriteMatchingSaves(m_Folder, std::string(kDeclaration) +
                                     "<Profiles current_profile_name=\"p\"><profile name=\"p\" guid=\"" +
                                     relative.string() + "\" /></Profiles>");
    const auto manager = NewManager();
    manager->Load();
    ASSERT_EQ(manager->EnumProfiles(), 1u);
    // The path has been replaced by a proper GUID on loading, so the deletion below looks for a
    // file inside the folder.
    EXPECT_TRUE(IsCanonicalGUID(manager->GetCurrentProfile()->GetGUID()));
    manager->DeleteProfile(L"p");
    EXPECT_EQ(ReadFile(victim), "someone else's file");
}

TEST_F(ProfileManagerTest, ListOperations)
{
    const auto manager = NewManager();
    CProfile* first = manager->CreateProfile(L"Kim", false);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    EXPECT_TRUE(m_Selected.empty());
    // Names may repeat, even in the same letter case or another; the GUID keeps such profiles
    // apart. A lookup by name returns the first in the list.
    CProfile* twin = manager->CreateProfile(L"kim", false);
    EXPECT_NE(first->GetGUID(), twin->GetGUID());
    EXPECT_EQ(manager->GetProfile(L"KIM"), first);
    EXPECT_EQ(manager->GetProfile(L"Lee"), nullptr);
    EXPECT_EQ(manager->GetProfile(2u), nullptr);

    // An index one past the end is ignored and selects nothing.
    manager->SetCurrentProfile(2u);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    manager->SetCurrentProfile(L"kim");
    EXPECT_EQ(manager->GetCurrentProfile(), first);
    manager->SetCurrentProfile(1u);
    EXPECT_EQ(manager->GetCurrentProfile(), twin);
    // Two entries for three calls: the one with the bad index didn't reach the selector.
    EXPECT_EQ(m_Selected, (std::vector<std::wstring>{first->GetGUID(), twin->GetGUID()}));

    const std::wstring guid = first->GetGUID();
    // Renaming keeps the GUID, and with it the link to the save file. The name "kim" now finds the
    // twin, which stood behind the renamed profile.
    manager->Rename(L"KIM", L"Lee");
    EXPECT_EQ(manager->GetProfile(L"lee")->GetGUID(), guid);
    EXPECT_EQ(manager->GetProfile(L"kim"), twin);

    manager->Clear();
    EXPECT_EQ(manager->EnumProfiles(), 0u);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    manager->SetCurrentProfile(L"kim");
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    // Changes to the list stay in memory until Save() is called.
    EXPECT_TRUE(FolderEntries().empty());
}

} // namespace
} // namespace game::test
