-- The acts of the tests in which a script ends what the engine goes on
-- with. The tree: the window `root`, the widget G in it, the widget `id` in
-- G, and C in that one; the script keeps the widget `id` in the global
-- `kept` too. What ends: the widget itself (taken out and `kept` let go, or
-- `kept` finalised by hand), its parent G, or its child C. (RemoveWidget
-- would only mark a widget for its parent's next update.) plainly(act) runs
-- the act and collects what it let go.
local function find(id) return root.GetWidget(id, true) end
return function(id)
  local ends = {
    itself = function()
      local g = find('G')
      if g then g.RemoveAllWidgets() end
      kept = nil
    end,
    itself_by_hand = function()
      local g, value = find('G'), kept
      kept = nil
      if g then g.RemoveAllWidgets() end
      if value then getmetatable(value).__gc(value) end
    end,
    parent = function() root.RemoveAllWidgets() end,
    child = function()
      local widget = find(id)
      if widget then widget.RemoveAllWidgets() end
    end,
  }
  -- A widget may end while a script runs: its later uses give nil.
  local function name(widget)
    local text = widget and widget.GetId()
    return text and text.c_str() or 'nil'
  end
  local function plainly(act) return function() ends[act]() collectgarbage() collectgarbage() end end
  return ends, find, name, plainly
end
