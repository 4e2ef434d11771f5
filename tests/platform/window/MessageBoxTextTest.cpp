// The text of a message box laid out for its screen: wrapped at spaces to
// the characters a line holds, cut with a note when the screen cannot hold
// its lines.
#include "platform/window/MessageBoxText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zu::platform::window {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

size_t Characters(const std::string& utf8)
{
    size_t count = 0;
    for (const char byte : utf8)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(MessageBoxTextTest, TextIsWrappedAtSpacesAndCutToTheRoom)
{
    const std::string cut = kMessageBoxCutNote;
    const struct
    {
        const char* what;
        std::string text;
        MessageBoxRoom room;
        std::string fitted;
    } rows[] = {
        {"a text that fits", "cannot load level1.xml", {40, 10}, "cannot load level1.xml"},
        {"an empty text", "", {40, 10}, ""},
        {"at the last space that lets the line fit", "a long error text a long error text", {12, 10},
         "a long error\ntext a long\nerror text"},
        {"a line that fits exactly", "twelve chars next", {12, 10}, "twelve chars\nnext"},
        {"the spaces at a break are dropped", "one   two    three", {5, 10}, "one\ntwo\nthree"},
        {"a word longer than a line, inside it", "abcdefghijklmnop end", {6, 10}, "abcdef\nghijkl\nmnop\nend"},
        {"line breaks of the text stay, empty lines too",
         "file.lua:3: fault\n\nstack traceback:\n\t[C]: in function 'error'", {40, 10},
         "file.lua:3: fault\n\nstack traceback:\n\t[C]: in function 'error'"},
        {"characters, not bytes, and no character split",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xe2\x80\x94\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad",
         {4, 10},
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9\xc3\xa9\n\xe2\x80\x94\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\n"
         "\xe4\xb8\xad"},
        {"more lines than the room: cut with the note", "one two three four five six", {5, 4},
         "one\ntwo\nthree\n" + cut},
        {"as many lines as the room: whole", "one two three four", {5, 4}, "one\ntwo\nthree\nfour"},
        {"a very long text of many lines", Repeat("line\n", 100000), {40, 3}, "line\nline\n" + cut},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FitMessageBoxText(row.text, row.room), row.fitted);
    }
}

// The long error of a script ("a long error text " 25 times, 450
// characters on one line) made a box 3,396 pixels wide on a screen 1,280
// wide. Wrapped for that screen, each line fits it however wide its
// letters, and no word is lost.
TEST(MessageBoxTextTest, ALongLineFitsTheScreenItShowsOn)
{
    const std::string text = Repeat("a long error text ", 25);
    const struct
    {
        int width, height;
    } screens[] = {{1280, 1024}, {1024, 768}, {800, 600}, {3840, 2160}, {0, 0}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        const MessageBoxRoom room = MessageBoxRoomOn(screen.width, screen.height);
        if (screen.width >= 800) {
            // The widest letters of the box's font take 14 pixels.
            EXPECT_LE(int(room.columns) * 14, screen.width - 100);
            EXPECT_GE(room.columns, 40u) << "room for a sentence";
            EXPECT_GE(room.lines, 15u);
        }
        const std::string fitted = FitMessageBoxText(text, room);
        EXPECT_GT(Lines(fitted).size(), 1u);
        for (const std::string& line : Lines(fitted))
            EXPECT_LE(Characters(line), room.columns) << line;
        EXPECT_EQ(Words(fitted), Words(text));
    }
    EXPECT_EQ(MessageBoxRoomOn(0, 0).columns, MessageBoxRoomOn(800, 600).columns) << "an unknown screen is a small one";
}

} // namespace
} // namespace zu::platform::window
