-- Every holder a script can give the quest model where the model keeps it
-- and later uses it as an object: each row gives an empty holder, then makes
-- the call that would use it. The holder is refused with a script error (or
-- has no way in), and the call finds the model as it was.

local empty = function() return qe.CBaseSceneObjectPtrT(nil) end

local function named(id)
  local object = qe.CImageObject()
  object.SetId(id)
  return qe.CBaseSceneObjectPtrT(object)
end

-- A box holding one item, the object "star".
local function box()
  local b = qe.CObjectsBox()
  b.InsertObject(named("star"), nil)
  return b
end

local function refused(class, holder)
  return class .. ": error - the " .. holder .. " given holds no object"
end

return {
  { "BoxItem.Item, then FindObjectInBox", function()
      local b = box()
      b.GetObject(0).Item = empty()
      b.GetObject(0).Item = nil
      check.is_true(b.FindObjectInBox("star"))
      check.eq("star", b.GetObject(0).Item.GetId().c_str())
    end,
    errors = { refused("qe.BoxItem", "qe.CBaseSceneObjectPtrT"), refused("qe.BoxItem", "qe.CBaseSceneObjectPtrT") } },

  { "BoxItem.Item read and swapped with an empty holder, then FindObjectInBox", function()
      local b = box()
      b.GetObject(0).Item.swap(empty())
      b.GetObjects().Get().Item.swap(empty())
      check.is_true(b.FindObjectInBox("star"), "what was read is a copy of the holder")
    end },

  { "CObjectsBox.InsertObject, then FindObjectInBox", function()
      local b = qe.CObjectsBox()
      b.InsertObject(empty(), nil)
      check.is_false(b.FindObjectInBox("star"))
      check.eq(0, b.EnumObjects())
    end,
    errors = { refused("qe.CObjectsBox", "qe.CBaseSceneObjectPtrT") } },

  { "CArea.InsertPoint, then the area's contour", function()
      local area = qe.CArea()
      area.InsertPoint(qe.CAreaPointPtrT(nil), nil)
      check.eq(0, area.GetPos().X)
      check.is_false(area.GetNearestPoint(zu.misc.FloatVector(0, 0)).first)
      check.eq(0, area.EnumPoints())
    end,
    errors = { refused("qe.CArea", "qe.CAreaPointPtrT") } },

  { "CSceneGroup.InsertChild, then the group's position", function()
      local group = qe.CSceneGroup()
      group.InsertChild(empty(), nil)
      check.eq(0, group.GetPos().X)
      check.eq(0, group.EnumChilds())
    end,
    errors = { refused("qe.CSceneGroup", "qe.CBaseSceneObjectPtrT") } },

  { "CScene.InsertObject and InsertArea, then the scene's lookups", function()
      local scene = qe.CScene()
      scene.InsertObject(empty(), nil)
      scene.InsertArea(empty(), nil)
      scene.UpdateTotalChildList()
      check.is_nil(scene.FindObjectById("star", true, true))
      check.eq(0, scene.EnumObjects())
      check.eq(0, scene.EnumAreas())
    end,
    errors = { refused("qe.CScene", "qe.CBaseSceneObjectPtrT"), refused("qe.CScene", "qe.CBaseSceneObjectPtrT") } },

  { "CLevel.InsertScene, then GetSceneById", function()
      local level = qe.CLevel()
      level.InsertScene(qe.CScenePtrT(nil), nil)
      check.is_nil(level.GetSceneById("room"))
      check.eq(0, level.EnumScenes())
    end,
    errors = { refused("qe.CLevel", "qe.CScenePtrT") } },

  { "CQuest.InsertLevel, then GetLevelById", function()
      local quest = qe.CQuest()
      quest.InsertLevel(qe.CLevelPtrT(nil), nil)
      check.is_nil(quest.GetLevelById("first"))
      check.eq(0, quest.EnumLevels())
    end,
    errors = { refused("qe.CQuest", "qe.CLevelPtrT") } },
}
