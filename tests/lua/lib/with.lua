-- A new list of the names of `list` followed by those of `more`, for the
-- method lists of presence tables whose classes add to a base's methods.
return function(list, more)
  local all = {}
  for _, name in ipairs(list) do all[#all + 1] = name end
  for _, name in ipairs(more) do all[#all + 1] = name end
  return all
end
