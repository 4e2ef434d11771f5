/*
 * Checks that platform reports reach the application only when they change its state, while update
 * and draw calls are passed on as they come.
 */
#include "zu/core/SystemIntegration.h"

#include "support/FakeApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemIntegrationTest, ActivationReportsReachTheApplicationOnlyOnAChange)
{
    zu::test::FakeApplication app;
    zu::core::CSystemIntegration& platform = app.platform;

    platform.ActivateApp(true);
    platform.MinimizeApp(false);
    EXPECT_EQ(app.activations, 0) << "the values the application already has";

    platform.MinimizeApp(true);
    EXPECT_TRUE(app.minimized);
    platform.ActivateApp(false);
    EXPECT_FALSE(app.active);
    // One counter covers both kinds of report: one for minimising, one for deactivating.
    EXPECT_EQ(app.activations, 2);
    platform.ActivateApp(false);
    EXPECT_EQ(app.activations, 2);

    platform.AppUpdate();
    platform.AppDraw();
    EXPECT_EQ(app.updates, 1);
    EXPECT_EQ(app.draws, 1);
}

// Nothing is compared; the test passes if the calls return without an application behind them.
TEST(SystemIntegrationTest, WithoutAnApplicationTheReportsGoNowhere)
{
    zu::test::FakeSystemIntegration platform;
    platform.MinimizeApp(true);
    platform.ActivateApp(false);
    platform.AppUpdate();
    platform.AppDraw();
    SUCCEED();
}

} // namespace
