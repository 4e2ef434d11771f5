// What the engine calls in the scripts, read off its code, against what the
// README's "What the engine calls in the scripts" tells game makers and what
// the demo's and the README's games define.
//
// The engine calls into the scripts by name only through the forms of
// zu/lua/ScriptCall.h: CallScript with a name the code fixes (a string
// literal, or a ScriptName made of one), and CallGivenScript with a name the
// game gives, which says where the game gives it (NamedBy). The other names
// of script functions in the code (those the engine defines, writes into
// script text or looks for in a handler table) are ScriptName values. So the
// names are the literals of those forms in Source/, and the test holds the
// README's tables to them both ways. The README's table of keys is played
// through the platform's events into a window's handlers.
#include "platform/window/EventTranslator.h"
#include "support/FakeApplication.h"
#include "support/LuaHarness.h"
#include "support/LuaList.h"
#include "support/SdlEvents.h"
#include "zu/core/SettingsGroup.h"
#include "zu/gui/Window.h"
#include "zu/lua/LuaBindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kProject = ZU_PROJECT_FOLDER;
const char* const kSection = "### What the engine calls in the scripts";
// The stand-in for a handler table's name in the README's first column.
const std::string kTable = "<table>";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Join(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// ---------------------------------------------------------------------------
// The engine's side.

// The text with its comments blanked out (line breaks kept), literals kept.
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    size_t i = 0;
    while (i < out.size()) {
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
        } else if (out.compare(i, 2, "R\"") == 0) {
            const size_t open = out.find('(', i + 2);
            const std::string close = ")" + out.substr(i + 2, open - i - 2) + "\"";
            const size_t end = out.find(close, open);
            i = end == std::string::npos ? out.size() : end + close.size();
        } else if (out[i] == '"' || out[i] == '\'') {
            const char quote = out[i++];
            while (i < out.size() && out[i] != quote)
                i += out[i] == '\\' ? 2 : 1;
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// The text of a string literal that the expression is, whole; false otherwise.
bool LiteralText(const std::string& expression, std::string& text)
{
    static const std::regex literal(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*$)re");
    std::smatch match;
    if (!std::regex_match(expression, match, literal))
        return false;
    text = match[1];
    return true;
}

bool IsIdentifier(const std::string& expression)
{
    static const std::regex identifier(R"(^\s*[A-Za-z_]\w*\s*$)");
    return std::regex_match(expression, identifier);
}

std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

bool IsWordCharacter(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The word of `length` characters at `at` stands alone.
bool IsWordAt(const std::string& text, size_t at, size_t length)
{
    return (at == 0 || !IsWordCharacter(text[at - 1])) &&
           (at + length >= text.size() || !IsWordCharacter(text[at + length]));
}

std::string LineOf(const std::string& text, size_t at)
{
    return std::to_string(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n') + 1);
}

// One call of a form: where, its template arguments, and its arguments.
struct Call
{
    std::string where;
    std::string templateArguments;
    std::vector<std::string> arguments;
};

// Every call of the function name in the (comment-free) text.
std::vector<Call> CallsOf(const std::string& text, const std::string& function, const std::string& file)
{
    std::vector<Call> calls;
    for (size_t at = text.find(function); at != std::string::npos; at = text.find(function, at + 1)) {
        if (!IsWordAt(text, at, function.size()))
            continue;
        size_t i = at + function.size();
        Call call;
        call.where = file + ":" + LineOf(text, at);
        while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i < text.size() && text[i] == '<') {
            const size_t begin = ++i;
            for (int depth = 1; i < text.size() && depth > 0; ++i)
                depth += text[i] == '<' ? 1 : text[i] == '>' ? -1 : 0;
            call.templateArguments = Trimmed(text.substr(begin, i - 1 - begin));
            while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
                ++i;
        }
        if (i >= text.size() || text[i] != '(')
            continue;
        // The arguments, split at the commas outside brackets and literals.
        std::string argument;
        int depth = 0;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"' || c == '\'') {
                const size_t begin = i++;
                while (i < text.size() && text[i] != c)
                    i += text[i] == '\\' ? 2 : 1;
                argument += text.substr(begin, i - begin + 1);
                continue;
            }
            if (depth == 0 && (c == ',' || c == ')')) {
                call.arguments.push_back(Trimmed(argument));
                argument.clear();
                if (c == ')')
                    break;
                continue;
            }
            depth += (c == '(' || c == '{' || c == '[') ? 1 : (c == ')' || c == '}' || c == ']') ? -1 : 0;
            argument += c;
        }
        calls.push_back(call);
    }
    return calls;
}

// What the engine's code names, and what breaks the rule that makes the
// names readable.
struct EngineNames
{
    // Functions the engine calls, defines or writes into script text.
    std::set<std::string> functions;
    // The result kind of each function called with CallScript.
    std::map<std::string, std::set<std::string>> results;
    // Where the game gives names of functions the engine calls.
    std::set<std::string> namedBy;
    std::vector<std::string> faults;
};

// The README's word for the kind of result a call asks for.
std::string ResultKind(const std::string& type)
{
    if (type.empty() || type == "void")
        return "none";
    if (type == "bool")
        return "boolean";
    if (type == "int")
        return "number";
    if (type == "std::string")
        return "text";
    if (type.find("Vector<float>") != std::string::npos)
        return "a `zu.misc.FloatVector`";
    return "? (" + type + ")";
}

// The literals of the constructions of a name type ("ScriptName", "NamedBy")
// in the text: ScriptName("x"), ScriptName kX("x"), ScriptName kX{"x"}.
// Constants of the type, by their identifiers, go to `constants`.
void CollectConstructions(const std::string& text, const std::string& file, const std::string& type,
                          std::set<std::string>& names, std::map<std::string, std::string>& constants,
                          std::vector<std::string>& faults)
{
    // Tried on a short stretch from each use of the word: regular
    // expressions over whole files are slow.
    const std::regex construction(type + R"re(\s*(\w+)?\s*[({]\s*("(?:[^"\\]|\\.)*")?)re");
    for (size_t at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
        if (!IsWordAt(text, at, type.size()))
            continue;
        const std::string stretch = text.substr(at, 200);
        std::smatch match;
        if (!std::regex_search(stretch, match, construction, std::regex_constants::match_continuous))
            continue;
        std::string literal;
        if (!match[2].matched || !LiteralText(match[2].str(), literal)) {
            faults.push_back(file + ":" + LineOf(text, at) + ": a " + type +
                             " that is not made of a string literal: " + match.str());
            continue;
        }
        names.insert(literal);
        if (match[1].matched)
            constants[match[1].str()] = literal;
    }
}

// A name argument that is an identifier must be of the type (a constant or
// a parameter of it): only then does it hold a literal of the code.
bool DeclaredAs(const std::string& text, const std::string& type, const std::string& identifier)
{
    return std::regex_search(text, std::regex("\\b" + type + R"(\s*&?\s*)" + identifier + "\\b"));
}

EngineNames ScanEngine()
{
    EngineNames engine;
    const fs::path source = kProject / "Source";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const std::string file = fs::relative(path, kProject).generic_string();
        // The runtime's own calls and the forms' definitions.
        if (file.rfind("Source/zu/lua/mluabind/", 0) == 0 || file == "Source/zu/lua/ScriptCall.h" ||
            file == "Source/zu/lua/ScriptName.h")
            continue;
        const std::string raw = ReadFile(path);
        if (raw.find("CallLuaFunction") == std::string::npos && raw.find("CallScript") == std::string::npos &&
            raw.find("CallGivenScript") == std::string::npos && raw.find("ScriptName") == std::string::npos &&
            raw.find("NamedBy") == std::string::npos)
            continue;
        const std::string text = WithoutComments(raw);
        if (text.find("CallLuaFunction<") != std::string::npos)
            engine.faults.push_back(file + ": calls into Lua past the forms of zu/lua/ScriptCall.h");

        std::map<std::string, std::string> functionConstants;
        std::map<std::string, std::string> namedByConstants;
        CollectConstructions(text, file, "ScriptName", engine.functions, functionConstants, engine.faults);
        CollectConstructions(text, file, "NamedBy", engine.namedBy, namedByConstants, engine.faults);

        for (const Call& call : CallsOf(text, "CallScript", file)) {
            if (call.arguments.size() < 2) {
                engine.faults.push_back(call.where + ": CallScript without a name");
                continue;
            }
            const std::string& name = call.arguments[1];
            std::string literal;
            if (LiteralText(name, literal)) {
                engine.functions.insert(literal);
            } else if (name.rfind("ScriptName", 0) == 0 || name.rfind("zu::lua::ScriptName", 0) == 0) {
                std::set<std::string> made;
                std::map<std::string, std::string> none;
                CollectConstructions(name, call.where, "ScriptName", made, none, engine.faults);
                literal = made.empty() ? std::string() : *made.begin();
            } else if (IsIdentifier(name) && DeclaredAs(text, "ScriptName", Trimmed(name))) {
                const auto constant = functionConstants.find(Trimmed(name));
                // A parameter: its callers pass constants, checked where they are made.
                if (constant != functionConstants.end())
                    literal = constant->second;
            } else {
                engine.faults.push_back(call.where + ": CallScript with a name that is no literal: " + name);
            }
            if (!literal.empty())
                engine.results[literal].insert(ResultKind(call.templateArguments));
        }
        for (const Call& call : CallsOf(text, "CallGivenScript", file)) {
            const std::string where = call.arguments.size() < 2 ? std::string() : call.arguments[1];
            const bool made = where.find("NamedBy(") != std::string::npos;
            if (!made && !(IsIdentifier(where) && DeclaredAs(text, "NamedBy", Trimmed(where))))
                engine.faults.push_back(call.where + ": CallGivenScript that does not say where the name comes "
                                                     "from: " +
                                        where);
        }
    }
    return engine;
}

// Read once for all the tests.
const EngineNames& ReadEngineNames()
{
    static const EngineNames engine = ScanEngine();
    return engine;
}

// ---------------------------------------------------------------------------
// The README's side.

struct ReadmeRow
{
    int line = 0;
    // 0: what the engine calls; 1: what it defines.
    int table = -1;
    std::vector<std::string> cells;
    // From the first column: functions (a handler table's without
    // "<table>.") and the places where the game gives names.
    std::vector<std::string> functions;
    std::vector<std::string> namedBy;
};

struct Readme
{
    std::vector<ReadmeRow> rows;
    std::vector<std::string> faults;

    // The row whose first column holds the text.
    const ReadmeRow* Find(const std::string& firstColumn) const
    {
        for (const ReadmeRow& row : rows)
            if (row.cells[0].find(firstColumn) != std::string::npos)
                return &row;
        return nullptr;
    }
    const ReadmeRow* WithFunction(const std::string& function) const
    {
        for (const ReadmeRow& row : rows)
            if (std::find(row.functions.begin(), row.functions.end(), function) != row.functions.end())
                return &row;
        return nullptr;
    }
};

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(Trimmed(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The rows of the section's tables (both: what the engine calls and what it
// defines). A function in the first column is written as a call,
// `name(arguments)`; a place where the game gives a name as the bare word
// (`on_action_script`, `SetOnUpdateScriptName`).
Readme ReadReadme()
{
    Readme readme;
    std::istringstream in(ReadFile(kProject / "README.md"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto start = std::find(lines.begin(), lines.end(), kSection);
    if (start == lines.end()) {
        readme.faults.push_back(std::string("README.md has no section \"") + kSection + "\"");
        return readme;
    }
    const std::regex backticked("`([^`]*)`");
    const std::regex call(R"(^(<table>\.)?([A-Za-z_][\w.]*)\()");
    const std::regex word(R"(^[A-Za-z_]\w*$)");
    int table = -1;
    for (auto it = start + 1; it != lines.end() && it->rfind("## ", 0) != 0 && it->rfind("### ", 0) != 0; ++it) {
        const bool header = it + 1 != lines.end() && (it + 1)->rfind("|---", 0) == 0;
        table += header ? 1 : 0;
        if (it->rfind("| ", 0) != 0 || header)
            continue;
        ReadmeRow row;
        row.table = table;
        row.line = int(it - lines.begin()) + 1;
        row.cells = Cells(*it);
        const std::string& first = row.cells.empty() ? std::string() : row.cells[0];
        for (auto token = std::sregex_iterator(first.begin(), first.end(), backticked);
             token != std::sregex_iterator(); ++token) {
            const std::string text = (*token)[1];
            std::smatch match;
            if (std::regex_search(text, match, call))
                row.functions.push_back(match[2]);
            else if (std::regex_match(text, word))
                row.namedBy.push_back(text);
            else if (text != kTable)
                readme.faults.push_back("README.md:" + std::to_string(row.line) + ": `" + text +
                                        "` in the first column is neither a call nor where a game gives a name");
        }
        readme.rows.push_back(row);
    }
    return readme;
}

std::set<std::string> ReadmeFunctions(const Readme& readme)
{
    std::set<std::string> names;
    for (const ReadmeRow& row : readme.rows)
        names.insert(row.functions.begin(), row.functions.end());
    return names;
}

std::set<std::string> ReadmeNamedBy(const Readme& readme)
{
    std::set<std::string> names;
    for (const ReadmeRow& row : readme.rows)
        names.insert(row.namedBy.begin(), row.namedBy.end());
    return names;
}

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b)
{
    std::set<std::string> rest;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(rest, rest.end()));
    return rest;
}

// ---------------------------------------------------------------------------

TEST(ScriptCalls, TheEngineCallsScriptsByNameOnlyThroughTheFormsThatShowTheNames)
{
    const EngineNames& engine = ReadEngineNames();
    EXPECT_EQ(engine.faults, std::vector<std::string>{});
    // The scan finds the calls it must: one of each kind at least.
    EXPECT_EQ(engine.functions.count("IsClikThread"), 1u);
    EXPECT_EQ(engine.functions.count("OnMouseDown"), 1u);
    EXPECT_EQ(engine.namedBy.count("on_action_script"), 1u);
}

TEST(ScriptCalls, TheReadmeListsEveryFunctionTheEngineCallsOrDefinesAndNoOther)
{
    const EngineNames& engine = ReadEngineNames();
    const Readme readme = ReadReadme();
    EXPECT_EQ(readme.faults, std::vector<std::string>{});
    const std::set<std::string> listed = ReadmeFunctions(readme);
    EXPECT_EQ(Join(Minus(engine.functions, listed)), "") << "the engine calls or defines these; the README does not "
                                                            "list them";
    EXPECT_EQ(Join(Minus(listed, engine.functions)), "") << "the README lists these; the engine neither calls nor "
                                                            "defines them";
}

TEST(ScriptCalls, TheReadmeListsEveryPlaceWhereAGameGivesTheNameOfAFunctionTheEngineCalls)
{
    const EngineNames& engine = ReadEngineNames();
    const std::set<std::string> listed = ReadmeNamedBy(ReadReadme());
    EXPECT_EQ(Join(Minus(engine.namedBy, listed)), "") << "the engine calls functions named there; the README does "
                                                          "not say so";
    EXPECT_EQ(Join(Minus(listed, engine.namedBy)), "") << "the README says the engine calls functions named there; "
                                                          "it does not";
}

// The result column starts with the kind the engine asks of the function:
// what it must return, or "none".
TEST(ScriptCalls, TheReadmeSaysWhatEachFunctionMustReturn)
{
    const EngineNames& engine = ReadEngineNames();
    const Readme readme = ReadReadme();
    for (const auto& [function, kinds] : engine.results) {
        const ReadmeRow* const row = readme.WithFunction(function);
        if (!row || row->table != 0)
            continue; // not among the functions a game defines: the other tests say so
        ASSERT_EQ(row->cells.size(), 5u) << "README.md:" << row->line << ": function, state, when, result, missing";
        for (const std::string& kind : kinds)
            EXPECT_EQ(row->cells[3].rfind(kind, 0), 0u)
                << "README.md:" << row->line << ": " << function << " must return " << kind << ", the row says \""
                << row->cells[3] << "\"";
    }
}

// What a game maker meets and must find in the rows, beyond the names: one
// row of this table for each.
TEST(ScriptCalls, TheReadmeRowsSayWhatAGameMakerMeets)
{
    // The columns: function, state, when, result, when it is missing; in the
    // table of what the engine defines: function, state, defined from, called.
    enum Column
    {
        StateColumn = 1,
        WhenColumn = 2,
        ResultColumn = 3,
        MissingColumn = 4,
        DefinedFromColumn = 2,
    };
    struct Fact
    {
        const char* row; // a text of the row's first column
        int column;
        const char* says;
    };
    const Fact facts[] = {
        // A script widget's table, as a class, names the table of each widget.
        {"`<table>.__CreateInstance()`", ResultColumn, "text"},
        {"`<table>.__CreateInstance()`", StateColumn, "the widget's `lua`"},
        // A window without a handler table calls its action script.
        {"`on_action_script`", WhenColumn, "with (window, action, widget)"},
        {"`on_action_script`", WhenColumn, "without a handler table"},
        // A mini-game's every-frame, preferred-size and child-action calls.
        {"`SetOnUpdateScriptName`", WhenColumn, "every frame, with (widget)"},
        {"`SetOnChildActionScriptName`", WhenColumn, "with (widget, action, child)"},
        {"`SetOnPreferredSizeScriptName`", ResultColumn, "a `zu.misc.FloatVector`"},
        // The boolean a mini-game's input functions return.
        {"`SetOnMouseDownScriptName`", ResultColumn, "boolean"},
        // The hover scripts wait for a running click script too.
        {"`IsClikThread()`", WhenColumn, "before its leave and enter scripts"},
        // A handler table named but missing is a script error.
        {"`<table>.OnMouseDown(window,", MissingColumn, "a table named but not there is a script error"},
        {"`<table>.DoUpdate(widget)`", MissingColumn, "a table named but not there is a script error"},
        // Which handlers must return a boolean, and what nothing gives.
        {"`<table>.OnMouseDown(window,", ResultColumn, "boolean"},
        {"`<table>.DoUpdate(window)`", ResultColumn, "none"},
        {"`<table>.DoUpdate(widget)`", ResultColumn, "boolean, every one of them"},
        {"`<table>.DoUpdate(widget)`", ResultColumn, "returns nothing is a script error every frame"},
        // The engine defines the level's init script.
        {"`__g_InitScript()`", DefinedFromColumn, "the sixth argument of `qe.StartLevel`"},
        // Closing asks the main state only.
        {"`quest.OnClose()`", StateColumn, "main"},
        {"`quest.OnClose()`", WhenColumn, "only the main state's"},
        // No double click ever comes from the player.
        {"`<table>.OnMouseDown(window,", WhenColumn, "`OnDoubleClick` never comes"},
        {"`<table>.OnMouseDown(window,", WhenColumn, "`\"table_double_click\"` action never comes either"},
        {"`<table>.OnMouseDown(widget,", WhenColumn, "`OnDoubleClick` comes only when a script calls"},
        {"`SetOnDoubleClickScriptName`", WhenColumn, "the double-click function is called only when a script calls"},
        // A window's table gets each mouse event twice; the keys are told apart.
        {"`<table>.OnMouseDown(window,", WhenColumn, "Each mouse event comes twice, with `broadcast` false and then true"},
        {"`<table>.OnMouseDown(window,", WhenColumn, "see \"Keys and clicks\" below"},
        // A script closes a scene through the scene widget that holds it.
        {"`quest._OnCloseScene(widget, flag)`", WhenColumn, "a script's `CloseChildSceneById(id, flag)`"},
        {"`quest._OnCloseScene(widget, flag)`", WhenColumn, "`CloseChildScenes()` (all of them, flag false)"},
        // Closing leaves the widget where it is: the game removes it.
        {"`quest._OnCloseScene(widget, flag)`", WhenColumn,
         "the widget stays on its parent, drawn and taking clicks, until the game removes it"},
        // An item's script runs only when the game asks for it.
        {"`__object_script(self)`", DefinedFromColumn, "`s4` (the game's call of a scene widget's "
                                                       "`RunIventoryClickScript(item)`, which a click in the "
                                                       "inventory does not make by itself"},
        // The attributes of an object's four scripts.
        {"`__object_script(self)`", DefinedFromColumn, "`s2` (the mouse entering it)"},
        {"`__object_script(self)`", DefinedFromColumn, "`s3` (the mouse leaving it)"},
        // The game runs its threads, reports their faults and gives them a clock.
        {"`ManageThreads()`", WhenColumn, "the engine runs no script thread (coroutine) itself"},
        {"`ManageThreads()`", WhenColumn, "silent unless the game reports its error with "
                                          "`qe.g_LuaThreadManager.Instance().Error(text)`"},
        {"`ManageThreads()`", WhenColumn, "stays 0 without one: a wait that counts it never ends"},
    };
    const Readme readme = ReadReadme();
    for (const Fact& fact : facts) {
        const ReadmeRow* const row = readme.Find(fact.row);
        if (!row || size_t(fact.column) >= row->cells.size()) {
            ADD_FAILURE() << "no row with " << fact.row << " and its column " << fact.column;
            continue;
        }
        EXPECT_NE(row->cells[size_t(fact.column)].find(fact.says), std::string::npos)
            << "README.md:" << row->line << ": " << fact.row << " does not say \"" << fact.says << "\"";
    }
}

// ---------------------------------------------------------------------------
// The games: the demo's scripts and the README's game define each function
// the engine calls in the state it calls it in, so that none reads as called
// where it never is.

enum class State
{
    Main,
    Level,
    Other
};

// The state a row names for its functions (the thread manager's is the
// level's in these games).
State RowState(const ReadmeRow& row)
{
    const std::string& state = row.cells.size() > 1 ? row.cells[1] : std::string();
    if (state.rfind("main", 0) == 0)
        return State::Main;
    if (state.rfind("level", 0) == 0 || state.rfind("thread manager's", 0) == 0)
        return State::Level;
    return State::Other;
}

// A script of a game folder: main.lua and init.lua run in the main state,
// the others in the level's.
State FileState(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const bool top = fs::path(path).parent_path().filename() == "scripts";
    return top && (name == "main.lua" || name == "init.lua") ? State::Main : State::Level;
}

// Functions a script gives a global name: `function a.b(` and `a.b = f`.
std::set<std::string> DefinedFunctions(const std::string& script)
{
    std::set<std::string> names;
    const std::regex defined(R"(^\s*(?:function\s+([A-Za-z_][\w.]*)\s*\(|)"
                             R"(([A-Za-z_][\w.]*)\s*=\s*(?:function\b|[A-Za-z_][\w.]*\s*$)))");
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, defined))
            names.insert(match[1].matched ? match[1].str() : match[2].str());
    }
    return names;
}

