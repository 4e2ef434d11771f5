// Particle emitters inside clips: how the polygon scales the emitter or the
// particles, the custom flags that start, restart and stop the emission,
// particles that stay where they were born behind a fixed emitter or move
// with a free one, and the emitter drawn into a real GL context.
#include "ClipObjectTestSupport.h"

#include "support/RendererTestContext.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/misc/Random.h"
#include "zu/misc/animation/ParticleObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zu::test::clips;
using zu::graphics::CParticleSystem;
using zu::misc::Poly4FromRect;
using zu::misc::Rect;
using zu::misc::anim::CParticleObject;
using zu::test::ColorNear;
using zu::test::RendererTestContext;
using zu::test::Rgba;

// Particles that never move and live long, drawn 4 × 4 in plain "red".
const char* const kStill = "tex_id='red' size='1 1 1 0 0' var_color='0' base_var_color='0' life_time_min='10000' "
                           "life_time_max='10000' max_life_particles='512'";
// One burst of a single particle.
const char* const kBurst = " flags='4096' emission='1'";
// 100 births a second, one every 10 ms, without end.
const char* const kStream = " flags='2048' emission='100'";
// The smallest polygon an emitter assumes: records and key points with it
// emit as declared (a polygon of no size would emit nothing).
#define SQUARE "py=\"-25 -25 25 -25 25 25 -25 25\""

// Shared base of the emitter tests. It pins the global random seed for the length of each test and
// puts the old value back afterwards, so births are repeatable and later tests see the seed they
// would have had. Tests first write their particle records with DeclareParticles, since emitters
// look them up by id, and then either build a CParticleObject directly and drive it with Step, or
// load a clip and drive it with Run.
class ParticleObjectTest : public ClipTest
{
protected:
    void SetUp() override
    {
        ClipTest::SetUp();
        // Saved before it is overwritten, because TearDown can only give back what was stored
        // here.
        m_SavedSeed = zu::misc::implementation::g_RandomSeed;
        zu::misc::implementation::g_RandomSeed = 12345;
    }
    void TearDown() override
    {
        zu::misc::implementation::g_RandomSeed = m_SavedSeed;
        ClipTest::TearDown();
    }

