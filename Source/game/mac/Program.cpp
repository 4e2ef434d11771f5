#include "game/mac/Program.h"

#include "game/App.h"
#include "game/GameOptions.h"
#include "game/LoadWindow.h"
#include "game/ProfileManager.h"
#include "platform/sys/EndWatch.h"
#include "platform/sys/Launch.h"
#include "platform/sys/MessageBox.h"
#include "platform/window/SystemMessageBox.h"
#include "qe/QuestData.h"
#include "zu/core/FontManager.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/diag/Log.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/ReleaseGate.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/sound/SoundDeclarationsLoader.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace game {

namespace {

constexpr const char* kLogTag = "app";
constexpr const char* kCreateDumps = "--create-dumps";
constexpr const char* kDumpTextures = "--dump-textures";

// What became of one dump.
enum class DumpOutcome
{
    Written,
    // The start-up read the declarations from their dump: nothing new to write.
    Kept,
    // Nothing was declared in XML.
    NothingToWrite,
    Failed,
};

// A writer that works from a loader which either maps a dump or builds from
// its XML file: when it writes nothing, the files say why.
DumpOutcome FromFiles(bool written, const char* xml, const char* dump)
{
    const zu::CGamePack& pack = zu::g_GamePack::Instance();
    if (written)
        return DumpOutcome::Written;
    if (pack.Access(dump))
        return DumpOutcome::Kept;
    if (!pack.Access(xml))
        return DumpOutcome::NothingToWrite;
    return DumpOutcome::Failed;
}

// A writer whose loader says whether it built its data from XML.
DumpOutcome FromBuilt(bool written, bool built, const char* dump)
{
    if (written)
        return DumpOutcome::Written;
    if (built)
        return DumpOutcome::Failed;
    return zu::g_GamePack::Instance().Access(dump) ? DumpOutcome::Kept : DumpOutcome::NothingToWrite;
}

bool Report(const char* what, DumpOutcome outcome)
{
    static const char* const kTexts[] = {
        "written",
        "not written: the start-up read it from its dump",
        "not written: nothing was read from XML",
        "could not be written",
    };
    const zu::diag::LogLevel level = outcome == DumpOutcome::Failed ? zu::diag::LogError : zu::diag::LogTrace;
    zu::diag::g_Log::Instance().LogA(kLogTag, level, "dump of %s %s", what, kTexts[int(outcome)]);
    return outcome != DumpOutcome::Failed;
}

// Whether the player's latest progress is on disk: false when the last save
// of the profiles or the options (on closing, as a rule) failed.
bool LastSavesHeld(const CApp& app)
{
    if (app.AreSavesDisabled())
        return true;
    const bool profiles = !g_ProfileManager::Instance().LastSaveFailed();
    const bool options = !g_GameOptions::Instance().LastSaveFailed();
    if (!profiles || !options)
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "the game ends with its last save failed (%s)",
                                         profiles ? "options" : options ? "profiles" : "profiles and options");
    return profiles && options;
}

// The program's message boxes while there is a display. The line on the
// standard error stream stays: a game started from a terminal, and the tests
// that start the program, read it there.
void ShowOnScreenToo(const std::string& caption, const std::string& text)
{
    ::platform::sys::WriteMessageBoxToStandardError(caption, text);
    zu::platform::window::ShowSystemMessageBoxApart(caption, text);
}

// The end watch's last resort, on its own thread: the main thread is stuck
// where no stop reaches. The watch waits for a save of the engine's; one cut
// all the same (the user insisted) keeps its file's last whole contents, as
// saves are replaced whole (zu/misc/ReplaceFile.h).
void EndAtOnce(const char* what)
{
    zu::diag::g_Log::Instance().WriteLastLine(kLogTag, zu::diag::LogError, what);
    _exit(kExitEndedAtOnce);
}

// What the end watch tells on its own thread while the game goes on.
void TellFromTheEndWatch(const char* what)
{
    zu::diag::g_Log::Instance().WriteAtOnce(kLogTag, zu::diag::LogWarning, what);
}

void RunNormally(CApp& app)
{
    const boost::intrusive_ptr<CLoadWindow> window(new CLoadWindow(app.GetState() != CApp::StateNormal));
    {
        // The load calls the script widgets' handlers and goes on with the
        // widgets, as a turn of the loop does.
        const zu::misc::CReleaseHold loading;
        const zu::core::CSettings& settings = app.GetSettings();
        const zu::core::CSettingsGroup& templates = settings.GetChild("GUITemplates");
        const zu::core::CSettingsGroup& node = settings.GetChildByAttribute("window", "id", "loading", true);
        window->Load(node, templates);
        app.SetMainWindow(window);
    }
    app.Run();
}

} // namespace

