# Sourced by the roads that play copies of the demo whose close asks
# "Save before leaving?" first (saves-road.sh, ends-road.sh). They set
# $game (the demo) and $out (where the copies go).

# asking_copy NAME WINDOW LUA WINDOWS-XML: a copy of the demo (its files
# linked) below $out, with scripts/main.lua and properties/gui.xml files of
# its own: its close asks first, over the window on top, with the window of
# gui.xml WINDOW, and then saves as the demo's does; the Lua given comes
# after the demo's main script and the windows given in gui.xml. A
# `CloseWork` that the Lua defines runs between the answer and the save.
asking_copy() {
    local copy="$out/$1"
    rm -rf "$copy"
    cp -rs "$game" "$copy"
    rm "$copy/scripts/main.lua" "$copy/properties/gui.xml"
    {
        cat "$game/scripts/main.lua" - <<'LUA'

-- The close asks the player before it saves, over what is on the screen.
local function TopWindow()
    local top = App().GetMainWindow().get()
    while top.GetChildWindow().get() do
        top = top.GetChildWindow().get()
    end
    return top
end

local closeAndSave = quest.OnClose
function quest.OnClose()
    Log("asking before saving")
    local _, question = LoadWindow(QuestionWindow)
    local answer = TopWindow().DoModal(question)
    Log("asked before saving: " .. answer)
    if CloseWork then
        CloseWork()
    end
    return closeAndSave()
end
LUA
        printf 'QuestionWindow = "%s"\n%s\n' "$2" "$3"
    } >"$copy/scripts/main.lua"
    { sed 's|^</gui>$||' "$game/properties/gui.xml"; printf '%s\n</gui>\n' "$4"; } >"$copy/properties/gui.xml"
}

# question_window ID TABLE: "Save before leaving?" with Yes and No, over the
# dialog that shows it, which stands at (256, 176): Yes centre (392, 528),
# No centre (632, 528).
question_window() {
    cat <<XML
  <window id="$1" window_template="dialog" lua="main" lua_overload_table="$2"
          x="0" y="0" width="512" height="416">
    <label_widget id="title" label_template="base_label" text="Save before leaving?" abs_pos="true"
                  x="0" y="22" width="512" height="28" justification="center"/>
    <button_widget id="yes" button_template="small_button" text="Yes" abs_pos="true" x="48" y="330"/>
    <button_widget id="no" button_template="small_button" text="No" abs_pos="true" x="288" y="330"/>
  </window>
XML
}
