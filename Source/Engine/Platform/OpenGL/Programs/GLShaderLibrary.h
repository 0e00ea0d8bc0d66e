#pragma once

#include "Core/CoreTypes.h"
#include "Platform/OpenGL/Programs/GLProgram.h"
#include "Render/Materials/MaterialInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The programs of the renderer, built from the GLSL files under Content/Shaders. A mesh program is
// Common.glsl, MaterialInterface.glsl, the material's own file Materials/<ShaderName>.glsl and the
// shared vertex or fragment stage, with defines for the blend mode and two-sidedness; it is built
// the first time a material with that combination draws. A material whose file is missing or does
// not compile draws with DefaultLit (one error each).
class FGLShaderLibrary
{
public:
    static constexpr const char* DefaultShaderName = "DefaultLit";

    // Builds the fixed programs (sky, luminance, tone map) and the default material; false with
    // the first error when the shader folder is missing or any of them does not build.
    bool Init(const std::string& ShaderFolder, std::string& OutError);

    struct FMeshProgramKey
    {
        std::string ShaderName;
        EBlendMode BlendMode = BLEND_Opaque;
        bool bTwoSided = false;
        // Draws that no local light reaches use a variant without the local lights' shading:
        // the rasteriser works out a loop's body at least once even when it has nothing to do.
        bool bLocalLights = true;

        bool operator<(const FMeshProgramKey& Other) const;
    };
    // Never null after a successful Init.
    FGLProgram* GetMeshProgram(const FMeshProgramKey& Key);

    // The star field costs every sky pixel even when no star shows, so it has a program of its own.
    FGLProgram* GetSkyProgram(bool bWithStars) const { return bWithStars ? StarrySkyProgram.get() : SkyProgram.get(); }
    FGLProgram* GetLuminanceProgram() const { return LuminanceProgram.get(); }
    FGLProgram* GetTonemapProgram() const { return TonemapProgram.get(); }

    // Every program built so far, for per-frame uniforms.
    const std::vector<FGLProgram*>& GetAllPrograms() const { return AllPrograms; }

private:
    bool ReadShaderFile(const std::string& RelativePath, std::string& OutText, std::string& OutError) const;
    std::unique_ptr<FGLProgram> BuildProgram(const std::string& DebugName, const std::vector<std::string>& Defines,
                                             const std::vector<std::string>& VertexFiles,
                                             const std::vector<std::string>& FragmentFiles, std::string& OutError);
    std::unique_ptr<FGLProgram> BuildMeshProgram(const FMeshProgramKey& Key, std::string& OutError);

    std::string Folder;
    std::unique_ptr<FGLProgram> SkyProgram;
    std::unique_ptr<FGLProgram> StarrySkyProgram;
    std::unique_ptr<FGLProgram> LuminanceProgram;
    std::unique_ptr<FGLProgram> TonemapProgram;
    std::map<FMeshProgramKey, std::unique_ptr<FGLProgram>> MeshPrograms;
    // Opaque, one-sided DefaultLit: what everything falls back to.
    FGLProgram* DefaultMeshProgram = nullptr;
    // Keys that failed and now map to the default program.
    std::map<FMeshProgramKey, FGLProgram*> FallbackPrograms;
    std::vector<FGLProgram*> AllPrograms;
};
