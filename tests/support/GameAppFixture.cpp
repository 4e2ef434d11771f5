#include "support/GameAppFixture.h"

#include "game/ProfileManager.h"
#include "support/SoundFixture.h"
#include "support/TextureFixtures.h"
#include "zu/diag/Log.h"

namespace zu::test {

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

bool LoggingModePlatform::ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height)
{
    zu::diag::g_Log::Instance().LogA("test", zu::diag::LogInfo, "platform: screen mode %lu x %lu", width, height);
    return ModePlatform::ChangeScreenMode(fullscreen, bits32, width, height);
}

GameAppFixture::GameAppFixture() : m_InResources(resources.Path()), m_ClockGuard(clock)
{
    // Sound tests of the same program pull the mix themselves.
    UseAudioLibraryWithoutDevice();
    environment.Set("ZU_RESOURCES", resources.Path());
    environment.Set("XDG_DATA_HOME", userData.Path());
    WriteSettings("");
    Write("properties/constants.xml", std::string(kDeclaration) + "<Constants/>\n");
    Write("properties/effects.xml", std::string(kDeclaration) + "<effects/>\n");
    Write("properties/guitemplates.xml", std::string(kDeclaration) + "<GUITemplates/>\n");
    Write("properties/gui.xml", std::string(kDeclaration) + "<gui/>\n");
    // A game starts only with a main script that has Init.
    Write("scripts/main.lua", "function Init(app) end\n");
    // The texture manager takes one catalogue per program: every game of the
    // tests declares the same one, with the atlas of the font "basefont".
    WritePng(resources, "tex/font.png", 16, 16, 0xFFFFFFFFu);
    Write("properties/resources.xml",
          ResourcesXml("<surfaces><surface path='tex/font.png' width='16' height='16'/></surfaces>"
                       "<group id='fonts'><image id='font_atlas' path='tex/font.png'/></group>"));
    std::string font = std::string(kDeclaration) + "<Font Padding=\"0 0 0 0\" Space=\"10\" PixHeight=\"10\" "
                                                   "Baseline=\"8\" SymbolGap=\"0\" LineGap=\"4\">";
    for (const char digit : std::string("0123456789A"))
        font += std::string("<Char Code=\"") + digit + "\" Rect=\"0 0 8 10\" Width=\"10\"/>";
    Write("fonts/block.xml", font + "</Font>");
    Write("properties/fonts.xml", std::string(kDeclaration) +
                                      "<fonts><font id='basefont' image='font_atlas' file='fonts/block.xml'/></fonts>");
    // The game layer's stores outlive every application of the program.
    game::g_ProfileManager::Instance().Clear();
    game::g_FPSFont = "basefont";
}

GameAppFixture::~GameAppFixture()
{
    // An application gone while inactive would leave the one clock paused.
    if (app) {
        platform.MinimizeApp(false);
        platform.ActivateApp(true);
    }
    app.reset();
}

void GameAppFixture::WriteSettings(const std::string& attributes)
{
    Write("game.xml", std::string(kDeclaration) + "<settings " + attributes + "/>\n");
}

game::CApp& GameAppFixture::Make()
{
    app = std::make_unique<game::CApp>(&platform);
    return *app;
}

game::CApp& GameAppFixture::Start()
{
    game::CApp& made = Make();
    EXPECT_TRUE(made.Init());
    made.LimitFPS(0);
    return made;
}

std::string GameAppFixture::Log() const
{
    zu::diag::g_Log::Instance().Flush();
    return ReadFile(userData.File("log.zulog"));
}

::testing::AssertionResult GameAppFixture::LogHoldsInOrder(const std::vector<std::string>& texts) const
{
    const std::string log = Log();
    size_t at = 0;
    for (const std::string& text : texts) {
        const size_t found = log.find(text, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << text << "\" is not in the log after the texts before it:\n"
                                                 << log;
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

} // namespace zu::test
