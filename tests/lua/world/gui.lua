-- zu.gui with an application: the widget manager, reached through the
-- application, and a script's window handed to it as the main window.

local app = zu.core.g_Application

return {
  { "the widget manager reports the keyboard state", function()
      local manager = app.GetWidgetManager()
      check.eq("userdata", type(manager))
      check.eq(0, manager.GetKeyboardState(), "no key is held")
    end },

  { "a script's window becomes the engine's main window at the manager's next update", function()
      local window = zu.gui.CWindow()
      app.SetMainWindow(window)
      window = nil
      collectgarbage()
      check.is_nil(app.GetMainWindow().get(), "still the previous main window")
      app.SetMainWindow(zu.gui.CBaseWindowPtrT(zu.gui.CWindow()))
    end },
}
