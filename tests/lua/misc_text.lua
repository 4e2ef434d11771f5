-- The text utilities: FormatString, T_ and _T, StringCompare, the bit
-- operations and the fixed-capacity strings of zu.

local W = std.wstring
local function text(wide) return wide and wide.c_str() end

return {
  { "FormatString fills integers and texts in the order given", function()
      for _, row in ipairs {
        { "3 and 7", W("%d and %d"), 3, 7 },
        { "[  42]", W("[%4d]"), 42 },
        { "ff-0010", W("%x-%04X"), 255, 16 },
        { "name: Anna", W("name: %ls"), W("Anna") },
        { "Anna has 3", W("%ls has %d"), W("Anna"), 3 },
        { "5 of Bob", W("%d of %ls"), 5, W("Bob") },
        { "a+b", W("%ls+%ls"), W("a"), W("b") },
        { "100% sure 1", W("100%% sure %d"), 1 },
        { "unused", W("unused"), 1, 2 },
      } do
        check.eq(row[1], text(FormatString(unpack(row, 2))), row[1])
      end
    end },

  { "FormatString with a plain Lua format converts it", function()
      check.eq("x=4", text(FormatString("x=%d", 4)))
    end },

  { "FormatString cuts its output to 32767 characters", function()
      check.eq(32767, FormatString(W("%40000d"), 1).length())
      check.eq(32767, FormatString(W("%ls%ls"), W(20000, "a"), W(20000, "b")).length())
    end },

  { "FormatString refuses formats that do not fit their arguments", function()
      for _, row in ipairs {
        { W("%n"), 1 },
        { W("%d %d"), 1 },
        { W("%ls"), 1 },
        { W("%d"), W("text") },
        { W("%s"), W("text") },
        { W("%f"), 1 },
        { W("%*d"), 1, 2 },
        { W("%1$d"), 1 },
        { W("%ld"), 1 },
        { W("%p"), 1 },
        { W("%99999d"), 1 },
        { W("%d%"), 1 },
      } do
        check.is_nil(FormatString(unpack(row)), text(row[1]))
      end
    end,
    errors = { "%n writes", "not supplied", "not a text", "not a number", "written with %ls",
               "not one for", "width taken", "numbered", "size of the integer", "not one for",
               "width is too large", "ends inside" } },

  { "T_ and _T convert between narrow and wide texts", function()
      check.eq("abc", T_(W("abc")).c_str())
      check.eq("abc", T_(std.string("abc")).c_str())
      check.eq("abc", text(_T("abc")))
      check.eq("abc", text(_T(std.string("abc"))))
      check.eq("abc", text(_T(W("abc"))))
      local wide = _T("x\195\169")
      check.eq(2, wide.length(), "_T reads UTF-8")
      check.eq("x\195\169", T_(wide).c_str(), "T_ writes UTF-8")
      check.eq("x\\u00e9", T_(_T("x\\u00e9")).c_str(), "a backslash is a character like any other")
    end },

  { "T_ of a plain Lua string is ambiguous", function()
      check.is_nil(T_("abc"))
    end,
    errors = { "ambiguity" } },

  { "_T refuses text that is not UTF-8", function()
      check.is_nil(_T("caf\233"))
      check.is_nil(_T(nil))
    end,
    errors = { "not UTF-8", "nil" } },

  { "StringCompare is true when the first text sorts first or equals", function()
      for _, row in ipairs {
        { "abc", "abc", true }, { "abd", "abc", false }, { "ab", "abc", true }, { "abc", "ab", false },
        { "", "", true }, { "B", "a", true },
      } do
        check.eq(row[3], zu.misc.StringCompare(row[1], row[2]), row[1] .. " / " .. row[2])
      end
    end },

  { "bit operations on 32-bit integers", function()
      check.eq(6, zu.misc.BitwiseXor(5, 3))
      check.eq(255, zu.misc.BitwiseAnd(-1, 255))
      check.eq(5, zu.misc.BitwiseOr(1, 4))
      check.eq(-1, zu.misc.BitwiseOr(-2, 1))
    end },

  { "fixed strings hold, compare, join and search texts", function()
      local id = zu.StringA88("door")
      check.eq("door", id.c_str())
      check.eq("door", tostring(id))
      check.is_false(id.empty())
      check.is_true(zu.StringA88().empty())
      check.eq(2, id.find("or", 0))
      check.eq(-1, id.find("or", 3))
      check.eq(-1, id.find("x", 0))
      check.eq("door_left", (id + zu.StringA88("_left")).c_str())
      check.is_true(id == zu.StringA88("door"))
      check.is_false(id == zu.StringA88("doors"))
      check.is_false(id == "door", "Lua compares a string and an object without a call")
      check.is_true(getmetatable(id).__eq(id, "door"), "equal to a text")
      check.eq("wide", zu.StringW28("wide").c_str())
    end },

  { "fixed strings are cut to their capacity", function()
      check.eq(23, #zu.StringA24(string.rep("x", 40)).c_str())
      local joined = zu.StringA24(string.rep("a", 20)) + zu.StringA24(string.rep("b", 20))
      check.eq(string.rep("a", 20) .. "bbb", joined.c_str())
    end },

  { "a nil search text is refused", function()
      check.is_nil(zu.StringA88("a").find(nil, 0))
    end,
    errors = { "nil" } },
}