    // Particle elements as properties/particle.xml of the folder, loaded.
    static void DeclareParticles(const std::string& particles)
    {
        // The records go through the real loader, so the attribute strings are parsed just as a
        // folder's own file would be. The ASSERT below only leaves this helper; the calling test
        // goes on after a failed load.
        ClipFolder().Write("properties/particle.xml",
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<particles>" + particles + "</particles>");
        ASSERT_TRUE(zu::graphics::g_ParticlesLoader::Instance()->LoadParticles());
    }

    // Finds an emitter of a loaded clip by its id. EXPECT is used because the ASSERT macros need a
    // function returning void. The reference points into the clip, so it is good only while the
    // clip keeps that object.
    static CParticleObject& Emitter(CClip& clip, const char* id = "s")
    {
        CClipObject* const object = clip.FindObject(id);
        EXPECT_NE(object, nullptr) << id;
        EXPECT_EQ(object->GetType(), CParticleObject::GetClassType());
        return *static_cast<CParticleObject*>(object);
    }

    // With kStill particles this equals the births since the last start or clear: they live 10000
    // ms, longer than any test here runs, and no test comes near the limit of 512.
    static unsigned Count(const CParticleObject& object)
    {
        return object.GetParticleSystem().GetLifeParticlesCount();
    }

    // Copies the positions out, so a result taken earlier can be compared with a later one after
    // the system has moved on. Only the first GetLifeParticlesCount() entries of the particle
    // array are read.
    static std::vector<V> Positions(const CParticleObject& object)
    {
        const CParticleSystem& system = object.GetParticleSystem();
        std::vector<V> positions;
        for (unsigned i = 0; i < system.GetLifeParticlesCount(); ++i)
            positions.push_back(system.GetParticles()[i].position);
        return positions;
    }

    // Standalone objects: the clock moves and the system takes one step.
    void Step(CParticleObject& object, int ms)
    {
        // The clock has to move first, as Update works from the time that has passed. The clock is
        // shared: after one Step, a second object needs only its own Update to catch up.
        Frame(ms);
        object.Update();
    }

    uint32_t m_SavedSeed = 0;
};

TEST_F(ParticleObjectTest, ThePolygonScalesTheEmitterOrTheParticles)
{
    // The 20 × 20 emitter is below the smallest polygon, so its scale is measured against 50 × 50;
    // the 80 × 60 one is above it and is measured against its own size.
    DeclareParticles(std::string("<particle id='small' emiter_size='20 20' emission='10' ") + kStill +
                     "/><particle id='large' emiter_size='80 60' emission='10' " + kStill + "/>");
    struct Case
    {
        const char* name;
        bool scaleParticles;
        bool fixEmitter;
        float emission;
        V emitterSize;
        V particleScale;
    };
    // A polygon of 100 × 50 against the smallest polygon of 50 × 50: scale (2, 1).
    const Case cases[] = {
        {"the emitter grows and emits more", false, true, 20, V(40, 20), V(1, 1)},
        {"a free emitter likewise", false, false, 20, V(40, 20), V(1, 1)},
        {"the particles of a fixed emitter grow", true, true, 10, V(40, 20), V(2, 1)},
        {"the drawing scales a free emitter", true, false, 10, V(20, 20), V(1, 1)},
    };
    // Emission follows the area, 10 × 2 × 1 = 20, and the emitter size each side, (20 × 2, 20 × 1)
    // = (40, 20). When particles are to be scaled the emission stays at 10. A fixed emitter then
    // still widens and passes (2, 1) on to its particles, while a free one leaves the system as
    // declared, because the scale is applied in the drawing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParticleObject object("small");
        object.SetScaleParticles(c.scaleParticles);
        object.SetFixEmitter(c.fixEmitter);
        object.SetPoly(Poly4FromRect(Rect<float>(-50, -25, 100, 50)));
        const CParticleSystem& system = object.GetParticleSystem();
        EXPECT_FLOAT_EQ(system.GetEmission(), c.emission);
        EXPECT_EQ(system.GetEmiterSize(), c.emitterSize);
        EXPECT_EQ(system.GetParticleScale(), c.particleScale);
        // The polygon reads back as it was set in all four cases, even where the system itself
        // took no scale.
        const Poly<4> poly = object.GetPoly();
        EXPECT_EQ(poly.Points[0], V(-50, -25));
        EXPECT_EQ(poly.Points[2], V(50, 25));
    }

    // Only the diagonal counts, whichever way it runs; the polygon comes back normalised.
    CParticleObject large("large");
    EXPECT_EQ(large.GetPoly().Points[2], V(40, 30)) << "larger than the smallest polygon";
    // Points 0 and 2 span 160 × 90, and the two zero corners are there to show they are ignored.
    // The result is centred on the origin, so the corners lie at ±80 and ±45 and the offset of the
    // original centre is dropped. Against 80 × 60 the scale is (2, 1.5), which gives the emitter
    // size of 160 × 90.
    large.SetPoly(zu::misc::Poly4FromPoints(V(40, 30), V(0, 0), V(-120, -60), V(0, 0)));
    EXPECT_EQ(large.GetPoly().Points[0], V(-80, -45));
    EXPECT_EQ(large.GetPoly().Points[1], V(80, -45));
    EXPECT_EQ(large.GetPoly().Points[3], V(-80, 45));
    EXPECT_EQ(large.GetParticleSystem().GetEmiterSize(), V(160, 90));
    large.ResetPoly();
    EXPECT_EQ(large.GetPoly().Points[2], V(40, 30));
    // The scale of (2, 1.5) raises the emission to 30, so reading 10 again shows that the reset
    // works from the declared value and does not pile up scales.
    EXPECT_FLOAT_EQ(large.GetParticleSystem().GetEmission(), 10);
}

