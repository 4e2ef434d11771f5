-- zu.core with an application: the object behind g_Application, its
-- settings root, the texture, font and audio managers, the time manager with
-- its timers, and the wrappers through which scripts own timers.

local core = zu.core
local app = core.g_Application

return {
  { "the application", function()
      check.eq("userdata", type(app))
      app.SetDebugLevel(core.CApplication.DebugLight)
      check.eq(2, app.GetDebugLevel())
      app.SetDebugLevel(core.CApplication.DebugNone)
      check.is_true(app.GetAppDataFolder().length() > 0)
      check.eq("userdata", type(app.GetRenderer()))
    end },

  { "the settings root is writable through the application", function()
      local settings = app.GetSettings()
      check.eq("userdata", type(settings.GetChildRef("settings", false)), "game.xml")
      settings.AddValue("from_script", "yes")
      check.eq("yes", app.GetSettings().GetValue("from_script").c_str())
    end },

  { "the application's settings are not the script's to hand to a shared pointer", function()
      check.is_nil(core.SettingsGroupPtrT(app.GetSettings()))
      collectgarbage()
      check.eq("userdata", type(app.GetSettings().GetChildRef("settings", false)))
    end,
    errors = { "not the script's to hand over" } },

  { "settings files load through the game pack or from the disk", function()
      local settings = core.CSettings()
      check.is_false(settings.LoadXml("properties/none.xml"))
      check.is_false(settings.LoadXml(std.string("properties/none.xml")))
      check.is_false(settings.LoadXmlDirect("none.xml"))
      check.is_false(settings.LoadXmlDirect(std.wstring("none.xml")))
      check.is_true(settings.LoadXml("properties/clips.xml"))
      check.eq("pic", settings.GetChild("Clip", false).GetValue("id").c_str())
    end },

  { "what no script class describes is reported", function()
      check.is_nil(app.GetResourceDeclarations())
    end,
    errors = { "can't find GenericClass" } },

  { "textures by id", function()
      local textures = app.GetTextureManager()
      local red = textures.GetItem("red")
      check.eq(4, red.GetWidth())
      check.eq(4, red.GetHeight())
      check.eq("red", textures.GetItemId(red))
      check.is_nil(textures.GetItem(""))
      check.is_nil(textures.GetItem("none"))
      check.is_nil(textures.GetItem(nil))
      check.eq(2, textures.GetItem("blink").EnumFrames())
      check.is_true(textures.GetItem("blink").IsAnimated())
      check.eq(0, textures.GetItem("blink").GetFrameByTime(50))
      check.eq(1, textures.GetItem("blink").GetFrameByTime(150))
      check.eq(100, textures.GetItem("blink").GetTimeByFrame(1))
      check.eq(0.5, textures.GetItem("blink").GetFrameSurfaceRect(1).u1)
      textures.PreloadSurfacesByPrefix("tex/")
      textures.StopSurfacesPreloading()
    end },

  { "fonts by id, their metrics and their atlas", function()
      local fonts = app.GetFontManager()
      local font = fonts.GetItem("block")
      check.eq("block", fonts.GetItemId(font))
      check.is_nil(fonts.GetItem("none"))
      check.eq(10, font.PixHeight)
      check.eq(10, font.SpaceWidth)
      check.eq(4, font.LineSpacing)
      check.eq(20, font.GetStringWidth("AB"))
      check.eq(16, font.Texture.GetWidth())
      font.LineSpacing = 6
      check.eq(6, fonts.GetItem("block").LineSpacing)
      font.LineSpacing = 4
      font.Texture = nil
      check.eq(16, font.Texture.GetWidth())
    end,
    errors = { "MemberClass::PerformNewIndexOperator: can't assign to a const variable." } },

  { "sounds that are not declared do not play", function()
      local audio = app.GetAudioManager()
      check.eq(0, audio.Play("none", -2, -2, -2, -2, -2))
      check.eq(0, audio.Play(zu.StringA88("none"), -2, -2, -2, -2, -2))
      check.is_false(audio.IsSound("none"))
      check.is_false(audio.IsSound(12345))
      check.is_false(audio.Stop(12345, 0))
      check.is_false(audio.Stop("none", 0))
      check.is_false(audio.SetVolume(12345, 50, 0, 0))
      check.eq(0, audio.GetLength("none"))
      audio.SetGroupVolume("music", 40)
      check.eq(40, audio.GetGroupVolume("music"))
      audio.StopGroup("music", 0)
      audio.StopAll(0)
      audio.SetGlobalVolume(audio.GetGlobalVolume())
    end },

  { "timers run on the time manager's clock", function()
      local clock = app.GetTimeManager()
      local group = clock.AttachGroupTimer("script", nil)
      check.eq("script", group.GetId().c_str())
      check.eq("script", clock.GetTimer("script").GetId().c_str())
      check.is_nil(clock.GetTimer(""))
      check.is_nil(clock.GetTimer("none"))
      local timer = group.AttachTimer()
      local fast = group.AttachGroupTimer("fast")
      check.eq("fast", group.GetChildGroupTimer("fast").GetId().c_str())
      fast.SetK(2)
      local fastTimer = fast.AttachTimer()
      world.Frame(40)
      check.eq(40, timer.GetTime())
      check.eq(40, timer.GetFrameDelta())
      check.eq(80, fastTimer.GetTime())
      timer.Pause(true)
      check.is_true(timer.IsPaused())
      world.Frame(40)
      check.eq(40, timer.GetTime())
      timer.SetTime(5)
      check.eq(5, timer.GetTime())
      clock.RemoveTimer(timer)
      group.Destroy()
      check.is_nil(clock.GetTimer("script"))
    end },

  { "a wrapper owns its timer, and a copy owns a copy", function()
      local clock = app.GetTimeManager()
      local group = clock.AttachGroupTimer("owned", nil)
      local wrapper = core.CTimerWrapper(group.AttachTimer())
      wrapper.Get().SetTime(7)
      wrapper.Get().SetK(2)
      local copy = core.CTimerWrapper(wrapper)
      check.eq(7, copy.Get().GetTime())
      check.eq(2, copy.Get().GetK())
      copy.Get().SetTime(1)
      check.eq(7, wrapper.Get().GetTime())
      local groups = core.CGroupTimerWrapper(group.AttachGroupTimer("inner"))
      check.eq("inner", groups.Get().GetId().c_str())
      groups = nil
      wrapper, copy = nil, nil
      collectgarbage()
      collectgarbage()
      check.is_nil(group.GetChildGroupTimer("inner"), "destroyed with its wrapper")
      clock.RemoveGroupTimer(group)
    end },

  -- A script ends timers others still hold; each script value of an ended
  -- timer refuses its use, and each holder lets it go once.
  { "a removed group ends its timers for every script value of them", function()
      local clock = app.GetTimeManager()
      local group = clock.AttachGroupTimer("ending", nil)
      local timer = group.AttachTimer()
      local wrapper = core.CGroupTimerWrapper(group.AttachGroupTimer("inner"))
      clock.RemoveGroupTimer(group)
      check.is_nil(wrapper.Get(), "the wrapper's group went with its parent")
      check.is_nil(timer.GetTime())
      check.is_nil(group.GetId())
      check.is_nil(clock.GetTimer("ending"))
      wrapper = nil
      collectgarbage()
    end,
    errors = { "zu.core.CTimer is null or was destroyed", "zu.core.CGroupTimer is null or was destroyed" } },
  { "a timer wrapped twice, or destroyed under its wrapper, is let go once", function()
      local clock = app.GetTimeManager()
      local timer = clock.AttachTimer(nil)
      local first, second = core.CTimerWrapper(timer), core.CTimerWrapper(timer)
      first = nil
      collectgarbage()
      check.is_nil(second.Get(), "the first wrapper destroyed it")
      local third = core.CTimerWrapper(clock.AttachTimer(nil))
      third.Get().Destroy()
      check.is_nil(third.Get())
      second, third = nil, nil
      collectgarbage()
    end },
  { "a particle system whose timer a script destroys stands still", function()
      local timer = app.GetTimeManager().AttachTimer(nil)
      local system = zu.graphics.CParticleSystem(timer)
      world.Frame(40)
      timer.Destroy()
      world.Frame(40)
      system.Update()
      system.Reset()
      check.eq(0, system.GetLifeParticlesCount())
      system = nil
      collectgarbage()
    end },
}
