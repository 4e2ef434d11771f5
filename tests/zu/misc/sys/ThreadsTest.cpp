/*
 * Checks that a critical section may be entered repeatedly by its owner but by no other thread
 * meanwhile, and that a simple thread merely records its function and data.
 */
#include "zu/misc/sys/Threads.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Needs a thread of its own, because the owner's attempt would succeed. It leaves again after a
// successful entry, so the section's state is unchanged.
bool TryFromAnotherThread(zu::CCriticalSection& section)
{
    bool entered = false;
    std::thread other([&] {
        entered = section.TryEnterCriticalSection();
        if (entered)
            section.LeaveCriticalSection();
    });
    // Joining first makes the other thread's write to entered visible here.
    other.join();
    return entered;
}

TEST(ThreadsTest, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    zu::CCriticalSection section;
    section.InitializeCriticalSection();

    section.EnterCriticalSection();
    EXPECT_TRUE(section.TryEnterCriticalSection()) << "the owner may enter again";
    EXPECT_FALSE(TryFromAnotherThread(section));
    // Two entries need two leaves; after this one the section is still owned.
    section.LeaveCriticalSection();
    EXPECT_FALSE(TryFromAnotherThread(section)) << "still held once";
    section.LeaveCriticalSection();
    EXPECT_TRUE(TryFromAnotherThread(section));

    section.DeleteCriticalSection();
}

void MarkRun(void* data)
{
    *static_cast<bool*>(data) = true;
}

TEST(ThreadsTest, SimpleThreadIsRecordedButNeverRuns)
{
    bool ran = false;
    std::unique_ptr<zu::ZUSimpleThread> thread(zu::ZURunSimpleThread(MarkRun, &ran));
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->function, &MarkRun);
    EXPECT_EQ(thread->data, &ran);
    EXPECT_FALSE(ran);
}

} // namespace
