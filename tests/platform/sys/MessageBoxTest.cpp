#include "platform/sys/MessageBox.h"

#include "platform/sys/EndWatch.h"
#include "support/MessageRecorder.h"
#include "zu/misc/sys/Time.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, DefaultSinkWritesToStandardErrorAndReturns)
{
    testing::internal::CaptureStderr();
    platform::sys::ShowMessageBox("Caption", "Some text", false);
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
        platform::sys::ShowMessageBox("Stop", "Text \xC3\xBC", false);
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].caption, "Stop");
        EXPECT_EQ(recorder.Boxes()[0].text, "Text \xC3\xBC");
    }
    platform::sys::ShowMessageBox("Later", "Text", false);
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
    platform::sys::ShowMessageBox("Forced", "Nobody is there", platform::sys::BoxesHeldByTheEnd());
    const std::string written = testing::internal::GetCapturedStderr();
    platform::sys::EndOver();
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_NE(written.find("Nobody is there"), std::string::npos);
    platform::sys::ShowMessageBox("After", "Somebody is", platform::sys::BoxesHeldByTheEnd());
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].caption, "After");
}

// Whoever shows a box has asked the gate once and logged what it answered:
// the box goes by that answer, whatever the gate would say by now.
int g_GateAsks = 0;

TEST(MessageBoxTest, ABoxGoesByTheAnswerItIsHanded)
{
    const struct
    {
        const char* what;
        platform::sys::MessageBoxGate gate;
        bool held;
        bool toSink;
    } rows[] = {
        {"held, the gate open by now", [] { return ++g_GateAsks, true; }, true, false},
        {"let through, the gate shut by now", [] { return ++g_GateAsks, false; }, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        g_GateAsks = 0;
        int boxes = 0;
        const auto previous = platform::sys::SetMessageBoxSink(
            [&boxes](const std::string&, const std::string&) { ++boxes; }, row.gate);
        testing::internal::CaptureStderr();
        platform::sys::ShowMessageBox("Late", "Text", row.held);
        const std::string written = testing::internal::GetCapturedStderr();
        platform::sys::SetMessageBoxSink(previous);

        EXPECT_EQ(boxes, row.toSink ? 1 : 0);
        EXPECT_EQ(written.find("[Late]\nText\n") != std::string::npos, !row.toSink) << written;
        EXPECT_EQ(g_GateAsks, 0);
    }
}

} // namespace
