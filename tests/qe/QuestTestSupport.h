#pragma once
// Shared pieces of the quest-engine tests: XML in and out, an object that
// records the renderer state it is drawn in, and the tests' texture
// catalogue in the global texture manager.
#include "support/RendererTestContext.h"
#include "support/WorkingDirectory.h"
#include "qe/Object.h"
#include "zu/core/Settings.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/XmlWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qe::test {

// An XML text without declaration parsed into a settings tree.
class ParsedXml
{
public:
    explicit ParsedXml(const std::string& xml);
    // The document's top element; null when the text did not parse.
    const zu::core::CSettingsGroup* Element() const { return m_Settings.GetFirstChildRef(); }

private:
    zu::core::CSettings m_Settings;
};

// What the writer holds, as text (empty when it holds nothing).
std::string WrittenText(zu::misc::CXmlWriter& writer);
// The text written by save into an element "root" of a document without a header.
std::string SavedText(const std::function<void(zu::misc::CXmlElement&)>& save);
// The object's Save in that mode, as text.
std::string SavedText(CBaseSceneObject& object, bool stateMode);

// Loads the element in full mode into a new object, saves that, loads the
// saved text into another new object and saves again: both saves must give
// the same text. The saved text is handed out when asked for.
::testing::AssertionResult LoadSaveIsFixedPoint(const std::function<CBaseSceneObject*()>& make,
                                                const std::string& xml, std::string* saved = nullptr);

// A row of a hit-test table: an object of that size and angle at a known
// position, the point asked and whether it hits.
struct HitCase
{
    const char* name;
    zu::misc::Vector<float> size;
    float angle;
    zu::misc::Vector<float> point;
    bool hit;
};

// A placed object that draws nothing but records the renderer's colour and
// matrix each time it is asked to draw.
class ProbeObject : public CObject
{
public:
    Vector GetPos() const override { return m_Offset; }
    void SetPos(const Vector& pos) override { m_Offset = pos; }
    float GetAngle() const override { return m_Angle; }
    void SetAngle(float angle) override { m_Angle = angle; }
    void Draw(zu::graphics::CRenderer* renderer) const override;
    CBaseSceneObject* Clone() override { return new ProbeObject(*this); }

    mutable std::vector<zu::graphics::Color> colours;
    mutable std::vector<zu::misc::FloatMatrix> matrices;
};

// A probe that also notes "draw <id>" and "update <id>" in a shared list,
// so that tests read the order in which objects are drawn and updated.
class OrderProbe : public ProbeObject
{
public:
    OrderProbe(const char* id, std::vector<std::string>* order) : m_Order(order) { SetId(id); }
    void Draw(zu::graphics::CRenderer* renderer) const override;
    void Update() override;
    CBaseSceneObject* Clone() override { return new OrderProbe(*this); }

private:
    std::vector<std::string>* m_Order;
};

// Textures declared for every quest test, created once per test program in
// the global texture manager from pictures in a folder of their own:
// - "half": 8 × 4, the left four columns opaque blue, the right four clear;
// - "flip": two frames of 4 × 4 that loop every 100 ms, the first opaque
//   green, the second clear;
// - "red": 4 × 4 opaque red;
// - "white": 4 × 4 opaque white;
// - "button": 32 × 6, four button pictures of 8 × 6, the first (normal)
//   opaque green, the others clear.
// The folder; the catalogue exists once this has been called.
const std::string& QuestTexturesFolder();

// A font "hint" in the global font manager: only the letter 'a', a 4 × 4
// block on the red texture, advancing 4; a space is 4 wide. Declared once.
void DeclareHintFont();

// Clip elements as properties/clips.xml of the catalogue's folder, loaded by
// the global clips loader; the clips may show the catalogue's textures.
::testing::AssertionResult DeclareClips(const std::string& clips);

// A test that uses the catalogue's textures: the working folder is the
// catalogue's (surfaces load from there on first use), a window with a
// renderer is ready (textures upload into its context and read back from
// it), and the alpha masks are not loaded.
class TexturedTest : public testing::Test
{
protected:
    void SetUp() override;

    zu::test::WorkingDirectory m_Here{QuestTexturesFolder()};
    zu::test::RendererTestContext m_Context{32, 32};
};

} // namespace qe::test
