-- The cases of a presence table: every registered name, by kind. A table
-- file calls the function this returns with
--   namespaces = { path, ... }              each a table
--   functions = { path, ... }               each a function
--   constants = { [path] = value, ... }     each that number
--   classes = { { path, make, methods = {...}, members = {...}, operators = {...} }, ... }
-- For a class, make gives an object (nil: only the class table is checked);
-- `engine = true` marks a class scripts cannot construct (its table has no
-- __call), whose object make takes from the engine.

local function at(path)
  local value = _G
  for part in path:gmatch("[^.]+") do
    if type(value) ~= "table" then return nil end
    value = value[part]
  end
  return value
end

return function(description)
  local cases = {
    { "namespaces are tables", function()
        for _, path in ipairs(description.namespaces or {}) do check.eq("table", type(at(path)), path) end
      end },
    { "functions", function()
        for _, path in ipairs(description.functions or {}) do check.eq("function", type(at(path)), path) end
      end },
    { "constants", function()
        for path, value in pairs(description.constants or {}) do check.eq(value, at(path), path) end
      end },
  }
  for _, class in ipairs(description.classes or {}) do
    local path, make = class[1], class[2]
    cases[#cases + 1] = { path, function()
      local table = at(path)
      check.eq("table", type(table), path)
      check.eq(path, rawget(table, "__MLUABIND_LUANAMESPACEDESCRIPTIONTAG"), path)
      if class.engine or not make then
        check.is_nil(getmetatable(table).__call, path .. " has no constructor")
      end
      local object = make and make()
      if object == nil then return end
      check.eq("userdata", type(object), path)
      for _, name in ipairs(class.methods or {}) do check.eq("function", type(object[name]), path .. "." .. name) end
      for _, name in ipairs(class.members or {}) do check.is_true(object[name] ~= nil, path .. "." .. name) end
      for _, name in ipairs(class.operators or {}) do
        check.eq("function", type(getmetatable(object)[name]), path .. " " .. name)
      end
    end }
  end
  return cases
end
