-- Every name the core, graphics and animation APIs register, by kind:
-- namespaces, functions, constants, and per class its methods, members and
-- operators on an object of the class (objects scripts cannot construct are
-- taken from the application and the declared clips and textures).

local presence = dofile(__case_file:match("^(.*/)") .. "../lib/presence.lua")

local app = zu.core.g_Application
local function texture() return app.GetTextureManager().GetItem("red") end

local namespaces = {
  "zu.core", "zu.graphics", "zu.graphics.CRenderer", "zu.graphics.CRenderer.ResolutionsT", "zu.misc.anim",
  "zu.misc.anim.CClipObject", "zu.misc.anim.CImageObject", "zu.misc.anim.CClipViewObject", "zu.misc.anim.CClip",
}

local functions = {
  "zu.misc.anim.CImageObject.GetClassType", "zu.misc.anim.CClipViewObject.GetClassType",
  "zu.misc.anim.CClip.ReloadClips",
}

local constants = {
  ["zu.core.ZU_Unknown"] = 0, ["zu.core.ZU_Windows"] = 1, ["zu.core.ZU_MacOSX"] = 2, ["zu.core.ZU_iPhone"] = 3,
  ["zu.core.g_ZUPlatform"] = 2,
  ["zu.core.CApplication.DebugNone"] = 0, ["zu.core.CApplication.DebugCheats"] = 1,
  ["zu.core.CApplication.DebugLight"] = 2, ["zu.core.CApplication.DebugHeavy"] = 3,
  ["zu.graphics.BlendNormal"] = 2, ["zu.graphics.BlendAdditive"] = 3,
  ["zu.graphics.CParticleSystem.IsStopEmit"] = 32768, ["zu.graphics.CParticleSystem.IsContinuous"] = 2048,
  ["zu.graphics.CImage.FlagBoxImage"] = 1, ["zu.graphics.CImage.FlagIntDest"] = 2,
  ["zu.misc.anim.CClip.FlipHorizontal"] = 1, ["zu.misc.anim.CClip.FlipVertical"] = 2,
  ["zu.misc.anim.CClipObject.AnimationStatePlaying"] = 0, ["zu.misc.anim.CClipObject.AnimationStatePaused"] = 1,
  ["zu.misc.anim.CClipObject.AnimationStateStopped"] = 2, ["zu.misc.anim.CClipObject.AnimationTypeOnce"] = 0,
  ["zu.misc.anim.CClipObject.AnimationTypeLoop"] = 1, ["zu.misc.anim.CClipObject.AnimationTypePingPong"] = 2,
  ["zu.misc.anim.CClipObject.AnimationDirectionForward"] = 0,
  ["zu.misc.anim.CClipObject.AnimationDirectionBackward"] = 1,
  ["zu.misc.anim.CClipObject.FlipHorizontal"] = 1, ["zu.misc.anim.CClipObject.FlipVertical"] = 2,
  ["zu.misc.anim.CImageObject.AnimationTypeLoop"] = 1, ["zu.misc.anim.CClipViewObject.FlipVertical"] = 2,
}

local timerMethods = { "SetK", "GetK", "GetTime", "SetTime", "GetFrameDelta", "Pause", "IsPaused", "Destroy" }
local videoMethods = {
  "Release", "LoadFromFile", "AttachSound", "GetTexture", "GetWidth", "GetHeight", "Draw", "Update", "GetDuration",
  "GetTime", "Pause", "Resume", "MoveToTime", "CycleAfterEnd",
}
local clipObjectMethods = {
  "Play", "Pause", "Stop", "SetAnimationType", "GetAnimationState", "SetAnimationDirection", "GetAnimationDirection",
  "SetTime", "GetTime", "GetPeriodTime", "GetSound", "Reload", "Load", "Draw", "Update", "GetId", "SetPos", "GetPos",
  "GetPoly", "SetPoly", "ResetPoly", "SetAngle", "GetAngle", "SetColor", "GetColor", "SetAdditiveBlend",
  "IsAdditiveBlend", "GetFlipFlags", "AddFlipFlags", "RemFlipFlags", "SetFlipFlags", "GetCustomFlags",
  "AddCustomFlags", "RemCustomFlags", "SetCustomFlags", "GetLocation", "IsContains", "SnapToPath", "IsSnapToPath",
  "SetPath", "GetPath", "SetUserFlags", "GetUserFlags", "SetVisible", "IsVisible", "GetType", "GetState",
  "GetResourceId", "DisableSounds", "StopAllSounds",
}
local with = dofile(__case_file:match("^(.*/)") .. "../lib/with.lua")
local function door()
  local clip = zu.misc.anim.CClip()
  clip.Load("door")
  return clip.FindObject("door")
