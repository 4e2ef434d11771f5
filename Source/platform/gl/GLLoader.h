#pragma once
// Fills the entry point table from what a context offers, and says what is
// missing when the context lacks something the engine calls.
#include "platform/gl/GLFunctions.h"

#include <functional>
#include <string>

namespace zu::platform::gl {

// The extension whose DXT1/3/5 formats the texture uploads use.
constexpr const char* kS3tcExtension = "GL_EXT_texture_compression_s3tc";

// What the check needs to know of a context.
struct ContextFacts
{
    int major = 0;
    int minor = 0;
    std::function<bool(const char* extension)> hasExtension;
    std::function<void*(const char* name)> lookUp;
};

// Reads "major.minor" from the start of a GL_VERSION text; false when it is
// not there.
bool ParseGLVersion(const char* text, int& major, int& minor);

// Looks every entry point up. False when the context lacks anything the
// engine calls; `missing` then lists it all, comma-separated, and `functions`
// is left as it was.
bool LoadGLFunctions(const ContextFacts& facts, GLFunctions& functions, std::string& missing);

// Fills the table that Gl() answers from the current context. False, with
// the reason in LastError(), when something is missing.
bool LoadCurrentContextFunctions();

} // namespace zu::platform::gl
