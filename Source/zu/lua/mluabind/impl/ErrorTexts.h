#pragma once
// The pieces of the runtime's error reports that describe script arguments
// and native types.
#include "zu/lua/mluabind/impl/SimpleString.h"

#include <loki/LokiTypeInfo.h>
#include <string>
#include <typeinfo>

struct lua_State;

namespace mluabind {
class CHost;
}

namespace mluabind::i {

class GenericClass;

// "* " and the description of the value at index ("number", "lua type: nil",
// "custom class: const zu.Foo", ...).
SimpleString GetParameterInfo(lua_State* L, int index);
// One line per value from start (negative: from the top) to the top, or
// "None\n" when there is none. start must not be 0.
SimpleString GetParametersInfo(lua_State* L, int start);
// The script name of the class bound for the type ("unknown type" when none),
// after "const " when isConst.
SimpleString GetVerboseClassName(CHost* host, const Loki::TypeInfo& type, bool isConst);
// a alone when b is empty, else "a, b".
SimpleString ConCatTwoParameterStrings(const SimpleString& a, const SimpleString& b);
// The part after the last dot ("zu.gui.CWidget" -> "CWidget").
std::string GetClassNameFromDistinguishedName(const std::string& name);

// Reports the error value on the stack top through the host when it is a
// text or a number (as data, never as a format), and pops it; other error
// values are popped unreported. Converting a number allocates nothing in Lua.
void ReportErrorValue(CHost* host, lua_State* L);

// With no host on the host call stack nobody can report: the call fails as a
// plain Lua error.
int FailWithoutHost(lua_State* L, const char* who);
// A script used an object that is null or whose object was destroyed (its
// userdata collected, or its smart pointer empty).
void ReportNullObject(CHost* host, const char* who, const GenericClass* klass);
// A value that should be an engine object is not one (a metamethod called by hand).
void ReportNotAnObject(CHost* host, const char* who);
// Misuse of containers, iterators and texts by a script, reported through the
// current host instead of reaching undefined behaviour; `who` names the
// operation ("std.string.at"). The caller then returns a neutral result.
void ReportIteratorAtEnd(const char* who);
void ReportIteratorAtBeginning(const char* who);
void ReportInvalidIterator(const char* who);
void ReportForeignIterator(const char* who);
void ReportEmptyContainer(const char* who);
void ReportPositionOutOfRange(const char* who, unsigned long position, unsigned long length);
void ReportTooManyElements(const char* who, unsigned long count);
void ReportNilText(const char* who);
// A script wrapped an object it does not own (the engine's, or a view into
// another object) in a pointer holder that would take it over and delete it
// under its owner.
void ReportNotAdoptable(const std::type_info& holder);
// A script gave an object of class `owner` a holder of no object where the
// engine keeps what it is given and uses it as an object.
void ReportEmptyHolder(const std::type_info& owner, const std::type_info& holder);

// Appends `verbose` and a line feed to the candidate list of a no-match
// report, cutting what does not fit in `capacity` bytes (terminator included).
void AppendCandidate(std::string& list, size_t capacity, const SimpleString& verbose);

} // namespace mluabind::i
