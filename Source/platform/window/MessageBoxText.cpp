#include "platform/window/MessageBoxText.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zu::platform::window {

namespace {

// The box's font is a proportional one about 12 pixels high: most letters
// take 6 to 8 pixels, the widest ("W", "M", CJK) up to 14. Counting every
// character as the widest keeps any text inside the screen (a line of "W"
// and "M" on a screen 1,280 wide makes a box 1,206 wide; the long error of
// a script, one 655 wide).
constexpr int kWidestCharacterPixels = 14;
// A line of the box's text, as SDL spaces them (23 pixels), and a pixel to spare.
constexpr int kLinePixels = 24;
// Across: the box's padding and frame, and a margin of the screen left free.
constexpr int kBoxSidesPixels = 120;
// Down: the title bar, the button row, the box's padding and a margin.
constexpr int kBoxTopAndBottomPixels = 160;
// A screen the display could not tell is taken as one this size.
constexpr int kSmallScreenWidth = 800;
constexpr int kSmallScreenHeight = 600;
// Below these a box says too little to be worth its place.
constexpr size_t kFewestColumns = 20;
constexpr size_t kFewestLines = 4;

bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Where the line holding at most `columns` characters from `start` ends.
size_t AfterColumns(std::string_view text, size_t start, size_t columns)
{
    size_t at = start;
    for (size_t counted = 0; at < text.size(); ++at) {
        if (StartsCharacter(text[at]) && counted++ == columns)
            break;
    }
    return at;
}

void WrapLine(std::string_view line, size_t columns, std::vector<std::string_view>& out)
{
    size_t start = 0;
    for (;;) {
        const size_t limit = AfterColumns(line, start, columns);
        if (limit == line.size()) {
            out.push_back(line.substr(start));
            return;
        }
        // The last space that lets the line fit; the line's first character
        // is no break, so every line takes at least one.
        size_t space = limit;
        while (space > start && line[space] != ' ')
            --space;
        size_t end = limit;
        size_t next = limit;
        if (space > start) {
            end = space;
            while (end > start && line[end - 1] == ' ')
                --end;
            next = space;
            while (next < line.size() && line[next] == ' ')
                ++next;
        }
        out.push_back(line.substr(start, end - start));
        if (next == line.size())
            return;
        start = next;
    }
}

size_t RoomFor(int screen, int box, int step, size_t fewest)
{
    const int room = (screen - box) / step;
    return std::max(fewest, room > 0 ? static_cast<size_t>(room) : size_t(0));
}

} // namespace

MessageBoxRoom MessageBoxRoomOn(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) {
        screenWidth = kSmallScreenWidth;
        screenHeight = kSmallScreenHeight;
    }
    return MessageBoxRoom{RoomFor(screenWidth, kBoxSidesPixels, kWidestCharacterPixels, kFewestColumns),
                          RoomFor(screenHeight, kBoxTopAndBottomPixels, kLinePixels, kFewestLines)};
}

std::string FitMessageBoxText(const std::string& text, const MessageBoxRoom& room)
{
    const size_t columns = std::max<size_t>(room.columns, 1);
    const size_t lines = std::max<size_t>(room.lines, 2);
    std::vector<std::string_view> wrapped;
    const std::string_view whole(text);
    for (size_t start = 0;;) {
        const size_t end = std::min(whole.find('\n', start), whole.size());
        WrapLine(whole.substr(start, end - start), columns, wrapped);
        // Enough to know it is cut: the rest is not laid out.
        if (end == whole.size() || wrapped.size() > lines)
            break;
        start = end + 1;
    }
    const bool cut = wrapped.size() > lines;
    if (cut)
        wrapped.resize(lines - 1);
    std::string fitted;
    fitted.reserve(text.size() + wrapped.size());
    for (size_t i = 0; i < wrapped.size(); ++i) {
        if (i != 0)
            fitted += '\n';
        fitted.append(wrapped[i].data(), wrapped[i].size());
    }
    if (cut)
        fitted += std::string(wrapped.empty() ? "" : "\n") + kMessageBoxCutNote;
    return fitted;
}

} // namespace zu::platform::window
