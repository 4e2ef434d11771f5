// The music and the ambient sounds on the real audio manager, through the
// engine's own audio library, to show the link hands their requests on.
#include "game/BackgroundSounds.h"
#include "game/TrackManager.h"
#include "support/SoundFixture.h"
#include "zu/core/Settings.h"

#include <gtest/gtest.h>

namespace {

class AudioLinkTest : public zu::test::SoundFixture
{
};

TEST_F(AudioLinkTest, MusicGroupsFadeThroughTheAudioGroupsOfTheirIds)
{
    AddSine("birds.wav", 441.0, 44100);
    AddSine("crickets.wav", 882.0, 44100);
    // Each group_template here equals the id of a track_group below, so fading a track group moves
    // the volume of the audio group with the same name.
    Declare(R"(<sound id="birds" file="birds.wav" group_template="day" repeat="-1"/>
               <sound id="crickets" file="crickets.wav" group_template="night" repeat="-1"/>)");
    zu::core::CSettings root;
    ASSERT_TRUE(root.LoadXmlString(R"(<?xml version="1.0"?>
      <Constants><tracks_options fade_time="100">
        <track_group id="day" loop_track="birds"/>
        <track_group id="night" loop_track="crickets"/>
      </tracks_options></Constants>)"));
    game::CTrackManager tracks;
    tracks.LoadOptions(root);
    tracks.InitTracks();
    // InitTracks leaves the day group at volume 0 with no group active yet, so the mixed output
    // has a peak of exactly 0.
    EXPECT_EQ(0.0f, Audio().GetGroupVolume("day"));
    EXPECT_EQ(0.0f, zu::test::Peak(Pull(441), 0));

    tracks.SetActiveGroup("night");
    // Six frames of 20 ms make 120 ms, more than the fade_time of 100, so the fade has reached its
    // end before the volumes are compared exactly.
    for (int frame = 0; frame < 6; ++frame) {
        Advance(20);
        tracks.Update();
    }
    // Groups are numbered in the order of the settings: day is 0, night is 1.
    EXPECT_EQ(1, tracks.GetActiveGroup());
    EXPECT_EQ(0.0f, Audio().GetGroupVolume("day"));
    EXPECT_EQ(100.0f, Audio().GetGroupVolume("night"));
    EXPECT_GT(zu::test::Peak(Pull(441), 0), 0.2f);
}

TEST_F(AudioLinkTest, AmbientSoundsPlayAtTheirSceneShare)
{
    AddSine("rain.wav", 441.0, 44100);
    Declare(R"(<sound id="rain" file="rain.wav" volume="80"/>)");
    game::CBackgroundSounds sounds;
    sounds.Init();
    const int slot = sounds.InsertSound("rain", 0.0f, -1.0f, -1.0f, true);
    sounds.AddSceneInfoToSound(slot, "beach", 0.5f);
    // The slot keeps the declared volume of 80. The scene share is applied to the playing instance
    // instead, which gets 80 * 0.5 = 40.
    EXPECT_EQ(80.0f, sounds.GetSound(slot)->Volume);
    sounds.UpdateSoundsVolume("beach");
    Advance(20);
    sounds.Update();
    // The id is taken while the sound plays, so that the same instance can still be asked about
    // after the scene change.
    const uint32_t instance = sounds.GetSound(slot)->SoundInstance;
    ASSERT_TRUE(Audio().IsSound(instance));
    EXPECT_EQ(40.0f, Audio().GetVolume(instance));
    EXPECT_EQ(-1, Audio().GetRepeatCount(instance));

    // The sound has no entry for "town", so its share there is nothing and the instance is stopped
    // rather than left playing silently.
    sounds.UpdateSoundsVolume("town");
    Audio().Update();
    EXPECT_FALSE(Audio().IsSound(instance));
}

} // namespace