struct Script
{
    std::string where;
    State state;
    std::string text;
};

std::vector<Script> GameScripts()
{
    std::vector<Script> scripts;
    for (const auto& entry : fs::recursive_directory_iterator(kProject / "demo" / "scripts"))
        if (entry.is_regular_file() && entry.path().extension() == ".lua") {
            const std::string where = fs::relative(entry.path(), kProject).generic_string();
            scripts.push_back({where, FileState(where), ReadFile(entry.path())});
        }
    // The README's game: the block after each line `.../scripts/....lua`:.
    std::istringstream in(ReadFile(kProject / "README.md"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::regex path(R"(^`([^`]*/scripts/[^`]*\.lua)`:$)");
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        if (!std::regex_match(lines[i], match, path))
            continue;
        Script script{"README.md:" + std::to_string(i + 1) + " (" + match[1].str() + ")", FileState(match[1]), ""};
        size_t line = i + 1;
        while (line < lines.size() && lines[line].rfind("```", 0) != 0)
            ++line;
        for (++line; line < lines.size() && lines[line].rfind("```", 0) != 0; ++line)
            script.text += lines[line] + "\n";
        scripts.push_back(script);
    }
    return scripts;
}

TEST(ScriptCalls, TheGamesDefineTheFunctionsTheEngineCallsInTheStatesItCallsThemIn)
{
    const Readme readme = ReadReadme();
    std::map<std::string, State> called;
    for (const ReadmeRow& row : readme.rows)
        for (const std::string& function : row.functions)
            if (RowState(row) != State::Other)
                called[function] = RowState(row);
    ASSERT_EQ(called.count("quest.OnClose"), 1u);
    const std::vector<Script> scripts = GameScripts();
    ASSERT_GT(scripts.size(), 6u) << "the demo's scripts and the README's game";
    for (const Script& script : scripts)
        for (const std::string& function : DefinedFunctions(script.text)) {
            const auto found = called.find(function);
            if (found == called.end())
                continue;
            EXPECT_EQ(found->second, script.state)
                << script.where << " defines " << function << ", which the engine calls in the "
                << (found->second == State::Main ? "main" : "level's") << " state only";
        }
}

// The engine runs no script thread itself: a game whose ManageThreads runs
// them must resume them, report the ones that fail (nothing else does) and
// give the thread manager a timer (without one no wait ends).
TEST(ScriptCalls, TheGamesResumeTheirThreadsReportTheirFaultsAndGiveThemATimer)
{
    int games = 0;
    for (const Script& script : GameScripts()) {
        if (DefinedFunctions(script.text).count("ManageThreads") == 0)
            continue;
        ++games;
        for (const char* call : {"coroutine.resume(", "qe.g_LuaThreadManager.Instance().Error(", ".SetTimer("})
            EXPECT_NE(script.text.find(call), std::string::npos) << script.where << " has no " << call;
    }
    EXPECT_EQ(games, 4) << "the demo's quest script and the README's three";
}

// ---------------------------------------------------------------------------
// The README's "Keys and clicks", played as the system delivers them: SDL's
// events through the platform's translation into the widget manager, whose
// main window hands them to its handler table.

const char* const kKeysSection = "### Keys and clicks";

// The rows of the first table after the heading, header and rule left out.
std::vector<std::vector<std::string>> ReadmeTableAfter(const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadFile(kProject / "README.md"));
    bool inside = false;
    bool started = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) {
            if (inside)
                break;
            inside = line == heading;
            continue;
        }
        if (!inside)
            continue;
        if (line.rfind("|", 0) != 0) {
            if (started)
                break;
            continue;
        }
        started = true;
        if (line.rfind("|---", 0) != 0)
            rows.push_back(Cells(line));
    }
    // The header.
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

