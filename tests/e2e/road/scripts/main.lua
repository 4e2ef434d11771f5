-- The road: once the game has loaded, show the window "road". A key pressed
-- in it is logged with its key code and then handled as by any window; a
-- press of its button "go" logs a line and ends the game, once a key has
-- been seen (so a player's run always holds both lines).

road = {}
local keySeen = false
-- Asked by Stop (and the close box) whether the game may close.
quest = {}
function quest.OnClose() return true end

function road.OnChildAction(window, action, child)
  if action == "pressed" and child.GetId().c_str() == "go" and keySeen then
    zu.diag.LogA("road", zu.diag.LogInfo, "road: the button was pressed")
    zu.core.g_Application.Stop()
  end
end

function road.OnKeyDown(window, key, keyboardState, platformWord, broadcast)
  zu.diag.LogA("road", zu.diag.LogInfo, "road: key " .. key)
  keySeen = true
  return window.SuperOnKeyDown(key, keyboardState, platformWord, broadcast)
end

function Init(app)
end

function Run()
  local app = zu.core.g_Application
  local settings = app.GetSettings()
  local window = zu.gui.CWindow()
  window.Load(settings.GetChildByAttribute("window", "id", "road", true), settings.GetChild("GUITemplates", false))
  app.SetMainWindow(window)
  zu.diag.LogA("road", zu.diag.LogInfo, "road: the window is shown")
end
