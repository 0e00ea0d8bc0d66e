#pragma once

#include "Core/CoreTypes.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct FGLMatrix;

// One linked GLSL program and the locations of its uniforms, looked up once by name. Setting a
// uniform the program does not have (the compiler removed it, or the material lacks it) does nothing.
class FGLProgram
{
public:
    // Null with the compiler's or linker's log when the sources do not build.
    static std::unique_ptr<FGLProgram> Create(std::string_view DebugName, const std::string& VertexSource,
                                              const std::string& FragmentSource, std::string& OutError);
    ~FGLProgram();
    FGLProgram(const FGLProgram&) = delete;
    FGLProgram& operator=(const FGLProgram&) = delete;

    void Use() const { glUseProgram(Program); }
    GLuint GetHandle() const { return Program; }
    const std::string& GetDebugName() const { return DebugName; }

    // -1 when the program has no such active uniform.
    GLint GetUniformLocation(const std::string& Name);

    void SetFloat(const std::string& Name, float Value);
    void SetInt(const std::string& Name, int32 Value);
    void SetVector2(const std::string& Name, float X, float Y);
    void SetVector3(const std::string& Name, float X, float Y, float Z);
    void SetVector4(const std::string& Name, float X, float Y, float Z, float W);
    void SetVector4Array(const std::string& Name, const float* Values, int32 Count);
    void SetMatrix(const std::string& Name, const FGLMatrix& Matrix);

private:
    FGLProgram() = default;

    GLuint Program = 0;
    std::string DebugName;
    std::unordered_map<std::string, GLint> UniformLocations;
};
