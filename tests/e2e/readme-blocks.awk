# The blocks of the README's "Making a game" section, in the text's order,
# as readme-game.sh and ends-road.sh take them: for each, a line
# "step <subsection>", then "file <path>" (the block after a line `path`:)
# or "setup" (the block after a line ending "from the top folder of this
# repository:"), then the block's lines, then a line "@@end". A path that
# does not stand alone on its line gives a line "@@path not alone: <line>".
/^## / { inside = ($0 == "## Making a game"); next }
!inside { next }
fence { if ($0 ~ /^```/) { fence = 0; print "@@end" } else print; next }
/^### / { subsection = substr($0, 5); kind = ""; next }
/^```/ { if (kind != "") { print "step " subsection; print kind; fence = 1 } kind = ""; next }
/^`[^`]+`:$/ { kind = "file " substr($0, 2, length($0) - 3); next }
/`[^`]+`:$/ { print "@@path not alone: " $0; kind = ""; next }
/from the top folder of this repository:$/ { kind = "setup"; next }
/[^[:space:]]/ { kind = "" }
