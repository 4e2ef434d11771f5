// Pixel shaders: the file name they load under, loading from the game pack,
// and a program that changes what the device draws, with its uniform.
#include "GraphicsTestSupport.h"
#include "support/LogCapture.h"
#include "platform/gl/GLFunctions.h"
#include "support/WorkingDirectory.h"
#include "zu/graphics/PixelShader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::Quad;
using zu::test::RegionNear;
using zu::test::Rgba;

// The extension is added unless the name already ends in it with something before it. A bare
// ".glsl_fs" therefore gains a second one, and an empty name becomes the extension alone.
// "blur.glsl" ends in something else and gets the full extension.
TEST(PixelShaderTest, FileNames)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"glow", "glow.glsl_fs"},
        {"a.glsl_fs", "a.glsl_fs"},
        {".glsl_fs", ".glsl_fs.glsl_fs"},
        {"shaders/blur.glsl_fs", "shaders/blur.glsl_fs"},
        {"blur.glsl", "blur.glsl.glsl_fs"},
        {"", ".glsl_fs"},
    };
    for (const auto& [name, expected] : cases) {
        char fileName[512];
        ASSERT_TRUE(MakeShaderFileName(name.c_str(), fileName, sizeof(fileName))) << name;
        EXPECT_EQ(std::string(fileName), expected) << name;
    }
    char fileName[512];
    // The extension has 8 characters: 503 + 8 + 1 for the terminating zero is exactly 512. One
    // character more needs 513 bytes, so the call must report failure.
    EXPECT_TRUE(MakeShaderFileName(std::string(503, 'x').c_str(), fileName, sizeof(fileName)));
    EXPECT_FALSE(MakeShaderFileName(std::string(504, 'x').c_str(), fileName, sizeof(fileName)));
}

// Member order matters: the working directory is built from the folder's path, so the folder must
// come first. Destruction runs in reverse, ending with the GL context. Shaders written into the
// folder can then be loaded by bare name.
class PixelShaderDrawTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a usable context.
    void SetUp() override { ASSERT_TRUE(m_Context.IsReady()); }

    zu::test::DeviceTestContext m_Context{8, 8};
    zu::test::TempDir m_Folder;
    zu::test::WorkingDirectory m_Here{m_Folder.Path()};
};

TEST_F(PixelShaderDrawTest, MissingOrBrokenShadersDoNotLoad)
{
    CPixelShader shader;
    EXPECT_FALSE(shader.Load("absent"));
    zu::test::LogCapture log;
    // The name and the file exist this time, so the failure comes from compiling: the assignment
    // has no right-hand side. The same shader object is reused after its first failed load and
    // must still report program 0.
    m_Folder.Write("broken.glsl_fs", "void main() { gl_FragColor = ; }");
    EXPECT_FALSE(shader.Load("broken"));
    EXPECT_EQ(shader.GetProgram(), 0u);
    EXPECT_TRUE(log.Contains("shader \"broken.glsl_fs\" does not compile"));
}

TEST_F(PixelShaderDrawTest, AShaderChangesThePixelsAndItsUniform)
{
    // No terminating zero byte: the file's length goes along with it.
    m_Folder.Write("tint.glsl_fs",
                   "uniform float amount;\n"
                   "void main() { gl_FragColor = vec4(amount, gl_Color.g, 0.0, 1.0); }");
    CPixelShader shader;
    ASSERT_TRUE(shader.Load("tint"));
    ASSERT_NE(shader.GetProgram(), 0u);

    CRenderDevice& device = m_Context.Device();
    device.SetBlendMode(BlendNone);
    // Red is 0 and blue 255 here, while the shader takes red from the uniform and writes blue as
    // 0. Both channels thus show whether the program ran; green passes through as 200 either way.
    const auto quad = Quad(0, 0, 8, 8, PackVertexColor(0, 200, 255, 255));
    // Each call flushes before reading, so the pixels come from the program and uniform set at
    // that moment.
    const auto draw = [&]() {
        device.Render(TriangleList, quad.data(), quad.size());
        return m_Context.FlushAndRead();
    };
    EXPECT_TRUE(RegionNear(draw(), 8, 0, 0, 8, 8, Rgba{0, 200, 255, 255}));

    device.SetPixelShader(shader.GetProgram());
    shader.SetConstantValue("amount", 1.0f);
    EXPECT_TRUE(RegionNear(draw(), 8, 0, 0, 8, 8, Rgba{255, 200, 0, 255}));
    shader.SetConstantValue("amount", 0.5f);
    // An unknown uniform name must leave "amount" alone: red is still 0.5 · 255 = 127.5, read back
    // as about 128.
    shader.SetConstantValue("no such uniform", 0.0f);
    EXPECT_TRUE(RegionNear(draw(), 8, 0, 0, 8, 8, Rgba{128, 200, 0, 255}));

    // Setting a uniform leaves the program current that was current before.
    device.SetPixelShader(0);
    EXPECT_TRUE(RegionNear(draw(), 8, 0, 0, 8, 8, Rgba{0, 200, 255, 255}));
    shader.SetConstantValue("amount", 0.0f);
    // Starting at -1 means a query that writes nothing cannot pass for program 0.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

} // namespace
} // namespace zu::graphics
