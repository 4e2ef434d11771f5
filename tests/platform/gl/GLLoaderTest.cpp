/*
 * Checks how the GL function table is filled and how a version text is read, with no real GL
 * context. Each row sets up a FakeContext, which passes its version, extensions and lookups to the
 * loader as callbacks and keeps the names asked for. The row then compares the result, the table,
 * the report of what is missing and those names, so it also shows which family of framebuffer
 * functions was tried. The callbacks point back at the FakeContext, which must outlive the facts
 * made from it.
 */
#include "platform/gl/GLLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zu::platform::gl {
namespace {

// A context described by hand: its version, its extensions and the entry
// points whose lookup answers null. Records every name looked up.
struct FakeContext
{
    int major = 0;
    int minor = 0;
    std::set<std::string> extensions;
    std::set<std::string> absent;
    std::vector<std::string> asked;

    ContextFacts Facts()
    {
        ContextFacts facts;
        facts.major = major;
        facts.minor = minor;
        facts.hasExtension = [this](const char* name) { return extensions.count(name) != 0; };
        facts.lookUp = [this](const char* name) -> void* {
            // Any address that is not null will do, since the tests compare the loaded pointers
            // with null and never call them.
            static char anyAddress;
            // The name is noted before the answer is chosen, so an absent entry point counts as
            // asked for too.
            asked.push_back(name);
            return absent.count(name) != 0 ? nullptr : &anyAddress;
        };
        return facts;
    }

    bool Asked(const std::string& name) const
    {
        return std::find(asked.begin(), asked.end(), name) != asked.end();
    }
};

const std::string kS3tc = kS3tcExtension;
const std::string kArbFbo = "GL_ARB_framebuffer_object";
const std::string kExtFbo = "GL_EXT_framebuffer_object";

TEST(GLLoaderTest, ChecksVersionExtensionsAndEveryEntryPoint)
{
    const struct
    {
        const char* name;
        int major;
        int minor;
        std::set<std::string> extensions;
        std::set<std::string> absent;
        bool loads;
        std::vector<std::string> missing; // each must appear in the report
        // These lists pin down which lookups a context leads to. With version 1.5 the shader names
        // are not tried, but the framebuffer ones still are, so one load reports as many problems
        // as it can find.
        std::vector<std::string> asked;
        std::vector<std::string> notAsked;
    } rows[] = {
        {"modern context", 4, 5, {kS3tc}, {}, true, {}, {"glUseProgram", "glGenFramebuffers"},
         {"glGenFramebuffersEXT"}},
        {"2.1 with ARB framebuffers", 2, 1, {kS3tc, kArbFbo, kExtFbo}, {}, true, {},
         {"glBindFramebuffer"}, {"glBindFramebufferEXT"}},
        {"2.1 with EXT framebuffers only", 2, 1, {kS3tc, kExtFbo}, {}, true, {},
         {"glBindFramebufferEXT", "glCheckFramebufferStatusEXT", "glActiveTexture"},
         {"glBindFramebuffer"}},
        {"2.1 without framebuffers", 2, 1, {kS3tc}, {}, false,
         {"GL_ARB_framebuffer_object or GL_EXT_framebuffer_object"}, {"glCreateShader"},
         {"glGenFramebuffers", "glGenFramebuffersEXT"}},
        {"1.5 is too old for GLSL", 1, 5, {kS3tc, kArbFbo}, {}, false, {"OpenGL 2.0"},
         {"glGenFramebuffers"}, {"glCreateShader", "glActiveTexture"}},
        {"no DXT formats", 4, 5, {}, {}, false, {kS3tc}, {}, {}},
        {"null entry points", 3, 3, {kS3tc}, {"glUseProgram", "glDeleteFramebuffers"}, false,
         {"glUseProgram", "glDeleteFramebuffers"}, {}, {}},
        {"everything missing at once", 1, 1, {}, {}, false,
         {"OpenGL 2.0", "framebuffer_object", kS3tc}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeContext context;
        context.major = row.major;
        context.minor = row.minor;
        context.extensions = row.extensions;
        context.absent = row.absent;

        GLFunctions functions;
        // The leftover text shows that a successful load clears the report and does not just leave
        // it untouched.
        std::string missing = "stale";
        EXPECT_EQ(LoadGLFunctions(context.Facts(), functions, missing), row.loads) << missing;
        if (row.loads) {
            EXPECT_EQ(missing, "");
#define ZU_EXPECT_LOADED(type, name, group) EXPECT_NE(functions.name, nullptr) << #name;
            // The list of entry points drives the check, so a new entry is covered without a
            // change here. With EXT framebuffers only, the same fields must be filled from the EXT
            // names.
            ZU_GL_ENTRY_POINTS(ZU_EXPECT_LOADED)
#undef ZU_EXPECT_LOADED
        } else {
            // A refused context leaves the table as it was.
            EXPECT_EQ(functions.UseProgram, nullptr);
            // In the "null entry points" row glActiveTexture is not among the absent names, so
            // null here means that a partly successful load is not written to the table.
            EXPECT_EQ(functions.ActiveTexture, nullptr);
        }
        for (const std::string& what : row.missing)
            EXPECT_NE(missing.find(what), std::string::npos) << what << " not in: " << missing;
        for (const std::string& name : row.asked)
            EXPECT_TRUE(context.Asked(name)) << name;
        for (const std::string& name : row.notAsked)
            EXPECT_FALSE(context.Asked(name)) << name;
    }
}

TEST(GLLoaderTest, ReadsTheVersionAtTheStartOfTheVersionText)
{
    const struct
    {
        const char* text;
        bool parsed;
        int major;
        // Only the leading number pair counts: "2.1 ATI-1.51.8" gives 2 and 1 whatever follows.
        // The ES text does contain 3.2, but it starts with letters and is refused.
        int minor;
    } rows[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
        {"2.1 ATI-1.51.8", true, 2, 1},
        {"3.0", true, 3, 0},
        {"OpenGL ES 3.2 Mesa", false, 0, 0},
        {"", false, 0, 0},
        {nullptr, false, 0, 0},
    };
    for (const auto& row : rows) {
        // Streaming a null char pointer is undefined, so the null row needs a text of its own.
        SCOPED_TRACE(row.text ? row.text : "(null)");
        // Both start at 0, which is what the refused rows expect to find afterwards.
        int major = 0;
        int minor = 0;
        EXPECT_EQ(ParseGLVersion(row.text, major, minor), row.parsed);
        EXPECT_EQ(major, row.major);
        EXPECT_EQ(minor, row.minor);
    }
}

} // namespace
} // namespace zu::platform::gl
