-- The quest engine's script API in a state bound by BindZU and then
-- qe.LuaBind: every name of the qe table, by kind, and per class its
-- methods and members on an object of the class.

local presence = dofile(__case_file:match("^(.*/)") .. "../lib/presence.lua")

local namespaces = { "qe", "qe.misc", "qe.g_QuestData", "qe.g_LuaThreadManager", "qe.g_EffectsList", "qe.g_Cursor" }

local functions = {
  "qe.misc.InitLeaveAreaEffectS15", "qe.misc.InitObjectEffectS14", "qe.misc.ReplaceImageInClip",
  "qe.misc.ReplaceTextInClip", "qe.misc.FindChildClipById",
  "qe.StringFormat", "qe.ChangeCursorPos", "qe.PrepareProfileName", "qe.ReplaceDollarByS", "qe.StartLevel",
  "qe.TreeNodeToInt", "qe.IntToIntTreeNode", "qe.OnClose", "qe.FindObjectInventCondition", "qe.GetClipTime",
  "qe.Clip_GetObjectById",
  "qe.g_QuestData.Instance", "qe.g_LuaThreadManager.Instance", "qe.g_EffectsList.Instance", "qe.g_Cursor.Instance",
}

local constants = {
  ["qe.CBaseSceneObject.FlagSelected"] = 1, ["qe.CBaseSceneObject.FlagNoDrag"] = 2,
  ["qe.CBaseSceneObject.FlagInvisible"] = 4, ["qe.CBaseSceneObject.FlagExpanded"] = 8,
  ["qe.CBaseSceneObject.ScriptMouseClick"] = 0, ["qe.CBaseSceneObject.ScriptMouseEnter"] = 1,
  ["qe.CBaseSceneObject.ScriptMouseLeave"] = 2, ["qe.CBaseSceneObject.ScriptInventoryClick"] = 3,
  ["qe.CBaseSceneObject.ScriptCount"] = 4,
  ["qe.CBaseSceneObject.ObjectFlagDisable"] = 1, ["qe.CBaseSceneObject.ObjectFlagHidden"] = 2,
  ["qe.CBaseSceneObject.ObjectFlagRemoved"] = 4, ["qe.CBaseSceneObject.ObjectFlagDoNotNeed"] = 8,
  ["qe.CBaseSceneObject.ObjectCanAlwaysTake"] = 16, ["qe.CBaseSceneObject.ObjectFlagSavePos"] = 32,
  ["qe.CBaseSceneObject.ObjectType"] = 1, ["qe.CBaseSceneObject.GroupType"] = 2,
  ["qe.CLevel.ScriptLevel"] = 0, ["qe.CLevel.ScriptStart"] = 1, ["qe.CLevel.ScriptCount"] = 2,
  ["qe.CScene.FlagMainScene"] = 1, ["qe.CScene.FlagSceneInNewWindow"] = 2,
}

local function image() return qe.CImageObject() end
local pointerMethods = { "get", "swap" }
local iteratorMethods = { "Get", "Next", "IsEnd" }

local baseSceneObjectMethods = {
  "SetUserData", "GetUserData", "GetSize", "GetPos", "GetAngle", "SetSize", "SetPos", "SetAngle", "GetColor",
  "SetColor", "GetSourceId", "GetId", "GetFullId", "SetId", "GetHint", "SetHint", "Update", "Draw", "DrawGame",
  "GetPoly", "IsContains", "GetType", "GetParentScene", "GetParentGroup", "SetParentGroup",
  "IsParentGroupVisible", "RaiseFlag", "ReadFlag", "ClearFlag", "GetFlags", "SetFlags", "GetLuaScript",
  "SetLuaScript", "HasScript", "DoDrawForEditor", "RaiseObjectFlag", "ClearObjectFlag", "ReadObjectFlag",
  "GetObjectFlags", "SetObjectFlags", "Clone", "Save", "Load", "GetTransparency", "SetTransparency",
}