TEST_F(ParticleObjectTest, TheKindStoresItsOwnValuesAndCopiesItsSystem)
{
    DeclareParticles(std::string("<particle id='p' ") + kStill + kStream + "/>");
    CParticleObject object("p");
    EXPECT_STREQ(object.GetResourceId().c_str(), "p");
    // Compares addresses, not text: both getters must hand out the same stored string.
    EXPECT_EQ(&object.GetResourceId(), &object.GetParticleId());
    EXPECT_TRUE(object.IsFixEmitter());
    EXPECT_FALSE(object.IsScaleParticles());

    object.SetAdditiveBlend(true);
    EXPECT_TRUE(object.IsAdditiveBlend());
    // The blend is one bit among the system's flags. Setting it must leave the declared continuous
    // bit alone, or the stream would stop being endless.
    EXPECT_NE(object.GetParticleSystem().GetFlags() & CParticleSystem::FlagAdditive, 0);
    EXPECT_NE(object.GetParticleSystem().GetFlags() & CParticleSystem::FlagContinuous, 0) << "other flags stay";
    object.SetAdditiveBlend(false);
    EXPECT_FALSE(object.IsAdditiveBlend());

    object.SetAngle(0.5f);
    EXPECT_EQ(object.GetParticleSystem().GetExtraAngle(), 0.5f) << "a fixed emitter turns its emission";
    object.SetFixEmitter(false);
    EXPECT_EQ(object.GetAngle(), 0.5f);
    // The angle lives in the object and is handed to the system only while the emitter is fixed.
    // If it stayed in the system after the switch, a free emitter would be turned twice, once at
    // birth and once when drawn.
    EXPECT_EQ(object.GetParticleSystem().GetExtraAngle(), 0) << "a free one is turned when drawn";

    object.SetFlipFlags(3);
    object.SetColor(Color(1, 2, 3, 4));
    object.DoSetPos(V(7, 8));
    // 100 ms at 100 births a second gives ten particles, so the clone is taken from a system that
    // is already running and must carry those particles over.
    Step(object, 100);
    ASSERT_EQ(Count(object), 10u);
    const std::unique_ptr<CClipObject> copy(object.Clone());
    auto& copied = static_cast<CParticleObject&>(*copy);
    EXPECT_EQ(copied.GetType(), CParticleObject::GetClassType());
    EXPECT_EQ(copied.GetFlipFlags(), 3);
    EXPECT_EQ(copied.GetColor().g, 2);
    EXPECT_EQ(copied.GetPos(), V(7, 8));
    EXPECT_FALSE(copied.IsFixEmitter());
    EXPECT_EQ(Count(copied), 10u);
    EXPECT_NE(copied.GetParticleSystem().GetTimer(), object.GetParticleSystem().GetTimer()) << "a timer of its own";
    // Moves the shared clock once for both objects. Each then adds ten births to its ten, which
    // shows that the clone goes on from the same moment and that neither uses up the other's time.
    Step(object, 100);
    copied.Update();
    EXPECT_EQ(Count(object), 20u);
    EXPECT_EQ(Count(copied), 20u);
}

