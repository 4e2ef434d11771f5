#pragma once
// The sections of BindGUI's zu.gui that live in files of their own. Each is a
// scope without a name (added to "gui", its items take that path) and is
// added where the namespace's insertion order wants it.
#include "zu/lua/mluabind/impl/Declarator.h"

namespace zu::lua {

// The widget kinds, each followed by its pointer holder (the Lua widget has
// none): image, label, clip, button, checkbox, combo box, edit field, list,
// scroll bar, slider, table, tab, radio-button group, progress bar, Lua
// widget and tooltip helper. Their script base is zu.gui.CWidget, so it goes
// in after CWidget and the window classes.
mluabind::i::DeclaratorClass& DeclareWidgetKinds();

} // namespace zu::lua
