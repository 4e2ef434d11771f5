// Entry point of every test program: fixes the environment so that no test
// touches the user's real folders, opens a real window system, or blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's own record of dynamically allocated thread-local
// storage comes out with garbage bounds for a block of the GL driver's
// libraries here, and the checker then crashes at exit while walking it: in
// some test programs and not others, depending on their layout. Without that
// record the blocks, allocated from the heap, are still reached through the
// C library's own pointers to them, and no test reports a leak it did not.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv)
{
    // Rendering tests draw into Mesa's offscreen driver, audio tests into the dummy device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's software rasteriser draws on the calling thread: read-backs are
    // deterministic, and no driver threads are left for the leak checker to
    // stop at exit.
    setenv("LP_NUM_THREADS", "0", 0);

    // Keep per-user data of the engine under the build folder.
    const char* tmp = std::getenv("ZU_TEST_TMP");
    std::string root = tmp ? tmp : ZU_TEST_TMP_DIR;
    mkdir(root.c_str(), 0755);
    setenv("XDG_DATA_HOME", (root + "/xdg-data").c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