TEST_F(ParticleObjectTest, CustomFlagsStartRestartAndStopTheEmission)
{
    DeclareParticles(std::string("<particle id='p' ") + kStill + kStream + "/>");
    // Start at 200, restart at 400, stop at 600, start again at 800; each
    // start runs 100 ms ahead: ten particles at once.
    Declare("<Clip id=\"c\" w=\"100\" h=\"100\"><particle id=\"s\" p_id=\"p\" adv_time=\"100\" fix_emit=\"true\" "
            "vis=\"true\" " SQUARE "><kp t=\"0\" cf=\"0\" " SQUARE "/><kp t=\"200\" cf=\"1\" " SQUARE "/>"
            "<kp t=\"400\" cf=\"2\" " SQUARE "/><kp t=\"600\" cf=\"4\" " SQUARE "/><kp t=\"800\" cf=\"1\" " SQUARE
            "/><kp t=\"1000\" cf=\"0\" " SQUARE "/></particle></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    CParticleObject& emitter = Emitter(clip);
    EXPECT_EQ(emitter.GetAdvanceTime(), 100);
    // The key point at 0 has no start flag but later ones do, so the emitter stays paused from the
    // beginning instead of emitting at once.
    EXPECT_TRUE(emitter.GetParticleSystem().IsPaused()) << "waiting for the key point that starts it";
    EXPECT_EQ(Count(emitter), 0u);

    // Each pair of runs stops 20 ms short of a key point and then lands on it, so a flag acting
    // too early would be caught as well as one acting too late.
    Run(clip, 180);
    EXPECT_EQ(Count(emitter), 0u);
    Run(clip, 20);
    EXPECT_FALSE(emitter.GetParticleSystem().IsPaused());
    EXPECT_EQ(Count(emitter), 10u) << "started with its advance time run ahead";
    EXPECT_EQ(emitter.GetCustomFlags(), 1);
    Run(clip, 180);
    // Ten from the advance time plus 18 births in the 180 ms since the start.
    EXPECT_EQ(Count(emitter), 28u);
    Run(clip, 20);
    // The restart drops the 28 particles and those born since, then runs the 100 ms ahead again,
    // which leaves ten. Without the clearing the count would be about 40.
    EXPECT_EQ(Count(emitter), 10u) << "restarted";
    Run(clip, 200);
    EXPECT_TRUE(emitter.GetParticleSystem().IsPaused());
    EXPECT_EQ(Count(emitter), 0u) << "stopped and cleared";

    // Played again straight from a stop while the emission is stopped: it
    // waits for its start once more, and that one start runs it.
    clip.Stop();
    // The emission was stopped by the key point at 600, so this covers a replay that begins with
    // the system already paused and empty.
    clip.Play();
    EXPECT_EQ(Count(emitter), 0u);
    Run(clip, 180);
    EXPECT_TRUE(emitter.GetParticleSystem().IsPaused());
    Run(clip, 20);
    EXPECT_FALSE(emitter.GetParticleSystem().IsPaused());
    EXPECT_EQ(Count(emitter), 10u);

    // Goes from 200 to 600, past the restart at 400 and onto the stop.
    Run(clip, 400);
    EXPECT_EQ(Count(emitter), 0u) << "stopped";
    Run(clip, 180);
    EXPECT_EQ(Count(emitter), 0u);
    Run(clip, 20);
    EXPECT_EQ(Count(emitter), 10u) << "started again by a later key point";
}

TEST_F(ParticleObjectTest, WithoutAStartingKeyPointPlayStartsTheEmissionAtOnce)
{
    DeclareParticles(std::string("<particle id='p' ") + kStill + kStream + "/>");
    Declare("<Clip id=\"c\" w=\"100\" h=\"100\"><particle id=\"s\" p_id=\"p\" adv_time=\"50\" vis=\"true\" " SQUARE ">"
            "<kp t=\"0\" cf=\"2\" " SQUARE "/></particle>"
            "<particle id=\"back\" p_id=\"p\" adv_time=\"-100000\" vis=\"true\" " SQUARE "/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    // The clip has been loaded but not yet run. The only key point carries the restart flag, not
    // the start flag, so there is nothing to wait for. The 50 ms of advance time gives five
    // births.
    EXPECT_FALSE(Emitter(clip).GetParticleSystem().IsPaused());
    EXPECT_EQ(Count(Emitter(clip)), 5u);
    // A negative advance time runs nothing ahead (and never counts as a huge one).
    CParticleObject& back = Emitter(clip, "back");
    EXPECT_EQ(back.GetAdvanceTime(), -100000);
    EXPECT_EQ(Count(back), 0u);
    // A timer at 0 shows that the negative value was not turned into a debt either: the next 100
    // ms bring the usual ten births.
    EXPECT_EQ(back.GetParticleSystem().GetTimer()->GetTime(), 0);
    Run(clip, 100);
    EXPECT_EQ(Count(back), 10u);
}

// Runs the same walk with a fixed or a free emitter. The clip is a member because Walk returns a
// reference to an object inside it, which has to outlive the call.
class WalkingEmitterTest : public ParticleObjectTest
{
protected:
    // A clip whose emitter walks from (0, 0) to (100, 0) in a second; the
    // declared emitter stands at (5, 5).
    CParticleObject& Walk(bool fixEmitter)
    {
        // The declared location (5, 5) lies off the path, so the tests can tell a system that
        // follows the object from one that stays where it was declared.
        DeclareParticles(std::string("<particle id='p' pos='5 5' ") + kStill + kStream + "/>");
        Declare(std::string("<Clip id=\"c\" w=\"100\" h=\"100\"><particle id=\"s\" p_id=\"p\" fix_emit=\"") +
                (fixEmitter ? "true" : "false") +
                "\" vis=\"true\" " SQUARE "><kp t=\"0\" p=\"0 0\" itpl=\"true\" " SQUARE
                "/><kp t=\"1000\" p=\"100 0\" " SQUARE "/></particle></Clip>");
        EXPECT_TRUE(m_Clip.Load(CClip::Id("c"), true));
        CParticleObject& emitter = Emitter(m_Clip);
        EXPECT_EQ(emitter.IsFixEmitter(), fixEmitter);
        return emitter;
    }

    CClip m_Clip;
};

TEST_F(WalkingEmitterTest, AFixedEmitterLeavesATrailOfParticlesWhereTheyWereBorn)
{
    // The walk covers 0.1 units a millisecond, so half a second brings the object to (50, 0), with
    // 50 births about one unit apart. The first should lie close to 0 and the last close to 50,
    // all at y = 0 and not at the declared 5.
    CParticleObject& emitter = Walk(true);
    Run(m_Clip, 500);
    EXPECT_EQ(emitter.GetParticleSystem().GetLocation(), V(50, 0)) << "the system goes where the object goes";
    const std::vector<V> trail = Positions(emitter);
    ASSERT_EQ(trail.size(), 50u);
    float leftmost = 100;
    float rightmost = -100;
    for (const V& position : trail) {
        EXPECT_NEAR(position.y, 0, 1e-4f);
        leftmost = std::min(leftmost, position.x);
        rightmost = std::max(rightmost, position.x);
    }
    EXPECT_LE(leftmost, 2) << "the first births stayed behind";
    EXPECT_GE(rightmost, 45);

    Run(m_Clip, 100);
    const std::vector<V> later = Positions(emitter);
    // Comparing by index works because none of the first 50 dies and newer births come after them
    // in the array.
    for (size_t i = 0; i < trail.size(); ++i)
        EXPECT_EQ(later[i], trail[i]) << "particle " << i << " did not move";
}

TEST_F(WalkingEmitterTest, AFreeEmitterKeepsItsDeclaredLocation)
{
    CParticleObject& emitter = Walk(false);
    Run(m_Clip, 500);
    // The object has walked, yet the system and all its particles remain at (5, 5). Moving the
    // system too would count the walk twice once the drawing applies the object's position.
    EXPECT_EQ(emitter.GetPos(), V(50, 0));
    EXPECT_EQ(emitter.GetParticleSystem().GetLocation(), V(5, 5)) << "the drawing carries it";
    const std::vector<V> particles = Positions(emitter);
    ASSERT_EQ(particles.size(), 50u);
    for (const V& position : particles)
        EXPECT_EQ(position, V(5, 5));
}

TEST_F(ParticleObjectTest, SwitchingTheEmitterFreeAndBackDrawsNoStreak)
{
    DeclareParticles(std::string("<particle id='p' ") + kStill + kStream + "/>");
    // Returns the x of the births of the second step only. The first step's 50 ms yields five
    // particles at x = 0, which are skipped, and the move to 100 happens between the steps.
    const auto births = [&](bool viaFreeEmitter) {
        CParticleObject object("p");
        object.SetPos(V(0, 0));
        Step(object, 50);
        if (viaFreeEmitter)
            object.SetFixEmitter(false);
        object.SetPos(V(100, 0));
        if (viaFreeEmitter)
            object.SetFixEmitter(true);
        Step(object, 50);
        std::vector<float> xs;
        for (const V& position : Positions(object))
            xs.push_back(position.x);
        return std::vector<float>(xs.begin() + 5, xs.end());
    };
    // A plain move spreads the step's births along the way...
    const std::vector<float> moved = births(false);
    ASSERT_EQ(moved.size(), 5u);
    // The last birth still falls short of 100 because the five are placed between the old and the
    // new position.
    EXPECT_LT(moved.back(), 100);
    // ...a jump through a free emitter does not.
    for (const float x : births(true))
        EXPECT_EQ(x, 100);
}

// Adds a real 32 × 32 GL context to the fixture, so clips can be drawn and their pixels checked.
// If the context is not ready, the ASSERT in SetUp fails and the test body does not run.
class ParticleObjectDrawTest : public ParticleObjectTest
{
protected:
    void SetUp() override
    {
        ParticleObjectTest::SetUp();
        ASSERT_TRUE(m_Context.IsReady());
    }

    // The clip over the whole 32 × 32 window on black, read back.
    std::vector<Rgba> Draw(const CClip& clip)
    {
        // Each picture starts from opaque black, otherwise particles of an earlier Draw in the
        // same test would still show.
        m_Context.Renderer().ClearRenderTarget(Color(0, 0, 0, 255));
        clip.Draw(&m_Context.Renderer());
        return m_Context.Frame();
    }

    // Whether the 4 × 4 particle is drawn about (x, y) and nothing is about the other points.
    void ExpectParticleAt(const std::vector<Rgba>& image, int x, int y, const std::vector<std::pair<int, int>>& empty)
    {
        // A particle centred on x reaches from x - 2 to x + 2, so the pixel at x + 3 has to be
        // black already.
        EXPECT_TRUE(ColorNear(m_Context.At(image, x, y), Rgba{255, 0, 0, 255})) << x << ", " << y;
        EXPECT_TRUE(ColorNear(m_Context.At(image, x + 3, y), Rgba{0, 0, 0, 255})) << "4 wide";
        for (const auto& point : empty)
            EXPECT_TRUE(ColorNear(m_Context.At(image, point.first, point.second), Rgba{0, 0, 0, 255}))
                << point.first << ", " << point.second;
    }

    RendererTestContext m_Context{32, 32};
};

TEST_F(ParticleObjectDrawTest, AClipDrawsItsEmittersParticlesWhereTheyBelong)
{
    DeclareParticles(std::string("<particle id='p' pos='3 3' ") + kStill + kBurst + "/>");
    Declare("<Clip id=\"c\" w=\"32\" h=\"32\">"
            "<particle id=\"fixed\" p_id=\"p\" fix_emit=\"true\" vis=\"true\" p=\"8 8\" " SQUARE "/>"
            "<particle id=\"free\" p_id=\"p\" fix_emit=\"false\" scale=\"true\" vis=\"true\" p=\"24 8\" " SQUARE
            "/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    // With the clip placed at the middle of the window, its own coordinates match the window's: an
    // object at (8, 8) shows up at pixel (8, 8).
    clip.SetPos(V(16, 16));
    Run(clip, 20);
    ASSERT_EQ(Count(Emitter(clip, "fixed")), 1u);
    ASSERT_EQ(Count(Emitter(clip, "free")), 1u);
    std::vector<Rgba> image = Draw(clip);
    // The point (3, 3) is the declared location. It must stay black, as neither kind of emitter
    // may draw its particle there.
    ExpectParticleAt(image, 8, 8, {{3, 3}, {16, 16}});
    ExpectParticleAt(image, 24, 8, {{3, 3}, {24, 24}});

    // Moved down: the fixed emitter's particle stays where it was born, the
    // free emitter's goes along.
    Emitter(clip, "fixed").SetPos(V(8, 24));
    Emitter(clip, "free").SetPos(V(24, 24));
    // No step is taken between the moves and this picture, so the difference comes from the
    // drawing alone and no new particle can appear.
    image = Draw(clip);
    ExpectParticleAt(image, 8, 8, {{8, 24}});
    ExpectParticleAt(image, 24, 24, {{24, 8}});

    // A free emitter with scale particles is drawn scaled: twice as wide.
    Emitter(clip, "free").SetPoly(Poly4FromRect(Rect<float>(-50, -25, 100, 50)));
    // The scale (2, 1) makes the particle 8 × 4, from 20 to 28 across and from 22 to 26 down. The
    // pixels at 21 and 27 are therefore lit, while the one at y = 21 stays black.
    image = Draw(clip);
    EXPECT_TRUE(ColorNear(m_Context.At(image, 21, 24), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 27, 24), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 24, 21), Rgba{0, 0, 0, 255})) << "as high as before";

    // Tinted by the object's colour; nothing at alpha 0.
    Emitter(clip, "fixed").SetColor(Color(0, 0, 0, 255));
    Emitter(clip, "free").SetColor(Color(255, 255, 255, 0));
    // Red multiplied by an opaque black tint gives black, and alpha 0 adds nothing to the black
    // background, so both places read black for different reasons.
    image = Draw(clip);
    EXPECT_TRUE(ColorNear(m_Context.At(image, 8, 8), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 24, 24), Rgba{0, 0, 0, 255}));
}

#undef SQUARE

} // namespace
