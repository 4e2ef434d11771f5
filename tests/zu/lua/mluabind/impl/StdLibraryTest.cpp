// The namespace std: mathematical functions and the string classes, with
// the checks that keep a script's positions and texts from ending the engine.
#include "zu/lua/mluabind/impl/StdString.h"

#include "ScriptFixture.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include "support/LogCapture.h"

#include <cstdio>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

namespace {

using zu::test::LogCapture;
using zu::test::ScriptFixture;

// Takes its argument by const reference and returns by value, so one bound function shows both
// directions: a script text or a std.string goes in, and a string comes back for tostring to read.
std::string Greeting(const std::string& name)
{
    return "hello " + name;
}

// Counts wchar_t units, so the result shows how a script's UTF-8 bytes were widened. A text that
// cannot be converted arrives as "" and counts 0.
size_t Length(const wchar_t* text)
{
    return std::wcslen(text);
}

// Strings as members of another object: each read of a member is a view of
// its own, which a script can make const without making the string so.
struct Note
{
    // The script names text and wide are pasted into code patterns by the test of the iterator
    // kinds, so renaming a member means changing its table too.
    std::string text;
    std::wstring wide;
};

// A bound call handed a string to change.
void Rewrite(std::string& text)
{
    // Six characters, as many as the 'abcdef' the test passes in. Offset 4 therefore still exists
    // after the call, and a refusal of the kept iterator cannot come from a plain length check.
    text = "uvwxyz";
}

class StdLibrary : public ScriptFixture
{
protected:
    // Binds the library first and then a few C++ functions and a class of the test's own. They go
    // into a module with an empty name, so scripts call Greeting, Length, Rewrite and Note without
    // a prefix.
    StdLibrary()
    {
        Bind([&] {
            mluabind::BindStdLibrary(&m_Lua);
            m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("Greeting", &Greeting) +
                         mluabind::Function("Length", &Length) + mluabind::Function("Rewrite", &Rewrite) +
                         mluabind::Class<Note>("Note")
                             .Constructor<>()
                             .Member("text", &Note::text)
                             .Member("wide", &Note::wide));
        });
    }
};

TEST_F(StdLibrary, MathematicalFunctions)
{
    // Each row holds a Lua expression and the text of its value. The root is formatted to eight
    // places so that the printing of doubles does not matter. floor(-0.5) is -1, where cutting off
    // the fraction would give 0. std.rand has no fixed value, so the row asks just for a whole
    // number, and std.srand returns nothing, which reads as nil.
    ExpectValues({
        {"string.format('%.8f', std.sqrt(2))", "1.41421356"},
        {"std.pow(2, 10)", "1024"},
        {"std.atof('2.5')", "2.5"},
        {"std.floor(-0.5)", "-1"},
        {"std.ceil(0.5)", "1"},
        {"std.abs(-3.5)", "3.5"},
        {"std.atan2(0, 1)", "0"},
        {"(function() local r = std.rand() return r == math.floor(r) end)()", "true"},
        {"std.srand(7)", "nil"},
    });
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StdLibrary, StringsConvertAndConcatenate)
{
    // The second argument depends on the first: a plain text with 2 keeps the first two
    // characters, "ab", while a std.string with 2, 3 starts at offset 2 and takes three, "cde".
    // Joining makes a new string that the script owns, hence "own" in the type name.
    ExpectValues({
        {"tostring(std.string('abc'))", "abc"},
        {"tostring(std.string('abc') .. 'd')", "abcd"},
        {"tostring('x' .. std.string('abc'))", "xabc"},
        {"tostring(std.string('ab') .. std.string('cd'))", "abcd"},
        {"tostring(std.string('ab') + std.string('cd'))", "abcd"},
        {"__get_typeex(std.string('ab') .. 'c')", "std.string own"},
        {"std.string('ab') == std.string('ab')", "true"},
        {"std.string('ab') == 'ab'", "false"}, // values of different types are never equal in Lua
        {"std.string('ab').compare('ab')", "0"},
        {"std.wstring('abc').c_str()", "abc"},
        {"tostring(std.wstring('ab') .. 'c')", "abc"},
        {"tostring(std.string(3, 'x'))", "xxx"},
        {"tostring(std.string('abcdef', 2))", "ab"},
        {"tostring(std.string(std.string('abcdef'), 2, 3))", "cde"},
    });
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StdLibrary, StringMethods)
{
    // The variable s is global, so it outlives this chunk and the rows below share it. Their order
    // matters: append makes "abcd", insert gives "xabcd", replace turns the two characters at
    // offset 1 into "AB" for "xABcd", and erase leaves "ABcd".
    m_Lua.Run("s = std.string('abc')");
    ExpectValues({
        {"s.length()", "3"},
        {"s.find('b', 0)", "1"},
        {"s.find('z', 0) == std.string.npos", "true"},
        {"std.string.npos", "4294967295"},
        {"s.at(1)", "b"},
        {"tostring(s.substr(1, 1))", "b"},
        {"__get_typeex(s.substr(1, 1))", "std.string own"},
        {"tostring(s)", "abc"},
        {"s.rfind('bc', 3)", "1"},
        {"s.find_first_of('cb', 0)", "1"},
        {"s.find(std.string('c'), 0)", "2"},
        {"__get_typeex(s.append('d'))", "std.string"}, // the string itself, not owned
        {"tostring(s)", "abcd"},
        {"tostring(s.insert(0, 'x').replace(1, 2, 'AB'))", "xABcd"},
        {"tostring(s.erase(0, 1))", "ABcd"},
        {"s.empty()", "false"},
    });
    // Has to stand before the next call, which adds a report on purpose.
    EXPECT_TRUE(ErrorTexts().empty());
    // A one-character text fits both the character and the text overload of rfind, so the call is
    // refused and result stays nil. The two-character 'bc' in the rows above can be a text alone
    // and finds its overload.
    EXPECT_EQ("nil", Eval("result = s.rfind('c', 3)")) << "character and text overloads tie";
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_NE(std::string::npos, ErrorTexts()[0].find("Caused by: ambiguity."));
}

