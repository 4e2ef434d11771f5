#pragma once
// The values of the enumerations without a fixed underlying type that
// scripts pass to the engine, learnt from the constants the bindings declare
// for them. A number becomes such an enumeration only when it is one of its
// declared values (or, for bit flags, a combination of its flags): loading a
// value outside them is undefined, and engine switches and arrays over the
// enumeration trust it. (See FitsNumberType in Parameters.h.)
//
// The values are the type's, not a host's: every host that declares them
// declares the same ones, and they are kept for the process.
#include <cstdint>
#include <typeinfo>

namespace mluabind::i {

// A value a declaration names for the enumeration.
void DeclareEnumerator(const std::type_info& type, int64_t value);
// The enumeration is a set of bit flags: any combination of its declared
// values, and none, is one of its values.
void DeclareBitFlags(const std::type_info& type);
// Whether the number is a value of the enumeration as declared. An
// enumeration with no declared values takes none.
bool IsEnumerationValue(const std::type_info& type, int64_t value);

} // namespace mluabind::i
