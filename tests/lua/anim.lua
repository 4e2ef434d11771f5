-- zu.misc.anim without declarations: clips that find nothing to load, image
-- and clip view objects scripts make themselves, and the constants.

local anim = zu.misc.anim
local O = anim.CClipObject

return {
  { "constants", function()
      check.eq(1, anim.CClip.FlipHorizontal)
      check.eq(2, anim.CClip.FlipVertical)
      check.eq(0, O.AnimationStatePlaying)
      check.eq(1, O.AnimationStatePaused)
      check.eq(2, O.AnimationStateStopped)
      check.eq(0, O.AnimationTypeOnce)
      check.eq(1, O.AnimationTypeLoop)
      check.eq(2, O.AnimationTypePingPong)
      check.eq(0, O.AnimationDirectionForward)
      check.eq(1, O.AnimationDirectionBackward)
      check.eq(1, O.FlipHorizontal)
      check.eq(2, O.FlipVertical)
      check.eq(2, anim.CImageObject.FlipVertical, "through the base class")
      check.eq("table", type(O.LoadPathHelper))
    end },

  { "a clip that finds no declaration is left empty", function()
      local clip = anim.CClip()
      check.is_nil(clip.Load("x"))
      check.is_false(clip.Load("x", true))
      check.is_nil(clip.FindObject("x"))
      check.is_nil(clip.FindObject(nil))
      check.eq(0, clip.GetViewSize().X)
      anim.CClip.ReloadClips()
      local copy = anim.CClip(clip)
      check.is_nil(copy.FindObject("x"))
    end },

  { "a clip's values are copies", function()
      local clip = anim.CClip()
      clip.SetPos(zu.misc.FloatVector(1, 2))
      local pos = clip.GetPos()
      clip.SetPos(zu.misc.FloatVector(3, 4))
      check.eq(1, pos.X)
      check.eq(3, clip.GetPos().X)
      clip.SetSize(zu.misc.FloatVector(5, 6))
      check.eq(6, clip.GetSize().Y)
      clip.SetAngle(0.5)
      check.eq(0.5, clip.GetAngle())
      clip.SetColor(zu.graphics.Color(1, 2, 3, 4))
      check.eq(1, clip.GetColor().Alpha)
    end },

  { "kinds tell themselves apart by their class type", function()
      check.eq("image", anim.CImageObject.GetClassType())
      check.eq("clip", anim.CClipViewObject.GetClassType())
      check.eq(anim.CImageObject.GetClassType(), anim.CImageObject("anything").GetType())
      check.eq("image", anim.CImageObject().GetType())
      check.eq("clip", anim.CClipViewObject().GetType())
    end },

  { "flip and custom flags", function()
      local image = anim.CImageObject()
      image.AddFlipFlags(O.FlipHorizontal)
      image.AddFlipFlags(O.FlipVertical)
      check.eq(3, image.GetFlipFlags())
      image.RemFlipFlags(1)
      check.eq(2, image.GetFlipFlags())
      image.SetCustomFlags(5)
      check.eq(0, image.GetCustomFlags(), "an image keeps no custom flags")
      image.SetUserFlags(9)
      check.eq(9, image.GetUserFlags())
    end },

  { "settings that do not apply are ignored", function()
      local image = anim.CImageObject()
      image.SnapToPath(true)
      check.is_false(image.IsSnapToPath())
      image.SetAnimationDirection(O.AnimationDirectionBackward)
      image.SetAnimationDirection(5)
      image.SetAnimationDirection(-1)
      check.eq(O.AnimationDirectionBackward, image.GetAnimationDirection())
      image.SetAnimationType(3)
      image.SetAnimationType(-1)
      check.eq(0, image.GetPeriodTime(), "no key points")
      check.eq("", image.GetSound(0).c_str())
      check.is_nil(image.GetPath())
      image.SetPath(nil)
    end },

  { "an image object shows a declared texture or none", function()
      local image = anim.CImageObject("not declared")
      check.eq("", image.GetImageId().c_str())
      image.SetImage(nil)
      check.eq("", image.GetResourceId().c_str())
      image.SetVisible(false)
      check.is_false(image.IsVisible())
      image.SetPos(zu.misc.FloatVector(3, 4))
      check.eq(4, image.GetPos().Y)
      image.SetColor(zu.graphics.Color(1, 2, 3))
      check.eq(1, image.GetColor().Red)
      image.SetAdditiveBlend(true)
      check.is_true(image.IsAdditiveBlend())
      image.Draw(nil)
    end,
    errors = { "Can't match method to call 'zu.misc.anim.CClipObject.Draw'" } },

  { "a clip view object of an undeclared clip", function()
      local view = anim.CClipViewObject()
      check.is_false(view.SetClip("none"))
      check.eq("", anim.CClipViewObject(zu.StringA88("")).GetClipId().c_str())
    end },

  { "an object's key-point state has no script class", function()
      check.is_nil(anim.CImageObject().GetState())
    end,
    errors = { "can't find GenericClass" } },
}
