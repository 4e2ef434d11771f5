#pragma once
// Inner margins of a widget: the box layout keeps its children inside them,
// and kinds that frame their content (lists, edit fields, tabs) inset it by
// them. Order of the fields: left, right, top, bottom.
namespace zu::gui {

template <typename T>
struct Insets
{
    T Left;
    T Right;
    T Top;
    T Bottom;

    Insets() : Left(), Right(), Top(), Bottom() {}
    Insets(T left, T right, T top, T bottom) : Left(left), Right(right), Top(top), Bottom(bottom) {}

    bool operator==(const Insets& other) const
    {
        return Left == other.Left && Right == other.Right && Top == other.Top && Bottom == other.Bottom;
    }
    bool operator!=(const Insets& other) const { return !(*this == other); }
};

typedef Insets<int> IntInsets;
typedef Insets<float> FloatInsets;

} // namespace zu::gui