TEST_F(StdLibrary, StringIterators)
{
    // The end of a string is bound as _end, because end is a reserved word in Lua. Three steps
    // from begin have to land exactly there.
    EXPECT_EQ("a b c true", Eval("local s = std.string('abc') local it, seen = s.begin(), {} for i = 1, 3 do "
                                 "seen[i] = it.value it.inc() end result = table.concat(seen, ' ') .. ' ' .. "
                                 "tostring(it == s._end())"));
    // Stepping a reverse iterator with inc moves towards the front, so the characters come out as
    // "cba" before rend is met.
    EXPECT_EQ("cba", Eval("local s = std.string('abc') local it, text = s.rbegin(), '' while not (it == s.rend()) do "
                          "text = text .. it.value it.inc() end result = text"));
    EXPECT_EQ("true true c", Eval("local s = std.string('abc') local b = s.begin() result = tostring(b < s._end()) .. "
                                  "' ' .. tostring(b <= b) .. ' ' .. (b + 2).value"));
    // Assigning value writes through the iterator into the string itself. The same assignment
    // through a const view, next, finds no setter: it is reported and the string stays "abc".
    EXPECT_EQ("xbc", Eval("local s = std.string('abc') s.begin().value = 'x' result = tostring(s)"));
    EXPECT_EQ("abc", Eval("local s = std.string('abc') __const(s).begin().value = 'x' result = tostring(s)"));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_NE(std::string::npos, ErrorTexts()[0].find("can't assign - no setter available"));
    EXPECT_EQ("cab", Eval("local s = std.string('ab') s.insert(s.begin(), 'c') result = tostring(s)"));
}

