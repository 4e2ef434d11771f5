// zu.diag: log lines as scripts give them, flushing by level, and the
// message boxes of zu.diag.message and zu.misc.
#include "support/LuaHarness.h"
#include "support/TempDir.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using zu::test::ReadFile;

// Runs script snippets against zu.diag and zu.misc, then checks what reached the log file and
// which message boxes were recorded. The fixture points the one shared log at a file in its own
// temporary folder, scripts run through Run or ErrorsOf, and OnDisk reads the file back. OnDisk
// does not flush, so a line can be relied on there only after an error line, a message box or an
// explicit Flush. The switch that suppresses boxes outlives a test, so the fixture's destructor
// turns it off again.
class DiagApi : public zu::test::ScriptApiTest
{
protected:
    DiagApi() : m_Path(m_Dir.File("log.zulog"))
    {
        // Widens the path one char at a time, which holds for ASCII paths.
        zu::diag::g_Log::Instance().Init(std::wstring(m_Path.begin(), m_Path.end()).c_str());
    }
    // Runs even when an ASSERT leaves a test early, so a test that stops while boxes are
    // suppressed does not silence the next one.
    ~DiagApi() override { zu::diag::message::Supress(false); }

    // The file as it is on disk, without flushing the log first.
    std::string OnDisk() const { return ReadFile(m_Path); }

    // Has to stay declared before m_Path: members are built in this order, and m_Path is made from
    // m_Dir.
    zu::test::TempDir m_Dir;
    std::string m_Path;
};

TEST_F(DiagApi, TextsAreLoggedAsTheyStandAndErrorsFlushAtOnce)
{
    // The backslash is escaped twice, once for C++ and once for Lua, so the four here reach the
    // log as one. The percent sequences would be altered or read stray arguments if the text were
    // used as a format.
    ASSERT_TRUE(Run("zu.diag.LogA('script', zu.diag.LogInfo, '100% %s %d %n \\\\ done')"));
    // This check must come before the LogW call, whose error level flushes the file and would
    // bring "done" to disk with it.
    EXPECT_EQ(std::string::npos, OnDisk().find("done")) << "an info line waits for the next flush";
    ASSERT_TRUE(Run("zu.diag.LogW('script', zu.diag.LogError, 'wide %ls')"));
    const std::string log = OnDisk();
    EXPECT_NE(std::string::npos, log.find("][script][1]: 100% %s %d %n \\ done\n")) << log;
    EXPECT_NE(std::string::npos, log.find("][script][3]: wide %ls\n")) << log;
    EXPECT_TRUE(m_Lua.Errors().empty());
}

// LogW takes a wide text as _T gives it, as well as a plain string; either
// is written as it stands.
TEST_F(DiagApi, LogWTakesAWideTextFromUnderscoreT)
{
    // The bytes C3 BC are one character in UTF-8. The first row sends them through a wide text and
    // back, the second as a plain string, and both must end up as the same bytes in the file.
    const struct
    {
        const char* code;
        const char* line;
    } rows[] = {
        {"zu.diag.LogW('script', zu.diag.LogError, _T('wide \xC3\xBC %ls'))", "][script][3]: wide \xC3\xBC %ls\n"},
        {"zu.diag.LogW('script', zu.diag.LogError, 'plain \xC3\xBC %s')", "][script][3]: plain \xC3\xBC %s\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ASSERT_TRUE(Run(row.code));
        EXPECT_NE(std::string::npos, OnDisk().find(row.line)) << OnDisk();
    }
    EXPECT_TRUE(m_Lua.Errors().empty());
}

TEST_F(DiagApi, LevelsOutsideTheFourAreWrittenAsGiven)
{
    ASSERT_TRUE(Run("zu.diag.LogA('script', 7, 'seven') zu.diag.LogA('script', -1, 'minus')"));
    // With this flush the result does not depend on whether such levels flush by themselves.
    zu::diag::g_Log::Instance().Flush();
    const std::string log = OnDisk();
    EXPECT_NE(std::string::npos, log.find("][script][7]: seven")) << log;
    EXPECT_NE(std::string::npos, log.find("][script][-1]: minus")) << log;
}

TEST_F(DiagApi, NilTextsAreScriptErrors)
{
    // All six errors come from one chunk, so a refused call is reported and the script carries on
    // with the next statement.
    const std::vector<std::string> errors = ErrorsOf("zu.diag.LogA('script', 1, nil)\n"
                                                     "zu.diag.LogW('script', 1, nil)\n"
                                                     "zu.diag.message.ShowA(nil)\n"
                                                     "zu.diag.message.ShowA('caption', nil)\n"
                                                     "zu.diag.message.ShowW(nil, 'text')\n"
                                                     "zu.misc.MessageBox('text', nil, 0)");
    ASSERT_EQ(6u, errors.size());
    for (const std::string& error : errors)
        EXPECT_NE(std::string::npos, error.find("error - the text is nil")) << error;
    EXPECT_NE(std::string::npos, errors[0].find("zu.diag.LogA")) << errors[0];
    EXPECT_TRUE(m_Boxes.Boxes().empty());
}

TEST_F(DiagApi, MessageBoxesShowCaptionAndText)
{
    // The argument order differs: zu.diag.message takes the caption first, zu.misc the text first.
    // Calls without a caption get "Message", and in MessageBoxW('six', 0) the number is not taken
    // for one.
    ASSERT_TRUE(Run("zu.diag.message.ShowA('one')\n"
                    "zu.diag.message.ShowA('Title', 'two')\n"
                    "zu.diag.message.ShowW('three')\n"
                    "zu.diag.message.ShowW('Wide', 'four')\n"
                    "zu.misc.MessageBox('five', 'Caption', 123)\n"
                    "zu.misc.MessageBoxW('six', 0)"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Message", "one"}, {"Title", "two"}, {"Message", "three"},
        {"Wide", "four"},   {"Caption", "five"}, {"Message", "six"}};
    // Stops here on a wrong count, because the loop indexes the recorded boxes by the expected
    // size.
    ASSERT_EQ(expected.size(), m_Boxes.Boxes().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, m_Boxes.Boxes()[i].caption) << i;
        EXPECT_EQ(expected[i].second, m_Boxes.Boxes()[i].text) << i;
    }
    EXPECT_TRUE(m_Lua.Errors().empty());
}

TEST_F(DiagApi, SuppressedBoxesAreStillLogged)
{
    ASSERT_TRUE(Run("zu.diag.message.Supress(true) zu.diag.message.ShowA('Quiet', 'hidden')"));
    EXPECT_TRUE(m_Boxes.Boxes().empty());
    EXPECT_NE(std::string::npos, OnDisk().find("caption: Quiet\nmessage: hidden")) << "boxes flush the log";
    ASSERT_TRUE(Run("zu.diag.message.Supress(false) zu.diag.message.ShowA('shown')"));
    EXPECT_EQ(1u, m_Boxes.Boxes().size());
}

} // namespace
