-- The quest model's tree that scripts build (scene groups and their states)
-- never holds itself: see lib/tree_loops.lua.

return dofile(__case_file:match("^(.*/)") .. "../lib/tree_loops.lua") {
  { name = "scene group",
    make = function(id)
      local group = qe.CSceneGroup()
      group.SetId(id)
      return group
    end,
    add = function(parent, child) parent.InsertChild(qe.CBaseSceneObjectPtrT(child), nil) end,
    count = function(group) return group.EnumChilds() end,
    walk = function(group) group.GetPos() end,
    call = "qe.CSceneGroup.InsertChild" },
}