end

local classes = {
  { "zu.core.CApplication", function() return app end, engine = true,
    methods = { "Load", "SetMainWindow", "GetMainWindow", "GetTopWindow", "ChangeScreenMode", "GetAppDataFolder",
                "Shutdown", "Stop", "GetSettings", "GetResourceDeclarations", "GetTimeManager", "GetRenderer",
                "GetTextureManager", "GetFontManager", "GetAudioManager", "GetWidgetManager", "GetDebugLevel",
                "SetDebugLevel", "LimitFPS" } },
  { "zu.core.CTextureManager", function() return app.GetTextureManager() end, engine = true,
    methods = { "GetItem", "GetItemId", "PreloadSurfacesByPrefix", "StopSurfacesPreloading",
                "UnloadAllOnDemandSurfaces" } },
  { "zu.core.CFontManager", function() return app.GetFontManager() end, engine = true,
    methods = { "GetItem", "GetItemId" } },
  { "zu.core.CAudioManager", function() return app.GetAudioManager() end, engine = true,
    methods = { "IsAudioAvailable", "PauseAll", "GetGlobalVolume", "SetGlobalVolume", "SetVolume", "GetVolume",
                "GetMaxVolume", "GetPosition", "SetPosition", "GetPriority", "GetRepeatCount", "GetBalance",
                "GetSpeed", "GetLength", "Play", "StopAll", "Stop", "IsSound", "SetGroupVolume", "GetGroupVolume",
                "StopGroup", "UnloadAllOnDemandSounds" } },
  { "zu.core.CSettingsGroup", function() return zu.core.CSettingsGroup("g") end,
    methods = { "GetId", "AddChild", "RemoveChild", "EnumChildren", "GetFirstChild", "GetFirstChildRef", "GetChild",
                "GetChildRef", "GetChildByAttribute", "GetChildByAttributeRef", "GetNamedChild", "GetNamedChildRef",
                "GetNextSibling", "GetNextSiblingRef", "AddValue", "IsValue", "GetValue", "EnumAttributes",
                "GetAttribute", "CopyTo" } },
  { "zu.core.SettingsGroupPtrT", function() return zu.core.SettingsGroupPtrT(nil) end, methods = { "get" } },
  { "zu.core.CSettings", function() return zu.core.CSettings() end,
    methods = { "LoadXml", "LoadXmlDirect", "GetId", "AddValue", "CopyTo" } },
  { "zu.core.CTimer", function() return app.GetTimeManager().AttachTimer(nil) end, engine = true,
    methods = timerMethods },
  { "zu.core.CGroupTimer", function() return app.GetTimeManager().AttachGroupTimer("presence", nil) end,
    engine = true,
    methods = with(timerMethods, { "GetId", "AttachTimer", "AttachGroupTimer", "GetChildGroupTimer" }) },
  { "zu.core.CTimerWrapper", function() return zu.core.CTimerWrapper(nil) end, methods = { "Get" } },
  { "zu.core.CGroupTimerWrapper", function() return zu.core.CGroupTimerWrapper(nil) end, methods = { "Get" } },
  { "zu.core.CTimeManager", function() return app.GetTimeManager() end, engine = true,
    methods = { "Pause", "GetTime", "GetAppTime", "AttachTimer", "AttachGroupTimer", "GetTimer", "RemoveTimer",
                "RemoveGroupTimer" } },

  { "zu.graphics.Color", function() return zu.graphics.Color() end, members = { "Red", "Green", "Blue", "Alpha" },
    methods = { "Clamp" }, operators = { "__mul", "__sub", "__add", "__eq" } },
  { "zu.graphics.CFont", function() return app.GetFontManager().GetItem("block") end, engine = true,
    methods = { "GetStringWidth" }, members = { "PixHeight", "SpaceWidth", "LineSpacing", "Texture" } },
  { "zu.graphics.CRenderer", function() return world.GetRenderer() end, engine = true,
    methods = { "InitWindow", "UpdateWindowInfo", "SetSourceResolution", "GetSourceResolution", "RenderLine",
                "RenderRect", "RenderFilledPoly4", "RenderString", "RenderText", "RenderTexture", "RenderTextureBox",
                "BeginScene", "EndScene", "SetBlendMode", "SetColor", "GetColor", "ApplyMatrix", "GetMatrix",
                "SetClipPoly", "PushState", "PopState", "GetWidth", "GetHeight", "Is32BPP", "IsFullscreen",
                "GetActiveRect", "GetScale", "GetAvailableResolutions" } },
  { "zu.graphics.CRenderer.ResolutionsT", function() return zu.graphics.CRenderer.ResolutionsT() end,
    methods = { "begin", "_end", "rbegin", "rend", "size", "empty", "clear", "erase", "insert", "swap", "assign",
                "back", "front", "max_size", "merge", "pop_back", "pop_front", "push_back", "push_front", "remove",
                "reverse", "resize" } },
  { "zu.graphics.CRenderer.ResolutionsT.iterator", function() return zu.graphics.CRenderer.ResolutionsT().begin() end,
    methods = { "inc", "dec" } },
  { "zu.graphics.CRenderer.ResolutionsT.const_iterator" },
  { "zu.graphics.CRenderer.ResolutionsT.reverse_iterator",
    function() return zu.graphics.CRenderer.ResolutionsT().rbegin() end, methods = { "inc", "dec" } },
  { "zu.graphics.Resolution", function()
      local modes = zu.graphics.CRenderer.ResolutionsT()
      world.GetRenderer().GetAvailableResolutions(modes)
      if modes.empty() then return nil end
      return modes.front()
    end, engine = true, members = { "Width", "Height", "Bpp32" } },
  { "zu.graphics.CSurface", function() return texture().GetSurface() end, engine = true,
    methods = { "IsValid", "GetWidth", "GetHeight" } },
  { "zu.graphics.UVRect", function() return texture().GetSurfaceRect() end, engine = true,
    members = { "u1", "v1", "u2", "v2" } },
  { "zu.graphics.CTexture", function() return zu.graphics.CTexture() end,
    methods = { "GetSurface", "GetSurfaceRect", "CreateBuffer", "LoadBuffer", "DropBuffer", "Pixel",
                "SurfaceIsBuffer", "CommitBits", "IsAnimated", "EnumFrames", "GetFrameSurfaceRect", "GetFrameByTime",
                "GetTimeByFrame", "GetWidth", "GetHeight", "GetAnimTime" } },
  { "zu.graphics.CParticleSystem", function() return zu.graphics.CParticleSystem(nil) end,
    methods = { "LoadById", "Reset", "Update", "Render", "GetLifeParticlesCount", "DropOldPos", "IsDead",
                "GetFlags", "SetFlags", "GetEmission", "SetEmission", "GetEmiterSize", "SetTimer", "SetEmiterSize",
                "SetLocation" } },
  { "zu.graphics.CImage", function() return zu.graphics.CImage("red") end,
    methods = { "Init", "SetTexture", "GetTexture", "GetTextureSize", "Draw", "DrawTransformed", "SetRect",
                "GetRect", "SetSourceRect", "GetSourceRect", "SetTransformationMatrix", "GetTransformationMatrix",
                "SetScale", "GetScale", "SetColor", "GetColor", "SetFlags", "GetFlags", "IsAnimated",
                "GetFrameCount", "PauseAnimation", "SetAnimationK", "GetAnimationK", "SetFrame", "SetTime",
                "GetTime" } },
  { "zu.graphics.CVideoPlayer", function() return zu.graphics.CVideoPlayer(nil) end,
    methods = { "LoadFromFile", "LoadFromFileAlpha", "IsTransparent", "GetWidth", "GetHeight", "Draw", "Update",
                "GetDuration", "GetTime" } },
  { "zu.graphics.COpaqueVideo", function() return zu.graphics.COpaqueVideo() end, methods = videoMethods },
  { "zu.graphics.CTranslucentVideo", function() return zu.graphics.CTranslucentVideo() end, methods = videoMethods },

  { "zu.misc.anim.CClipObject", door, engine = true, methods = clipObjectMethods },
  { "zu.misc.anim.CClipObject.LoadPathHelper" },
  { "zu.misc.anim.CImageObject", function() return zu.misc.anim.CImageObject() end,
    methods = with(clipObjectMethods, { "SetImage", "GetImageId" }) },
  { "zu.misc.anim.CClipViewObject", function() return zu.misc.anim.CClipViewObject() end,
    methods = with(clipObjectMethods, { "SetClip", "GetClipId" }) },
  { "zu.misc.anim.CClip", function() return zu.misc.anim.CClip() end,
    methods = { "Update", "Draw", "GetViewSize", "SetPos", "GetPos", "SetSize", "GetSize", "SetAngle", "GetAngle",
                "SetColor", "GetColor", "DisableSounds", "Play", "Stop", "Pause", "SetTime", "MoveTime", "FindObject",
                "Load" } },
}

return presence { namespaces = namespaces, functions = functions, constants = constants, classes = classes }
