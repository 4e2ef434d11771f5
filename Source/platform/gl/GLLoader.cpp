/*
 * Fills the table behind Gl() with the entry points of the current OpenGL context.
 * LoadCurrentContextFunctions collects the context's version, an extension test and a name lookup
 * into ContextFacts, and LoadGLFunctions works from those facts alone. Whatever is lacking is
 * gathered into one message, and the shared table is replaced only when nothing is.
 */
#include "platform/gl/GLLoader.h"

#include "platform/gl/Video.h"

#include <SDL.h>

#include <cstdio>
#include <type_traits>

namespace zu::platform::gl {

namespace {

GLFunctions g_Functions;

// Every Core entry point is part of OpenGL 2.0, the oldest version with GLSL.
constexpr int kCoreMajor = 2;
constexpr int kCoreMinor = 0;

// The minor number counts only when the majors are equal, so 3.0 satisfies 2.1.
bool IsAtLeast(const ContextFacts& facts, int major, int minor)
{
    return facts.major > major || (facts.major == major && facts.minor >= minor);
}

void AddMissing(std::string& missing, const std::string& what)
{
    if (!missing.empty())
        missing += ", ";
    missing += what;
}

} // namespace

const GLFunctions& Gl()
{
    return g_Functions;
}

// Reads the leading "major.minor" and ignores what follows: "2.1.0 abc" gives 2 and 1. Null or
// text that does not start with two such numbers returns false and leaves both outputs as they
// were.
bool ParseGLVersion(const char* text, int& major, int& minor)
{
    int parsedMajor = 0;
    int parsedMinor = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d", &parsedMajor, &parsedMinor) != 2)
        return false;
    major = parsedMajor;
    minor = parsedMinor;
    return true;
}

bool LoadGLFunctions(const ContextFacts& facts, GLFunctions& functions, std::string& missing)
{
    missing.clear();
    const bool hasCore = IsAtLeast(facts, kCoreMajor, kCoreMinor);
    if (!hasCore)
        AddMissing(missing, "OpenGL " + std::to_string(kCoreMajor) + "." + std::to_string(kCoreMinor));

    // Mac OpenGL 2.1 offered framebuffer objects only as extensions; the EXT
    // names have the same signatures and token values as the core ones.
    const bool hasCoreFramebuffer =
        IsAtLeast(facts, 3, 0) || facts.hasExtension("GL_ARB_framebuffer_object");
    const bool hasExtFramebuffer =
        !hasCoreFramebuffer && facts.hasExtension("GL_EXT_framebuffer_object");
    if (!hasCoreFramebuffer && !hasExtFramebuffer)
        AddMissing(missing, "GL_ARB_framebuffer_object or GL_EXT_framebuffer_object");

    if (!facts.hasExtension(kS3tcExtension))
        AddMissing(missing, kS3tcExtension);

    // The names match the group column of ZU_GL_ENTRY_POINTS, so the macro below can pass that
    // column as an argument.
    enum Group { Core, Framebuffer };
    // Filled first and copied at the end, so a failed load leaves `functions` as it was.
    GLFunctions loaded;
    // A GLX lookup answers any name, so a pointer is only trusted when the
    // version or extension above says the function exists.
    const auto lookUp = [&](Group group, const char* name, auto& pointer) {
        const bool available = group == Core ? hasCore : hasCoreFramebuffer || hasExtFramebuffer;
        // The missing version or extension is already in the message, so its functions are not
        // listed one by one.
        if (!available)
            return;
        std::string fullName = std::string("gl") + name;
        // With only the EXT extension, GenFramebuffers is looked up as glGenFramebuffersEXT.
        if (group == Framebuffer && hasExtFramebuffer)
            fullName += "EXT";
        void* const address = facts.lookUp(fullName.c_str());
        if (address == nullptr)
            AddMissing(missing, fullName);
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
    };
#define ZU_GL_LOOK_UP_ENTRY_POINT(type, name, group) lookUp(group, #name, loaded.name);
    ZU_GL_ENTRY_POINTS(ZU_GL_LOOK_UP_ENTRY_POINT)
#undef ZU_GL_LOOK_UP_ENTRY_POINT

    if (!missing.empty())
        return false;
    functions = loaded;
    return true;
}

// The window's context must be current on this thread, because the version, extension and address
// queries all refer to the current one.
bool LoadCurrentContextFunctions()
{
    ContextFacts facts;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ParseGLVersion(version, facts.major, facts.minor);
    facts.hasExtension = [](const char* extension) {
        return SDL_GL_ExtensionSupported(extension) == SDL_TRUE;
    };
    facts.lookUp = [](const char* name) { return SDL_GL_GetProcAddress(name); };

    std::string missing;
    // On failure g_Functions keeps its earlier contents: null pointers, or those of the last
    // successful load.
    if (!LoadGLFunctions(facts, g_Functions, missing)) {
        SetLastError(std::string("the OpenGL context (version ") + (version ? version : "unknown") +
                     ") lacks " + missing);
        return false;
    }
    return true;
}

} // namespace zu::platform::gl
