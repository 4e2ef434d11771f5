#pragma once
// Writes game.pack files (the layout is described in GamePack.h). A data
// tool: zupack and the tests use it, the engine only reads packs.
#include <string>

namespace zu {

// Packs every regular file under folder, named by its path relative to the
// folder with '/' separators, into output (a file already at output is not
// packed into itself). Records are sorted in byte order with their hashes
// stored, and each entry's data starts on a 16-byte boundary so that binary
// dumps can be read in place. False, with the reason in error and no output
// left behind, when the folder cannot be read, a name is longer than 111
// bytes, the pack would reach 4 GiB, or a file cannot be read or written.
bool BuildGamePack(const std::string& folder, const std::string& output, std::string& error);

} // namespace zu
