-- zu.graphics drawing into the test's 32 × 32 window: shapes, textures,
-- images and text through the renderer, the renderer's state, and reading
-- a texture's pixels from its surface's copy.

local g = zu.graphics
local m = zu.misc
local C = g.Color
local textures = zu.core.g_Application.GetTextureManager()

local function rgb(c) return c.Red .. "," .. c.Green .. "," .. c.Blue end

return {
  { "a filled quadrilateral and a line", function()
      local r = world.GetRenderer()
      world.Clear()
      r.RenderFilledPoly4(m.Poly4FromRect(m.FloatRect(0, 0, 16, 16)), C(255, 0, 0))
      r.RenderLine(m.FloatVector(0, 20.5), m.FloatVector(32, 20.5), C(0, 0, 255))
      check.eq("255,0,0", rgb(world.Pixel(4, 4)))
      check.eq("0,0,0", rgb(world.Pixel(24, 4)))
      check.eq("0,0,255", rgb(world.Pixel(24, 20)))
    end },

  { "textures drawn whole, by frame and by source rectangle", function()
      local r = world.GetRenderer()
      local corners = textures.GetItem("corners")
      world.Clear()
      r.RenderTexture(corners, 0, 0, 0, C())
      r.RenderTexture(textures.GetItem("blink"), m.FloatRect(16, 0, 8, 8), 1, C())
      r.RenderTexture(corners, m.FloatRect(0, 16, 8, 8), m.ShortRect(4, 4, 4, 4), C())
      r.RenderTextureBox(corners, m.FloatRect(16, 16, 16, 16), 0, C())
      check.eq("255,0,0", rgb(world.Pixel(1, 1)))
      check.eq("0,0,255", rgb(world.Pixel(6, 1)))
      check.eq("0,255,0", rgb(world.Pixel(20, 4)), "the second frame")
      check.eq("255,255,255", rgb(world.Pixel(4, 20)), "the bottom right quarter")
      check.eq("255,0,0", rgb(world.Pixel(17, 17)))
      check.eq("255,255,255", rgb(world.Pixel(30, 30)))
    end },

  { "the renderer's colour, matrix and state", function()
      local r = world.GetRenderer()
      world.Clear()
      r.PushState()
      r.SetColor(C(0, 255, 0))
      check.eq("0,255,0", rgb(r.GetColor()))
      r.ApplyMatrix(m.MatrixTranslation(16, 0))
      check.eq(16, r.GetMatrix().Elem(2, 0))
      r.SetClipPoly(m.Poly4FromRect(m.FloatRect(0, 0, 8, 32)))
      r.RenderFilledPoly4(m.Poly4FromRect(m.FloatRect(0, 0, 16, 16)), C())
      r.PopState()
      check.eq("255,255,255", rgb(r.GetColor()))
      check.eq("0,255,0", rgb(world.Pixel(20, 4)), "tinted and moved")
      check.eq("0,0,0", rgb(world.Pixel(28, 4)), "clipped")
      r.SetBlendMode(g.BlendAdditive)
      r.RenderFilledPoly4(m.Poly4FromRect(m.FloatRect(16, 0, 16, 16)), C(255, 0, 0))
      r.SetBlendMode(g.BlendNormal)
      check.eq("255,255,0", rgb(world.Pixel(20, 4)), "added")
    end },

  { "a blend mode outside BlendModes is a script error; BlendNone goes by its number", function()
      local r = world.GetRenderer()
      r.SetBlendMode(-1)
      r.SetBlendMode(7)
      r.SetBlendMode(1)
      r.SetBlendMode(g.BlendNormal)
    end,
    errors = { "Can't match", "Can't match" } },

  { "the window the renderer draws into", function()
      local r = world.GetRenderer()
      check.eq(32, r.GetSourceResolution().X)
      check.eq(32, r.GetWidth())
      check.eq(32, r.GetActiveRect().Width)
      check.eq(1, r.GetScale().X)
      check.is_false(r.IsFullscreen())
      local modes = g.CRenderer.ResolutionsT()
      r.GetAvailableResolutions(modes)
      local it = modes.begin()
      while not (it == modes._end()) do
        check.is_true(it.value().Width > 0)
        it.inc()
      end
    end },

  { "an image of a declared texture", function()
      local r = world.GetRenderer()
      local image = g.CImage("corners")
      check.eq(8, image.GetTextureSize().X)
      check.eq(8, image.GetRect().Width)
      check.eq(8, image.GetSourceRect().Width)
      world.Clear()
      image.Draw(r, 16, 0)
      image.Draw(r, m.FloatRect(0, 16, 16, 16))
      image.SetSourceRect(m.IntRect(4, 0, 4, 4))
      image.Draw(r, m.FloatRect(16, 16, 16, 16))
      check.eq("255,0,0", rgb(world.Pixel(17, 1)))
      check.eq("0,255,0", rgb(world.Pixel(2, 30)))
      check.eq("0,0,255", rgb(world.Pixel(24, 24)), "the source rectangle stretched")
      image.SetTexture("red", true)
      check.eq(4, image.GetRect().Width)
      check.eq(textures.GetItem("red").GetWidth(), image.GetTexture().GetWidth())
    end },

  { "text in a declared font", function()
      local r = world.GetRenderer()
      local font = zu.core.g_Application.GetFontManager().GetItem("block")
      local box = m.IntRect(0, 0, 32, 32)
      world.Clear()
      r.RenderText(font, "A", box, 0x20 + 0x100, 0, C(), C(0, 0, 0, 0))
      r.RenderString(font, "A", 16, 16, 2, 2, 0, C(255, 0, 0), C(0, 0, 0, 0))
      check.eq("255,255,255", rgb(world.Pixel(2, 2)))
      check.eq("0,0,0", rgb(world.Pixel(12, 2)))
      check.eq("255,0,0", rgb(world.Pixel(18, 18)))
    end },

  { "a texture's pixels come from its surface's copy", function()
      local corners = textures.GetItem("corners")
      world.GetRenderer().RenderTexture(corners, 0, 0, 0, C())
      world.Pixel(0, 0)
      check.is_false(corners.SurfaceIsBuffer())
      check.eq(0, corners.Pixel(0, 0, 0))
      corners.CreateBuffer()
      check.is_true(corners.SurfaceIsBuffer())
      corners.LoadBuffer()
      check.eq(0xFFFF0000, corners.Pixel(0, 0, 0))
      check.eq(0xFF0000FF, corners.Pixel(7, 0, -1))
      check.eq(0xFFFFFFFF, corners.Pixel(7, 7, 5))
      for _, at in ipairs { { -1, 0 }, { 0, -1 }, { 8, 0 }, { 0, 8 } } do
        check.eq(0, corners.Pixel(at[1], at[2], 0), at[1] .. "," .. at[2])
      end
      check.is_true(corners.GetSurface().IsValid())
      check.eq(8, corners.GetSurface().GetWidth())
      corners.DropBuffer()
      check.is_false(corners.SurfaceIsBuffer())
      check.eq(0, corners.Pixel(0, 0, 0))
    end },

  { "a texture's second frame", function()
      local blink = textures.GetItem("blink")
      world.GetRenderer().RenderTexture(blink, 0, 0, 0, C())
      world.Pixel(0, 0)
      blink.CreateBuffer()
      blink.LoadBuffer()
      check.eq(0xFF00FF00, blink.Pixel(0, 0, 1))
      check.eq(0xFFFF0000, blink.Pixel(0, 0, 2), "past the last frame: the first")
      check.eq(0, blink.Pixel(4, 0, 0), "outside the frame")
      blink.DropBuffer()
    end },

  { "videos that are missing do not load", function()
      check.is_false(g.COpaqueVideo().LoadFromFile("videos/none.ogv"))
      check.is_false(g.CTranslucentVideo().LoadFromFile("videos/none.ogv", "videos/none_alpha.ogv"))
      check.is_false(g.CVideoPlayer(nil).LoadFromFile("videos/none.ogv"))
      check.is_false(g.CVideoPlayer(nil).LoadFromFileAlpha(nil))
      check.eq(0, g.COpaqueVideo().GetDuration())
    end },

  { "a video player whose group a script removes stands still", function()
      local clock = zu.core.g_Application.GetTimeManager()
      local group = clock.AttachGroupTimer("video", nil)
      local player = g.CVideoPlayer(group)
      world.Frame(40)
      player.Update()
      clock.RemoveGroupTimer(group)
      world.Frame(40)
      player.Update()
      player = nil
      collectgarbage()
    end },
}
