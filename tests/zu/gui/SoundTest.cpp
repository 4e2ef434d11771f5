// The sounds templates name play through the audio manager.
#include "zu/gui/Sound.h"

#include "support/SoundFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the audio manager's sounds around calls of PlaySound, where only a declared type may add
// one.
class GuiSoundTest : public zu::test::SoundFixture
{
};

TEST_F(GuiSoundTest, ATemplatesSoundPlaysThroughTheAudioManager)
{
    AddSine("tone.wav", 441.0, 4410);
    Declare(R"(<sound id="click" file="tone.wav"/>)");
    // Taken first, so that sounds already there do not affect the result.
    const size_t before = Audio().GetSoundAmount();
    zu::gui::PlaySound("click");
    ASSERT_EQ(Audio().GetSoundAmount(), before + 1);
    zu::gui::PlaySound("");
    zu::gui::PlaySound("undeclared");
    EXPECT_EQ(Audio().GetSoundAmount(), before + 1) << "nothing plays for an empty or undeclared type";
}

} // namespace
