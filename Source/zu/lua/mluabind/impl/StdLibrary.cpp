// The namespace std that every script state gets: the string classes and 21
// functions of the C library.
#include "zu/lua/mluabind/impl/StdString.h"

#include <cmath>
#include <cstdlib>

namespace mluabind {

namespace {

// One overload each, on doubles, whatever the C library offers besides.
double Sqrt(double x) { return std::sqrt(x); }
// Zero gives minus infinity and a negative number NaN under IEEE arithmetic; nothing is reported
// to the script.
double Log10(double x) { return std::log10(x); }
double Log(double x) { return std::log(x); }
double Floor(double x) { return std::floor(x); }
double Exp(double x) { return std::exp(x); }
double Tanh(double x) { return std::tanh(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tan(double x) { return std::tan(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Ceil(double x) { return std::ceil(x); }
double Atan(double x) { return std::atan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
// The fraction is kept: -2.5 gives 2.5.
double Abs(double x) { return std::fabs(x); }
double Pow(double x, double y) { return std::pow(x, y); }
// The ordinate comes first, as in C: Atan2(1, 0) is a quarter turn, about 1.5708.
double Atan2(double y, double x) { return std::atan2(y, x); }
// The engine seeds the same generator at start.
void Srand(int seed) { std::srand(static_cast<unsigned>(seed)); }
// Gives a whole number from 0 to RAND_MAX; each call advances the state that Srand sets.
int Rand() { return std::rand(); }

// Reads the number at the start of the text: "12abc" gives 12, and a text without a number gives
// 0, which cannot be told from a real "0".
std::optional<double> Atof(const char* text)
{
    // std::atof must not be given a null pointer, so nil is reported and yields no value.
    if (!text) {
        i::ReportNilText("std.atof");
        return std::nullopt;
    }
    return std::atof(text);
}

} // namespace

bool BindStdLibrary(CHost* host)
{
    // Declare opens the scope, and each + adds one declaration to it; the finished scope is handed
    // to the host in a single Insert. The two string classes come from the same template, so a
    // change there reaches both std.string and std.wstring.
    host->Insert(*Declare("std") + BindBasicString<std::string>("string") + BindBasicString<std::wstring>("wstring") +
                 Function("sqrt", &Sqrt) + Function("log10", &Log10) + Function("log", &Log) +
                 Function("floor", &Floor) + Function("exp", &Exp) + Function("tanh", &Tanh) + Function("sinh", &Sinh) +
                 Function("cosh", &Cosh) + Function("tan", &Tan) + Function("sin", &Sin) + Function("cos", &Cos) +
                 Function("ceil", &Ceil) + Function("atan", &Atan) + Function("asin", &Asin) +
                 Function("acos", &Acos) + Function("abs", &Abs) + Function("pow", &Pow) + Function("atan2", &Atan2) +
                 Function("atof", &Atof) + Function("srand", &Srand) + Function("rand", &Rand));
    return true;
}

} // namespace mluabind
