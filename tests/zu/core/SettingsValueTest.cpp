/*
 * Checks the string handles that settings values are stored in: equal texts share one pooled copy,
 * handles compare by text, and released texts are reclaimed by a collection. The pool belongs to
 * the process, not to a test, so its counters are compared with a reading taken earlier in the
 * same test.
 */
#include "zu/core/SettingsValue.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using zu::core::CSettingsRefCountedConstString;
using zu::core::detail::SettingsPoolCharsAllocated;
using zu::core::detail::SettingsPoolCharsUsed;

namespace {

TEST(SettingsValueTest, HandlesShareTextAndCompareByIt)
{
    const CSettingsRefCountedConstString empty;
    const CSettingsRefCountedConstString fromNull(static_cast<const char*>(nullptr));
    const CSettingsRefCountedConstString a("alpha");
    const CSettingsRefCountedConstString b(std::string("alpha"));
    const CSettingsRefCountedConstString c(a);
    const CSettingsRefCountedConstString z("zulu");
    EXPECT_EQ(static_cast<const std::string&>(empty), "");
    // A null pointer is taken as the empty text.
    EXPECT_TRUE(fromNull == empty);
    EXPECT_TRUE(a == b);
    // Equal addresses show that the text is stored once, even though the two handles were built
    // separately and from different types.
    EXPECT_EQ(&a.Text(), &b.Text());
    EXPECT_EQ(&a.Text(), &c.Text());
    EXPECT_TRUE(a == std::string("alpha"));
    EXPECT_TRUE(a < z);
    EXPECT_FALSE(z < a);
    EXPECT_TRUE(a < std::string("beta"));
}

TEST(SettingsValueTest, AssignmentMovesTheReference)
{
    const std::string text(40, 'q');
    const uint32_t usedBefore = SettingsPoolCharsUsed();
    CSettingsRefCountedConstString handle;
    handle = text;
    EXPECT_EQ(handle.Text(), text);
    // 41 is the 40 characters plus the terminating zero.
    EXPECT_EQ(SettingsPoolCharsUsed(), usedBefore + 41);
    handle = "short";
    EXPECT_EQ(handle.Text(), "short");
    CSettingsRefCountedConstString other("other");
    handle = other;
    EXPECT_EQ(&handle.Text(), &other.Text());
    handle = static_cast<const char*>(nullptr);
    EXPECT_EQ(handle.Text(), "");
}

TEST(SettingsValueTest, SelfAssignmentKeepsTheText)
{
    // A text that only this handle references, large enough that dropping it
    // would make most of the pool garbage and start a collection.
    const std::string text(8000, 's');
    CSettingsRefCountedConstString handle(text);
    ASSERT_GT(SettingsPoolCharsAllocated(), 4096u);

    // The alias lets the handle be assigned its own text as a handle, a string and a bare pointer
    // into the pool. If the old reference were dropped before the new one was taken, the source
    // text could be collected in between.
    const CSettingsRefCountedConstString& same = handle;
    handle = same;
    EXPECT_EQ(handle.Text(), text);
    handle = static_cast<const std::string&>(same);
    EXPECT_EQ(handle.Text(), text);
    handle = same.Text().c_str();
    EXPECT_EQ(handle.Text(), text);
}

TEST(SettingsValueTest, ReleasingEnoughValuesRunsOneCollection)
{
    zu::test::LogCapture log;
    std::vector<std::unique_ptr<CSettingsRefCountedConstString>> handles;
    // 300 distinct texts of 29 characters: 9,000 pooled characters, all in use.
    for (int i = 0; i < 300; ++i) {
        std::string text = "value-" + std::to_string(i);
        // Padding to one length makes each value cost the same 30 characters, terminator included,
        // while the number keeps the texts distinct.
        text.resize(29, '.');
        handles.emplace_back(new CSettingsRefCountedConstString(text));
    }
    const uint32_t allocated = SettingsPoolCharsAllocated();
    ASSERT_GT(allocated, 4096u);

    // Release values until a collection runs; the pool then holds only what is in use.
    size_t released = 0;
    // Dropping a handle alone leaves the allocated size as it is, so the first change marks the
    // collection. The second condition ends the loop if none comes.
    while (SettingsPoolCharsAllocated() == allocated && released < handles.size())
        handles[released++].reset();
    EXPECT_LT(released, handles.size());
    EXPECT_EQ(SettingsPoolCharsAllocated(), SettingsPoolCharsUsed());
    EXPECT_EQ(SettingsPoolCharsAllocated(), allocated - released * 30);

    const std::string text = log.Text();
    EXPECT_EQ(log.Count("[core][0]: CSettingsRefCountedConstString strings gc start. bytes: " +
                              std::to_string(allocated)),
              1u)
        << text;
    EXPECT_EQ(log.Count("[core][0]: CSettingsRefCountedConstString strings gc end. bytes: " +
                              std::to_string(allocated - released * 30)),
              1u)
        << text;
    EXPECT_EQ(log.Count("gc start"), 1u) << text;
    // The handles still alive must read their own text after the pool was compacted.
    for (size_t i = released; i < handles.size(); ++i)
        EXPECT_EQ(handles[i]->Text().substr(0, 6), "value-");
}

} // namespace
