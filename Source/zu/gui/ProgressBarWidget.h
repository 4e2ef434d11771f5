#pragma once
// The progress bar: a fill level from 0 to 1 shown by two images over the
// whole bar, a frame and, clipped to the filled part on the left, the
// progress image. It takes no input and reports nothing. Layouts create it
// with the tag "progress_bar_widget".
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::gui {

class CProgressBarWidget : public CWidget
{
public:
    explicit CProgressBarWidget(const IdString& id = IdString(), uint32_t layer = 0, int broadcastMask = 0);

    // Held within 0..1.
    void SetValue(float value);
    float GetValue() const { return m_Value; }
    // Both drawn as 3×3 boxes, whatever flags they carry.
    void SetImages(const zu::graphics::CImage& frame, const zu::graphics::CImage& progress);
    // The progress part covers the filled share of the bar; its image spans
    // the whole bar, so the clip shows its left part.
    void UpdateImage();

    const boost::intrusive_ptr<CImageWidget>& GetFrame() const { return m_Frame; }
    const boost::intrusive_ptr<CImageWidget>& GetProgress() const { return m_Progress; }

    void SetSize(float width, float height) override;
    // The images "frame" and "progress" of the node; without a size the bar
    // takes the progress texture's.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

private:
    boost::intrusive_ptr<CImageWidget> m_Frame;
    boost::intrusive_ptr<CImageWidget> m_Progress;
    float m_Value = 0;
};

} // namespace zu::gui
