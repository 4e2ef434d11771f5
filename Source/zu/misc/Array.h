#pragma once
// A fixed-capacity list kept inline (no heap): the polygons of the clipper
// live on the stack. `last` is the index of the last element, -1 when empty.
namespace zu::misc {

template <typename T, int N>
struct Array
{
    static_assert(N > 0, "an array holds at least one element");
    static constexpr int kCapacity = N;

    T items[N];
    int last = -1;

    int Count() const { return last + 1; }
    bool IsEmpty() const { return last < 0; }
    void Clear() { last = -1; }

    // False, and nothing stored, when the array is full.
    bool Add(const T& item)
    {
        if (last + 1 >= N)
            return false;
        items[++last] = item;
        return true;
    }

    // Not checked: index must be 0 to last.
    T& operator[](int index) { return items[index]; }
    const T& operator[](int index) const { return items[index]; }
};

} // namespace zu::misc
