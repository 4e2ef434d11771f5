-- The widget kinds of zu.gui without a window: every class with its pointer
-- holder, class constants and methods, constructors in the engine's order,
-- and the traps of the script surface (the image widget's own image, a
-- list without a font, the line index for "no line", panels by number and
-- by id, labels handed to buttons).

local presence = dofile(__case_file:match("^(.*/)") .. "lib/presence.lua")

local gui = zu.gui
local function image() return zu.graphics.CImage("") end
local function label(text) return gui.CLabelWidget(nil, text or "", "label", 0, 0) end
local function scroll() return gui.CScrollWidget(image(), image(), image(), image(), true, "scroll", 0, 0) end
local function list() return gui.CListWidget(image(), scroll(), nil, "list", 0, 0) end
local function button(text) return gui.CButtonWidget(image(), label(text), "button", 0, 0) end

-- Scripts see the text of a wide string through its c_str.
local function text(wide) return wide.c_str() end

local kinds = {
  { "CImageWidget", function() return gui.CImageWidget("", "image", 0, 0) end,
    { "SetImage", "GetImage", "SetStretchType", "GetStretchType" } },
  { "CLabelWidget", function() return gui.CLabelWidget() end,
    { "ResizeToFitText", "SetText", "GetText", "SetJustifications", "SetFontScale", "SetWordBreak" } },
  { "CClipWidget", function() return gui.CClipWidget("clip", 0, 0) end, { "GetClip" } },
  { "CButtonWidget", button,
    { "SetText", "GetText", "SetLabelColor", "GetButtonState", "GetButtonStateInt", "DisableButton",
      "OnButtonPressed", "OnMouseMove" } },
  { "CCheckboxWidget", function() return gui.CCheckboxWidget(image(), image(), nil, "tick", "check", 0, 0) end,
    { "Check", "IsChecked", "SetUnspecifiedState", "OnCheckChanged" } },
  { "CComboBoxWidget", function() return gui.CComboBoxWidget("combo", 0, 0) end,
    { "ClearLines", "EnumLines", "AddLine", "GetLine", "FindLine", "SetLine", "RemoveLine", "SelectLine",
      "GetSelectedLine", "ShowList" } },
  { "CEditWidget", function()
      return gui.CEditWidget(image(), image(), "text", nil, gui.FloatInsets(1, 2, 3, 4), "edit", 0, 0)
    end,
    { "SetEditColors", "SelectText", "SetText", "GetText", "SetTextJustification", "SetMaxChars", "OnTextChanged" } },
  { "CListWidget", list,
    { "CalcHeightToFitLines", "SetListHeight", "EnumLines", "ClearLines", "AddLine", "GetLine", "FindLine",
      "SetLine", "RemoveLine", "SelectLine", "GetSelectedLine", "GetScrollWidth", "SetLineJustifications",
      "SetListColors", "OnLineSelected" } },
  { "CScrollWidget", scroll,
    { "SetValue", "GetValue", "SetMaxValue", "GetMaxValue", "SetPageSize", "GetPageSize", "OnValueChanged",
      "SetButtonValue" } },
  { "CSliderWidget", function() return gui.CSliderWidget(image(), image(), "slider", 0, 0) end,
    { "SetValue", "GetValue", "OnValueChanged" } },
  { "CTableWidget", function() return gui.CTableWidget("table", 0, 0) end,
    { "GetCell", "LoadRow", "FitCells", "GetCellsCount", "ClearTable", "SelectRow", "GetSelectedRow" } },
  { "CTabWidget", function() return gui.CTabWidget("tabs", 0, 0) end,
    { "EnumPanels", "SelectPanel", "GetSelectedPanel", "GetPanelContent" } },
  { "CRadioButtonGroupWidget", function() return gui.CRadioButtonGroupWidget("", "", nil, "radio", 0, 0) end,
    { "GetChecked", "Check", "OnChangeChecked" } },
  { "CProgressBarWidget", function() return gui.CProgressBarWidget() end, { "SetImages", "SetValue" } },
  { "CLuaWidget", function() return gui.CLuaWidget("lua", 0, 0) end,
    { "SetLua", "SetOverloadTable", "GetOverloadTable", "BaseDoUpdate", "BaseDoDraw" }, holder = false },
  { "CToolTipHelperWidget", function() return gui.CToolTipHelperWidget() end, { "StopShowToolTip" } },
}

