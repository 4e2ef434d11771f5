#pragma once
// OpenGL for the engine's render code: the GL headers and the entry points
// beyond OpenGL 1.1 that it calls (multitexture, compressed textures, GLSL
// programs, framebuffer objects), loaded when the window's context is made.
//
// OpenGL 1.1 functions are called directly (glDrawArrays, glTexSubImage2D...);
// newer ones through the table: Gl().UseProgram(program).
#include <GL/gl.h>
#include <GL/glext.h>

// X(pointer type, name without the "gl" prefix, group). Group Core: OpenGL 2.0
// or later has it. Group Framebuffer: OpenGL 3.0 or GL_ARB_framebuffer_object
// under this name, or GL_EXT_framebuffer_object under the name + "EXT".
// <GL/gl.h> declares glClientActiveTexture without a pointer type; its ARB
// twin's type is the same.
#define ZU_GL_ENTRY_POINTS(X)                                                   \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, Core)                              \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, ClientActiveTexture, Core)               \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D, Core)                \
    X(PFNGLCREATESHADERPROC, CreateShader, Core)                                \
    X(PFNGLDELETESHADERPROC, DeleteShader, Core)                                \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, Core)                                \
    X(PFNGLCOMPILESHADERPROC, CompileShader, Core)                              \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, Core)                                  \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, Core)                        \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, Core)                              \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, Core)                              \
    X(PFNGLATTACHSHADERPROC, AttachShader, Core)                                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, Core)                                  \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, Core)                                \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, Core)                      \
    X(PFNGLUSEPROGRAMPROC, UseProgram, Core)                                    \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, Core)                    \
    X(PFNGLUNIFORM1FPROC, Uniform1f, Core)                                      \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, Framebuffer)                   \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, Framebuffer)             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, Framebuffer)                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, Framebuffer)         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, Framebuffer)

namespace zu::platform::gl {

struct GLFunctions
{
#define ZU_GL_DECLARE_ENTRY_POINT(type, name, group) type name = nullptr;
    ZU_GL_ENTRY_POINTS(ZU_GL_DECLARE_ENTRY_POINT)
#undef ZU_GL_DECLARE_ENTRY_POINT
};

// The entry points of the window's context. All null until the first window
// has been made; complete after that (a context lacking one is refused).
const GLFunctions& Gl();

} // namespace zu::platform::gl
