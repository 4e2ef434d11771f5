-- The geometry of zu.misc: vectors, rectangles, quadrilaterals, matrices and
-- locations, with the cases scripts rely on.

local m = zu.misc
local V, I = m.FloatVector, m.IntVector
local function xy(v) return v.X .. "," .. v.Y end
local function corners(q)
  local out = {}
  for i = 0, 3 do out[#out + 1] = "(" .. xy(q.Point(i)) .. ")" end
  return table.concat(out)
end
local function rect(r) return r.X .. "," .. r.Y .. "," .. r.Width .. "," .. r.Height end

return {
  { "integer vectors", function()
      check.eq("3,-3", xy(I(7, -7) / 2))
      check.eq("-1,2", xy(-I(1, -2)))
      check.eq("4,6", xy(I(1, 2) + I(3, 4)))
      check.eq("-2,-2", xy(I(1, 2) - I(3, 4)))
      check.eq("2,4", xy(I(1, 2) * 2))
      check.eq(5, I(1, 2).ModSqr())
      check.eq(11, I(1, 2).Dot(I(3, 4)))
      check.eq(2, I(1, 1).Dot(V(1.5, 1.4)), "the float product truncated")
      check.eq("1,-1", xy(I(V(1.9, -1.9))), "converted toward zero")
      check.is_true(I(1, 2) == I(1, 2))
    end },

  { "mixed sums truncate the result, differences the float operand", function()
      check.eq("0,0", xy(I(1, 1) + V(-0.5, -0.5)))
      check.eq("1,1", xy(I(1, 1) - V(0.5, 0.5)))
      check.eq("1.5,2.5", xy(V(0.5, 0.5) + I(1, 2)))
    end },

  { "integer division by zero is refused", function()
      check.is_nil(I(1, 2) / 0)
      check.eq("-2147483648,0", xy(I(-2147483648, 0) / -1), "the one overflowing quotient wraps")
    end,
    errors = { "division by zero" } },

  { "float vectors and matrices", function()
      local turned = V(1, 0) * m.MatrixRotation(1.5707964)
      check.near(0, turned.X, 1e-6)
      check.near(1, turned.Y, 1e-6)
      check.eq("4,6", xy(V(1, 2) * m.MatrixTranslation(3, 4)))
      check.eq("2,4", xy(V(1, 2) * 2))
      check.eq("0.5,1", xy(V(1, 2) / 2))
      check.eq(5, V(1, 2).ModSqr())
      check.eq(5, m.CalculateFloatVectorModule(V(3, 4)))
      check.eq("3,5", xy(I(1, 2) * m.MatrixTranslation(2, 3)))
      check.eq("6,7", xy(V(2, 3) * m.MatrixScale(2, 2, 1, 1) * m.MatrixTranslation(3, 2)))
    end },

  { "matrix elements, products and inverse", function()
      local a = m.FloatMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9)
      check.eq(2, a.Elem(0, 1))
      check.eq(7, a.Elem(2, 0))
      check.eq(0, m.FloatMatrix().Elem(1, 1), "a new matrix holds zeros")
      check.eq(30, (a * m.MatrixIdentity() * 2 + a - a).Elem(1, 2) * 5 / 2)
      check.eq(-9, (-a).Elem(2, 2))
      check.eq(0.5, (a / 2).Elem(0, 0))
      local t = m.MatrixTranslation(3, 4) * m.MatrixScale(2, 2)
      local back = V(1, 2) * t * m.MatrixInvert(t)
      check.near(1, back.X, 1e-5)
      check.near(2, back.Y, 1e-5)
    end },

  { "matrix elements outside 3 x 3 are refused", function()
      check.is_nil(m.MatrixIdentity().Elem(3, 0))
      check.is_nil(m.MatrixIdentity().Elem(0, -1))
    end,
    errors = { "Elem", "Elem" } },

  { "rectangles", function()
      local r = m.FloatRect(0, 0, 10, 10)
      check.is_false(r.IsContains(10, 5))
      check.is_true(r.IsContains(0, 0))
      check.is_false(r.IsIntersects(m.FloatRect(10, 0, 5, 5)))
      check.is_true(r.IsIntersects(m.FloatRect(9, 0, 5, 5)))
      check.eq("0,0,0,0", rect(r.GetIntersection(m.FloatRect(20, 20, 1, 1))))
      check.eq("10,0,0,5", rect(r.GetIntersection(m.FloatRect(10, 0, 5, 5))))
      check.eq("0,0,15,10", rect(r.GetUnion(m.FloatRect(10, 0, 5, 5))))
      check.is_true(r.IsContains(m.FloatRect(0, 0, 10, 10)))
      check.eq("1,2,4,5", rect(m.FloatRect(V(5, 7), V(1, 2))))
      check.eq("1,2,4,5", rect(m.IntRect(I(5, 7), I(1, 2))))
      check.eq("1,-1,2,3", rect(m.IntRect(m.FloatRect(1.7, -1.7, 2.2, 3.9))))
      check.eq("4464,0,1,1", rect(m.ShortRect(70000, 0, 1, 1)))
      check.eq("1,2,3,4", rect(m.ShortRect(m.IntRect(1, 2, 3, 4))))
      check.is_true(m.IntRect(1, 2, 3, 4) == m.IntRect(1, 2, 3, 4))
      check.is_false(m.IntRect(1, 2, 3, 4) == m.IntRect(1, 2, 3, 5))
    end },

  { "quadrilaterals", function()
      local q = m.Poly4FromRect(m.FloatRect(0, 0, 2, 1))
      check.eq("(0,0)(2,0)(2,1)(0,1)", corners(q))
      check.is_true(q.IsContains(1, 0.5))
      check.is_false(q.IsContains(1, 0), "a point on an edge")
      check.eq("0,0,2,1", rect(q.GetBoundingRect()))
      check.eq("(1,1)(3,1)(3,2)(1,2)", corners(q + V(1, 1)))
      check.eq("(-1,0)(1,0)(1,1)(-1,1)", corners(q - I(1, 0)))
      check.eq("(0,0)(4,0)(4,2)(0,2)", corners(q * 2))
      check.eq("(3,4)(5,4)(5,5)(3,5)", corners(q * m.MatrixTranslation(3, 4)))
      check.is_true(q == q + V(0.0005, -0.0005), "corners within 0.001 are equal")
      check.is_false(q == q + V(0.01, 0))
      check.is_true(q.IsIntersects(q + V(1, 0.5)))
      check.is_false(q.IsIntersects(q + V(5, 0)))
      q.Point(1).X = 4
      check.eq("(0,0)(4,0)(2,1)(0,1)", corners(q), "a corner is a view into the quad")
      q.Scale(0.5, 2)
      check.eq("(0,0)(2,0)(1,2)(0,2)", corners(q))
      local p = m.Poly4FromPoints(V(0, 0), V(2, 0), V(2, 2), V(0, 2))
      check.eq("1,1", xy(m.Poly4ConvertToAbsPos(p, V(0.5, 0.5))))
      local uv = m.Poly4ConvertToLocalPos(p, V(1.5, 0.5))
      check.near(0.75, uv.X, 1e-5)
      check.near(0.25, uv.Y, 1e-5)
    end },

  { "corners outside 0 to 3 are refused", function()
      check.is_nil(m.Poly4().Point(4))
      check.is_nil(m.Poly4().Point(-1))
    end,
    errors = { "corner 4", "corner 4294967295" } },

  { "locations", function()
      local l = m.Location(m.Poly4FromRect(m.FloatRect(0, 0, 2, 2)))
      check.eq("1,1", xy(l.Pos))
      check.eq("(-1,-1)(1,-1)(1,1)(-1,1)", corners(l.Contour))
      check.eq(0, l.Angle)
      check.eq("(0,0)(2,0)(2,2)(0,2)", corners(l.GetPoly()))
      check.is_true(l.IsContains(V(1.5, 1.5)))
      check.near(1.5, l.GetAbsPos(V(0.75, 0.75)).X, 1e-5)
      check.near(0.25, l.GetPolyPos(V(0.5, 0.5)).Y, 1e-5)
      l.Pos.X = 5
      check.eq(5, l.GetPoly().Point(0).X + 1, "Pos is a view into the location")
      l.Scale(2, 2)
      check.eq("(3,-1)(7,-1)(7,3)(3,3)", corners(l.GetPoly()))
      local turned = m.Location(V(0, 0), m.Poly4FromRect(m.FloatRect(1, 0, 1, 1)), 3.14159265)
      check.near(-1, turned.GetPoly().Point(0).X, 1e-5)
      check.eq(0, m.Location().Angle)
    end },

  { "geometry helpers", function()
      local angle = m.GetAngle(V(0, 0), V(0, 1), V(1, 0))
      check.is_true(angle.first)
      check.near(1.5707964, angle.second, 1e-5)
      check.is_false(m.GetAngle(V(0, 0), V(0, 0), V(1, 0)).first)
      check.eq("1,1", xy(m.GetBezierPos(V(0, 0), V(2, 2), V(0, 0), V(2, 2), 0.5)))
      local out = V(9, 9)
      check.is_true(m.GetLinesIntersect(V(0, 0), V(2, 2), V(0, 2), V(2, 0), out))
      check.eq("1,1", xy(out))
      check.is_false(m.GetLinesIntersect(V(0, 0), V(1, 0), V(0, 1), V(1, 1), out))
      check.eq("1,1", xy(out), "left as it was")
      check.eq("1,0", xy(m.GetOrthogonalPos(V(0, 0), V(2, 0), V(1, 5))))
    end },

  { "methods are called with a dot; the colon form finds no overload", function()
      check.is_nil(V(1, 2):Dot(V(3, 4)))
      check.eq(11, V(1, 2).Dot(V(3, 4)))
    end,
    errors = { "Can't match method to call" } },

  { "operators bind to the class on the left", function()
      check.eq("2,4", xy(V(1, 2) * 2))
      check.is_nil(2 * V(1, 2))
    end,
    errors = { "Can't match method to call" } },
}
