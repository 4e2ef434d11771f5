#pragma once
// The combo box: a drop-down chooser. A label shows the chosen text over a
// background, an open button sits at its right, and a list unfolds below
// them. Clicking the label or the button shows or hides the list; choosing
// a line closes it, shows the line's text and tells the parent
// "line_selected"; showing it tells "list_showed"; a press anywhere else in
// the window closes it. Layouts create it with the tag "combobox_widget".
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ListWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace zu::gui {

class CComboBoxWidget : public CWidget
{
public:
    // Hears every press in its window, so that a click outside closes the list.
    explicit CComboBoxWidget(const IdString& id = IdString(), uint32_t layer = 0, int broadcastMask = 0);
    ~CComboBoxWidget() override;

    // The requested height is ignored: one button row, plus the list when shown.
    void SetSize(float width, float height) override;
    zu::misc::Vector<float> GetPreferredSize() const override;
    void OnChildAction(const char* action, CWidget* widget) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // Tells the parent "line_selected".
    virtual void OnLineSelected();

    void ShowList(bool show);
    bool IsListShown() const;
    // Without notify the label follows at once and nothing is reported.
    void SelectLine(int index, bool notify);
    int GetSelectedLine() const { return m_List->GetSelectedLine(); }
    std::wstring GetLine(unsigned long index) const { return m_List->GetLine(index); }
    int FindLine(const std::wstring& text) const { return m_List->FindLine(text); }
    unsigned long EnumLines() const { return m_List->EnumLines(); }
    void AddLine(const std::wstring& text) { m_List->AddLine(text); }
    void SetLine(unsigned long index, const std::wstring& text) { m_List->SetLine(index, text); }
    void RemoveLine(unsigned long index) { m_List->RemoveLine(index); }
    void ClearLines();
    // Shows the text; the list's selection stays.
    void SetValue(const std::wstring& text);
    std::wstring GetValue() const;

    const boost::intrusive_ptr<CListWidget>& GetList() const { return m_List; }
    const boost::intrusive_ptr<CLabelWidget>& GetLabel() const { return m_Label; }
    const boost::intrusive_ptr<CButtonWidget>& GetOpenButton() const { return m_OpenButton; }

private:
    float ButtonHeight() const;
    void ShowSelectedText();

    boost::intrusive_ptr<CLabelWidget> m_Label;
    boost::intrusive_ptr<CButtonWidget> m_OpenButton;
    boost::intrusive_ptr<CImageWidget> m_Back;
    boost::intrusive_ptr<CListWidget> m_List;
    IdString m_SoundOnOpen;
    IdString m_SoundOnSelect;
};

} // namespace zu::gui
