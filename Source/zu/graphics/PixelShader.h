#pragma once
// A GLSL fragment shader and the program it is linked into, loaded by name
// from the game pack ("<name>.glsl_fs"). The renderer's state carries
// pointers to shaders and hands their program names to the render device.
// The GL objects are never deleted: shaders live as long as the game.

namespace zu::graphics {

class CPixelShader
{
public:
    CPixelShader() = default;
    ~CPixelShader() = default;

    // Compiles and links the shader; false when the file is missing from the
    // pack, cannot be mapped, or does not compile and link (logged).
    bool Load(const char* name);

    // Sets the float uniform `name` of the program. The program is made
    // current for it and the one current before is made current again, so
    // the render device's view of the current program stays true. Nothing
    // when the program has no such uniform or is not loaded.
    void SetConstantValue(const char* name, float value) const;

    unsigned GetShader() const { return m_Shader; }
    // What the render device's SetPixelShader takes; 0 until Load succeeds.
    unsigned GetProgram() const { return m_Program; }

private:
    unsigned m_Shader = 0;
    unsigned m_Program = 0;
};

// The file name Load opens: `name` when it ends in ".glsl_fs" after at least
// one character, otherwise `name` with ".glsl_fs" appended. False when the
// result does not fit `size` bytes with its terminator.
bool MakeShaderFileName(const char* name, char* out, unsigned long size);

} // namespace zu::graphics
