-- zu.graphics without a window: colours and their arithmetic, textures,
-- images and particle systems scripts make themselves, the list of display
-- modes, and videos refusing file names that are not one text. (Nothing
-- here opens a file: the program's first test needs the game pack unused.)

local g = zu.graphics
local C = g.Color
local function argb(c) return c.Alpha .. "," .. c.Red .. "," .. c.Green .. "," .. c.Blue end

return {
  { "colours are built alpha first, from a packed word or opaque", function()
      check.eq("128,255,0,0", argb(C(128 * 2^24 + 255 * 2^16)))
      check.eq("10,20,30,40", argb(C(10, 20, 30, 40)))
      check.eq("255,10,20,30", argb(C(10, 20, 30)))
      check.eq("255,255,255,255", argb(C()))
      check.eq("10,20,30,40", argb(C(C(10, 20, 30, 40))), "a copy")
    end },

  { "colour arithmetic clamps every channel", function()
      check.eq("255,255,200,200", argb(C(200, 200, 200) + C(100, 0, 0)))
      check.eq("0,0,0,0", argb(C(10, 10, 10, 10) - C(20, 20, 20, 20)))
      check.eq("127,127,127,127", argb(C() * 0.5))
      check.eq("128,128,128,128", argb(C() * C(128, 128, 128, 128)))
      check.eq("0,0,0,0", argb(C() * -1), "a negative factor")
    end },

  { "members store 16 bits and Clamp brings them into range", function()
      local c = C()
      c.Red = -5
      c.Green = 300
      c.Blue = 70000
      check.eq(-5, c.Red)
      check.eq(300, c.Green)
      check.eq(4464, c.Blue, "70000 cut to 16 bits")
      c.Clamp()
      check.eq("255,0,255,255", argb(c))
    end },

  { "colours are equal when their packed words are", function()
      check.is_true(C(1, 2, 3, 4) == C(1, 2, 3, 4))
      check.is_false(C(1, 2, 3, 4) == C(1, 2, 3, 5))
      check.is_true(C(255, 0, 0) == C(4294901760), "opaque red both ways")
    end },

  { "blend constants", function()
      check.eq(2, g.BlendNormal)
      check.eq(3, g.BlendAdditive)
    end },

  { "a texture a script makes has no surface and no pixels", function()
      local t = g.CTexture()
      check.is_false(t.SurfaceIsBuffer())
      check.eq(0, t.Pixel(0, 0, 0))
      check.eq(0, t.Pixel(-1, -1, -1))
      check.is_nil(t.GetSurface())
      check.eq(0, t.GetSurfaceRect().u2)
      check.eq(0, t.EnumFrames())
      check.is_false(t.IsAnimated())
      check.eq(0, t.GetWidth())
      t.CreateBuffer()
      t.LoadBuffer()
      t.DropBuffer()
      check.is_false(t.CommitBits())
    end },

  { "an image without texture", function()
      for _, image in ipairs { g.CImage(""), g.CImage(nil), g.CImage("not declared") } do
        check.eq(0, image.GetTextureSize().X)
        check.is_nil(image.GetTexture())
        check.eq(0, image.GetRect().Width)
      end
      local image = g.CImage("")
      image.SetFlags(g.CImage.FlagBoxImage + g.CImage.FlagIntDest)
      check.eq(3, image.GetFlags())
      image.SetScale(2)
      check.eq(2, image.GetScale())
      image.SetColor(C(1, 2, 3, 4))
      check.eq("1,2,3,4", argb(image.GetColor()))
      image.SetRect(zu.misc.FloatRect(1, 2, 3, 4))
      check.eq(3, image.GetRect().Width)
      check.eq(0, image.GetSourceRect().Width)
      check.is_false(image.IsAnimated())
    end },

  { "a particle system without timer or declaration", function()
      local p = g.CParticleSystem(nil)
      check.eq(32768, g.CParticleSystem.IsStopEmit)
      check.eq(2048, g.CParticleSystem.IsContinuous)
      check.is_false(p.LoadById("none"))
      p.SetFlags(g.CParticleSystem.IsStopEmit)
      check.eq(32768, p.GetFlags())
      p.SetEmission(7)
      check.eq(7, p.GetEmission())
      p.SetEmiterSize(zu.misc.FloatVector(3, 4))
      local size = p.GetEmiterSize()
      p.SetEmiterSize(zu.misc.FloatVector(5, 6))
      check.eq(3, size.X, "a copy, not a view")
      local copy = g.CParticleSystem(p)
      check.eq(5, copy.GetEmiterSize().X)
      check.eq(0, copy.GetLifeParticlesCount())
      p.SetLocation(1, 2)
      p.Update()
      p.Render(nil)
    end,
    errors = { "Can't match method to call 'zu.graphics.CParticleSystem.Render'" } },

  { "the list of display modes", function()
      local modes = g.CRenderer.ResolutionsT()
      check.eq(0, modes.size())
      check.is_true(modes.empty())
      check.eq("function", type(modes.merge))
      check.eq("function", type(modes.remove))
    end },

  { "the renderer, fonts, surfaces and resolutions cannot be made by scripts", function()
      for _, name in ipairs { "CRenderer", "CFont", "CSurface", "UVRect", "Resolution" } do
        check.is_false(pcall(g[name]), name)
      end
    end },

  { "video file names with a NUL are refused", function()
      check.is_nil(g.COpaqueVideo().LoadFromFile("videos/a.ogv\0.png"))
      check.is_nil(g.CTranslucentVideo().LoadFromFile("videos/a.ogv", "b\0"))
      local player = g.CVideoPlayer(nil)
      check.is_nil(player.LoadFromFile("a\0"))
      check.is_nil(player.LoadFromFile("a.ogv", "b\0"))
      check.is_nil(player.LoadFromFileAlpha("a\0b"))
    end,
    errors = { "COpaqueVideo.LoadFromFile: error - the path holds a NUL",
               "CTranslucentVideo.LoadFromFile: error - the path holds a NUL",
               "CVideoPlayer.LoadFromFile: error", "CVideoPlayer.LoadFromFile: error",
               "CVideoPlayer.LoadFromFileAlpha: error" } },

  { "a colour is not made from a text", function()
      check.is_nil(C("red"))
    end,
    errors = { "Can't match constructor to create zu.graphics.Color" } },
}