// An iterator stands at an offset of its string. Each operation takes
// characters out or moves them, and the string is given characters again,
// so that the kept offset is one of the string's again, with another
// character there: every use of the kept iterator is refused and changes
// nothing.
TEST_F(StdLibrary, AStringIteratorKeptOverItsCharacterGoingRefusesEveryUse)
{
    // After each change offset 4 is inside the string again. For example, erase(1, 4) leaves "af"
    // and the append makes "afwxyz", so the offset now holds 'y' instead of 'e'. Erasing at begin
    // leaves "bcdef", where it holds 'f'. A check of the length alone would let these through.
    const std::pair<const char*, const char*> operations[] = {
        {"erase by position", "s.erase(1, 4) s.append('wxyz')"},
        {"erase at an iterator", "s.erase(s.begin())"},
        {"erase of a range", "s.erase(s.begin(), s._end()) s.append('uvwxyz')"},
        {"clear", "s.clear() s.append('uvwxyz')"},
        {"assign of a text", "s.assign('uvwxyz')"},
        {"assign of a range", "s.assign(t.begin(), t._end())"},
        {"insert at a position", "s.insert(0, 'x')"},
        {"insert at an iterator", "s.insert(s.begin(), 'x')"},
        {"insert of copies at an iterator", "s.insert(s.begin(), 2, 'x')"},
        {"insert of a range", "s.insert(s.begin(), t.begin(), t._end())"},
        {"replace", "s.replace(0, 6, 'uvwxyz')"},
        {"resize to fewer", "s.resize(2, 'x') s.append('wxyz')"},
        {"swap", "s.swap(t)"},
        {"swap into another string", "t.swap(s)"},
        {"a bound call handed the string to change", "Rewrite(s)"},
    };
    struct Use
    {
        const char* code;
        // The name the report starts with: the iterator's member for direct uses, the string's
        // method when the iterator is an argument.
        const char* who;
        const char* result; // what the refused use gives
    };
    // The script sets result to 0 before the use. Statements that assign nothing therefore leave
    // "0", a refused value reads as nil, and a refused comparison reads as false because Lua turns
    // the outcome of a comparison into a boolean.
    const Use uses[] = {
        {"result = kept.value", "iterator.value", "nil"},
        {"kept.value = 'q'", "iterator.value", "0"},
        {"kept.inc()", "iterator.inc", "0"},
        {"kept.dec()", "iterator.dec", "0"},
        {"result = kept == s.begin() + 4", "iterator.__eq", "false"},
        {"result = kept < s._end()", "iterator.__lt", "false"},
        {"result = kept <= s._end()", "iterator.__le", "false"},
        {"result = kept + 1", "iterator.__add", "nil"},
        {"result = kept - 1", "iterator.__sub", "nil"},
        {"result = s.erase(kept)", "erase", "nil"},
        {"result = s.insert(kept, 'q')", "insert", "nil"},
        {"s.insert(kept, 2, 'q')", "insert", "0"},
        {"s.insert(kept, t.begin(), t._end())", "insert", "0"},
        {"t.append(kept, s._end())", "append", "0"},
    };
    // Crosses all changes with all uses. Each pair starts from new strings, so one refusal cannot
    // influence the next.
    for (const auto& [operation, change] : operations) {
        for (const Use& use : uses) {
            SCOPED_TRACE(std::string(operation) + ", then " + use.code);
            // The names are global because the change and the use run as separate chunks. The
            // iterator is taken before the change and stands on 'e'.
            ASSERT_TRUE(m_Lua.Run("s, t = std.string('abcdef'), std.string('uvwxyz') kept = s.begin() + 4"));
            ASSERT_TRUE(m_Lua.Run(change));
            // Read after the change but before the refused use, so the comparison at the end of
            // the loop shows what the use alone did. Both strings are read, since some uses and
            // both swaps involve t.
            const std::string texts = Eval("result = tostring(s) .. ' ' .. tostring(t)");
            EXPECT_EQ(std::string("Lua Error: ") + use.who +
                          ": error - the iterator is not at a position of its container.\n",
                      FirstReportOf(std::string("result = 0 ") + use.code));
            EXPECT_EQ(use.result, Global("result"));
            EXPECT_EQ(texts, Eval("result = tostring(s) .. ' ' .. tostring(t)"));
        }
    }
}