local classes = {}
for _, kind in ipairs(kinds) do
  local name, make, methods = kind[1], kind[2], kind[3]
  classes[#classes + 1] = { "zu.gui." .. name, make, methods = methods }
  if kind.holder ~= false then
    local holderMethods = { "get", "swap" }
    -- The holder converts to its class: the class's methods are called on it.
    for _, method in ipairs(methods or {}) do holderMethods[#holderMethods + 1] = method end
    classes[#classes + 1] = { "zu.gui." .. name .. "PtrT", function() local object = make(); return object and gui[name .. "PtrT"](object) end,
                              methods = holderMethods }
  end
end

local constants = {
  ["zu.gui.CImageWidget.StretchMaximum"] = 0, ["zu.gui.CImageWidget.StretchProportional"] = 1,
  ["zu.gui.CImageWidget.StretchOnlyDecrease"] = 2, ["zu.gui.CImageWidget.StretchNo"] = 3,
  ["zu.gui.CButtonWidget.StateNormal"] = 0, ["zu.gui.CButtonWidget.StateOver"] = 1,
  ["zu.gui.CButtonWidget.StatePressed"] = 2, ["zu.gui.CButtonWidget.StateDisabled"] = 3,
  ["zu.gui.CListWidget.ListColorTextNormal"] = 0, ["zu.gui.CListWidget.ListColorTextSelected"] = 1,
  ["zu.gui.CListWidget.ListColorTextOver"] = 2, ["zu.gui.CListWidget.ListColorSelection"] = 3,
  -- Constants of the bases, read through the kinds.
  ["zu.gui.CButtonWidget.FlagHidden"] = 1, ["zu.gui.CListWidget.AnchorLeft"] = 1,
  ["zu.gui.CLuaWidget.LayerAlwaysOnTop"] = 4294967295, ["zu.gui.CImageWidget.AltPressed"] = 4,
}

local cases = presence { constants = constants, classes = classes }

local function add(case) cases[#cases + 1] = case end

add { "the Lua widget has no pointer holder", function()
    check.is_nil(gui.CLuaWidgetPtrT)
  end }

add { "every kind is a widget: the tree's methods work on it", function()
    for _, kind in ipairs(kinds) do
      local widget = kind[2]()
      local parent = gui.CWidget("parent", 0, 0)
      parent.AddWidget(widget)
      widget.SetOffset(3, 4)
      check.eq(3, widget.GetOffset().X, kind[1])
      check.is_true(widget.GetParentWidget() ~= nil, kind[1])
      widget.AddFlags(gui.CWidget.FlagHidden)
      check.eq(gui.CWidget.FlagHidden, widget.GetFlags() % 2, kind[1])
    end
  end }

add { "an edit field is built with its insets and takes text from scripts", function()
    local widget = gui.CEditWidget(image(), image(), std.wstring("start"), nil, gui.FloatInsets(1, 2, 3, 4), "edit",
                                   0, 0)
    check.eq("start", text(widget.GetText()))
    widget.SetText("changed")
    widget.SelectText(0, 3)
    widget.SetMaxChars(4)
    widget.SetTextJustification(gui.JustifyRight)
    widget.SetEditColors(2, zu.graphics.Color())
    check.eq("changed", text(widget.GetText()), "the limit does not cut the text")
  end }

add { "GetImage is the widget's own image, not a copy", function()
    local widget = gui.CImageWidget("", "image", 0, 0)
    widget.GetImage().SetColor(zu.graphics.Color(40, 10, 20, 30))
    check.eq(30, widget.GetImage().GetColor().Blue)
    check.eq(40, widget.GetImage().GetColor().Alpha)
    widget.SetImage(zu.graphics.CImage(""))
    check.eq(255, widget.GetImage().GetColor().Blue, "a new image replaces it")
  end }

add { "image widgets are built from a texture id or an image and keep their stretch type", function()
    local fromImage = gui.CImageWidget(image(), zu.StringA88("image"), 1, 0)
    check.eq(gui.CImageWidget.StretchMaximum, fromImage.GetStretchType())
    fromImage.SetStretchType(gui.CImageWidget.StretchOnlyDecrease)
    check.eq(2, fromImage.GetStretchType())
    fromImage.SetStretchType(9)
    check.eq(9, fromImage.GetStretchType(), "an unknown type fills the widget")
    fromImage.SetImage("undeclared")
    check.is_nil(fromImage.GetImage().GetTexture(), "an undeclared texture")
  end }

add { "labels keep their text as scripts set it", function()
    local widget = label("Hello")
    check.eq("Hello", text(widget.GetText()))
    widget.SetText(std.wstring("again"))
    check.eq("again", text(widget.GetText()))
    -- Script text is UTF-8, as this file is.
    widget.SetText("3 left, è")
    check.eq("3 left, è", text(widget.GetText()))
    check.eq(9, widget.GetText().length())
    widget.SetJustifications(gui.JustifyLeft, gui.JustifyTop)
    widget.SetJustifications(5, -7)
    widget.SetFontScale(2)
    widget.SetWordBreak(true)
    widget.ResizeToFitText(true)
    check.eq("", text(gui.CLabelWidget().GetText()), "the default label")
  end }

add { "a button reads and writes its label's text", function()
    local widget = button("Play")
    check.eq("Play", text(widget.GetText()))
    widget.SetText("Quit")
    check.eq("Quit", text(widget.GetText()))
    widget.SetLabelColor(gui.CButtonWidget.StateOver, zu.graphics.Color(1, 2, 3))
    widget.SetLabelColor(9, zu.graphics.Color(1, 2, 3))
    widget.SetLabelColor(-1, zu.graphics.Color(1, 2, 3))
    check.eq("Quit", text(widget.GetText()), "a number that is no state changes nothing")
  end }

add { "a label object handed to a button belongs to the engine from then on", function()
    local caption = label("Kept")
    local widget = gui.CButtonWidget(image(), caption, "button", 0, 0)
    caption = nil
    collectgarbage("collect")
    check.eq("Kept", text(widget.GetText()))
    local held = gui.CButtonWidget(image(), gui.CLabelWidgetPtrT(label("Held")), "button", 0, 0)
    collectgarbage("collect")
    check.eq("Held", text(held.GetText()), "through a pointer holder")
  end }

add { "GetButtonStateInt follows GetButtonState", function()
    local widget = button()
    local function same(expected, note)
      check.eq(expected, widget.GetButtonState(), note)
      check.eq(expected, widget.GetButtonStateInt(), note)
    end
    same(gui.CButtonWidget.StateNormal, "new")
    check.is_true(widget.OnMouseMove(zu.misc.IntVector(0, 0), 0, false))
    same(gui.CButtonWidget.StateOver, "hovered")
    widget.OnMouseMove(zu.misc.IntVector(-5, -5), 0, true)
    same(gui.CButtonWidget.StateNormal, "left")
    widget.DisableButton(true)
    same(gui.CButtonWidget.StateDisabled, "disabled")
    widget.DisableButton(false)
    same(gui.CButtonWidget.StateNormal, "enabled again")
  end }

add { "a checkbox checks, unchecks and shows the unspecified state", function()
    local widget = gui.CCheckboxWidget(image(), image(), nil, "tick", "check", 0, 0)
    check.is_false(widget.IsChecked())
    widget.Check(true, false)
    check.is_true(widget.IsChecked())
    widget.SetUnspecifiedState()
    check.is_false(widget.IsChecked())
    widget.Check(false, true)
    check.is_false(widget.IsChecked())
  end }

add { "a list built without a font is accepted and ignores new lines", function()
    local widget = list()
    widget.AddLine("one")
    check.eq(0, widget.EnumLines())
    check.eq(0, widget.CalcHeightToFitLines(3))
    check.eq(4294967295, widget.FindLine("one"), "no line")
    check.eq("", text(widget.GetLine(0)))
    widget.SelectLine(0, true)
    check.eq(-1, widget.GetSelectedLine(), "no line to select")
    widget.SetListColors(gui.CListWidget.ListColorSelection, zu.graphics.Color(1, 2, 3))
    widget.SetListColors(9, zu.graphics.Color(1, 2, 3))
    widget.SetLineJustifications(-1, 0)
    widget.SetLineJustifications(4, -4)
    widget.SetListHeight(4)
    widget.ClearLines()
  end }

add { "a list takes its scroll bar as an object or a pointer holder", function()
    local bar = scroll()
    bar.SetMaxValue(10)
    local widget = gui.CListWidget(image(), gui.CScrollWidgetPtrT(bar), nil, "list", 0, 0)
    check.eq(0, widget.GetScrollWidth(), "a scroll bar without images")
  end }

add { "nil for a pointer part leaves the part out", function()
    local bare = gui.CListWidget(image(), nil, nil, "list", 0, 0)
    check.eq(0, bare.GetScrollWidth())
    bare.SetListHeight(3)
    bare.SelectLine(0, true)
    local held = gui.CListWidget(image(), gui.CScrollWidgetPtrT(nil), nil, "list", 0, 0)
    check.eq(0, held.GetScrollWidth())
    local plain = gui.CButtonWidget(image(), nil, "button", 0, 0)
    plain.SetText("lost")
    check.eq("", text(plain.GetText()), "no label, no text")
    plain.SetLabelColor(gui.CButtonWidget.StateNormal, zu.graphics.Color())
    plain.DisableButton(true)
    check.eq(gui.CButtonWidget.StateDisabled, plain.GetButtonStateInt())
  end }

add { "a combo box built by a script has a list without a font", function()
    local widget = gui.CComboBoxWidget("combo", 0, 0)
    widget.AddLine("a")
    check.eq(0, widget.EnumLines())
    check.eq(4294967295, widget.FindLine("a"))
    check.eq(-1, widget.GetSelectedLine())
    widget.SelectLine(-1, false)
    widget.ShowList(true)
    widget.ShowList(false)
    widget.ClearLines()
  end }

add { "scroll bars and sliders keep their values", function()
    local bar = scroll()
    bar.SetMaxValue(10)
    bar.SetPageSize(2)
    bar.SetValue(4)
    check.eq(10, bar.GetMaxValue())
    check.eq(2, bar.GetPageSize())
    check.eq(4, bar.GetValue())
    bar.SetButtonValue(3)
    local slider = gui.CSliderWidget(image(), image(), "slider", 0, 0)
    slider.SetValue(0.25, false)
    check.near(0.25, slider.GetValue(), 1e-6)
  end }

add { "a tab widget without panels has no panel content, by number or by id", function()
    local widget = gui.CTabWidget("tabs", 0, 0)
    check.eq(0, widget.EnumPanels())
    check.eq(-1, widget.GetSelectedPanel())
    check.is_nil(widget.GetPanelContent(0))
    check.is_nil(widget.GetPanelContent(7))
    check.is_nil(widget.GetPanelContent(-1))
    check.is_nil(widget.GetPanelContent("missing"))
    check.is_nil(widget.GetPanelContent(zu.StringA88("missing")))
  end }

add { "a table starts empty and has no cells", function()
    local widget = gui.CTableWidget("table", 0, 0)
    local count = widget.GetCellsCount()
    check.eq(0, count.X)
    check.eq(0, count.Y)
    check.is_nil(widget.GetCell(0, 0))
    check.eq(-1, widget.GetSelectedRow())
    widget.FitCells()
    widget.ClearTable()
  end }

add { "a table loads rows of cells a script builds", function()
    local core = zu.core
    local function group(id, parent)
      local made = core.CSettingsGroup(id)
      parent.AddChild(core.SettingsGroupPtrT(made), "")
      return made
    end
    local row = core.CSettingsGroup("row")
    group("cell", row)
    group("cell", row)
    group("note", row)
    local widget = gui.CTableWidget("table", 0, 0)
    widget.LoadRow(row, core.CSettingsGroup("GUITemplates"))
    widget.LoadRow(row, core.CSettingsGroup("GUITemplates"))
    local count = widget.GetCellsCount()
    check.eq(2, count.X, "columns: the cells, not the other children")
    check.eq(2, count.Y, "rows")
    check.is_true(widget.GetCell(1, 1) ~= nil)
    check.is_nil(widget.GetCell(2, 0))
    check.is_nil(widget.GetCell(0, 2))
    widget.SelectRow(1)
    check.eq(1, widget.GetSelectedRow())
    widget.FitCells()
    widget.ClearTable()
    check.eq(0, widget.GetCellsCount().Y)
    check.is_nil(widget.GetCell(0, 0))
  end }

add { "a radio group without buttons has none checked", function()
    local widget = gui.CRadioButtonGroupWidget(std.wstring(""), std.wstring(""), nil, "radio", 0, 0)
    check.eq(-1, widget.GetChecked())
    widget.Check(3)
    check.eq(-1, widget.GetChecked())
  end }

add { "progress bars are built with or without an id", function()
    gui.CProgressBarWidget().SetValue(0.5)
    local widget = gui.CProgressBarWidget("progress", 0, 0)
    widget.SetImages(image(), image())
    widget.SetValue(1)
  end }

add { "a Lua widget names its state and its handler table", function()
    local widget = gui.CLuaWidget("lua", 0, 0)
    check.eq("", widget.GetOverloadTable())
    widget.SetLua(std.string("kinds"))
    widget.SetOverloadTable(std.string("handlers"))
    check.eq("handlers", widget.GetOverloadTable())
    widget.BaseDoUpdate()
  end }

add { "a Lua widget whose state the script let go calls nothing", function()
    local state = zu.lua.CLua("kinds_let_go", false)
    zu.lua.BindZU(state)
    state.Run(std.string("handlers = { OnMouseDown = function() return true end }"))
    local widget = gui.CLuaWidget("lua", 0, 0)
    widget.SetLua(std.string("kinds_let_go"))
    widget.SetOverloadTable(std.string("handlers"))
    local at = zu.misc.IntVector(1, 1)
    check.is_true(widget.OnMouseDown(at, gui.CBaseWidget.LeftButton, 0, false))
    state = nil
    collectgarbage("collect")
    check.is_false(widget.OnMouseDown(at, gui.CBaseWidget.LeftButton, 0, false))
    widget.Update()
  end }

add { "a pointer holder gives its widget and swaps", function()
    local first = gui.CSliderWidgetPtrT(gui.CSliderWidget(image(), image(), "first", 0, 0))
    local second = gui.CSliderWidgetPtrT(gui.CSliderWidget(image(), image(), "second", 0, 0))
    first.SetValue(0.75, false)
    first.swap(second)
    check.near(0, first.GetValue(), 1e-6)
    check.near(0.75, second.get().GetValue(), 1e-6)
  end }

return cases
