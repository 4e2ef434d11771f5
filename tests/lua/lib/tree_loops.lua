-- One case per kind of tree a script builds: a chain root, a, b, c (each
-- the parent of the next), then c offered, in turn, itself, its parent, its
-- parent's parent and the root as a child. Every offer is refused with a
-- script error from the call, and no node's children change.
--
--   kind = { name, make(id) -> node, add(parent, child), count(node) -> children,
--            call = the name the refusal gives,
--            offer(parent, child) = add when absent,
--            walk(node) = a pass over the whole tree, which a loop would make endless }
local ids = { "root", "a", "b", "c" }
local offered = { 4, 3, 2, 1 }

return function(kinds)
  local cases = {}
  for _, kind in ipairs(kinds) do
    local offer = kind.offer or kind.add
    local errors = {}
    for i, index in ipairs(offered) do
      errors[i] = kind.call .. ': error - "' .. ids[index] .. '" is or holds "c": the tree would loop'
    end
    cases[#cases + 1] = {
      kind.name .. ": a node refuses itself and each of its ancestors as a child",
      function()
        local chain = {}
        for i, id in ipairs(ids) do chain[i] = kind.make(id) end
        for i = 1, 3 do kind.add(chain[i], chain[i + 1]) end
        for _, index in ipairs(offered) do offer(chain[4], chain[index]) end
        for i = 1, 3 do check.eq(1, kind.count(chain[i]), ids[i] .. "'s children") end
        check.eq(0, kind.count(chain[4]), "c's children")
        if kind.walk then kind.walk(chain[1]) end
      end,
      errors = errors,
    }
  end
  return cases
end
