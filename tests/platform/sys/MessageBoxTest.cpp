#include "platform/sys/MessageBox.h"

#include "platform/sys/EndWatch.h"
#include "support/MessageRecorder.h"
#include "zu/misc/sys/Time.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, DefaultSinkWritesToStandardErrorAndReturns)
{
    testing::internal::CaptureStderr();
    platform::sys::ShowMessageBox("Caption", "Some text");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Caption"), std::string::npos);
    EXPECT_NE(written.find("Some text"), std::string::npos);
}

TEST(MessageBoxTest, RecorderCatchesBoxesAndPutsBackThePreviousSink)
{
    int outerBoxes = 0;
    platform::sys::SetMessageBoxSink(
        [&outerBoxes](const std::string&, const std::string&) { ++outerBoxes; });
    {
        zu::test::MessageRecorder recorder;
        platform::sys::ShowMessageBox("Stop", "Text \xC3\xBC");
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].caption, "Stop");
        EXPECT_EQ(recorder.Boxes()[0].text, "Text \xC3\xBC");
    }
    platform::sys::ShowMessageBox("Later", "Text");
    EXPECT_EQ(outerBoxes, 1);
    platform::sys::SetMessageBoxSink(nullptr);
}

// Nobody answers a box once the game's end is forced: it goes to standard
// error, so that the end does not wait on it, and to the game's sink again
// once the end is over.
TEST(MessageBoxTest, WhileTheEndIsForcedABoxWaitsForNobody)
{
    zu::test::MessageRecorder recorder;
    platform::sys::ForceEnd(60000);
    testing::internal::CaptureStderr();
    platform::sys::ShowMessageBox("Forced", "Nobody is there");
    const std::string written = testing::internal::GetCapturedStderr();
    platform::sys::EndOver();
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_NE(written.find("Nobody is there"), std::string::npos);
    platform::sys::ShowMessageBox("After", "Somebody is");
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].caption, "After");
}

} // namespace
