#pragma once
// What the tests of the widget kinds share: the toolkit's test resources in
// the process's texture and font managers, layouts read from XML text, and
// a recorder of the sounds the toolkit asks for.
#include "support/RendererTestContext.h"
#include "support/WorkingDirectory.h"
#include "zu/core/Settings.h"

#include <string>
#include <vector>

namespace zu::test {

// Pixel colours of the test textures, 0xAARRGGBB.
constexpr unsigned kNormalColour = 0xFF00FF00u;   // green
constexpr unsigned kOverColour = 0xFFFFFF00u;     // yellow
constexpr unsigned kPressedColour = 0xFFFF00FFu;  // magenta
constexpr unsigned kDisabledColour = 0xFF808080u; // grey
constexpr unsigned kFrameColour = 0xFF0000FFu;    // blue

// The folder of the test resources, declared once per process (the texture
// manager takes one catalogue): surfaces load from it on first use, so
// drawing tests work in it.
//
// Textures: "states" 32 × 8, four 8 × 8 quarters normal, over, pressed and
// disabled; "strip24" 24 × 8, "wide" 100 × 50, "frame96" 96 × 96 and "frame"
// 12 × 12 in the frame colour; "tip" 12 × 12 white; "atlas" 16 × 16 white;
// "lines" 150 × 4 red (15 grid pieces of 8 × 4); the cursor pictures
// "custom48" 48 × 32 red and "gui_cursors_pointer" 4 × 4 green.
// Font "small" on "atlas": every letter advances 6 and draws a solid 6 × 8
// block, lines are 8 high, a space is 4 wide.
const std::string& GuiResourcesFolder();

// A context to draw the test resources in, working in their folder. Their
// textures upload into this context and die with it, so it unloads them
// before it closes: the next context reads them anew.
class GuiDrawingContext : public RendererTestContext
{
public:
    GuiDrawingContext(int width, int height);
    ~GuiDrawingContext();

private:
    WorkingDirectory m_Folder;
};

// A settings tree of a templates group and one node after it.
class Layout
{
public:
    Layout(const std::string& templates, const std::string& node);

    const zu::core::CSettingsGroup& Templates() const { return *m_Templates; }
    const zu::core::CSettingsGroup& Node() const { return *m_Node; }

private:
    zu::core::CSettings m_Settings;
    const zu::core::CSettingsGroup* m_Templates = nullptr;
    const zu::core::CSettingsGroup* m_Node = nullptr;
};

// Takes the toolkit's sound requests while it lives.
class SoundRecorder
{
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    std::vector<std::string> played;
};

} // namespace zu::test