// One key as the system gives it: the key, the modifiers held, and the text
// it types (none for keys that type nothing).
struct PlayedKey
{
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t modifiers;
    const char* text;
};

// The keys a row of the README's table stands for, by its first column.
std::map<std::string, std::vector<PlayedKey>> KeysOfTheRows()
{
    std::map<std::string, std::vector<PlayedKey>> rows;
    rows["a letter without Shift: `a`"] = {{SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a"}};
    rows["a letter with Shift (or with Caps Lock on): `A`"] = {{SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A"}};
    rows["a letter with Control: `c`"] = {{SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr}};
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    auto& digits = rows["a digit: `0` to `9`"];
    digits.push_back({SDL_SCANCODE_0, SDLK_0, KMOD_NONE, kDigits[0]});
    for (int digit = 1; digit <= 9; ++digit)
        digits.push_back({SDL_Scancode(SDL_SCANCODE_1 + digit - 1), SDLK_0 + digit, KMOD_NONE, kDigits[digit]});
    rows["Space"] = {{SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "}};
    rows["Enter"] = {{SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr}};
    rows["Enter of the keypad"] = {{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr}};
    rows["Escape"] = {{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr}};
    rows["Tab"] = {{SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr}};
    rows["Backspace"] = {{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr}};
    rows["Delete"] = {{SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr}};
    rows["Left, Right, Up, Down"] = {{SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr},
                                     {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, nullptr},
                                     {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr},
                                     {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, nullptr}};
    rows["Home, End, Page Up, Page Down, Insert"] = {{SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, nullptr},
                                                     {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, nullptr},
                                                     {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, nullptr},
                                                     {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr},
                                                     {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, nullptr}};
    for (int f = 0; f < 12; ++f)
        rows[f < 8 ? "F1 to F8" : "F9 to F12"].push_back(
            {SDL_Scancode(SDL_SCANCODE_F1 + f), SDLK_F1 + f, KMOD_NONE, nullptr});
    rows["any other key that types a character: `!` (Shift and 1), `-`, `é`"] = {
        {SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, "!"},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, "-"},
        // The key where a French keyboard has it.
        {SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\xC3\xA9"}};
    rows["Shift, Control, Alt, Caps Lock, the Windows key"] = {
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, nullptr},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, nullptr},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, nullptr},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, nullptr}};
    return rows;
}

// Whether the key is a modifier's own key.
bool IsModifierKey(const PlayedKey& key)
{
    return key.sym == SDLK_LSHIFT || key.sym == SDLK_LCTRL || key.sym == SDLK_LALT || key.sym == SDLK_CAPSLOCK ||
           key.sym == SDLK_LGUI;
}

// The events of one key: the modifier's own key around it (Shift, Control),
// then the key, the text it types, and its release.
void AppendKeyEvents(const PlayedKey& key, std::vector<SDL_Event>& events)
{
    using zu::test::KeyEvent;
    const bool modifier = IsModifierKey(key);
    const bool shift = !modifier && (key.modifiers & KMOD_LSHIFT);
    const bool control = !modifier && (key.modifiers & KMOD_LCTRL);
    if (shift)
        events.push_back(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
    if (control)
        events.push_back(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL));
    events.push_back(KeyEvent(SDL_KEYDOWN, key.scancode, key.sym, key.modifiers));
    if (key.text)
        events.push_back(zu::test::TextEvent(key.text));
    events.push_back(KeyEvent(SDL_KEYUP, key.scancode, key.sym, modifier ? uint16_t(KMOD_NONE) : key.modifiers));
    if (shift)
        events.push_back(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE));
    if (control)
        events.push_back(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE));
}

// The `keys` the README gives for a key played with its modifiers: Shift
// 1, Control 2, Alt 4 (a modifier's own key is held by none).
int HeldKeys(const PlayedKey& key)
{
    if (IsModifierKey(key))
        return 0;
    return ((key.modifiers & KMOD_SHIFT) ? 1 : 0) + ((key.modifiers & KMOD_CTRL) ? 2 : 0) +
           ((key.modifiers & KMOD_ALT) ? 4 : 0);
}

const char* const kKeysState = "readme_keys";

// Each handler writes what it got into `calls`; each takes the event.
const char* const kRecordingHandlers = R"(
calls = {}
local function note(text) calls[#calls + 1] = text return true end
handlers = {
    OnKeyDown = function(w, key, keys, word, broadcast)
        return note('down ' .. key .. ' keys ' .. keys .. ' ' .. tostring(broadcast))
    end,
    OnKeyUp = function(w, key, keys, word, broadcast)
        return note('up ' .. key .. ' keys ' .. keys .. ' ' .. tostring(broadcast))
    end,
    OnChar = function(w, code, keys, word, broadcast)
        return note('char ' .. code .. ' keys ' .. keys .. ' ' .. tostring(broadcast))
    end,
    OnMouseDown = function(w, pos, button, keys, broadcast) return note('press ' .. tostring(broadcast)) end,
    OnMouseUp = function(w, pos, button, keys, broadcast) return note('release ' .. tostring(broadcast)) end,
    OnDoubleClick = function() return note('double click') end,
}
)";

// A main window of the widget manager whose input goes to the table above.
class ScriptCallsInput : public ::testing::Test
{
protected:
    ScriptCallsInput()
    {
        zu::lua::BindZU(m_Lua);
        EXPECT_TRUE(m_Lua.Run(kRecordingHandlers));
        zu::core::CSettingsGroup node("window");
        node.AddValue("lua", kKeysState);
        node.AddValue("lua_overload_table", "handlers");
        m_Window->Load(node, zu::core::CSettingsGroup());
        const zu::misc::Rect<int>& client = m_App.platform.m_ClientRect;
        m_App.manager.UpdateView(zu::misc::Rect<float>(0, 0, float(client.width), float(client.height)),
                                 zu::misc::Vector<float>(1, 1));
        m_App.manager.SetMainWindow(m_Window);
        m_App.manager.Update();
        m_Translator.SetClientHeight(client.height);
    }

    // What the handlers got from the events.
    std::vector<std::string> Play(const std::vector<SDL_Event>& events)
    {
        std::deque<zu::platform::window::ShellEvent> out;
        for (const SDL_Event& event : events)
            m_Translator.Translate(event, out);
        m_Translator.Flush(out);
        for (zu::platform::window::ShellEvent& event : out)
            if (event.kind == zu::platform::window::ShellEvent::Input)
                m_App.manager.HandleEvent(event.record);
        return zu::test::TakeStrings(m_Lua, "calls");
    }

    // The codes a cell of the table gives, in order: numbers, `zu.gui`
    // constants by name, and "A to B" for the codes from A to B.
    std::vector<int> Codes(const std::string& cell)
    {
        static const std::regex token(R"(ZU_\w+|\d+|\bto\b)");
        std::vector<int> codes;
        bool range = false;
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator(); ++it) {
            const std::string text = it->str();
            if (text == "to") {
                range = true;
                continue;
            }
            int code = 0;
            if (text.rfind("ZU_", 0) == 0) {
                EXPECT_TRUE(m_Lua.Run("calls[#calls + 1] = tostring(zu.gui." + text + ")")) << text;
                const std::vector<std::string> value = zu::test::TakeStrings(m_Lua, "calls");
                EXPECT_EQ(value.size(), 1u) << text;
                code = value.empty() ? 0 : std::atoi(value[0].c_str());
                EXPECT_NE(code, 0) << "zu.gui." << text << " is no key code";
            } else {
                code = std::atoi(text.c_str());
            }
            if (range && !codes.empty())
                for (int between = codes.back() + 1; between < code; ++between)
                    codes.push_back(between);
            range = false;
            codes.push_back(code);
        }
        return codes;
    }

    zu::test::FakeApplication m_App;
    zu::test::MessageRecorder m_Boxes;
    zu::test::RecordingLua m_Lua{kKeysState};
    const boost::intrusive_ptr<zu::gui::CWindow> m_Window{new zu::gui::CWindow()};
    zu::platform::window::CEventTranslator m_Translator;
};

