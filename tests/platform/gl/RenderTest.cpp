// Drawing through the window's context the way the render device does:
// fixed-function client arrays over a 32-byte vertex, a y-down orthographic
// projection, GLSL fragment programs and framebuffer-object targets.
#include "platform/gl/GLFunctions.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace zu::platform::gl {
namespace {

using zu::test::ColorNear;
using zu::test::GLTestContext;
using zu::test::ReadPixelsTopDown;
using zu::test::RegionNear;
using zu::test::Rgba;

// One corner as the arrays read it: position at byte 0, rhw at 12, colour at 16, spare at 20,
// texture coordinates at 24. DrawQuad hands GL only x, y, z, the colour and u, v; the 32-byte
// stride steps over rhw and spare.
struct Vertex
{
    float x, y, z, rhw;
    std::uint8_t r, g, b, a;
    std::uint32_t spare;
    float u, v;
};
static_assert(sizeof(Vertex) == 32, "the device's vertex is 32 bytes");

// Window pixels with the origin at the top left, as the device sets it up.
void UseTopDownProjection(int width, int height)
{
    // The viewport and matrices belong to the context, not to the framebuffer bound, so this has
    // to run again whenever the target changes to one of another size.
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Giving height as the bottom and 0 as the top turns y downwards. The depth range 0 to 1 keeps
    // the quads' z of 0 inside the clip volume, on its near plane.
    glOrtho(0, width, height, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Draws an axis-aligned rectangle in the units of the current projection, with u, v running from
// 0, 0 at the left top to 1, 1 at the right bottom. The program, texture and target are whatever
// the caller has bound.
void DrawQuad(float left, float top, float right, float bottom, const Rgba& colour)
{
    const auto corner = [&](float x, float y, float u, float v) {
        return Vertex{x, y, 0, 1, colour.r, colour.g, colour.b, colour.a, 0, u, v};
    };
    // Two triangles that share the diagonal from the right top to the left bottom; its two corners
    // are written twice because the draw uses no indices.
    const Vertex vertices[] = {
        corner(left, top, 0, 0),    corner(right, top, 1, 0),    corner(left, bottom, 0, 1),
        corner(left, bottom, 0, 1), corner(right, top, 1, 0),    corner(right, bottom, 1, 1),
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // These are plain memory addresses, which GL takes as such only while no buffer is bound to
    // GL_ARRAY_BUFFER. The array is local, which suffices because glDrawArrays reads client memory
    // before it returns.
    const auto* bytes = reinterpret_cast<const char*>(vertices);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), bytes + offsetof(Vertex, x));
    // Unsigned bytes are normalised for colours, so 255 reaches the program as 1.0 and 40 as about
    // 0.157.
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), bytes + offsetof(Vertex, r));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), bytes + offsetof(Vertex, u));
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Compiles and links a fragment-only program; 0 (and a test failure) when it
// does not build.
GLuint BuildFragmentProgram(const char* source)
{
    const GLFunctions& gl = Gl();
    const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
    // With no lengths given, GL reads the source up to its terminating zero.
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    char log[512] = "";
    if (status != GL_TRUE) {
        gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "shader does not compile: " << log;
        gl.DeleteShader(shader);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shader);
    gl.LinkProgram(program);
    // A shader still attached is only marked for deletion and goes with the program, so callers
    // have just the program to delete.
    gl.DeleteShader(shader);
    gl.GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
        ADD_FAILURE() << "program does not link: " << log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

TEST(RenderTest, ClearColourReadsBack)
{
    GLTestContext context(16, 8);
    ASSERT_TRUE(context.IsReady());
    // The window has no alpha channel: it reads back opaque.
    const Rgba rows[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {12, 200, 77, 255}};
    for (const Rgba& colour : rows) {
        SCOPED_TRACE(::testing::Message() << colour);
        // The alpha of 0.5 would read back near 128 if the window stored it, while each row
        // expects 255.
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(RegionNear(context.ReadPixels(), 16, 0, 0, 16, 8, colour, 1));
    }
}

TEST(RenderTest, QuadDrawsThroughAFragmentProgram)
{
    GLTestContext context(16, 16);
    ASSERT_TRUE(context.IsReady());
    UseTopDownProjection(16, 16);
    // Swaps red and green so that only the program can produce the colour.
    const GLuint program = BuildFragmentProgram(
        "void main() { gl_FragColor = vec4(gl_Color.g, gl_Color.r, 0.5, 1.0); }");
    // Program 0 means fixed function, so going on with a failed build would test the wrong path.
    ASSERT_NE(program, 0u);

    const Rgba vertexColour{200, 40, 0, 255};
    const Rgba black{0, 0, 0, 255};
    // The vertex colour 200, 40, 0 comes out of the program as 40, 200 and 0.5 * 255 = 127.5,
    // hence 128. The second row goes back to program 0, where the same quad must keep its own
    // colour.
    const struct
    {
        const char* name;
        GLuint program;
        Rgba expected;
    } rows[] = {
        {"program", program, {40, 200, 128, 255}},
        {"fixed function", 0, vertexColour},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Gl().UseProgram(row.program);
        // The top half of the window: row 0 of the read-back is the top.
        DrawQuad(0, 0, 16, 8, vertexColour);
        const std::vector<Rgba> pixels = context.ReadPixels();
        EXPECT_TRUE(RegionNear(pixels, 16, 0, 0, 16, 8, row.expected));
        // Rows 8 to 15 must keep the clear colour; with y pointing up, the quad would land here
        // instead.
        EXPECT_TRUE(RegionNear(pixels, 16, 0, 8, 16, 8, black));
    }
    Gl().UseProgram(0);
    Gl().DeleteProgram(program);
}

TEST(RenderTest, TextureRenderedThroughAFramebufferObjectIsSampled)
{
    constexpr int kTargetSize = 8;
    constexpr int kWindowSize = 32;
    GLTestContext context(kWindowSize, kWindowSize);
    ASSERT_TRUE(context.IsReady());
    const GLFunctions& gl = Gl();

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps. With level 0 alone the texture would be
    // incomplete and would not sample as drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A null pointer allocates the 8x8 storage and leaves its contents undefined; the clear below
    // fills them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetSize, kTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // Unbound while it is the render target, so that no draw can sample the image it writes to.
    glBindTexture(GL_TEXTURE_2D, 0);

    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // Into the target: green, with a red left half.
    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    UseTopDownProjection(kTargetSize, kTargetSize);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Covers columns 0 to 3 of 8; columns 4 to 7 keep the green of the clear.
    DrawQuad(0, 0, kTargetSize / 2, kTargetSize, red);
    // Read while the framebuffer is still bound, so a wrong target shows up here, apart from any
    // fault in sampling it.
    const std::vector<Rgba> target =
        ReadPixelsTopDown(0, 0, kTargetSize, kTargetSize, kTargetSize);
    EXPECT_TRUE(RegionNear(target, kTargetSize, 0, 0, 4, 8, red));
    EXPECT_TRUE(RegionNear(target, kTargetSize, 4, 0, 4, 8, green));

    // Back to the window, which samples the target across its whole area.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    UseTopDownProjection(kWindowSize, kWindowSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLuint program = BuildFragmentProgram(
        "uniform sampler2D image;"
        "void main() { gl_FragColor = texture2D(image, gl_TexCoord[0].st); }");
    ASSERT_NE(program, 0u);
    // The sampler uniform is never set and so keeps its initial value 0, which is texture unit 0;
    // the texture has to be bound on that unit.
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl.UseProgram(program);
    // The program ignores the vertex colour. Each texel covers 32 / 8 = 4 window pixels, which
    // puts the seam at column 16. Both halves are the same from top to bottom, so the checks say
    // nothing of the vertical orientation.
    DrawQuad(0, 0, kWindowSize, kWindowSize, {255, 255, 255, 255});
    const std::vector<Rgba> window = context.ReadPixels();
    // Away from the seam in the middle, where the halves meet.
    EXPECT_TRUE(RegionNear(window, kWindowSize, 0, 0, 14, kWindowSize, red));
    // Columns 18 to 31; columns 14 to 17 around the seam go unchecked.
    EXPECT_TRUE(RegionNear(window, kWindowSize, 18, 0, 14, kWindowSize, green));

    gl.UseProgram(0);
    gl.DeleteProgram(program);
    gl.DeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

} // namespace
} // namespace zu::platform::gl
