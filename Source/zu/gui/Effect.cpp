/*
 * Empty default hooks: a derived effect overrides just those it needs, and the others do nothing.
 */
#include "zu/gui/Effect.h"

namespace zu::gui {

void CEffect::InitWidget(CBaseWidget*) {}

void CEffect::UpdateWidget(CBaseWidget*) {}

void CEffect::BeforeDraw(const CBaseWidget*, zu::graphics::CRenderer*) const {}

void CEffect::AfterDraw(const CBaseWidget*, zu::graphics::CRenderer*) const {}

} // namespace zu::gui
