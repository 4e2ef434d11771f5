#pragma once
// A small class hierarchy bound for scripts, shared by the class tests:
//
//   GrandBase <- Middle <- BaseA <-+
//   GrandBase <- BaseB ------------+- Derived      (two GrandBase parts)
//   zu::misc::CRefCountedObj <- Counted            (counts its deletions)
//   Vec: a value type with operators, a member and a property
#include "ScriptFixture.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <vector>

namespace zu::test {

struct GrandBase
{
    virtual ~GrandBase() = default;
    int WhoAmI() const { return grandValue; }
    virtual const char* Describe() const { return "grand"; }
    int grandValue = 1;
};

struct Middle : GrandBase
{
    int MiddleOnly() const { return 5; }
    int shared = 7; // a member; BaseB has a method of the same name
};

struct BaseA : Middle
{
    const char* Speak() const { return "A"; }
    int Hidden() const { return 1; }
    int a = 10;
    const int fixed = 3;
};

struct BaseB : GrandBase
{
    int shared() const { return 8; }
    const char* Describe() const override { return "b"; }
};

struct Derived : BaseA, BaseB
{
    int Hidden() const { return 2; }
    int Add(int x) { return total += x; }
    int total = 0;
};

// Counts deletions so tests can tell "deleted once" from "never".
struct Counted : zu::misc::CRefCountedObj
{
    explicit Counted(int v = 0) : value(v) {}
    ~Counted() override { ++s_Deleted; }
    int Get() const { return value; }
    int value;
    static int s_Deleted;
};

struct Vec
{
    Vec() = default;
    Vec(double x_, double y_) : x(x_), y(y_) {}
    Vec operator-() const { return Vec(-x, -y); }
    double operator()(double f) const { return x * f; }
    Vec Scaled(double f) const { return Vec(x * f, y * f); }
    double Dot(const Vec& o) const { return x * o.x + y * o.y; }
    double x = 0;
    double y = 0;
};
inline Vec operator*(double f, const Vec& v) { return Vec(f * v.x, f * v.y); }
inline Vec operator+(const Vec& a, const Vec& b) { return Vec(a.x + b.x, a.y + b.y); }
inline bool operator==(const Vec& a, const Vec& b) { return a.x == b.x && a.y == b.y; }
inline bool operator<(const Vec& a, const Vec& b) { return a.x < b.x; }

using CountedPtr = boost::intrusive_ptr<Counted>;

// What the engine side of the fixture holds: pointers kept by t.Keep and
// t.KeepBoth, and an object the engine owns (t.Borrow).
struct EngineSide
{
    std::vector<CountedPtr> kept;
    Counted borrowed{99};
};
extern EngineSide* g_Engine;

// A script state with the hierarchy bound under the namespace "t", plus
// functions that move objects between the script and the engine.
class ClassFixture : public ScriptFixture
{
protected:
    ClassFixture();
    ~ClassFixture() override;

    // Runs a full collection.
    void Collect() { lua_gc(L(), LUA_GCCOLLECT, 0); }

    EngineSide m_Engine;
};

} // namespace zu::test
