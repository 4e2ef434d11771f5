#pragma once
// The tab widget: a row (or a left-hand column) of tab buttons, one per
// panel, and one panel's content at a time over a common background. A tab's
// button selects its panel; the selected tab's button is disabled and drawn
// in front. It tells its parent "panel_selected" and passes on every action
// of its children. Layouts create it with the tag "tab_widget".
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zu::gui {

class CTabWidget : public CWidget
{
public:
    struct Panel
    {
        boost::intrusive_ptr<CButtonWidget> m_Button;
        boost::intrusive_ptr<CWidget> m_Content;
    };

    explicit CTabWidget(const IdString& id = IdString(), uint32_t layer = 0, int broadcastMask = 0);
    ~CTabWidget() override;

    zu::misc::Vector<float> GetPreferredSize() const override;
    void OnChildAction(const char* action, CWidget* widget) override;
    // Loading again replaces the panels of an earlier load.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // Tells the parent "panel_selected".
    virtual void OnPanelSelected();

    unsigned long EnumPanels() const { return static_cast<unsigned long>(m_Panels.size()); }
    void SelectPanel(int index);
    int GetSelectedPanel() const { return m_SelectedPanel; }
    CWidget* GetPanelContent(int index) const;
    CWidget* GetPanelContent(const IdString& id) const;
    CWidget* GetPanelButton(int index) const;
    int GetPanelNumber(const IdString& id) const;
    // Gives every content the same size, large enough for each.
    void UpdatePanelsLayout();

    const boost::intrusive_ptr<CImageWidget>& GetBackground() const { return m_Back; }

private:
    uint32_t ButtonLayer(size_t index) const;

    boost::intrusive_ptr<CImageWidget> m_Back;
    std::vector<Panel> m_Panels;
    int m_SelectedPanel = -1;
    float m_TabOffsetLeft = 0;
    float m_TabOffsetRight = 0;
    float m_TabOffsetBottom = 0;
    bool m_AlignmentLeft = false;
};

} // namespace zu::gui