DumpMode SelectDumpMode(int argc, const char* const* argv)
{
    if (argc < 2 || argv[1] == nullptr)
        return DumpMode::None;
    if (std::strstr(argv[1], kCreateDumps) != nullptr)
        return DumpMode::All;
    if (std::strstr(argv[1], kDumpTextures) != nullptr)
        return DumpMode::Textures;
    return DumpMode::None;
}

bool WriteDumps(DumpMode mode)
{
    if (mode == DumpMode::None)
        return true;
    bool allWritten = true;
    {
        // A loader of its own: the start-up's may have been adopted by the texture manager.
        zu::core::CTextureDeclarationsLoader textures;
        textures.LoadData();
        allWritten &= Report("texture declarations",
                             FromFiles(textures.WriteBinaryDump(), "properties/resources.xml",
                                       "properties/resources.bindump"));
    }
    if (mode == DumpMode::All) {
        zu::sound::CSoundDeclarationsLoader sounds;
        sounds.LoadData();
        allWritten &= Report("sound declarations", FromFiles(sounds.WriteBinaryDump(), "properties/sounds.xml",
                                                             "properties/sounds.bindump"));
        zu::misc::anim::CClipsLoader& clips = *zu::misc::anim::g_ClipsLoader::Instance();
        allWritten &= Report("clips", FromBuilt(clips.WriteBinaryDump(), clips.IsBuilt(), "properties/clips.bindump"));
        zu::graphics::CParticlesLoader& particles = *zu::graphics::g_ParticlesLoader::Instance();
        allWritten &= Report("particles", FromBuilt(particles.WriteBinaryDump(), particles.IsBuilt(),
                                                          "properties/particles.bindump"));
        allWritten &= Report("the string table", zu::misc::g_StringTable::Instance().WriteBinaryDumps()
                                                      ? DumpOutcome::Written
                                                      : DumpOutcome::Failed);
        // Fonts that cannot be written are logged one by one by the font manager.
        zu::core::g_FontManager::Instance().WriteBinaryDumps();
    }
    qe::CQuestData& quest = qe::g_QuestData::Instance();
    allWritten &= Report("the quest data", FromBuilt(quest.WriteBinaryDump(), quest.IsBuilt(), "properties/quest.bindump"));
    return allWritten;
}

int RunMessageBoxCopy(int argc, const char* const* argv)
{
    if (argc != 5 || argv[1] == nullptr || std::strcmp(argv[1], zu::platform::window::kMessageBoxArgument) != 0)
        return -1;
    int parent = 0;
    if (argv[2] == nullptr || !zu::misc::ParseExactNumber(argv[2], parent) || parent <= 0 || argv[3] == nullptr ||
        argv[4] == nullptr)
        return -1;
    // The copy runs the program's image, which the system lists as "exe"
    // (SpawnThisProgram): it takes the program's name.
    if (argv[0] != nullptr)
        ::platform::sys::NameThisProcess(argv[0]);
    if (!zu::platform::window::FollowParent(parent))
        return kExitFailure;
    return zu::platform::window::ShowSystemMessageBox(argv[3], argv[4]) ? 0 : kExitFailure;
}

int PrepareProgram(int argc, const char* const* argv, const zu::platform::window::EnvironmentReader& environment)
{
    using zu::platform::window::DisplayKind;
    const DisplayKind display = zu::platform::window::FindDisplay(environment);
    // The dump mode shows nothing anyway: it writes its files and ends.
    if (display == DisplayKind::Missing && SelectDumpMode(argc, argv) == DumpMode::None) {
        // The application, which opens the log, is not made: the log goes to
        // standard error, where the error line comes before the box.
        zu::diag::g_Log::Instance().Init(nullptr);
        zu::core::CApplication::CannotStart("no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return kExitFailure;
    }
    if (display == DisplayKind::Screen)
        ::platform::sys::SetMessageBoxSink(&ShowOnScreenToo, &zu::platform::window::SystemMessageBoxesShow);
    return 0;
}

int RunProgram(CApp& app, int argc, const char* const* argv)
{
    int status = 0;
    // From the start (the start-up runs scripts too) to the process's exit
    // (the end runs scripts still).
    ::platform::sys::SetLastResort(&EndAtOnce, kExitEndedAtOnce);
    ::platform::sys::SetEndNotice(&TellFromTheEndWatch);
    if (!app.Init()) {
        status = app.IsAnotherInstanceRunning() ? kExitAlreadyRunning : kExitFailure;
    } else {
        const DumpMode mode = SelectDumpMode(argc, argv);
        if (mode != DumpMode::None) {
            if (!WriteDumps(mode))
                status = kExitFailure;
        } else {
            RunNormally(app);
            if (!LastSavesHeld(app))
                status = kExitSaveFailed;
            else if (app.CloseCutShort())
                status = kExitCloseCutShort;
        }
    }
    app.BeginProgramEnd();
    app.Shutdown();
    ::platform::sys::SetEndNotice(nullptr);
    return status;
}

} // namespace game
