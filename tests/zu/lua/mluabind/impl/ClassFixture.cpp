/*
 * Binds a small class hierarchy and a set of free functions into the script namespace "t", for
 * tests of how objects pass between scripts and C++. The free functions cover the ways an object
 * can cross: by reference, as a raw pointer, in a counted pointer, newly created, or lent by the
 * engine side. Those that keep or lend objects reach the fixture's EngineSide through g_Engine, so
 * they work only while a ClassFixture exists. The constructor sets that pointer before binding,
 * and the destructor releases script objects and kept references before clearing it.
 */
#include "ClassFixture.h"

namespace zu::test {

int Counted::s_Deleted = 0;
// The bound functions are plain functions and have no other way to the fixture. It is null
// whenever no fixture is alive.
EngineSide* g_Engine = nullptr;

namespace {

double Length2(const Vec& v)
{
    return v.x * v.x + v.y * v.y;
}
// Takes the length itself, not its square: assigning 3 makes x 3 and y 0, and length2 then reads
// 9.
void SetLength2(Vec& v, double length)
{
    v.x = length;
    v.y = 0;
}
// Cuts off the fraction of x, so 2.7 with "a" gives "2a".
std::string Concat(const Vec& v, const char* text)
{
    return std::to_string(static_cast<int>(v.x)) + text;
}
int GrandValueOf(const GrandBase& object)
{
    return object.WhoAmI();
}
// The copy in kept holds a reference of its own, so the object lives at least until DropKept or
// the end of the fixture.
void Keep(CountedPtr pointer)
{
    g_Engine->kept.push_back(pointer);
}
// Takes a counted reference without any policy telling the script.
void KeepRaw(Counted* object)
{
    g_Engine->kept.push_back(CountedPtr(object));
}
// The second argument is converted to a pointer holder; the first is not.
int KeepSecond(Counted* first, CountedPtr second)
{
    g_Engine->kept.push_back(second);
    return first ? first->value : -1;
}
int ValueByReference(const Counted& object)
{
    return object.value;
}
// The text lives in a static buffer, so the returned pointer is good only until the next call of
// this function.
const char* VecText(const Vec& v)
{
    static std::string text;
    text = "Vec(" + std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y)) + ")";
    return text.c_str();
}
// Has a buffer of its own and copies VecText's result into it before returning. Vec(1, 2) with "!"
// gives "Vec(1, 2)!", and a null suffix adds nothing.
const char* VecConcat(const Vec& v, const char* suffix)
{
    static std::string text;
    text = std::string(VecText(v)) + (suffix ? suffix : "");
    return text.c_str();
}
int ValueThroughPointer(const Counted* object)
{
    return object ? object->value : -1;
}
// Returns a new object that no counted pointer holds yet. It is bound twice: as Make, with a
// policy that adopts the result, and as MakeUnowned, without one.
Counted* Make(int value)
{
    return new Counted(value);
}
// The object is a member of the fixture's EngineSide and not a separate allocation, so nobody may
// delete it through this pointer.
Counted* Borrow()
{
    return &g_Engine->borrowed;
}
void DropKept()
{
    g_Engine->kept.clear();
}

} // namespace

ClassFixture::ClassFixture()
{
    g_Engine = &m_Engine;
    // The counter is static and also counts the borrowed object of each earlier fixture when that
    // is destroyed, so it has to start again from zero.
    Counted::s_Deleted = 0;
    Bind([&] {
        // Several entries clash on purpose. Level is 0 in GrandBase and 1 in Middle, shared is a
        // member of Middle and a method of BaseB, and Hidden exists in both BaseA and Derived. The
        // order of the Base calls also counts: BaseA comes first in Derived, so a name found
        // through both bases is taken from there.
        m_Lua.Insert(*mluabind::Declare("t") +
                     mluabind::Class<GrandBase>("GrandBase")
                         .Constructor<>()
                         .Method("WhoAmI", &GrandBase::WhoAmI)
                         .Method("Describe", &GrandBase::Describe)
                         .Member("grandValue", &GrandBase::grandValue)
                         .Constant("Level", 0)
                         .Constant("Grand", 100) +
                     mluabind::Class<Middle>("Middle")
                         .Constructor<>()
                         .Base<GrandBase>()
                         .Method("MiddleOnly", &Middle::MiddleOnly)
                         .Member("shared", &Middle::shared)
                         .Constant("Level", 1) +
                     mluabind::Class<BaseA>("BaseA")
                         .Constructor<>()
                         .Base<Middle>()
                         .Method("Speak", &BaseA::Speak)
                         .Method("Hidden", &BaseA::Hidden)
                         .Member("a", &BaseA::a)
                         .Member("fixed", &BaseA::fixed) +
                     mluabind::Class<BaseB>("BaseB").Constructor<>().Base<GrandBase>().Method("shared", &BaseB::shared) +
                     mluabind::Class<Derived>("Derived")
                         .Constructor<>()
                         .Base<BaseA>()
                         .Base<BaseB>()
                         .Method("Hidden", &Derived::Hidden)
                         .Method("Add", &Derived::Add)
                         .Member("total", &Derived::total) +
                     mluabind::Class<Counted>("Counted")
                         .Constructor<>()
                         .Constructor<int>()
                         .Method("Get", &Counted::Get)
                         .Constant("Kind", 3) +
                     mluabind::Class<Vec>("Vec")
                         .Constructor<>()
                         .Constructor<double, double>()
                         .Member("x", &Vec::x)
                         .Member("y", &Vec::y)
                         .Property("length2", &Length2, &SetLength2)
                         .Property("readonly", &Length2)
                         .Method("Scaled", &Vec::Scaled)
                         .Method("Dot", &Vec::Dot)
                         .Method("Concat", &Concat)
                         .Operator(mluabind::i::OperatorUnm, &Vec::operator-)
                         .Operator(mluabind::other<double>() * mluabind::self)
                         .Operator(mluabind::self + mluabind::self)
                         .Operator(mluabind::self == mluabind::self)
                         .Operator(mluabind::self < mluabind::self)
                         .Operator(mluabind::i::OperatorToString, &VecText)
                         .Operator(mluabind::i::OperatorConcat, &VecConcat)
                         .Operator(mluabind::i::OperatorCall, &Vec::operator()) +
                     zu::lua::BindBoostIntrusivePtr<Counted>("CountedPtrT") +
                     mluabind::Function("GrandValueOf", &GrandValueOf) + mluabind::Function("Keep", &Keep) +
                     mluabind::Function("KeepRaw", &KeepRaw) +
                     mluabind::Function("KeepSecond", &KeepSecond) +
                     mluabind::Function("ValueThroughPointer", &ValueThroughPointer) +
                     mluabind::Function("ValueByReference", &ValueByReference) +
                     mluabind::Function("Make", &Make, mluabind::i::NewInHostMemory<mluabind::i::AdoptPolicy>(-1)) +
                     mluabind::Function("MakeUnowned", &Make) + mluabind::Function("Borrow", &Borrow) +
                     mluabind::Function("DropKept", &DropKept));
    });
}

} // namespace zu::test

namespace zu::test {

ClassFixture::~ClassFixture()
{
    // Script objects go first: they may hold references the engine side counts.
    Collect();
    // Has to happen before the members are destroyed and while g_Engine is still set.
    m_Engine.kept.clear();
    g_Engine = nullptr;
}

} // namespace zu::test
