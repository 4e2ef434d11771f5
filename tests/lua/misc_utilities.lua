-- The utility classes of zu.misc: the pair, the string table and localized
-- strings, and the file watcher (which watches nothing on this platform).

local m = zu.misc

return {
  { "BoolFloatPair members are read and written", function()
      local pair = m.BoolFloatPair()
      pair.first = true
      pair.second = 2.5
      check.is_true(pair.first)
      check.eq(2.5, pair.second)
    end },

  { "a string table without texts names the missing id", function()
      local strings = m.CStringTable()
      check.eq('String "$5" has not found!', strings.GetString(5))
      check.eq("userdata", type(m.g_StringTable.Instance()))
    end },

  { "FormatByStringsID turns $$ into $ in all three text forms", function()
      local strings = m.CStringTable()
      check.eq("a$b", strings.FormatByStringsID("a$$b").c_str())
      check.eq("$", strings.FormatByStringsID(std.string("$$")).c_str())
      check.eq("plain", strings.FormatByStringsID(std.wstring("plain")).c_str())
      check.eq('x String "$7" has not found!', strings.FormatByStringsID("x $7").c_str())
    end },

  { "local strings hold their text", function()
      check.eq("plain", m.CLocalString(std.wstring("plain")).c_str())
      check.eq("copy", m.CLocalString(m.CLocalString(std.wstring("copy"))).c_str())
      check.eq("", m.CLocalString().c_str())
    end },

  { "the file watcher accepts every file and reports no change", function()
      local watcher = m.CFileWatcher(true, 1000)
      check.is_true(watcher.WatchFile(std.wstring("scripts/main.lua"), false))
      check.is_false(watcher.IsFilesChanged())
      watcher.ClearWatches(true)
      watcher.ResetChanges()
      check.is_false(watcher.IsFilesChanged())
    end },

  { "the changed-file list has no script class and is reported", function()
      check.is_nil(m.CFileWatcher(true, 1000).GetChangedFiles())
    end,
    errors = { "can't find GenericClass" } },

  { "Poly4, Location and FloatMatrix objects are plain values", function()
      local q = m.Poly4()
      local copy = m.Poly4(q)
      copy.Point(0).X = 1
      check.eq(0, q.Point(0).X)
      check.eq(1, m.Location(m.Location()).Pos.X + 1)
      check.eq(3, m.FloatMatrix(m.MatrixScale(3, 1)).Elem(0, 0))
    end },
}
