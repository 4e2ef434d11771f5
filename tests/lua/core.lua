-- zu.core in a state bound without an application: the platform constants,
-- the settings tree scripts build and walk, and the timer wrappers. (Nothing
-- here opens a file: the program's first test needs the game pack unused.)

local core = zu.core
local G = core.CSettingsGroup

-- A group "root" with the attributes b="2" and a="1" and the children
-- "item" (kind="x"), "item" (kind="y", filed as "named") and "other".
local function tree()
  local root = G("root")
  root.AddValue("b", "2")
  root.AddValue(zu.StringA88("a"), std.string("1"))
  for _, child in ipairs { { "item", "x", "" }, { "item", "y", "named" }, { "other", "z", "" } } do
    local group = G(child[1])
    group.AddValue("kind", child[2])
    root.AddChild(core.SettingsGroupPtrT(group), child[3])
  end
  return root
end

return {
  { "platform and debug constants", function()
      check.eq(0, core.ZU_Unknown)
      check.eq(1, core.ZU_Windows)
      check.eq(2, core.ZU_MacOSX)
      check.eq(3, core.ZU_iPhone)
      check.eq(core.ZU_MacOSX, core.g_ZUPlatform)
      check.eq(0, core.CApplication.DebugNone)
      check.eq(1, core.CApplication.DebugCheats)
      check.eq(2, core.CApplication.DebugLight)
      check.eq(3, core.CApplication.DebugHeavy)
    end },

  { "g_Application is nil in a state bound without an application", function()
      check.is_nil(core.g_Application)
    end },

  { "values and attributes", function()
      local root = tree()
      check.eq("root", root.GetId().c_str())
      check.eq("1", root.GetValue("a").c_str())
      check.eq("", root.GetValue("missing").c_str())
      check.is_true(root.IsValue("b"))
      check.is_false(root.IsValue("c"))
      check.eq(2, root.EnumAttributes())
      check.eq("a", root.GetAttribute(0).c_str(), "attributes sorted by name")
      check.eq("", root.GetAttribute(2).c_str())
    end },

  { "walking the children", function()
      local root = tree()
      check.eq(2, root.EnumChildren("item"))
      check.eq(3, root.EnumChildren(""))
      check.eq("x", root.GetFirstChild().GetValue("kind").c_str())
      check.eq("y", root.GetFirstChild().GetNextSibling().GetValue("kind").c_str())
      check.eq("y", root.GetChildByAttribute("item", "kind", "y", false).GetValue("kind").c_str())
      check.eq("y", root.GetNamedChild("named", false).GetValue("kind").c_str())
      check.eq("z", root.GetChildRef("other", false).GetValue("kind").c_str())
      check.is_nil(root.GetChildRef("none", false))
      check.is_nil(root.GetChildByAttributeRef("item", "kind", "w", true))
      check.is_nil(root.GetNamedChildRef("none", true))
      check.is_nil(root.GetChild("other", false).GetNextSiblingRef())
      check.eq("", root.GetChild("none", true).GetId().c_str(), "the shared empty group")
      check.is_nil(G("leaf").GetFirstChildRef())
    end },

  { "groups a lookup returns are read-only", function()
      local root = tree()
      local item = root.GetChild("item", false)
      item.AddValue("new", "1")
      root.GetChildRef("item", false).AddChild(core.SettingsGroupPtrT(G("x")), "")
      root.GetChild("none", false).AddValue("new", "1")
      check.is_false(item.IsValue("new"))
    end,
    errors = { "Can't match method to call 'zu.core.CSettingsGroup.AddValue const'", "Can't match method to call",
               "Can't match method to call" } },

  { "removing and copying", function()
      local root = tree()
      root.RemoveChild(root.GetChild("other", false))
      check.eq(2, root.EnumChildren(""))
      root.RemoveChild(G("stranger"))
      check.eq(2, root.EnumChildren(""))
      local copy = G("copy")
      root.CopyTo(copy)
      check.eq("root", copy.GetId().c_str())
      check.eq("y", copy.GetNamedChild("named", false).GetValue("kind").c_str())
    end },

  { "a group kept past its removal from the tree is gone", function()
      local root = tree()
      local other = root.GetChild("other", false)
      local id = other.GetId()
      root.RemoveChild(other)
      collectgarbage() -- the pointer the tree was handed the group through
      check.is_nil(other.GetId())
      check.eq("other", id.c_str(), "a value taken before is the script's own")
    end,
    errors = { "zu.core.CSettingsGroup is null or was destroyed" } },

  { "a group handed to the shared pointer stays in the tree", function()
      local root = G("root")
      local child = G("child")
      local pointer = core.SettingsGroupPtrT(child)
      root.AddChild(pointer, "")
      child, pointer = nil, nil
      collectgarbage()
      collectgarbage()
      check.eq("child", root.GetFirstChild().GetId().c_str())
    end },

  { "a shared pointer takes over a group the script made only once", function()
      local root = tree()
      local group = G("once")
      root.AddChild(core.SettingsGroupPtrT(group), "")
      check.is_nil(core.SettingsGroupPtrT(group), "handed over before")
      root.AddChild(group, "")
      collectgarbage()
      collectgarbage()
      check.eq(4, root.EnumChildren(""), "the group is in the tree once")
    end,
    errors = { "not the script's to hand over", "not the script's to hand over" } },

  { "the shared pointer offers only get", function()
      local pointer = core.SettingsGroupPtrT(G("held"))
      check.eq("held", pointer.get().GetId().c_str())
      check.is_nil(pointer.GetId)
      check.is_nil(core.SettingsGroupPtrT(nil).get())
    end,
    errors = { "MetaOperatorIndex: error - unknown symbol GetId" } },

  { "a settings root is a group", function()
      local settings = core.CSettings()
      settings.AddValue("a", "1")
      check.eq("1", settings.GetValue("a").c_str())
      check.eq("", settings.GetId().c_str())
    end },

  { "settings file names with a NUL are refused", function()
      local settings = core.CSettings()
      check.is_nil(settings.LoadXml("a.xml\0b"))
      check.is_nil(settings.LoadXmlDirect("a.xml\0b"))
      local wide = std.wstring("a.xml")
      wide.push_back("\0")
      check.is_nil(settings.LoadXmlDirect(wide))
      check.is_nil(settings.LoadXml(nil))
    end,
    errors = { "CSettings.LoadXml: error - the path holds a NUL", "CSettings.LoadXmlDirect: error - the path holds a NUL",
               "CSettings.LoadXmlDirect: error - the path holds a NUL", "LoadXml" } },

  { "an empty timer wrapper holds nothing", function()
      check.is_nil(core.CTimerWrapper(nil).Get())
      check.is_nil(core.CTimerWrapper(core.CTimerWrapper(nil)).Get())
      check.is_nil(core.CGroupTimerWrapper(nil).Get())
      collectgarbage()
    end },
}
