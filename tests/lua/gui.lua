-- zu.gui in a state bound without an application: every name the widget
-- tree, window, effect, cursor and insets APIs register, and the traps of the
-- API (the dot call, the insets' argument order, GetWidget's search, the
-- layer and key constants, iterators, pointer holders).

local presence = dofile(__case_file:match("^(.*/)") .. "lib/presence.lua")

local gui = zu.gui
local W = gui.CWidget

local function widget(id, layer) return W(id, layer or 0, 0) end
-- A parent "p" with children "a", "b" (which holds "deep") and "c" added in
-- that order: among equal layers the newest child is the front-most, so the
-- child list reads c, b, a.
local function tree()
  local parent = widget("p")
  for _, id in ipairs { "a", "b", "c" } do parent.AddWidget(widget(id)) end
  parent.GetWidget("b").AddWidget(widget("deep"))
  return parent
end
local function childIds(node)
  local ids = {}
  local it = node.GetWidgets()
  while not it.IsEnd() do
    ids[#ids + 1] = it.Get().GetId().c_str()
    it.Next()
  end
  return table.concat(ids, ",")
end

local baseWidgetMethods = {
  "UpdateLayout", "UpdateLayoutOffsets", "Update", "Draw", "SetOffset", "GetOffset", "SetSize", "GetSize",
  "GetPreferredSize", "SetInsets", "GetInsets", "SetRotation", "GetRotation", "GetPoly", "SetColor", "GetColor",
  "SetChildFocused", "AddWidget", "RemoveWidget", "RemoveAllWidgets", "GetWidget", "GetWidgets",
  "LayChildWidgetInFront", "AddEffect", "RemoveAllEffects", "GetId", "GetFlags", "AddFlags", "RemFlags", "SetFlags",
  "AdaptPos", "OnChildAction", "Load", "OnMouseDown", "OnMouseUp", "AddToolTip",
}
local with = dofile(__case_file:match("^(.*/)") .. "lib/with.lua")
local widgetMethods = with(baseWidgetMethods, {
  "SetAnchors", "GetAnchors", "GetBroadcastMask", "GetChildrenBroadcastMask", "GetLayer", "SetLayer", "IsFocused",
  "LayInFront", "GetAbsPos", "GetParentWidget",
})
local baseWindowMethods = with(baseWidgetMethods, {
  "DoModal", "EndModal", "AddChildWindow", "RemoveChildWindow", "GetAbsPos", "GetParentWindow", "GetChildWindow",
  "OnMouseMove",
})
local windowMethods = with(baseWindowMethods, {
  "SetCanDrag", "IsCanDrag", "HideToolTip", "SuperOnChar", "SuperOnKeyDown", "SuperOnKeyUp", "SuperOnMouseMove",
  "SuperOnMouseUp", "SuperOnMouseDown", "SuperOnDoubleClick", "SuperOnMouseWheel", "SuperOnChildAction",
})
local holderMethods = { "get", "swap" }
local effectMethods = { "InitWidget", "UpdateWidget", "SetDead", "IsDead" }
local insetsMembers = { "Left", "Right", "Top", "Bottom" }
local function position() return gui.CPositionChangeEffect(zu.misc.FloatVector(1, 2), 100, 0, nil) end
local function colour() return gui.CColorChangeEffect(zu.graphics.Color(1, 2, 3, 4), 100, 0, nil) end

local classes = {
  { "zu.gui.FloatInsets", function() return gui.FloatInsets() end, members = insetsMembers },
  { "zu.gui.IntInsets", function() return gui.IntInsets() end, members = insetsMembers },
  { "zu.gui.CCursor", function() return gui.g_Cursor.Instance() end, engine = true,
    methods = { "SetCursor", "GetCursor", "SetCustomCursor", "IsCustomCursorsEnabled", "EnableCustomCursors",
                "HideCursor", "IsHidden", "GetPosition" } },
  { "zu.gui.CEffect", function() return gui.CEffect() end, methods = effectMethods },
  { "zu.gui.CEffectPtrT", function() return gui.CEffectPtrT(gui.CEffect()) end, methods = holderMethods },
  { "zu.gui.CPositionChangeEffect", position, methods = effectMethods },
  { "zu.gui.CPositionChangeEffectPtrT", function() return gui.CPositionChangeEffectPtrT(position()) end,
    methods = holderMethods },
  { "zu.gui.CColorChangeEffect", colour, methods = effectMethods },
  { "zu.gui.CColorChangeEffectPtrT", function() return gui.CColorChangeEffectPtrT(colour()) end,
    methods = holderMethods },
  { "zu.gui.CWidgetManager" },
  { "zu.gui.CBaseWidget" },
  { "zu.gui.CBaseWidgetPtrT", function() return gui.CBaseWidgetPtrT(widget("x")) end,
    methods = with(holderMethods, baseWidgetMethods) },
  { "zu.gui.CWidget", function() return widget("x") end, methods = widgetMethods },
  { "zu.gui.CWidgetPtrT", function() return gui.CWidgetPtrT(widget("x")) end,
    methods = with(holderMethods, widgetMethods) },
  { "zu.gui.CBaseWidget.WidgetIteratorT", function() return tree().GetWidgets() end,
    methods = { "Get", "Next", "IsEnd" } },
  { "zu.gui.CBaseWidget.ConstWidgetIteratorT" },
  { "zu.gui.CBaseWindow", function() return gui.CBaseWindow("w") end, methods = baseWindowMethods },
  { "zu.gui.CBaseWindowPtrT", function() return gui.CBaseWindowPtrT(gui.CBaseWindow("w")) end,
    methods = with(holderMethods, baseWindowMethods) },
  { "zu.gui.CWindow", function() return gui.CWindow() end, methods = windowMethods },
  { "zu.gui.CWindowPtrT", function() return gui.CWindowPtrT(gui.CWindow()) end,
    methods = with(holderMethods, windowMethods) },
}

local constants = {
  ["zu.gui.JustifyLeft"] = -1, ["zu.gui.JustifyCenterH"] = 0, ["zu.gui.JustifyRight"] = 1,
  ["zu.gui.JustifyTop"] = -1, ["zu.gui.JustifyCenterV"] = 0, ["zu.gui.JustifyBottom"] = 1,
  ["zu.gui.CCursor.CursorPointer"] = 0, ["zu.gui.CCursor.CursorHand"] = 1, ["zu.gui.CCursor.CursorText"] = 2,
  ["zu.gui.CCursor.CursorHourglass"] = 3, ["zu.gui.CCursor.CursorCustom"] = 4, ["zu.gui.CCursor.CursorNone"] = 5,
  ["zu.gui.CBaseWidget.FlagHidden"] = 1, ["zu.gui.CBaseWidget.FlagDisabled"] = 2,
  ["zu.gui.CBaseWidget.FlagClipDraw"] = 4, ["zu.gui.CBaseWidget.FlagDead"] = 8,
  ["zu.gui.CBaseWidget.FlagDrawFloatRect"] = 16, ["zu.gui.CBaseWidget.LeftButton"] = 0,
  ["zu.gui.CBaseWidget.RightButton"] = 1, ["zu.gui.CBaseWidget.MiddleButton"] = 2,
  ["zu.gui.CBaseWidget.ShiftPressed"] = 1, ["zu.gui.CBaseWidget.ControlPressed"] = 2,
  ["zu.gui.CBaseWidget.AltPressed"] = 4,
  ["zu.gui.CWidget.BroadcastOnChar"] = 1, ["zu.gui.CWidget.BroadcastOnKeyDown"] = 2,
  ["zu.gui.CWidget.BroadcastOnKeyUp"] = 4, ["zu.gui.CWidget.BroadcastOnMouseMove"] = 8,
  ["zu.gui.CWidget.BroadcastOnMouseDrag"] = 16, ["zu.gui.CWidget.BroadcastOnMouseDown"] = 32,
  ["zu.gui.CWidget.BroadcastOnMouseUp"] = 64, ["zu.gui.CWidget.BroadcastOnDoubleClick"] = 128,
  ["zu.gui.CWidget.BroadcastOnMouseWheel"] = 256, ["zu.gui.CWidget.AnchorLeft"] = 1,
  ["zu.gui.CWidget.AnchorRight"] = 2, ["zu.gui.CWidget.AnchorTop"] = 4, ["zu.gui.CWidget.AnchorBottom"] = 8,
  ["zu.gui.CWidget.LayerTop"] = 0, ["zu.gui.CWidget.LayerAlwaysOnTop"] = 4294967295,
  -- Class constants are read through derived classes too.
  ["zu.gui.CWidget.FlagHidden"] = 1, ["zu.gui.CWindow.FlagHidden"] = 1, ["zu.gui.CWindow.AltPressed"] = 4,
}
local keys = {
  "ZU_LEFT", "ZU_RIGHT", "ZU_UP", "ZU_DOWN", "ZU_HOME", "ZU_END", "ZU_PGUP", "ZU_PGDOWN", "ZU_INSERT", "ZU_DELETE",
  "ZU_SPACE", "ZU_BACK", "ZU_RETURN", "ZU_TAB", "ZU_ESC", "ZU_F1", "ZU_F2", "ZU_F3", "ZU_F4", "ZU_F5", "ZU_F6",
  "ZU_F7", "ZU_F8", "ZU_F9", "ZU_F10", "ZU_F11", "ZU_F12", "ZU_OEM_2",
}
constants["zu.gui.ZU_NONE"] = 0
for i, name in ipairs(keys) do constants["zu.gui." .. name] = 9999 + i end

local cases = presence {
  namespaces = { "zu.gui", "zu.gui.g_Cursor", "zu.gui.CBaseWidget" },
  functions = { "zu.gui.g_Cursor.Instance" },
  constants = constants,
  classes = classes,
}

local behaviour = {
  { "methods are called with a dot; the colon form finds no overload", function()
      local w = widget("x", 7)
      check.is_nil(w:GetLayer())
      check.eq(7, w.GetLayer())
    end,
    errors = { "Can't match method to call" } },

  { "insets take left, top, right, bottom", function()
      for _, make in ipairs { gui.FloatInsets, gui.IntInsets } do
        local insets = make(1, 2, 3, 4)
        check.eq(1, insets.Left)
        check.eq(2, insets.Top)
        check.eq(3, insets.Right)
        check.eq(4, insets.Bottom)
        local empty = make()
        check.eq(0, empty.Left + empty.Right + empty.Top + empty.Bottom)
      end
      local w = widget("x")
      w.SetInsets(gui.FloatInsets(1.5, 2, 3, 4))
      check.eq(1.5, w.GetInsets().Left)
      check.eq(2, w.GetInsets().Top)
      w.GetInsets().Bottom = 9
      check.eq(4, w.GetInsets().Bottom, "GetInsets gives a read-only view")
    end,
    errors = { "const object" } },

  { "GetWidget(id) searches the direct children; GetWidget(id, true) every descendant", function()
      local parent = tree()
      check.eq("b", parent.GetWidget("b").GetId().c_str())
      check.is_nil(parent.GetWidget("deep").get())
      check.is_nil(parent.GetWidget("deep", false).get())
      check.eq("deep", parent.GetWidget("deep", true).GetId().c_str())
      check.eq("deep", parent.GetWidget(zu.StringA88("deep"), true).GetId().c_str())
      check.is_nil(parent.GetWidget("none", true).get())
    end },

  { "a child at LayerAlwaysOnTop stays in front of its siblings", function()
      local parent = tree()
      local a = parent.GetWidget("a")
      a.SetLayer(W.LayerAlwaysOnTop)
      check.eq(4294967295, a.GetLayer())
      parent.Update()
      check.eq("a", parent.GetWidgets().Get().GetId().c_str(), "the front-most child comes first")
      parent.GetWidget("c").SetLayer(1000)
      parent.Update()
      check.eq("a", parent.GetWidgets().Get().GetId().c_str())
    end },

  { "iterators visit every child once in order, and end at once on a leaf", function()
      local parent = tree()
      check.eq("c,b,a", childIds(parent))
      check.is_true(widget("leaf").GetWidgets().IsEnd())
      local it = widget("leaf").GetWidgets()
      check.is_nil(it.Get())
    end,
    errors = { "at its end" } },

  { "an iterator whose child list changed reports an error instead of reading a freed child", function()
      local parent = tree()
      local it = parent.GetWidgets()
      parent.RemoveAllWidgets()
      it.Next()
      check.is_true(it.IsEnd(), "the refused step took the iterator to the end")
      check.is_nil(it.Get())
      parent = tree()
      it = parent.GetWidgets()
      parent.RemoveWidget(parent.GetWidget("c"))
      parent.Update()
      check.is_nil(it.Get(), "the dead child went at the update")
      check.is_false(it.IsEnd())
    end,
    errors = { "not at a position", "at its end", "not at a position" } },

  { "a child taken from an iterator is the script's copy of the holder", function()
      local parent = tree()
      local first = parent.GetWidgets().Get()
      parent.RemoveAllWidgets()
      collectgarbage()
      check.eq("c", first.GetId().c_str(), "still usable after the list dropped it")
      parent = tree()
      parent.GetWidgets().Get().swap(parent.GetWidget("nothing"))
      parent.Update()
      check.eq("c,b,a", childIds(parent), "the list never holds an empty pointer")
    end },

  { "the widget tree: parents, flags, offsets and removal", function()
      local parent = tree()
      local b = parent.GetWidget("b")
      check.eq("p", b.GetParentWidget().GetId().c_str())
      check.is_nil(widget("x").GetParentWidget())
      b.SetOffset(3, 4)
      check.eq(3, b.GetOffset().X)
      check.eq(3, b.GetAbsPos(false).X)
      b.AddFlags(gui.CBaseWidget.FlagHidden + gui.CBaseWidget.FlagDisabled)
      b.RemFlags(gui.CBaseWidget.FlagHidden)
      check.eq(2, b.GetFlags())
      check.is_true(parent.RemoveWidget(b))
      parent.Update()
      check.eq("c,a", childIds(parent), "removed children go at the next update")
      check.is_false(parent.RemoveWidget(widget("stranger")))
      parent.RemoveAllWidgets()
      parent.Update()
      check.eq("", childIds(parent))
    end },

  { "SuperOnChildAction changes nothing and returns nothing", function()
      local window = gui.CWindow()
      local child = widget("x")
      window.AddWidget(child)
      check.eq(0, select("#", window.SuperOnChildAction("pressed", child)))
      check.eq("x", childIds(window))
    end },

  { "a nil action is a script error", function()
      local window = gui.CWindow()
      window.SuperOnChildAction(nil, nil)
      window.OnChildAction(nil, nil)
    end,
    errors = { "text is nil", "text is nil" } },

  { "the cursor: one object, its kind kept as a number", function()
      local cursor = gui.g_Cursor.Instance()
      cursor.SetCursor(gui.CCursor.CursorHand)
      check.eq(1, cursor.GetCursor())
      check.eq(1, gui.g_Cursor.Instance().GetCursor(), "the same cursor")
      cursor.SetCursor(9)
      check.eq(9, cursor.GetCursor(), "a number outside the kinds is kept")
      cursor.SetCursor(gui.CCursor.CursorPointer)
      cursor.HideCursor(true)
      check.is_true(cursor.IsHidden())
      cursor.HideCursor(false)
    end },

  { "an effect a script hands to a widget runs on it and is owned by it", function()
      local w = widget("x")
      local effect = gui.CColorChangeEffect(zu.graphics.Color(40, 10, 20, 30), 0, 0, nil)
      w.AddEffect(effect)
      effect = nil
      collectgarbage()
      w.Update()
      check.eq(10, w.GetColor().Red)
      w.RemoveAllEffects()
      local dead = gui.CEffect()
      dead.SetDead(true)
      check.is_true(dead.IsDead())
    end },

  { "holders share a widget the tree counts; holders of script objects adopt them", function()
      local parent = tree()
      local raw = parent.GetWidget("a").get()
      local holder = gui.CWidgetPtrT(raw)
      check.eq("a", holder.GetId().c_str())
      local own = gui.CWidgetPtrT(widget("mine"))
      collectgarbage()
      check.eq("mine", own.GetId().c_str())
      parent.AddWidget(own)
      check.eq("mine,c,b,a", childIds(parent))
    end },

  { "focus goes only to a widget of the window's tree; a widget the script owns stays the script's", function()
      local main = gui.CWindow()
      local stranger = widget("stranger")
      main.SetChildFocused(stranger)
      check.is_false(stranger.IsFocused(), "refused")
      main.SuperOnKeyDown(65, 0, 0, false)
      collectgarbage()
      check.eq("stranger", stranger.GetId().c_str(), "a key press leaves it alive")
      local inside = widget("inside")
      main.AddWidget(inside)
      main.SetChildFocused(inside)
      check.is_true(inside.IsFocused())
      main.SetChildFocused(stranger)
      check.is_false(inside.IsFocused(), "a refused request leaves no widget focused")
    end },
}

for _, case in ipairs(behaviour) do cases[#cases + 1] = case end
return cases
