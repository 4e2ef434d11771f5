#pragma once
// The values of the enumerations that scripts pass to the engine, learnt from
// the constants the bindings declare for them. A number becomes an
// enumeration only when it is one of its declared values (or, for a bit-flag
// enumeration, a combination of its flags), so no value outside the type
// reaches the engine: an engine switch or array over the enumeration trusts
// it, and loading a value outside an unfixed enumeration is undefined.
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