TEST_F(ScriptCallsInput, EachKeyReachesTheHandlersTheReadmeTableSays)
{
    const std::vector<std::vector<std::string>> table = ReadmeTableAfter(kKeysSection);
    ASSERT_FALSE(table.empty()) << "README.md has no table of keys after \"" << kKeysSection << "\"";
    std::map<std::string, std::vector<PlayedKey>> played = KeysOfTheRows();
    for (const std::vector<std::string>& row : table) {
        ASSERT_EQ(row.size(), 3u) << "key, OnKeyDown and OnKeyUp, OnChar";
        const auto keys = played.find(row[0]);
        if (keys == played.end()) {
            ADD_FAILURE() << "the README's row \"" << row[0] << "\" plays no keys here";
            continue;
        }
        const std::vector<int> codes = Codes(row[1]);
        const std::vector<int> characters = Codes(row[2]);
        const size_t count = keys->second.size();
        EXPECT_TRUE(codes.empty() || codes.size() == count) << row[0] << ": " << codes.size() << " key codes";
        EXPECT_TRUE(characters.empty() || characters.size() == count)
            << row[0] << ": " << characters.size() << " characters";
        for (size_t i = 0; i < count; ++i) {
            std::vector<SDL_Event> events;
            AppendKeyEvents(keys->second[i], events);
            // The modifier keys held, the same for the key's press, character and release.
            const std::string held = " keys " + std::to_string(HeldKeys(keys->second[i])) + " false";
            std::vector<std::string> expected;
            if (i < codes.size())
                expected.push_back("down " + std::to_string(codes[i]) + held);
            if (i < characters.size())
                expected.push_back("char " + std::to_string(characters[i]) + held);
            if (i < codes.size())
                expected.push_back("up " + std::to_string(codes[i]) + held);
            EXPECT_EQ(Play(events), expected) << row[0] << ", key " << i + 1;
        }
        played.erase(keys);
    }
    for (const auto& [key, unused] : played)
        ADD_FAILURE() << "the README's table has no row \"" << key << "\"";
    EXPECT_EQ(m_Lua.Errors(), std::vector<std::string>{});
}