// The same for each kind of iterator of both string classes.
TEST_F(StdLibrary, EveryStringIteratorKindIsRefusedOnceItsCharacterWent)
{
    // Pairs the member of Note with the script name of its class. The patterns below take the
    // member name in place of %s, and the const kinds come from wrapping the member in __const.
    const std::pair<const char*, const char*> members[] = {{"text", "std.string"}, {"wide", "std.wstring"}};
    const std::pair<const char*, const char*> kinds[] = {
        {"iterator", "note.%s.begin()"},
        {"const_iterator", "__const(note.%s).begin()"},
        {"reverse_iterator", "note.%s.rbegin()"},
        {"const_reverse_iterator", "__const(note.%s).rbegin()"},
    };
    for (const auto& [member, klass] : members) {
        for (const auto& [kind, pattern] : kinds) {
            SCOPED_TRACE(std::string(klass) + " " + kind);
            // The longest code built here, "__const(note.text).rbegin()", has 27 characters, well
            // within the buffer.
            char begin[64];
            std::snprintf(begin, sizeof begin, pattern, member);
            // The last use compares with an iterator made after the change, so just the kept one
            // can be the cause of the refusal.
            const std::string uses[] = {"result = kept.value", "kept.inc()", "kept.dec()",
                                        std::string("result = kept == ") + begin + " + 4"};
            for (const std::string& use : uses) {
                // Four steps from begin stand on 'e', four from rbegin on 'b'. Both lie in the
                // "bcde" that erase(1, 4) removes, so one change serves the forward and the
                // reverse kinds.
                ASSERT_TRUE(m_Lua.Run(std::string("note = Note() note.") + member + " = 'abcdef' kept = " + begin +
                                      " + 4"));
                // Makes sure the pattern really gave the kind under test, for example that the
                // const view did not hand out a plain iterator.
                EXPECT_EQ(std::string(klass) + "." + kind, Eval("result = __get_type(kept)"));
                ASSERT_TRUE(m_Lua.Run(std::string("note.") + member + ".erase(1, 4) note." + member +
                                      ".append('wxyz')"));
                EXPECT_NE(std::string::npos, FirstReportOf(use).find("the iterator is not at a position")) << use;
            }
        }
    }
    // Two classes, four kinds and four uses make 32 refusals, with one report for each.
    EXPECT_EQ(32u, ErrorTexts().size());
}

// Iterators of a string that let no character go, nor moved one, work on:
// appending and reserving keep every offset's character where it is.
TEST_F(StdLibrary, AStringIteratorOfAStringThatLetNothingGoKeepsWorking)
{
    // Growing at the end may move the characters in memory but not to other offsets, so the
    // iterator stays good. Assigning to t from a range of s, and searching s, just read the string
    // the iterator belongs to.
    const char* const changes[] = {
        "s.append('xyz')", "s.push_back('x')", "s.reserve(100)", "s.resize(9, 'x')", "s.append(t.begin(), t._end())",
        "t.assign(s.begin(), s._end())", "result = s.find('c', 0) .. tostring(s.c_str())",
    };
    for (const char* change : changes) {
        ASSERT_TRUE(m_Lua.Run("s, t = std.string('abcdef'), std.string('uvwxyz') kept = s.begin() + 4"));
        ASSERT_TRUE(m_Lua.Run(change));
        // Checks the kept iterator and one derived from it: 'e' at offset 4 and 'f' at offset 5.
        EXPECT_EQ("e f", Eval("result = kept.value .. ' ' .. (kept + 1).value")) << change;
    }
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StdLibrary, PositionsAndTextsAreChecked)
{
    // A position is measured against the string it applies to: in s.append('ab', 5) that is the
    // text of length 2, not s. Reading at the length itself, s.at(3), is refused. A -1 from a
    // script becomes the largest 64-bit unsigned number, 18446744073709551615, and is refused
    // under that value.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"s.at(3)", "at: error - position 3 is beyond the length 3.\n"},
        {"s.substr(4, 1)", "substr: error - position 4 is beyond the length 3.\n"},
        {"s.erase(9, 1)", "erase: error - position 9 is beyond the length 3.\n"},
        {"s.insert(4, 'x')", "insert: error - position 4 is beyond the length 3.\n"},
        {"s.replace(5, 1, 'x')", "replace: error - position 5 is beyond the length 3.\n"},
        {"s.compare(7, 1, 'x')", "compare: error - position 7 is beyond the length 3.\n"},
        {"s.append('ab', 5)", "append: error - position 5 is beyond the length 2.\n"},
        {"s.append(std.string('ab'), 3, 1)", "append: error - position 3 is beyond the length 2.\n"},
        {"s.assign(nil)", "assign: error - the text is nil.\n"},
        {"std.string(nil)", "string: error - the text is nil.\n"},
        {"std.string('ab', 3)", "string: error - position 3 is beyond the length 2.\n"},
        {"std.atof(nil)", "std.atof: error - the text is nil.\n"},
        {"s._end().value", "iterator.value: error - the iterator is at its end.\n"},
        {"s.begin() - 1", "iterator.__sub: error - position 18446744073709551615 is beyond the length 3.\n"},
        {"s.erase(std.string('x').begin())", "erase: error - the iterator belongs to another container.\n"},
        {"s.reserve(-1)", "reserve: error - 18446744073709551615 elements are more than the container can hold.\n"},
        {"std.string(-1, 'x')", "string: error - 18446744073709551615 elements are more than the container can "
                                "hold.\n"},
        // Counts far beyond the memory are refused before anything is allocated.
        {"std.string(1e15, 'x')", "string: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"std.wstring(1e15, 'x')", "string: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.reserve(1e15)", "reserve: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.resize(1e15, 'x')", "resize: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.append(1e15, 'x')", "append: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.assign(1e15, 'x')", "assign: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.insert(0, 1e15, 'x')", "insert: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.insert(s.begin(), 1e15, 'x')",
         "insert: error - 1000000000000000 elements are more than the container can hold.\n"},
        {"s.replace(0, 1, 1e15, 'x')",
         "replace: error - 1000000000000000 elements are more than the container can hold.\n"},
        // Each search names itself.
        {"s.rfind('abcd', 0, 9)", "rfind: error - position 9 is beyond the length 4.\n"},
        {"s.find_last_of(nil, 0)", "find_last_of: error - the text is nil.\n"},
    };
    for (const auto& [code, report] : rows) {
        // Starts each row from a known string and a result of 0. The nil checked below thus shows
        // that the refused call gave nothing, and the last check that it left s as it was.
        m_Lua.Run("s = std.string('abc') result = 0");
        EXPECT_EQ(std::string("Lua Error: ") + report, FirstReportOf(std::string("result = ") + code)) << code;
        EXPECT_EQ("nil", Global("result")) << code;
        EXPECT_EQ("abc", Eval("result = tostring(s)")) << code;
    }
}

