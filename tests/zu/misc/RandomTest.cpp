#include "zu/misc/Random.h"

#include <gtest/gtest.h>

using zu::misc::GetRandom;
using zu::misc::implementation::g_RandomSeed;

namespace {

// Restores the process-wide seed for the tests that follow.
class RandomTest : public testing::Test
{
protected:
    void SetUp() override { m_Saved = g_RandomSeed; }
    void TearDown() override { g_RandomSeed = m_Saved; }

private:
    std::uint32_t m_Saved = 0;
};

TEST_F(RandomTest, FirstDrawFromTheStartSeed)
{
    g_RandomSeed = 7;
    EXPECT_EQ(GetRandom(), 1.0f / 32767.0f);
    EXPECT_EQ(g_RandomSeed, 117649u);
    // 117649 · 16807 = 1977326743; its bits 16..30 are 30171.
    EXPECT_EQ(GetRandom(), 30171.0f * (1.0f / 32767.0f));
    EXPECT_EQ(g_RandomSeed, 1977326743u);
}

TEST_F(RandomTest, SeedWrapsModulo2To32AndEachDrawAdvancesOnce)
{
    g_RandomSeed = 1977326743u;
    GetRandom();
    EXPECT_EQ(g_RandomSeed, std::uint32_t(1977326743ull * 16807ull));

    g_RandomSeed = 7;
    std::uint32_t expected = 7;
    for (int i = 0; i < 1000; ++i)
    {
        const float value = GetRandom();
        expected *= 16807u;
        EXPECT_EQ(g_RandomSeed, expected);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST_F(RandomTest, ReachesBothEnds)
{
    // A seed whose next value has bits 16..30 all set, and one with them clear.
    g_RandomSeed = 0;
    EXPECT_EQ(GetRandom(), 0.0f);
    // The seed x with x · 16807 ≡ 0x7FFF0000 (mod 2^32). 16807 is odd, so it has
    // an inverse; Newton's step doubles the correct low bits each time.
    std::uint32_t inverse = 16807u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 16807u * inverse;
    ASSERT_EQ(inverse * 16807u, 1u);
    g_RandomSeed = 0x7FFF0000u * inverse;
    EXPECT_EQ(GetRandom(), 1.0f);
}

} // namespace
