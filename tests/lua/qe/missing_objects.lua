-- Every bound call that takes an engine object by pointer, called with nil
-- there (in a state bound by BindZU and then qe.LuaBind). A call that needs
-- the object refuses nil with a script error; a call for which nil means
-- "none" takes it. Neither reaches the engine as a crash.

local g = zu.graphics
local gui = zu.gui
local anim = zu.misc.anim
local refused = { "Can't match" }

local function image() return qe.CImageObject() end
local function object() return qe.CBaseSceneObjectPtrT(image()) end

-- name, the call; `errors` when nil is refused.
local rows = {
  -- Drawing needs a renderer.
  { "CBaseSceneObject.Draw", function() image().Draw(nil) end, errors = refused },
  { "CBaseSceneObject.DrawGame", function() image().DrawGame(nil) end, errors = refused },
  { "CBaseSceneObject.DoDrawForEditor", function() image().DoDrawForEditor(nil) end, errors = refused },
  { "CArea.DoDrawForEditor", function() qe.CArea().DoDrawForEditor(nil) end, errors = refused },
  { "CArea.DrawGame", function() qe.CArea().DrawGame(nil) end, errors = refused },
  { "CSceneGroup.DrawGame", function() qe.CSceneGroup().DrawGame(nil) end, errors = refused },
  { "CScene.Draw", function() qe.CScene().Draw(nil) end, errors = refused },
  { "CScene.DrawGame", function() qe.CScene().DrawGame(nil) end, errors = refused },
  { "CScene.DrawInEditor", function() qe.CScene().DrawInEditor(nil) end, errors = refused },
  { "CCursor.Draw", function() qe.CCursor().Draw(nil) end, errors = refused },
  { "CShaderDraw.StartSurface", function() qe.CShaderDraw().StartSurface(nil) end, errors = refused },
  { "CShaderDraw.FlushSurface", function() qe.CShaderDraw().FlushSurface(nil) end, errors = refused },
  { "CShaderDraw.SetTargetShaderSurface", function() qe.CShaderDraw().SetTargetShaderSurface(nil, false) end,
    errors = refused },
  { "CImage.Draw", function()
      local i = g.CImage("")
      i.Draw(nil)
      i.Draw(nil, zu.misc.FloatRect(0, 0, 1, 1))
      i.Draw(nil, 1, 2)
      i.DrawTransformed(nil, zu.misc.FloatMatrix())
      i.DrawTransformed(nil, zu.misc.FloatRect(0, 0, 1, 1), zu.misc.FloatMatrix())
    end,
    errors = { "Can't match", "Can't match", "Can't match", "Can't match", "Can't match" } },
  { "CBaseWidget.Draw", function() gui.CWidget("w", 0, 0).Draw(nil) end, errors = refused },
  { "CParticleSystem.Render", function() g.CParticleSystem(nil).Render(nil) end, errors = refused },
  { "CVideoPlayer.Draw", function() g.CVideoPlayer(nil).Draw(nil, 0, 0) end, errors = refused },
  { "COpaqueVideo.Draw", function() g.COpaqueVideo().Draw(nil, 0, 0, 1, 1) end, errors = refused },
  { "CClip.Draw", function() anim.CClip().Draw(nil) end, errors = refused },

  -- nil means "none" here.
  { "insertion after nil goes to the front", function()
      local scene = qe.CScene()
      scene.InsertObject(object(), nil)
      scene.InsertArea(qe.CBaseSceneObjectPtrT(qe.CArea()), nil)
      local group = qe.CSceneGroup()
      group.InsertChild(object(), nil)
      qe.CQuest().InsertLevel(qe.CLevelPtrT(qe.CLevel()), nil)
      qe.CLevel().InsertScene(qe.CScenePtrT(qe.CScene()), nil)
      qe.CArea().InsertPoint(qe.CAreaPointPtrT(qe.CAreaPoint(zu.misc.FloatVector(1, 2))), nil)
      qe.CObjectsBox().InsertObject(object(), nil)
      check.is_false(scene.GetObjects().IsEnd())
    end },
  { "clearing links and focus with nil", function()
      local parent = gui.CWidget("p", 0, 0)
      parent.SetChildFocused(nil)
      check.is_false(parent.RemoveWidget(nil))
      parent.OnChildAction("pressed", nil)
      local o = image()
      o.SetParentGroup(nil)
      qe.CScene().SetParentLevel(nil)
      qe.CSceneWidget().SetScene(nil)
      qe.CObjectsBoxWidget().SetObjectsBox(nil)
      qe.CCursor().SetCursorObject(nil)
      qe.CArea().RemovePoint(nil)
      local level = qe.CLevel()
      level.UpdateHint(nil)
      level.UpdateFocusedObject(nil)
    end },
  { "lookups and loads of nothing", function()
      check.eq(0, qe.TreeNodeToInt(nil))
      check.is_nil(qe.FindObjectInventCondition(nil))
      check.is_nil(qe.Clip_GetObjectById(nil, "x"))
      check.eq(0, qe.GetClipTime(nil))
      check.is_false(image().Load(nil, false))
      qe.CLevel().Load(nil, false)
      qe.CImageObject().SetTexture(nil)
      g.CImage("").SetTexture(nil, true)
      check.is_false(qe.OnClose(nil))
    end },
  { "timers: nil is the root group", function()
      g.CParticleSystem(nil).SetTimer(nil)
      qe.CAlphaEffect(object(), true, false, 0, nil)
      gui.CColorChangeEffect(g.Color(1, 2, 3, 4), 0, 0, nil)
      qe.CSceneGroup().SetCurrent(zu.StringA88("none"), false, 0, nil)
    end },
}

return rows