-- path, an object of the class (nil: the class table only), names.
local classes = {
  { "qe.CQuestData", engine = true, function() return qe.g_QuestData.Instance() end,
    methods = { "Load", "CreateLevel" } },
  { "qe.CLuaThreadManager", engine = true, function() return qe.g_LuaThreadManager.Instance() end,
    methods = { "Clear", "SetLua", "SetTimer", "Error", "GetElapsedTime" } },
  { "qe.CSceneWidget", function() return qe.CSceneWidget() end,
    methods = { "SetScene", "GetScene", "CloseChildScenes", "CloseChildSceneById", "GetSceneId",
                "RunMouseCickScript", "RunIventoryClickScript", "OnMouseDown", "OnMouseUp", "SetInitPos",
                "GetInitPos", "SetCloseButtonText", "UpdateCloseButtonPos", "DisableCloseButton", "IsDead",
                "SetTransformationMatrix", "GetTransformationMatrix", "GetCloseButton", "UpdateFocusedObject" } },
  { "qe.CSceneWidgetPtrT", function() return qe.CSceneWidgetPtrT(qe.CSceneWidget()) end,
    methods = { "get", "swap", "SetScene", "IsDead" } },
  { "qe.CObjectsBoxWidget", function() return qe.CObjectsBoxWidget() end,
    methods = { "SetObjectsBox", "GetSelectedObject", "GetOverObject" } },
  { "qe.CObjectsBoxWidgetPtrT", function() return qe.CObjectsBoxWidgetPtrT(qe.CObjectsBoxWidget()) end,
    methods = pointerMethods },
  { "qe.CTreeNode" },
  { "qe.CBaseSceneObject", engine = true, image, methods = baseSceneObjectMethods },
  { "qe.CBaseSceneObjectPtrT", function() return qe.CBaseSceneObjectPtrT(image()) end,
    methods = { "get", "swap", "GetId", "SetLuaScript" } },
  { "qe.CSceneGroup", function() return qe.CSceneGroup() end,
    methods = { "RemoveChild", "InsertChild", "EnumChilds", "GetChilds", "RaiseFlag", "ClearFlag", "ReadFlag",
                "GetFlags", "SetFlags", "IsCurrent", "SetCurrent", "SetCurrentByNumber", "GetFirstVisibleState",
                "FindState", "GetStateById" } },
  { "qe.CSceneGroup.GroupChildIteratorT", engine = true, function() return qe.CSceneGroup().GetChilds() end,
    methods = iteratorMethods },
  { "qe.CSceneGroup.ConstGroupChildIteratorT" },
  { "qe.CSceneGroupPtrT", function() return qe.CSceneGroupPtrT(qe.CSceneGroup()) end, methods = pointerMethods },
  { "qe.CSceneObject", engine = true, image,
    methods = { "GetSourceId", "GetPos", "GetAngle", "SetAngle", "SetPos", "SetSize", "GetSize", "GetColor",
                "SetColor", "GetSound", "SetSound" } },
  { "qe.CSceneObjectPtrT", function() return qe.CSceneObjectPtrT(image()) end, methods = pointerMethods },
  { "qe.CObject", engine = true, image, methods = { "GetSourceSize", "SetPos", "GetSize", "SetSize" } },
  { "qe.CAreaPoint", function() return qe.CAreaPoint(zu.misc.FloatVector(1, 2)) end,
    methods = { "GetPos", "SetPos" } },
  { "qe.CAreaPointPtrT", function() return qe.CAreaPointPtrT(qe.CAreaPoint(zu.misc.FloatVector(1, 2))) end,
    methods = pointerMethods },
  { "qe.CImageObject", image, methods = { "SetTextureId", "SetTexture", "PlayFromStart", "GetTotalTime" } },
  { "qe.CClipObject", function() return qe.CClipObject() end,
    methods = { "GetClip", "SetClipId", "GetClipTime", "Play", "Stop", "Pause", "DisableSounds", "UseAlpha",
                "IsUsingAlpha" } },
  { "qe.CArea", function() return qe.CArea() end,
    methods = { "PointIsNearToContour", "GetNearestPoint", "GetNearestPointOnBorder", "GetNearestIntersect",
                "UpdatePosition", "InsertPoint", "RemovePoint", "EnumPoints", "GetPoints" } },
  { "qe.CArea.PointIteratorT", engine = true, function() return qe.CArea().GetPoints() end, methods = iteratorMethods },
  { "qe.CArea.ConstPointIteratorT" },
  { "qe.CQuest", function() return qe.CQuest() end,
    methods = { "Load", "Save", "EnumLevels", "InsertLevel", "RemoveLevel", "GetLevelById", "GetLevels" } },
  { "qe.CQuest.LevelIteratorT", engine = true, function() return qe.CQuest().GetLevels() end,
    methods = iteratorMethods },
  { "qe.CQuest.ConstLevelIteratorT" },
  { "qe.CLevel", function() return qe.CLevel() end,
    methods = { "GetSceneById", "Clone", "UpdateLinks", "EnumScenes", "GetId", "SetId", "InsertScene",
                "RemoveScene", "GetScenes", "RemoveObject", "GetLuaScript", "SetLuaScript", "RunStartLevelScript",
                "RunLevelScript", "SetShowChildSceneAreas", "GetShowChildSceneAreas", "UpdateHint",
                "UpdateFocusedObject", "GetFocusedObject", "FindObjectById", "Load", "Save", "ClearObjectsList" } },
  { "qe.CLevelPtrT", function() return qe.CLevelPtrT(qe.CLevel()) end, methods = pointerMethods },
  { "qe.CLevel.SceneIteratorT", engine = true, function() return qe.CLevel().GetScenes() end,
    methods = iteratorMethods },
  { "qe.CLevel.ConstSceneIteratorT" },
  { "qe.CScene", function() return qe.CScene() end,
    methods = { "RunSceneScript", "Clone", "Draw", "DrawInEditor", "DrawGame", "Update", "GetOffset", "GetId",
                "UpdateTotalChildList", "InsertObject", "EnumObjects", "GetObjects", "RemoveObject",
                "FindObjectById", "EnumChilds", "GetChilds", "EnumAreas", "GetAreas", "InsertArea", "RemoveArea",
                "SetId", "SetSize", "GetSize", "SetOffset", "RaiseFlag", "ClearFlag", "ReadFlag", "GetFlags",
                "SetFlags", "GetScript", "SetScript", "GetGroupId", "SetGroupId", "GetParentLevel",
                "SetParentLevel", "IsContentObject", "IsContentArea" } },
  { "qe.BoolAreaPointPair", function() return qe.BoolAreaPointPair() end, members = { "first" } },
  { "qe.BoolStringPair", function() return qe.BoolStringPair() end, members = { "first", "second" } },
  { "qe.CScene.ObjectIteratorT", engine = true, function() return qe.CScene().GetObjects() end,
    methods = iteratorMethods },
  { "qe.CScene.ConstObjectIteratorT" },
  { "qe.CScenePtrT", function() return qe.CScenePtrT(qe.CScene()) end, methods = pointerMethods },
  { "qe.CObjectsBox", function() return qe.CObjectsBox() end,
    methods = { "RemoveObject", "InsertObject", "EnumObjects", "Clear", "FindObjectInBox", "SetItemNextState",
                "SetItemStateById", "GetObject", "GetObjects" } },
  { "qe.CObjectsBox.ObjectsListIteratorT", engine = true, function() return qe.CObjectsBox().GetObjects() end,
    methods = iteratorMethods },
  { "qe.CObjectsBox.ConstObjectsListIteratorT" },
  { "qe.CObjectsBoxPtrT", function() return qe.CObjectsBoxPtrT(qe.CObjectsBox()) end, methods = pointerMethods },
  { "qe.BoxItem", function() return qe.BoxItem(qe.CBaseSceneObjectPtrT(image()), qe.CSceneObjectPtrT(image())) end,
    members = { "Item", "InventState" } },
  { "qe.CEffectsList", function() return qe.CEffectsList() end, methods = { "Update", "AddEffect", "Clear" } },
  { "qe.CBaseEffect", function() return qe.CBaseEffect() end },
  { "qe.CBaseEffectPtrT", function() return qe.CBaseEffectPtrT(qe.CBaseEffect()) end, methods = pointerMethods },
  { "qe.CAlphaEffect", function() return qe.CAlphaEffect(qe.CBaseSceneObjectPtrT(image()), true, false, 0, nil) end },
  { "qe.CAlphaEffectPtrT", function()
      return qe.CAlphaEffectPtrT(qe.CAlphaEffect(qe.CBaseSceneObjectPtrT(image()), true, false, 0, nil))
    end, methods = pointerMethods },
  { "qe.CCursor", function() return qe.CCursor() end,
    methods = { "Draw", "ClearCursor", "SetCursorObject", "GetCursorObject", "SetWorkAreaSize",
                "SetWorkAreaOffset", "SetIsDrag", "GetIsDrag", "SetShowHints", "GetShowHints", "SetHintOffset",
                "GetHintOffset", "SetHintText", "GetHintText", "SetCursorObjectScale", "SetObjectOffset",
                "SetPreObjectOffset", "SetPreObject", "SetObjectWidth", "SetHintFont", "SetDisableHints",
                "GetDisableHints", "ShowCursorObjectHint" } },
  { "qe.CCursorPtrT", function() return qe.CCursorPtrT(qe.CCursor()) end, methods = pointerMethods },
  { "qe.CAlphaImageWidget", function() return qe.CAlphaImageWidget("", "", 0, 0) end },
  { "qe.CAlphaImageWidgetPtrT", function() return qe.CAlphaImageWidgetPtrT(qe.CAlphaImageWidget("", "", 0, 0)) end,
    methods = pointerMethods },
  { "qe.CShaderDraw", function() return qe.CShaderDraw() end,
    methods = { "Init", "LoadShader", "SetShaderValue", "StartSurface", "FlushSurface", "SetTargetShaderSurface",
                "IsShadersEnabled" } },
}

