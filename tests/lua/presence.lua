-- Every name the registration, diagnostics, utility and geometry APIs
-- register, by kind: namespaces, functions, constants, and per class its
-- methods, members and operators on an object of the class.

local presence = dofile(__case_file:match("^(.*/)") .. "lib/presence.lua")

local namespaces = {
  "zu", "zu.core", "zu.graphics", "zu.misc", "zu.lua", "zu.gui", "zu.sound", "zu.diag",
  "zu.diag.message", "zu.misc.g_StringTable", "std",
}

local functions = {
  "FormatString", "T_", "_T",
  "std.sqrt", "std.srand", "std.rand", "std.pow", "std.log10", "std.log", "std.floor", "std.exp",
  "std.tanh", "std.sinh", "std.cosh", "std.tan", "std.sin", "std.cos", "std.ceil", "std.atof",
  "std.atan2", "std.atan", "std.asin", "std.acos", "std.abs",
  "zu.lua.BindZU", "zu.lua.CLua.GetLua",
  "zu.diag.LogA", "zu.diag.LogW", "zu.diag.message.ShowA", "zu.diag.message.ShowW",
  "zu.diag.message.Supress",
  "zu.misc.GetAngle", "zu.misc.GetBezierPos", "zu.misc.GetLinesIntersect", "zu.misc.GetOrthogonalPos",
  "zu.misc.MessageBoxW", "zu.misc.MessageBox", "zu.misc.GetCurrentDirectory",
  "zu.misc.SetCurrentDirectory", "zu.misc.Uncompress", "zu.misc.Compress",
  "zu.misc.SetNamedFullAccess", "zu.misc.CalcFileCRC", "zu.misc.CheckExistPath", "zu.misc.AppendPath",
  "zu.misc.BitwiseXor", "zu.misc.BitwiseAnd", "zu.misc.BitwiseOr", "zu.misc.StringCompare",
  "zu.misc.g_StringTable.Instance",
  "zu.misc.MatrixInvert", "zu.misc.MatrixScale", "zu.misc.MatrixTranslation", "zu.misc.MatrixRotation",
  "zu.misc.MatrixIdentity", "zu.misc.Poly4FromPoints", "zu.misc.Poly4FromRect",
  "zu.misc.Poly4ConvertToAbsPos", "zu.misc.Poly4ConvertToLocalPos", "zu.misc.CalculateFloatVectorModule",
}

local constants = {
  ["zu.diag.LogTrace"] = 0, ["zu.diag.LogInfo"] = 1, ["zu.diag.LogWarning"] = 2, ["zu.diag.LogError"] = 3,
}

local function v(x, y) return zu.misc.FloatVector(x, y) end
local fixedStringNames = { "c_str", "empty", "find" }
local fixedStringOperators = { "__tostring", "__add", "__eq" }
local vectorOperators = { "__unm", "__add", "__sub", "__eq", "__mul", "__div" }
local rectMethods = { "IsIntersects", "GetIntersection", "GetUnion", "IsContains" }
local rectMembers = { "X", "Y", "Width", "Height" }

-- path, an object of the class (nil: the class has no constructor), names.
local classes = {
  { "std.string", function() return std.string("a") end, methods = { "c_str", "length", "find", "substr" } },
  { "std.wstring", function() return std.wstring("a") end, methods = { "c_str", "length", "find", "substr" } },
  { "zu.StringW124", function() return zu.StringW124("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringW60", function() return zu.StringW60("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringW28", function() return zu.StringW28("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringA120", function() return zu.StringA120("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringA88", function() return zu.StringA88("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringA56", function() return zu.StringA56("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringA40", function() return zu.StringA40("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringA32", function() return zu.StringA32("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.StringA24", function() return zu.StringA24("a") end, methods = fixedStringNames, operators = fixedStringOperators },
  { "zu.lua.CLua", function() return zu.lua.CLua(std.string("presence"), false) end,
    methods = { "LoadScript", "LoadLuaScripts", "Run", "CheckFileChanges", "GetId" } },
  { "zu.misc.BoolFloatPair", function() return zu.misc.BoolFloatPair() end, members = { "first", "second" } },
  { "zu.misc.CXmlWriter", function() return zu.misc.CXmlWriter() end, methods = { "SaveToFile", "Write" } },
  { "zu.misc.CXmlElement", function() return zu.misc.CXmlElement(zu.misc.CXmlWriter(false), "e") end,
    methods = { "Flush", "Attr" } },
  { "zu.misc.CRefCountedObj" },
  { "zu.misc.CLocalString", function() return zu.misc.CLocalString() end, methods = { "c_str" } },
  { "zu.misc.CStringTable", function() return zu.misc.CStringTable() end,
    methods = { "GetString", "FormatByStringsID" } },
  { "zu.misc.CFileWatcher", function() return zu.misc.CFileWatcher(true, 1000) end,
    methods = { "WatchFile", "ClearWatches", "IsFilesChanged", "GetChangedFiles", "ResetChanges" } },
  { "zu.misc.IntVector", function() return zu.misc.IntVector(1, 2) end, members = { "X", "Y" },
    methods = { "ModSqr", "Dot" }, operators = vectorOperators },
  { "zu.misc.FloatVector", function() return v(1, 2) end, members = { "X", "Y" },
    methods = { "ModSqr", "Dot" }, operators = vectorOperators },
  { "zu.misc.ShortRect", function() return zu.misc.ShortRect(0, 0, 1, 1) end, members = rectMembers,
    methods = rectMethods, operators = { "__eq" } },
  { "zu.misc.IntRect", function() return zu.misc.IntRect(0, 0, 1, 1) end, members = rectMembers,
    methods = rectMethods, operators = { "__eq" } },
  { "zu.misc.FloatRect", function() return zu.misc.FloatRect(0, 0, 1, 1) end, members = rectMembers,
    methods = rectMethods, operators = { "__eq" } },
  { "zu.misc.Poly4", function() return zu.misc.Poly4() end,
    methods = { "IsContains", "Point", "GetBoundingRect", "IsIntersects", "Scale" },
    operators = { "__add", "__sub", "__mul", "__eq" } },
  { "zu.misc.FloatMatrix", function() return zu.misc.FloatMatrix() end, methods = { "Elem" },
    operators = { "__unm", "__add", "__sub", "__mul", "__div" } },
  { "zu.misc.Location", function() return zu.misc.Location() end, members = { "Pos", "Contour", "Angle" },
    methods = { "IsContains", "Scale", "GetPolyPos", "GetAbsPos", "GetPoly" } },
}

local cases = presence { namespaces = namespaces, functions = functions, constants = constants, classes = classes }
cases[#cases + 1] = { "zu.sound is empty", function()
    check.eq(nil, next(zu.sound))
  end }

return cases
