-- The trees of the framework that scripts build (settings groups, widgets,
-- the window chain, shown by AddChildWindow or DoModal) never hold
-- themselves: see lib/tree_loops.lua.

local core = zu.core
local gui = zu.gui

local function childWindows(window)
  return window.GetChildWindow().get() and 1 or 0
end

return dofile(__case_file:match("^(.*/)") .. "lib/tree_loops.lua") {
  { name = "settings group",
    make = function(id) return core.SettingsGroupPtrT(core.CSettingsGroup(id)) end,
    add = function(parent, child) parent.get().AddChild(child, "") end,
    count = function(group) return group.get().EnumChildren("") end,
    walk = function(group) check.is_nil(group.get().GetChildRef("none", true)) end,
    call = "zu.core.CSettingsGroup.AddChild" },
  { name = "widget",
    make = function(id) return gui.CWidget(id, 0, 0) end,
    add = function(parent, child) parent.AddWidget(child) end,
    count = function(widget)
      local count = 0
      local it = widget.GetWidgets()
      while not it.IsEnd() do
        count = count + 1
        it.Next()
      end
      return count
    end,
    walk = function(widget) check.is_nil(widget.GetWidget("none", true).get()) end,
    call = "zu.gui.CBaseWidget.AddWidget" },
  { name = "window chain",
    make = gui.CBaseWindow,
    add = function(parent, child) parent.AddChildWindow(child) end,
    count = childWindows,
    call = "zu.gui.CBaseWindow.AddChildWindow" },
  { name = "window shown modally",
    make = gui.CBaseWindow,
    add = function(parent, child) parent.AddChildWindow(child) end,
    offer = function(parent, child) check.eq(0, parent.DoModal(child)) end,
    count = childWindows,
    call = "zu.gui.CBaseWindow.DoModal" },
}
