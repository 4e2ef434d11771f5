// Binding the audio library at run time: a complete library binds every entry
// point, anything else leaves the table empty so the engine can run silent.
#include "platform/audio/loader/AudioLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace zu::platform::audio {
namespace {

TEST(AudioLibraryTest, BindsEveryEntryPointOfTheBuiltLibrary)
{
    AudioLibrary library;
    ASSERT_TRUE(LoadAudioLibrary(ZU_AUDIO_LIBRARY_PATH, library));
    EXPECT_TRUE(library.IsLoaded());
    std::vector<const char*> missing;
#define ZU_CHECK_BOUND(name)                                                                                      \
    if (!library.name)                                                                                           \
        missing.push_back(#name);
    ZU_AUDIO_ENTRY_POINTS(ZU_CHECK_BOUND)
#undef ZU_CHECK_BOUND
    EXPECT_TRUE(missing.empty()) << missing.front();

    // The bound calls reach the library.
    ASSERT_EQ(1, library.Init(ZA_DEVICE_NONE, 44100));
    float frames[4] = {1, 1, 1, 1};
    EXPECT_EQ(1, library.MixFrames(frames, 2));
    EXPECT_EQ(0.0f, frames[3]);
    EXPECT_EQ(1, library.Free());

    // Loading into a bound table leaves it alone.
    const AudioLibrary before = library;
    EXPECT_FALSE(LoadAudioLibrary(ZU_AUDIO_LIBRARY_PATH, library));
    EXPECT_EQ(before.module, library.module);
    EXPECT_EQ(before.Init, library.Init);

    UnloadAudioLibrary(library);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(nullptr, library.Init);
    UnloadAudioLibrary(library); // a second unload does nothing
}

TEST(AudioLibraryTest, AnythingButTheLibraryLeavesTheTableEmpty)
{
    const struct
    {
        const char* what;
        const char* path;
    } rows[] = {
        {"missing file", ZU_TEST_TMP_DIR "/no-such-dir/libzuaudio.so"},
        {"not a library", ZU_TEST_DATA_DIR "/audio/sine-441-882.ogg"},
        {"a library without the entry points", "libm.so.6"},
        {"no path", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        AudioLibrary library;
        EXPECT_FALSE(LoadAudioLibrary(row.path, library));
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(nullptr, library.Init);
        EXPECT_EQ(nullptr, library.ChannelFlags);
    }
}

} // namespace
} // namespace zu::platform::audio
