#include "ClassFixture.h"

namespace zu::test {

int Counted::s_Deleted = 0;

namespace {

double Length2(const Vec& v)
{
    return v.x * v.x + v.y * v.y;
}
void SetLength2(Vec& v, double length)
{
    v.x = length;
    v.y = 0;
}
std::string Concat(const Vec& v, const char* text)
{
    return std::to_string(static_cast<int>(v.x)) + text;
}
int GrandValueOf(const GrandBase& object)
{
    return object.WhoAmI();
}

} // namespace

ClassFixture::ClassFixture()
{
    Bind([&] {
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
                     mluabind::Class<Counted>("Counted").Constructor<>().Constructor<int>().Method("Get", &Counted::Get) +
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
                         .Operator(mluabind::self == mluabind::self) +
                     mluabind::Function("GrandValueOf", &GrandValueOf));
    });
}

} // namespace zu::test
