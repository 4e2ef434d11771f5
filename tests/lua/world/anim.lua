-- zu.misc.anim with declared clips (WorldLuaCaseFilesTest.cpp): loading,
-- finding objects, the clip's clock, and drawing into the test's window.

local anim = zu.misc.anim
local O = anim.CClipObject
local V = zu.misc.FloatVector

local function rgb(c) return c.Red .. "," .. c.Green .. "," .. c.Blue end

return {
  { "a load resets the clip to its declaration", function()
      local clip = anim.CClip()
      clip.SetPos(V(5, 5))
      clip.SetColor(zu.graphics.Color(1, 2, 3))
      check.is_true(clip.Load("door", true))
      check.eq(100, clip.GetViewSize().X)
      check.eq(50, clip.GetViewSize().Y)
      check.eq(0, clip.GetPos().X)
      check.is_true(clip.GetSize() == clip.GetViewSize())
      check.is_true(clip.GetColor() == zu.graphics.Color())
      clip.Load("pic")
      check.eq(8, clip.GetSize().X)
    end },

  { "objects found by id are the clip's and read-only", function()
      local clip = anim.CClip()
      clip.Load("door")
      local door = clip.FindObject("door")
      check.eq("door", door.GetId().c_str())
      check.eq(anim.CImageObject.GetClassType(), door.GetType())
      check.eq("red", door.GetResourceId().c_str())
      check.eq(12, door.GetUserFlags())
      check.eq(1000, door.GetPeriodTime(), "ping-pong doubles the last key time")
      check.eq("creak", door.GetSound(0).c_str())
      check.eq("", door.GetSound(1).c_str())
      check.eq(O.AnimationStatePlaying, door.GetAnimationState())
      local inner = clip.FindObject("inner")
      check.eq("clip", inner.GetType())
      check.eq("pic", inner.GetResourceId().c_str())
      check.is_nil(clip.FindObject("none"))
      door.Play()
    end,
    errors = { "Can't match method to call 'zu.misc.anim.CClipObject.Play const'" } },

  { "the clip's clock reaches every object", function()
      local clip = anim.CClip()
      clip.Load("door")
      local door = clip.FindObject("door")
      clip.SetTime(250)
      check.eq(250, door.GetTime())
      check.eq(5, door.GetPos().X)
      clip.Pause()
      check.eq(O.AnimationStatePaused, door.GetAnimationState())
      clip.Stop()
      check.eq(O.AnimationStateStopped, door.GetAnimationState())
      check.eq(0, door.GetTime(), "a stop rewinds")
      clip.Play()
      clip.MoveTime(500)
      check.eq(10, door.GetPos().X)
      world.Frame(100)
      clip.Update()
      check.eq(400, door.GetTime(), "ping-pong turns back at 500")
      clip.DisableSounds(true)
    end },

  { "a copy has objects of its own", function()
      local clip = anim.CClip()
      clip.Load("door")
      local copy = anim.CClip(clip)
      copy.SetTime(500)
      check.eq(0, clip.FindObject("door").GetTime())
      check.eq(500, copy.FindObject("door").GetTime())
      clip.Load("none")
      check.is_nil(clip.FindObject("door"), "an unknown id empties the clip")
    end },

  { "a clip is drawn centred on its position at its size", function()
      local clip = anim.CClip()
      clip.Load("pic")
      clip.SetPos(V(16, 16))
      clip.SetSize(V(32, 32))
      world.Clear()
      clip.Draw(world.GetRenderer())
      check.eq("255,0,0", rgb(world.Pixel(8, 8)))
      check.eq("0,0,255", rgb(world.Pixel(24, 8)))
      check.eq("0,255,0", rgb(world.Pixel(8, 24)))
      clip.SetColor(zu.graphics.Color(0, 0, 255))
      world.Clear()
      clip.Draw(world.GetRenderer())
      check.eq("0,0,0", rgb(world.Pixel(8, 8)))
      check.eq("0,0,255", rgb(world.Pixel(24, 24)))
    end },

  { "objects a script makes show the clips and textures declared", function()
      local view = anim.CClipViewObject("pic")
      check.eq("pic", view.GetClipId().c_str())
      check.is_true(view.SetClip("door"))
      check.eq("door", view.GetResourceId().c_str())
      local image = anim.CImageObject("corners")
      check.eq("corners", image.GetImageId().c_str())
      check.eq(8, image.GetPoly().GetBoundingRect().Width)
      image.SetPos(V(16, 16))
      world.Clear()
      image.Draw(world.GetRenderer())
      check.eq("255,0,0", rgb(world.Pixel(13, 13)))
      check.is_true(image.IsContains(V(13, 13)))
      check.is_false(image.IsContains(V(2, 2)))
      check.eq(16, image.GetLocation().Pos.X)
    end },
}
