#pragma once
// The demo game for benchmarks, started in this process as the program
// starts it: the real platform (an SDL window, offscreen unless
// SDL_VIDEODRIVER says otherwise, with its OpenGL context), the real clock
// and per-user data in a folder of its own. The loading window's splash
// logos and story are left out: they play for a time the content fixes,
// which says nothing of the engine. So a start is the application's Init,
// its loading step and the main script's Run, which shows the menu.
//
// The engine's singletons (game pack, loaders, quest data) live once per
// process: a benchmark that starts the game more than once, or from another
// folder, does it in a child process (RunInChild).
#include "game/App.h"

#include <functional>
#include <memory>
#include <string>

namespace zu::bench {

// A copy of a game folder in a fresh folder under /tmp, removed with the object.
class CGameCopy
{
public:
    explicit CGameCopy(const std::string& source);
    ~CGameCopy();
    CGameCopy(const CGameCopy&) = delete;
    CGameCopy& operator=(const CGameCopy&) = delete;

    bool IsReady() const { return m_Ready; }
    // The copy of the game.
    const std::string& Folder() const { return m_Folder; }
    // A fresh, empty folder beside the copy, for per-user data.
    std::string MakeDataFolder();

private:
    std::string m_Root;
    std::string m_Folder;
    int m_DataFolders = 0;
    bool m_Ready = false;
};

// Runs work in a child process and waits for it. The child hands back
// `size` bytes through `result` (work returns false when it failed). False
// when the child could not run, failed, or gave fewer bytes.
bool RunInChild(const std::function<bool(void* result)>& work, void* result, size_t size);

// The program's dump mode (--create-dumps) on the game folder, in a child
// process; then the string table's dump is moved to properties/, where the
// engine reads it. False when the dump mode failed.
bool CreateDumps(const std::string& folder, const std::string& dataFolder);

// The process's resident memory, in MiB.
double ResidentMiB();
// The part of it that is no file's pages (heap, pools, the GL driver's
// copies of textures), in MiB: under Mesa's software rasteriser most of the
// rest is the driver's own code.
double AnonymousResidentMiB();

// Reads the declarations that the start-up reads (textures, sounds, clips,
// particles, strings, quest data) once more, into loaders of its own, from
// the game folder in use: from their dumps where it has them, as the
// start-up does. The time it took, in ms. Fonts are left out: their
// property files are read by the font manager while it makes the fonts.
double TimeDeclarationsLoad();

class CDemoGame
{
public:
    // The sound layer uses the engine's audio library at this path, without
    // an output device: mixing is the audio thread's work, not a frame's.
    explicit CDemoGame(const std::string& audioLibrary);

    // The game in `folder` (the resources folder and the working folder)
    // with per-user data in `dataFolder`, up to the menu, drawn once. False
    // when the start failed or the main script shows no menu.
    bool StartToTheMenu(const std::string& folder, const std::string& dataFolder);
    // How long the application's construction and Init took in that start
    // (the rest is the loading step, the main script's Run and one frame).
    double InitMilliseconds() const { return m_InitMilliseconds; }
    // A new player plays the quest's first level; its main scene ("l1_room")
    // is then drawn for a few frames. False when the level did not start there.
    bool StartTheLevel();

    // One frame as the main loop makes it.
    void Frame();
    // Update and the draw calls of one frame, up to (not including) the end
    // of the scene, where GL finishes the picture and swaps it.
    void UpdateAndDraw();
    // The end of the scene left out by UpdateAndDraw.
    void FinishFrame();
    // An empty frame: the picture cleared, finished and swapped.
    void EmptyFrame();

    game::CApp& App() { return *m_App; }

private:
    // The application is never destroyed: the engine's singletons outlive it
    // and the process ends with it.
    game::CApp* m_App = nullptr;
    double m_InitMilliseconds = 0;
};

} // namespace zu::bench
