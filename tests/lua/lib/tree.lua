-- A settings tree a script builds for itself, every group of it writable
-- (lookups hand out read-only groups). build(shape, groups) makes the group
-- of shape = { tag, { attribute = value, ... }, child shape, ... }, adds each
-- child under its shape's `key` (none when absent) and files each group
-- whose shape has a `name` in groups under that name. A group handed to the
-- tree also stays while the pointer it went through lives, until the
-- collector lets that go.
return function(shape, groups)
  local core = zu.core
  local function build(node)
    local group = core.CSettingsGroup(node[1])
    for key, value in pairs(node[2]) do group.AddValue(key, value) end
    for i = 3, #node do group.AddChild(core.SettingsGroupPtrT(build(node[i])), node[i].key or "") end
    if node.name then groups[node.name] = group end
    return group
  end
  return build(shape)
end
