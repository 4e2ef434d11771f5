-- Widget kinds that need a font from the application: the lines of a list,
-- their lookup and selection, and the line index scripts get for "no line".

local gui = zu.gui
local function font() return zu.core.g_Application.GetFontManager().GetItem("block") end
local function image() return zu.graphics.CImage("") end
local function list()
  local bar = gui.CScrollWidget(image(), image(), image(), image(), true, "scroll", 0, 0)
  return gui.CListWidget(image(), bar, font(), "list", 0, 0)
end
local function text(wide) return wide.c_str() end

return {
  { "a list with a font adds, finds, changes and removes lines", function()
      local widget = list()
      widget.AddLine("ONE")
      widget.AddLine(std.wstring("TWO"))
      widget.AddLine("THREE")
      check.eq(3, widget.EnumLines())
      check.eq("TWO", text(widget.GetLine(1)))
      check.eq(1, widget.FindLine("TWO"))
      check.eq(4294967295, widget.FindLine("FOUR"), "no line")
      check.eq("", text(widget.GetLine(7)), "beyond the lines")
      widget.SetLine(0, "FIRST")
      check.eq(0, widget.FindLine("FIRST"))
      widget.SelectLine(2, false)
      check.eq(2, widget.GetSelectedLine())
      widget.RemoveLine(0)
      check.eq(2, widget.EnumLines())
      check.eq(1, widget.GetSelectedLine(), "the selection follows its line")
      check.is_true(widget.CalcHeightToFitLines(3) > widget.CalcHeightToFitLines(1))
      widget.ClearLines()
      check.eq(0, widget.EnumLines())
    end },

  { "labels and checkboxes take the font", function()
      local label = gui.CLabelWidget(font(), "AB", "label", 0, 0)
      label.ResizeToFitText(true)
      check.eq("AB", text(label.GetText()))
      local box = gui.CCheckboxWidget(image(), image(), font(), "TICK", "check", 0, 0)
      box.Check(true, false)
      check.is_true(box.IsChecked())
    end },
}
