/*
 * Prepares and drives a real game in this process for benchmarks. A game folder is copied under
 * /tmp, its dumps may be made by a child process, and the game is then started to its menu and
 * from there into the first level. Starting sets process-wide state (environment, working folder,
 * message suppression, audio settings), so the order matters: construct CDemoGame, start to the
 * menu, start the level, then draw frames. Memory and declaration timings are read from whichever
 * process calls them.
 */
#include "DemoGame.h"

#include "game/mac/Program.h"
#include "game/ProfileManager.h"
#include "qe/QuestData.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/diag/Message.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"
#include "zu/lua/Lua.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/sound/SoundDeclarationsLoader.h"
#include "zu/sound/SoundSystem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace zu::bench {

namespace fs = std::filesystem;

namespace {

// Frames drawn after the level starts, so that its first scene is up and
// its textures are in before anything is measured.
constexpr int kSettleFrames = 30;

// Changes the whole process, so it runs before the application is constructed. Relative paths
// resolve inside the game folder afterwards, and current_path throws if that folder cannot be
// entered.
void UseFolders(const std::string& folder, const std::string& dataFolder)
{
    setenv("ZU_RESOURCES", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    // The demo's texts are English unless the user's language is German: keep them English.
    setenv("LANGUAGE", "en", 1);
    // The last argument 0 keeps a driver the caller has already chosen, while the variables above
    // are overwritten.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fs::current_path(folder);
}

} // namespace

CGameCopy::CGameCopy(const std::string& source)
{
    char pattern[] = "/tmp/zu-bench-game-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern must be a writable array. On failure m_Root
    // stays empty and IsReady stays false.
    if (mkdtemp(pattern) == nullptr)
        return;
    m_Root = pattern;
    m_Folder = m_Root + "/game";
    std::error_code failed;
    fs::copy(source, m_Folder, fs::copy_options::recursive, failed);
    m_Ready = !failed;
}

CGameCopy::~CGameCopy()
{
    // An empty root means no folder was made, so there is nothing to remove.
    if (m_Root.empty())
        return;
    std::error_code ignored;
    fs::remove_all(m_Root, ignored);
}

std::string CGameCopy::MakeDataFolder()
{
    // The counter rises before use, so the first call names data1 and the next data2, and no two
    // calls on one object share a folder.
    const std::string folder = m_Root + "/data" + std::to_string(++m_DataFolders);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    return folder;
}

bool RunInChild(const std::function<bool(void* result)>& work, void* result, size_t size)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        const bool done = work(result);
        // The child wrote to its own copy of the result, so the bytes must travel through the
        // pipe. They are copied raw: the result must be plain data, without pointers into the
        // child's memory.
        const bool sent = done && write(channel[1], result, size) == ssize_t(size);
        // Straight out: the engine's singletons and the parent's buffers are not the child's to tidy.
        _exit(sent ? 0 : 1);
    }
    // Without closing this end, the parent would never see end of file and would wait forever on a
    // child that sent nothing.
    close(channel[1]);
    size_t received = 0;
    // A read may return only part of the data, so the pieces are gathered until size is reached.
    // Reading comes before waitpid because a child with more data than the pipe holds blocks until
    // it is read.
    while (received < size) {
        const ssize_t got = read(channel[0], static_cast<char*>(result) + received, size - received);
        if (got <= 0)
            break;
        received += size_t(got);
    }
    close(channel[0]);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           received == size;
}

bool CreateDumps(const std::string& folder, const std::string& dataFolder)
{
    // Two outcomes are kept apart: ran tells that the child handed back a value, status is what
    // the program itself returned.
    int status = 1;
    const bool ran = RunInChild(
        [&](void* result) {
            UseFolders(folder, dataFolder);
            zu::diag::message::Supress(true);
            game::CApp app;
            const char* const argv[] = {"zugame", "--create-dumps"};
            *static_cast<int*>(result) = game::RunProgram(app, 2, argv);
            return true;
        },
        &status, sizeof(status));
    if (!ran || status != 0)
        return false;
    // The string table reads its dump from properties/; the dump mode writes it to the working folder.
    std::error_code failed;
    fs::rename(folder + "/strings.xml.bin_utf32le", folder + "/properties/strings.xml.bin_utf32le", failed);
    return !failed;
}

double ResidentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* const statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // The second field of statm counts pages: 25600 pages of 4096 bytes give 100 MiB. An
    // unreadable file gives 0.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double AnonymousResidentMiB()
{
    double kib = 0;
    if (FILE* const status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // Lines that don't match leave kib at 0; 51200 kB gives 50 MiB.
        while (std::fgets(line, sizeof(line), status) != nullptr)
            if (std::sscanf(line, "RssAnon: %lf kB", &kib) == 1)
                break;
        std::fclose(status);
    }
    return kib / 1024.0;
}

double TimeDeclarationsLoad()
{
    const auto start = std::chrono::steady_clock::now();
    {
        zu::core::CTextureDeclarationsLoader textures;
        textures.LoadData();
        zu::sound::CSoundDeclarationsLoader sounds;
        sounds.LoadData();
        zu::misc::anim::CClipsLoader clips;
        clips.LoadClips();
        zu::graphics::CParticlesLoader particles;
        particles.LoadParticles();
        zu::misc::CStringTable strings;
        strings.Load();
        qe::CQuestData quest;
        quest.Load();
    }
    // The loaders' scope has closed by now, so the time includes destroying them.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

CDemoGame::CDemoGame(const std::string& audioLibrary)
{
    zu::sound::AudioLibrarySettings& audio = zu::sound::GetAudioLibrarySettings();
    audio.path = audioLibrary;
    audio.device = ZA_DEVICE_NONE;
}

bool CDemoGame::StartToTheMenu(const std::string& folder, const std::string& dataFolder)
{
    UseFolders(folder, dataFolder);
    zu::diag::message::Supress(true);
    const auto start = std::chrono::steady_clock::now();
    // The clock is already running, so construction counts towards InitMilliseconds.
    m_App = new game::CApp();
    if (!m_App->Init())
        return false;
    m_InitMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Frames as fast as they come: a benchmark measures them.
    m_App->LimitFPS(0);
    m_App->Load();
    m_App->RunLoadScript();
    Frame();
    return m_App->GetMainLua()->Run("assert(Demo.menu ~= nil, 'no menu')");
}

bool CDemoGame::StartTheLevel()
{
    // What the menu's New player and Play do.
    game::CProfile* const player = game::g_ProfileManager::Instance().CreateProfile(L"Bench", true);
    // The profile must exist first, because the script works on the current one.
    if (player == nullptr || !m_App->GetMainLua()->Run("game.g_ProfileManager.Instance().GetCurrentProfile()"
                                                       ".SetGameGUID(game.misc.CreateGUIDString()) Play()"))
        return false;
    for (int frame = 0; frame < kSettleFrames; ++frame)
        Frame();
    // The quest script notes the scene that fills the level's window.
    zu::lua::CLua* const level = zu::lua::CLua::GetLua("qe_level");
    return level != nullptr && level->Run("assert(quest.main_scene == 'l1_room', 'not in the main scene')");
}

void CDemoGame::Frame()
{
    m_App->Update();
    m_App->Draw();
}

void CDemoGame::UpdateAndDraw()
{
    m_App->Update();
    // The steps of the application's Draw before the end of the scene.
    zu::graphics::CRenderer& renderer = *m_App->GetRenderer();
    if (!renderer.BeginScene())
        return;
    m_App->DoDraw(&renderer);
    // The cursor comes after the game's picture, so that it lies on top.
    zu::gui::g_Cursor::Instance()->Draw(&renderer);
    renderer.Flush();
}

// Belongs after an UpdateAndDraw whose scene is still open.
void CDemoGame::FinishFrame()
{
    m_App->GetRenderer()->EndScene();
}

// Skips Update, so the game doesn't advance.
void CDemoGame::EmptyFrame()
{
    zu::graphics::CRenderer& renderer = *m_App->GetRenderer();
    if (renderer.BeginScene())
        renderer.EndScene();
}

} // namespace zu::bench
