#include "ClipObjectTestSupport.h"

#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/misc/StringTable.h"

#include <algorithm>
#include <sstream>

namespace zu::test::clips {

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

const char* const kCatalogue = "<surfaces>"
                               "<surface path='tex/red.png' width='4' height='4'/>"
                               "<surface path='tex/corners.png' width='8' height='8'/>"
                               "<surface path='tex/blink.png' width='8' height='4'/>"
                               "<surface path='tex/font.png' width='16' height='16'/>"
                               "</surfaces>"
                               "<group id='clips' flags='load_on_demand'>"
                               "<image id='red' path='tex/red.png'/>"
                               "<image id='corners' path='tex/corners.png'/>"
                               "<image id='blink' path='tex/blink.png' cols='2' rows='1' anim_type='loop' "
                               "frame_delay='100'/>"
                               "<image id='font_atlas' path='tex/font.png'/>"
                               "</group>";

// Every capital letter is a white block 8 wide and 10 high, advancing 10;
// lines are 14 apart.
std::string BlockFont()
{
    std::string font = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Font Padding=\"0 0 0 0\" Space=\"10\" "
                       "PixHeight=\"10\" Baseline=\"8\" SymbolGap=\"0\" LineGap=\"4\">";
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        font += std::string("<Char Code=\"") + letter + "\" Rect=\"0 0 8 10\" Width=\"10\"/>";
    return font + "</Font>";
}

std::vector<uint32_t> Quadrants(uint32_t size, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                                uint32_t bottomRight)
{
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            pixels.push_back(y < size / 2 ? (x < size / 2 ? topLeft : topRight)
                                          : (x < size / 2 ? bottomLeft : bottomRight));
    return pixels;
}

} // namespace

const TempDir& ClipFolder()
{
    // Made once: the global texture manager takes its catalogue once per process.
    static TempDir folder;
    static const bool created = [] {
        WritePng(folder, "tex/red.png", 4, 4, kRed);
        WritePng(folder, "tex/corners.png", 8, 8, Quadrants(8, kRed, kBlue, kGreen, kWhite));
        std::vector<uint32_t> blink;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                blink.push_back(x < 4 ? kRed : kGreen);
        WritePng(folder, "tex/blink.png", 8, 4, blink);
        WritePng(folder, "tex/font.png", 16, 16, kWhite);
        folder.Write("properties/resources.xml", ResourcesXml(kCatalogue));
        folder.Write("fonts/block.xml", BlockFont());
        folder.Write("properties/fonts.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>"
                                             "<font id='block' image='font_atlas' file='fonts/block.xml'/></fonts>");
        folder.Write("properties/strings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>"
                                               "<s id='7'>III</s><s id='8'>IIIIIIIIIIIIIII</s></strings>");
        WorkingDirectory here(folder.Path());
        static zu::core::CTextureDeclarationsLoader loader;
        const bool loaded = loader.LoadData();
        zu::core::g_TextureManager::Instance().CreateTextures(loader);
        static zu::core::CResourceDeclarations declarations;
        declarations.LoadFonts("properties/fonts.xml", nullptr);
        zu::core::g_FontManager::Instance().Load(declarations.GetGroupFontDeclarations());
        zu::misc::g_StringTable::Instance().Load();
        return loaded && zu::core::g_FontManager::Instance().GetItem("block") != nullptr;
    }();
    EXPECT_TRUE(created) << "the clip tests' texture catalogue";
    return folder;
}

RecordingSoundPlayer::RecordingSoundPlayer()
{
    zu::misc::anim::SetClipSoundPlayer(this);
}

RecordingSoundPlayer::~RecordingSoundPlayer()
{
    zu::misc::anim::SetClipSoundPlayer(nullptr);
}

void RecordingSoundPlayer::Declare(const std::string& type, double length, int repeat)
{
    m_Types[type] = Type{length, repeat};
}

std::vector<RecordingSoundPlayer::Call> RecordingSoundPlayer::Calls(const std::string& what) const
{
    std::vector<Call> calls;
    for (const Call& call : m_Calls)
        if (call.what == what)
            calls.push_back(call);
    return calls;
}

void RecordingSoundPlayer::Record(const char* what, uint32_t sound, float value)
{
    const auto type = m_Sounds.find(sound);
    m_Calls.push_back(Call{what, type == m_Sounds.end() ? std::string() : type->second, sound, value});
}

int RecordingSoundPlayer::GetRepeatCount(const char* type) const
{
    const auto found = m_Types.find(type);
    return found == m_Types.end() ? 0 : found->second.repeat;
}

double RecordingSoundPlayer::GetLength(const char* type) const
{
    const auto found = m_Types.find(type);
    return found == m_Types.end() ? -1 : found->second.length;
}

uint32_t RecordingSoundPlayer::Play(const char* type)
{
    if (m_Types.count(type) == 0)
        return 0;
    const uint32_t sound = ++m_Next;
    m_Sounds[sound] = type;
    m_Live.insert(sound);
    Record("Play", sound, 0);
    return sound;
}

double RecordingSoundPlayer::GetLength(uint32_t sound) const
{
    const auto found = m_Sounds.find(sound);
    return found == m_Sounds.end() ? 0 : GetLength(found->second.c_str());
}

bool RecordingSoundPlayer::Stop(uint32_t sound, float fade)
{
    Record("Stop", sound, fade);
    return m_Live.erase(sound) != 0;
}

bool RecordingSoundPlayer::SetPosition(uint32_t sound, float seconds)
{
    Record("SetPosition", sound, seconds);
    return IsSound(sound);
}

bool RecordingSoundPlayer::SetVolume(uint32_t sound, float volume, float, float)
{
    Record("SetVolume", sound, volume);
    return IsSound(sound);
}

bool RecordingSoundPlayer::Pause(uint32_t sound, bool pause)
{
    Record("Pause", sound, pause ? 1.0f : 0.0f);
    return IsSound(sound);
}

void ClipTest::SetUp()
{
    CClip::ShouldLoadHiddenObjects(false);
}

void ClipTest::TearDown()
{
    CClip::ShouldLoadHiddenObjects(false);
}

void ClipTest::Declare(const std::string& clips)
{
    ClipFolder().Write("properties/clips.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + clips);
    zu::misc::anim::g_ClipsLoader::Instance()->LoadClips();
}

const CClipObject::ClipObjectBase* ClipTest::FirstRecord(const char* clipId)
{
    const auto* clip = zu::misc::anim::g_ClipsLoader::Instance()->FindById(CClip::Id(clipId));
    EXPECT_NE(clip, nullptr) << clipId;
    return clip ? clip->GetFirstObject() : nullptr;
}

void ClipTest::LoadRecording(RecordingObject& object, const char* clipId)
{
    object.Load(FirstRecord(clipId), NoPaths());
    object.Play();
    object.m_Applied.clear();
}

void ClipTest::Frame(int ms)
{
    m_Clock.Advance(ms);
    zu::core::g_TimeManager::Instance().Update();
}

void ClipTest::Run(CClip& clip, int ms, int frame)
{
    for (int done = 0; done < ms; done += frame) {
        Frame(std::min(frame, ms - done));
        clip.Update();
    }
}

std::string RectPoly(float x, float y, float width, float height)
{
    std::ostringstream text;
    text << x << ' ' << y << ' ' << x + width << ' ' << y << ' ' << x + width << ' ' << y + height << ' ' << x
         << ' ' << y + height;
    return text.str();
}

} // namespace zu::test::clips