// OnKeyUp gets the modifier keys held as the key comes up: Shift let go
// before the letter leaves it out, as the README says.
TEST_F(ScriptCallsInput, AKeyReleasedAfterItsModifierComesUpWithoutIt)
{
    using zu::test::KeyEvent;
    const std::vector<SDL_Event> events = {
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
        zu::test::TextEvent("A"),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_NONE),
    };
    EXPECT_EQ(Play(events), (std::vector<std::string>{"down 65 keys 1 false", "char 65 keys 1 false",
                                                      "up 65 keys 0 false"}));
    EXPECT_EQ(m_Lua.Errors(), std::vector<std::string>{});
}

// A window's table gets each mouse event in both passes, whatever it answered
// the first; the system's double click is two presses, never OnDoubleClick.
TEST_F(ScriptCallsInput, EachClickComesTwiceAndADoubleClickIsTwoClicks)
{
    using zu::test::ButtonEvent;
    std::vector<SDL_Event> clicks;
    for (const int count : {1, 2}) {
        SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 30);
        SDL_Event release = ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 30);
        press.button.clicks = release.button.clicks = uint8_t(count);
        clicks.push_back(press);
        clicks.push_back(release);
    }
    const std::vector<std::string> click = {"press false", "press true", "release false", "release true"};
    std::vector<std::string> expected = click;
    expected.insert(expected.end(), click.begin(), click.end());
    EXPECT_EQ(Play(clicks), expected);
    EXPECT_EQ(m_Lua.Errors(), std::vector<std::string>{});
}

} // namespace
