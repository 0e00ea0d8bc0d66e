/*
 * Turns a pair of GLSL sources into a linked program and passes uniform values to it by name.
 * Create compiles both stages, links them and hands back an owning object, or null with the
 * driver's log in OutError. The setters share one path: they ask GetUniformLocation for the cached
 * location and skip the GL call when it is negative. They write to whichever program is current,
 * so Use has to be called on this object first.
 */
#include "Platform/OpenGL/Programs/GLProgram.h"

#include "Core/Strings/Printf.h"
#include "Platform/OpenGL/Scene/GLCoordinateFrame.h"

#include <vector>

namespace
{
std::string GetShaderLog(GLuint Shader)
{
    GLint Length = 0;
    glGetShaderiv(Shader, GL_INFO_LOG_LENGTH, &Length);
    // The reported length counts the terminating zero. With no log it is 0, and the buffer still
    // gets one zero byte, so the result is an empty string.
    std::vector<char> Log(static_cast<std::size_t>(Length > 1 ? Length : 1), '\0');
    glGetShaderInfoLog(Shader, static_cast<GLsizei>(Log.size()), nullptr, Log.data());
    return std::string(Log.data());
}

std::string GetProgramLog(GLuint Program)
{
    GLint Length = 0;
    glGetProgramiv(Program, GL_INFO_LOG_LENGTH, &Length);
    std::vector<char> Log(static_cast<std::size_t>(Length > 1 ? Length : 1), '\0');
    glGetProgramInfoLog(Program, static_cast<GLsizei>(Log.size()), nullptr, Log.data());
    return std::string(Log.data());
}

// Returns 0 on failure, which GL never gives to a real shader, after copying the log into OutError
// and deleting the shader object. On success the caller owns the handle.
GLuint CompileShader(GLenum Stage, const std::string& Source, std::string_view DebugName, std::string& OutError)
{
    const GLuint Shader = glCreateShader(Stage);
    const char* const Text = Source.c_str();
    glShaderSource(Shader, 1, &Text, nullptr);
    glCompileShader(Shader);
    GLint bCompiled = GL_FALSE;
    glGetShaderiv(Shader, GL_COMPILE_STATUS, &bCompiled);
    if (bCompiled != GL_TRUE)
    {
        // DebugName is a string view and need not end in a zero, so its length is passed along
        // with the pointer.
        OutError =
            Printf("The %s shader of '%.*s' does not compile: %s", Stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   static_cast<int>(DebugName.size()), DebugName.data(), GetShaderLog(Shader).c_str());
        glDeleteShader(Shader);
        return 0;
    }
    return Shader;
}
} // namespace

std::unique_ptr<FGLProgram> FGLProgram::Create(std::string_view DebugName, const std::string& VertexSource,
                                               const std::string& FragmentSource, std::string& OutError)
{
    const GLuint VertexShader = CompileShader(GL_VERTEX_SHADER, VertexSource, DebugName, OutError);
    if (!VertexShader)
    {
        return nullptr;
    }
    const GLuint FragmentShader = CompileShader(GL_FRAGMENT_SHADER, FragmentSource, DebugName, OutError);
    if (!FragmentShader)
    {
        // The vertex stage has already compiled and nothing owns it yet, so it is released by
        // hand.
        glDeleteShader(VertexShader);
        return nullptr;
    }
    std::unique_ptr<FGLProgram> Result(new FGLProgram());
    Result->DebugName = std::string(DebugName);
    Result->Program = glCreateProgram();
    glAttachShader(Result->Program, VertexShader);
    glAttachShader(Result->Program, FragmentShader);
    glLinkProgram(Result->Program);
    // The linked program keeps its own executable, so the shader objects are dropped whether or
    // not linking worked. Without the detach, deletion would wait until the program itself goes.
    glDetachShader(Result->Program, VertexShader);
    glDetachShader(Result->Program, FragmentShader);
    glDeleteShader(VertexShader);
    glDeleteShader(FragmentShader);
    GLint bLinked = GL_FALSE;
    glGetProgramiv(Result->Program, GL_LINK_STATUS, &bLinked);
    if (bLinked != GL_TRUE)
    {
        OutError = Printf("The shaders of '%.*s' do not link: %s", static_cast<int>(DebugName.size()), DebugName.data(),
                          GetProgramLog(Result->Program).c_str());
        // Result already owns the program handle, so its destructor deletes the program that
        // failed to link.
        return nullptr;
    }
    return Result;
}

FGLProgram::~FGLProgram()
{
    if (Program)
    {
        glDeleteProgram(Program);
    }
}

GLint FGLProgram::GetUniformLocation(const std::string& Name)
{
    const auto Found = UniformLocations.find(Name);
    if (Found != UniformLocations.end())
    {
        return Found->second;
    }
    const GLint Location = glGetUniformLocation(Program, Name.c_str());
    // A missing uniform is stored too, as -1, so asking for it again costs a map lookup and not
    // another driver query.
    UniformLocations.emplace(Name, Location);
    return Location;
}

void FGLProgram::SetFloat(const std::string& Name, float Value)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0)
    {
        glUniform1f(Location, Value);
    }
}

void FGLProgram::SetInt(const std::string& Name, int32 Value)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0)
    {
        glUniform1i(Location, Value);
    }
}

void FGLProgram::SetVector2(const std::string& Name, float X, float Y)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0)
    {
        glUniform2f(Location, X, Y);
    }
}

void FGLProgram::SetVector3(const std::string& Name, float X, float Y, float Z)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0)
    {
        glUniform3f(Location, X, Y, Z);
    }
}

void FGLProgram::SetVector4(const std::string& Name, float X, float Y, float Z, float W)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0)
    {
        glUniform4f(Location, X, Y, Z, W);
    }
}

// Count is in four-float vectors: a Count of 3 reads 12 floats from Values. Zero or less uploads
// nothing.
void FGLProgram::SetVector4Array(const std::string& Name, const float* Values, int32 Count)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0 && Count > 0)
    {
        glUniform4fv(Location, Count, Values);
    }
}

void FGLProgram::SetMatrix(const std::string& Name, const FGLMatrix& Matrix)
{
    const GLint Location = GetUniformLocation(Name);
    if (Location >= 0)
    {
        // GL_FALSE means no transposing, so the matrix data is read column by column.
        glUniformMatrix4fv(Location, 1, GL_FALSE, Matrix.Data());
    }
}
