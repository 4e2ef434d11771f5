// Runs the case tables of tests/lua/world/*.lua in a state equipped while an
// application exists, inside the shared clip folder (support/ClipFolder.h)
// with its clips of kWorldClips declared and a GL context current, so that
// textures load and scripts draw. The cases reach the test through the
// global `world`:
//
//   world.GetRenderer()   the context's renderer, inside a scene (32 × 32)
//   world.Pixel(x, y)     the colour at that pixel once what was drawn is flushed
//   world.Clear()         fills the frame with opaque black
//   world.Frame(ms)       the clock and the time manager move on by ms
//
// (Here with the application's tests: building an application, loading clips
// and textures map the game pack for the rest of the program.)
#include "support/ApplicationFixture.h"
#include "support/ClipFolder.h"
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "support/RendererTestContext.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zu::graphics::Color;
using zu::test::RecordingLua;

// "pic": the 8 × 8 view filled by the corners texture (red, blue / green, white).
// "door": a 100 × 50 view with an image object "door" that moves from x 0 to
// 10 between its key points at 0 and 500 ms, ping-pong, and starts the sound
// "creak" at 0; and a nested "pic" as the object "inner".
const char* const kWorldClips =
    "<Clip id=\"pic\" w=\"8\" h=\"8\"><image id=\"i\" i_id=\"corners\" vis=\"true\" p=\"4 4\" "
    "py=\"-4 -4 4 -4 4 4 -4 4\"/></Clip>"
    "<Clip id=\"door\" w=\"100\" h=\"50\"><image id=\"door\" i_id=\"red\" vis=\"true\" at=\"2\" uflags=\"12\">"
    "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"500\" p=\"10 0\"/><sd k=\"0\" id=\"creak\"/></image>"
    "<clip id=\"inner\" clip_id=\"pic\" vis=\"true\"/></Clip>";

class World
{
public:
    explicit World(zu::test::ManualTimeClock& clock) : m_Clock(clock) {}

    zu::graphics::CRenderer* GetRenderer() { return &m_Context.Renderer(); }
    Color Pixel(int x, int y)
    {
        const zu::test::Rgba pixel = m_Context.At(m_Context.Frame(), x, y);
        return Color(pixel.r, pixel.g, pixel.b, pixel.a);
    }
    void Clear() { m_Context.Renderer().ClearRenderTarget(Color(0, 0, 0, 255)); }
    void Frame(int milliseconds)
    {
        m_Clock.Advance(milliseconds);
        zu::core::g_TimeManager::Instance().Update();
    }

    zu::test::RendererTestContext m_Context{32, 32};

private:
    zu::test::ManualTimeClock& m_Clock;
};

class WorldLuaCaseFile : public zu::test::ApplicationFixture, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(WorldLuaCaseFile, EveryCasePasses)
{
    WriteSettings("");
    Make();
    // The application made its resources folder the working directory.
    const zu::test::WorkingDirectory inClips(zu::test::ClipFolder().Path());
    ASSERT_TRUE(zu::test::DeclareClips(kWorldClips));
    World world(clock);
    ASSERT_TRUE(world.m_Context.IsReady());

    zu::test::MessageRecorder boxes;
    RecordingLua lua;
    zu::lua::BindZU(lua);
    lua.StartBinding();
    // The world and its renderer outlive the state.
    lua.Insert(*mluabind::Declare("") +
               mluabind::Class<World>("World")
                   .Method("GetRenderer", mluabind::LivesForTheRun<&World::GetRenderer>)
                   .Method("Pixel", &World::Pixel)
                   .Method("Clear", &World::Clear)
                   .Method("Frame", &World::Frame) +
               mluabind::Constant("world", &world));
    mluabind::CHost::FinishBinding();
    for (const std::string& failure : zu::test::RunLuaCaseFile(lua, GetParam()))
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(ScriptApi, WorldLuaCaseFile,
                         ::testing::ValuesIn(zu::test::LuaCaseFiles(ZU_TEST_LUA_DIR "/world")),
                         zu::test::LuaCaseTestName);

} // namespace
