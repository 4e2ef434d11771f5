/*
 * Builds the small scene the effect tests run in: settings read from XML text, a window whose
 * template names its effects, and a widget that records how it is drawn. Time moves only through
 * At, which steps the clock and then updates the parent window.
 */
#include "EffectsTestSupport.h"

#include "zu/graphics/Renderer.h"
#include "zu/misc/Poly.h"

namespace game::test {

std::string Document(const std::string& xml)
{
    return "<?xml version=\"1.0\"?>\n" + xml;
}

void PaintedWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    // The state is recorded before anything is drawn, so each entry shows what the effects had set
    // for that draw.
    colours.push_back(renderer->GetColor());
    matrices.push_back(renderer->GetMatrix());
    const zu::misc::Vector<float> size = GetSize();
    renderer->RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, size.x, size.y)),
                                zu::graphics::Color(255, 255, 255, 255));
}

EffectsTest::EffectsTest() : m_Parent(new zu::gui::CBaseWindow("parent"))
{
    m_Parent->SetSize(32, 32);
}

void EffectsTest::Settings(const std::string& xml)
{
    ASSERT_TRUE(m_App.settings.LoadXmlString(Document(xml))) << xml;
}

void EffectsTest::At(int milliseconds)
{
    // The argument is a time since the test began, not a span: At(100) and then At(250) runs 150
    // ms. Times must therefore not go backwards.
    zu::test::RunFrames(m_App.clock, milliseconds - m_Now, 20);
    m_Now = milliseconds;
    m_Parent->Update();
}

boost::intrusive_ptr<zu::gui::CWindow> EffectsTest::MakeWindow(const char* showEffect, const char* hideEffect)
{
    zu::core::CSettings layout;
    // EXPECT is used here because ASSERT needs a function that returns void.
    EXPECT_TRUE(layout.LoadXmlString(Document(std::string("<GUITemplates><window_template id='look' show_effect='") +
                                              showEffect + "' hide_effect='" + hideEffect + "'/></GUITemplates>")));
    EXPECT_TRUE(layout.LoadXmlString(Document("<window id='dialog' window_template='look' x='8' y='8'/>")));
    const boost::intrusive_ptr<zu::gui::CWindow> window(new zu::gui::CWindow());
    window->Load(layout.GetChild("window"), layout.GetChild("GUITemplates"));
    window->SetSize(16, 16);
    const boost::intrusive_ptr<PaintedWidget> painted(new PaintedWidget());
    painted->SetSize(16, 16);
    window->AddWidget(painted);
    return window;
}

} // namespace game::test
