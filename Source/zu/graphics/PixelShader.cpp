/*
 * Turns a shader name into a linked OpenGL program and lets callers set that program's float
 * uniforms. Load completes the name with MakeShaderFileName, maps that file from the game pack,
 * then compiles and links its text. The GL names are stored in the object only after both steps
 * succeed, so a failed Load leaves the object as it was. SetConstantValue works on the stored
 * program and does nothing while that is 0.
 */
#include "zu/graphics/PixelShader.h"

#include "platform/gl/GLFunctions.h"
#include "zu/diag/Log.h"
#include "zu/misc/GamePack.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace zu::graphics {

using zu::platform::gl::Gl;

namespace {

constexpr const char* kExtension = ".glsl_fs";
constexpr unsigned long kExtensionLength = 8;
// Room for the file name, the extension included.
constexpr unsigned long kFileNameSize = 512;
// Room for the compiler's and linker's messages.
constexpr int kInfoLogSize = 512;

} // namespace

// The length test is strict, so a bare ".glsl_fs" counts as a name and gets the extension
// appended. For "glow", 4 characters plus 8 make needed 12, and size must be at least 13 to hold
// the terminator. When the result is false, out has not been written.
bool MakeShaderFileName(const char* name, char* out, unsigned long size)
{
    if (name == nullptr || size == 0)
        return false;
    const unsigned long length = std::strlen(name);
    const bool hasExtension =
        length > kExtensionLength && std::strcmp(name + length - kExtensionLength, kExtension) == 0;
    const unsigned long needed = length + (hasExtension ? 0 : kExtensionLength);
    if (needed + 1 > size)
        return false;
    std::memcpy(out, name, length);
    if (!hasExtension)
        std::memcpy(out + length, kExtension, kExtensionLength);
    out[needed] = '\0';
    return true;
}

bool CPixelShader::Load(const char* name)
{
    char fileName[kFileNameSize];
    if (!MakeShaderFileName(name, fileName, sizeof(fileName)))
        return false;

    const zu::CGamePack& pack = zu::g_GamePack::Instance();
    if (!pack.Access(fileName))
        return false;

    unsigned long size = 0;
    const void* const source = pack.ReadOnlyMemMap(fileName, &size);
    if (source == nullptr)
        return false;
    // OpenGL takes the length as a GLint, and a negative one would make it
    // read on past the mapping for a terminating zero.
    if (size > static_cast<unsigned long>(std::numeric_limits<GLint>::max())) {
        pack.ReadOnlyMemUnmap(source);
        return false;
    }

    const auto& gl = Gl();
    const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
    // The file need not end in a zero byte: its length goes along.
    const auto* text = static_cast<const GLchar*>(source);
    const GLint length = GLint(size);
    gl.ShaderSource(shader, 1, &text, &length);
    gl.CompileShader(shader);
    // OpenGL copied the text in ShaderSource, so the mapping can go before the compile result is
    // known, and the failure paths below have only GL objects to release.
    pack.ReadOnlyMemUnmap(source);

    // Starts empty so that the log line still gets a valid string if OpenGL writes no message.
    char infoLog[kInfoLogSize] = "";
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        gl.GetShaderInfoLog(shader, kInfoLogSize, nullptr, infoLog);
        zu::diag::g_Log::Instance().LogA("graphics", zu::diag::LogError, "shader \"%s\" does not compile: %s",
                                         fileName, infoLog);
        gl.DeleteShader(shader);
        return false;
    }

    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shader);
    gl.LinkProgram(program);
    gl.GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        gl.GetProgramInfoLog(program, kInfoLogSize, nullptr, infoLog);
        zu::diag::g_Log::Instance().LogA("graphics", zu::diag::LogError, "shader \"%s\" does not link: %s",
                                         fileName, infoLog);
        gl.DeleteProgram(program);
        gl.DeleteShader(shader);
        return false;
    }
    m_Shader = shader;
    m_Program = program;
    return true;
}

void CPixelShader::SetConstantValue(const char* name, float value) const
{
    if (m_Program == 0 || name == nullptr)
        return;
    const auto& gl = Gl();
    const GLint location = gl.GetUniformLocation(m_Program, name);
    // OpenGL returns -1 for a name that is not an active uniform, which includes one the linker
    // dropped as unused.
    if (location < 0)
        return;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (GLuint(current) != m_Program)
        gl.UseProgram(m_Program);
    gl.Uniform1f(location, value);
    if (GLuint(current) != m_Program)
        gl.UseProgram(GLuint(current));
}

} // namespace zu::graphics