local cases = presence { namespaces = namespaces, functions = functions, constants = constants, classes = classes }
cases[#cases + 1] = { "the singletons are the same object each time and are not the script's", function()
    check.is_true(qe.g_Cursor.Instance().GetIsDrag() == qe.g_Cursor.Instance().GetIsDrag())
    qe.g_Cursor.Instance().SetIsDrag(true)
    local separate = qe.CCursor()
    check.is_false(separate.GetIsDrag())
    check.is_true(qe.g_Cursor.Instance().GetIsDrag())
    qe.g_Cursor.Instance().SetIsDrag(false)
    collectgarbage()
    check.is_false(qe.g_Cursor.Instance().GetIsDrag())
  end }

-- Numbers become enumerations only when they are one of its values; the flag
-- enumerations take any combination of their flags.
local B = qe.CBaseSceneObject
local outsideEnumerations = {
  { "Flags", function(o) o.RaiseFlag(-1) end },
  { "Flags past the last flag", function(o) o.ClearFlag(16) end },
  { "SceneObjectFlags", function(o) o.RaiseObjectFlag(-1) end },
  { "SceneObjectFlags past the last flag", function(o) check.is_nil(o.ReadObjectFlag(64)) end },
  { "Scripts", function(o) o.SetLuaScript("x", -1) end },
  { "Scripts past the last slot", function(o) check.is_nil(o.GetLuaScript(5)) end },
}
for _, row in ipairs(outsideEnumerations) do
  cases[#cases + 1] = { "a number outside " .. row[1] .. " is a script error", function() row[2](image()) end,
    errors = { "Can't match" } }
