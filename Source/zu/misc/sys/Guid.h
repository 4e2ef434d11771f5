#pragma once
// Random identifiers, used to name profiles and their save files.

namespace zu {

// A new random UUID as 36 characters (8-4-4-4-12 hexadecimal digits with
// hyphens), in a static buffer that the next call overwrites.
const char* CreateGUIDString();

} // namespace zu