TEST_F(StdLibrary, TextsPassWhereStringsAreExpectedAndBack)
{
    EXPECT_EQ("hello you", Eval("result = tostring(Greeting('you'))"));
    EXPECT_EQ("hello me", Eval("result = tostring(Greeting(std.string('me')))"));
    m_Lua.Run("function Name() return 'lua' end");
    // The way back from Lua: the text returned by a script function becomes a std::string in C++.
    EXPECT_EQ("lua", (mluabind::i::CallLuaFunction<std::string>::Do(&m_Lua, "Name", 0)));
    EXPECT_TRUE(ErrorTexts().empty());
}

// Script text is UTF-8 both ways, as the Lua files are.
TEST_F(StdLibrary, WideTextsAreUTF8ForScripts)
{
    // The doubled backslashes leave the escapes for Lua to resolve into bytes. Eight ASCII
    // characters and one two-byte character make a length of 9, not 10. A single multi-byte
    // character also passes where one wchar_t is expected, as in std.wstring(2, ...). The
    // four-byte character counts as one unit, so with " dice" the length is 6.
    ExpectValues({
        {"std.wstring('3 left, \\195\\168').length()", "9"},
        {"std.wstring('3 left, \\195\\168').c_str()", "3 left, \xc3\xa8"},
        {"tostring(std.wstring('\\226\\130\\172') .. '\\195\\169')", "\xe2\x82\xac\xc3\xa9"},
        {"std.wstring(2, '\\195\\169').c_str()", "\xc3\xa9\xc3\xa9"},
        {"Length('\\240\\159\\142\\178 dice')", "6"},
    });
    EXPECT_TRUE(ErrorTexts().empty());
}

// A text that is not UTF-8 reads as "", and the log says where it came from:
// the argument, the function and the script's line; once for each place.
TEST_F(StdLibrary, ATextThatIsNotUTF8IsLoggedWhereItCameFrom)
{
    LogCapture log;
    // Runs the same bad text twice from the same place, so the count of 1 below shows that the
    // repeat is not logged again. The byte 233 starts a longer UTF-8 sequence that never follows.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ("0", Eval("local a = 1\nresult = Length('caf\\233')"));
    const std::string text = log.Text();
    EXPECT_EQ(log.Count("is not UTF-8 text"), 1u) << text;
    EXPECT_TRUE(log.Contains("argument 1 of Length, [string \"result = nil...\"]:3 is not UTF-8 text")) << text;
    // The bad text is a matter for the log alone: the call still runs, with "", and raises no
    // script error.
    EXPECT_TRUE(ErrorTexts().empty());
}

} // namespace