end
cases[#cases + 1] = { "flag enumerations take combinations of their flags, others their values", function()
    local o = image()
    o.RaiseFlag(B.FlagNoDrag + B.FlagExpanded)
    check.is_true(o.ReadFlag(B.FlagExpanded))
    check.eq(10, o.GetFlags())
    o.RaiseObjectFlag(B.ObjectFlagHidden + B.ObjectFlagSavePos)
    check.is_true(o.ReadObjectFlag(B.ObjectFlagSavePos))
    o.SetLuaScript("click()", B.ScriptMouseLeave)
    check.eq("click()", o.GetLuaScript(2).c_str())
  end }

-- Every iterator of the quest model over a container of two elements, and a
-- way to take an element out: an iterator whose container was emptied under
-- it reports a script error instead of reading a freed entry.
local function object() return qe.CBaseSceneObjectPtrT(image()) end
local function point() return qe.CAreaPointPtrT(qe.CAreaPoint(zu.misc.FloatVector(1, 2))) end
-- The iterator, and a function that takes both elements out.
local function filled(insert, remove, make, iterate)
  local first, second = make(), make()
  insert(first, nil)
  insert(second, nil)
  return iterate(), function()
    remove(first)
    remove(second)
  end
end
local iterated = {
  { "a scene's objects", function()
      local scene = qe.CScene()
      return filled(scene.InsertObject, scene.RemoveObject, object, scene.GetObjects)
    end },
  { "a scene's areas", function()
      local scene = qe.CScene()
      return filled(scene.InsertArea, scene.RemoveArea, function() return qe.CBaseSceneObjectPtrT(qe.CArea()) end,
                    scene.GetAreas)
    end },
  { "a quest's levels", function()
      local quest = qe.CQuest()
      return filled(quest.InsertLevel, quest.RemoveLevel, function() return qe.CLevelPtrT(qe.CLevel()) end,
                    quest.GetLevels)
    end },
  { "a level's scenes", function()
      local level = qe.CLevel()
      return filled(level.InsertScene, level.RemoveScene, function() return qe.CScenePtrT(qe.CScene()) end,
                    level.GetScenes)
    end },
  { "a group's states", function()
      local group = qe.CSceneGroup()
      return filled(group.InsertChild, group.RemoveChild, object, group.GetChilds)
    end },
  { "an area's points", function()
      local area = qe.CArea()
      return filled(area.InsertPoint, area.RemovePoint, point, area.GetPoints)
    end },
  { "an inventory box's items", function()
      local box = qe.CObjectsBox()
      return filled(box.InsertObject, function() box.Clear() end, object, box.GetObjects)
    end },
}
for _, row in ipairs(iterated) do
  cases[#cases + 1] = { row[1] .. ": an iterator over an emptied container reports an error", function()
      local it, empty = row[2]()
      check.is_false(it.Get() == nil)
      empty()
      collectgarbage()
      check.is_nil(it.Get())
      it.Next()
    end,
    errors = { "CGenericIterator::Get: error", "CGenericIterator::Next: error" } }
end

return cases
