#pragma once
// Little-endian fields in a file's bytes, for tests that read, build or
// damage binary files (packs, dumps).
#include <cstddef>
#include <cstdint>
#include <string>

namespace zu::test {

uint32_t Get32(const std::string& bytes, size_t at);
void Put32(std::string& bytes, size_t at, uint32_t value);
uint16_t Get16(const std::string& bytes, size_t at);
void Put16(std::string& bytes, size_t at, uint16_t value);

} // namespace zu::test
