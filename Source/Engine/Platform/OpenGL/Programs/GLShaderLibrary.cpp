/*
 * Assembles GLSL programs from shader files and keeps the mesh variants by key. Init must succeed
 * first: it sets the folder, builds the sky, luminance and tonemap programs, and makes the default
 * mesh program that later failures rest on. Other mesh programs are built when GetMeshProgram is
 * first asked for their key. All of them go through BuildProgram, which puts a shared prologue of
 * defines before the listed files. A mesh variant that does not build is replaced by one with the
 * default shader name, and that choice is remembered.
 */
#include "Platform/OpenGL/Programs/GLShaderLibrary.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/Printf.h"
#include "Platform/OpenGL/Lighting/GLLightSelection.h"

#include <tuple>

DEFINE_LOG_CATEGORY_STATIC(LogGLShaders, Log, All);

namespace
{
// The name becomes a define in the mesh shaders and also shows up in the program's debug name. A
// mode without its own case counts as opaque.
const char* GetBlendDefine(EBlendMode BlendMode)
{
    switch (BlendMode)
    {
    case BLEND_Masked:
        return "BLEND_MASKED";
    case BLEND_Translucent:
        return "BLEND_TRANSLUCENT";
    case BLEND_Additive:
        return "BLEND_ADDITIVE";
    case BLEND_Modulate:
        return "BLEND_MODULATE";
    default:
        return "BLEND_OPAQUE";
    }
}

// The name becomes part of a file path, so only ASCII letters, digits and underscores pass. A name
// such as "../Sky" stops at its first dot, which keeps the lookup inside the Materials folder.
bool IsPlainShaderName(const std::string& Name)
{
    if (Name.empty())
    {
        return false;
    }
    for (const char Character : Name)
    {
        const bool bAllowed = (Character >= 'A' && Character <= 'Z') || (Character >= 'a' && Character <= 'z') ||
                              (Character >= '0' && Character <= '9') || Character == '_';
        if (!bAllowed)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Orders keys for the maps. A field that changes the generated source has to be compared here, or
// two different variants would share one program.
bool FGLShaderLibrary::FMeshProgramKey::operator<(const FMeshProgramKey& Other) const
{
    return std::tie(ShaderName, BlendMode, bTwoSided, bLocalLights) <
           std::tie(Other.ShaderName, Other.BlendMode, Other.bTwoSided, Other.bLocalLights);
}

bool FGLShaderLibrary::ReadShaderFile(const std::string& RelativePath, std::string& OutText,
                                      std::string& OutError) const
{
    return FFileHelper::LoadFileToString(OutText, FPaths::Combine(Folder, RelativePath), &OutError);
}

std::unique_ptr<FGLProgram> FGLShaderLibrary::BuildProgram(const std::string& DebugName,
                                                           const std::vector<std::string>& Defines,
                                                           const std::vector<std::string>& VertexFiles,
                                                           const std::vector<std::string>& FragmentFiles,
                                                           std::string& OutError)
{
    // GLSL wants the version directive ahead of all other code, so it opens the prologue, and the
    // files themselves must not carry one.
    std::string Prologue = "#version 330 core\n";
    // The array limits come from the same constants as the light selection code, so the shaders
    // and the C++ side agree on them.
    Prologue += Printf("#define MAX_LOCAL_LIGHTS %d\n#define MAX_DIRECTIONAL_LIGHTS %d\n",
                       GLLightBudget::MaxLocalLights, GLLightBudget::MaxDirectionalLights);
    for (const std::string& Define : Defines)
    {
        Prologue += "#define " + Define + " 1\n";
    }
    const auto Assemble = [&](const char* StageDefine, const std::vector<std::string>& Files, std::string& OutSource)
    {
        // The stage define lets one file, such as Common.glsl, serve both stages and still tell
        // them apart.
        OutSource = Prologue + "#define " + StageDefine + " 1\n";
        for (std::size_t Index = 0; Index < Files.size(); ++Index)
        {
            std::string Text;
            if (!ReadShaderFile(Files[Index], Text, OutError))
            {
                return false;
            }
            // Compiler messages name the file by its number: 1 is the first file listed.
            OutSource += Printf("#line 1 %d\n", static_cast<int>(Index + 1));
            OutSource += Text;
            // Ends the last line of a file that has no newline, since the next #line directive
            // must start on a line of its own.
            OutSource += "\n";
        }
        return true;
    };
    std::string VertexSource;
    std::string FragmentSource;
    if (!Assemble("VERTEX_SHADER", VertexFiles, VertexSource) ||
        !Assemble("FRAGMENT_SHADER", FragmentFiles, FragmentSource))
    {
        return nullptr;
    }
    std::unique_ptr<FGLProgram> Program = FGLProgram::Create(DebugName, VertexSource, FragmentSource, OutError);
    if (Program)
    {
        // Only a raw pointer is kept here; the returned unique_ptr is the owner, so the program
        // has to stay alive as long as this list is used.
        AllPrograms.push_back(Program.get());
    }
    return Program;
}

std::unique_ptr<FGLProgram> FGLShaderLibrary::BuildMeshProgram(const FMeshProgramKey& Key, std::string& OutError)
{
    if (!IsPlainShaderName(Key.ShaderName))
    {
        OutError = Printf("'%s' is not a shader name.", Key.ShaderName.c_str());
        return nullptr;
    }
    // For a masked, two-sided key named Rock without local lights, the defines are BLEND_MASKED,
    // TWO_SIDED and NO_LOCAL_LIGHTS, and the debug name reads "Rock (BLEND_MASKED, two-sided, no
    // local lights)".
    std::vector<std::string> Defines = {GetBlendDefine(Key.BlendMode)};
    if (Key.bTwoSided)
    {
        Defines.push_back("TWO_SIDED");
    }
    if (!Key.bLocalLights)
    {
        Defines.push_back("NO_LOCAL_LIGHTS");
    }
    const std::string MaterialFile = "Materials/" + Key.ShaderName + ".glsl";
    const std::string DebugName =
        Printf("%s (%s%s%s)", Key.ShaderName.c_str(), GetBlendDefine(Key.BlendMode), Key.bTwoSided ? ", two-sided" : "",
               Key.bLocalLights ? "" : ", no local lights");
    return BuildProgram(DebugName, Defines,
                        {"Common.glsl", "MaterialInterface.glsl", MaterialFile, "ForwardVertex.glsl"},
                        {"Common.glsl", "MaterialInterface.glsl", MaterialFile, "ForwardFragment.glsl"}, OutError);
}

bool FGLShaderLibrary::Init(const std::string& ShaderFolder, std::string& OutError)
{
    Folder = ShaderFolder;
    SkyProgram = BuildProgram("Sky", {}, {"FullScreenVertex.glsl"}, {"Common.glsl", "SkyFragment.glsl"}, OutError);
    // Built from the same files as the plain sky; only the SKY_STARS define differs.
    StarrySkyProgram = BuildProgram("Sky (stars)", {"SKY_STARS"}, {"FullScreenVertex.glsl"},
                                    {"Common.glsl", "SkyFragment.glsl"}, OutError);
    if (!SkyProgram || !StarrySkyProgram)
    {
        return false;
    }
    LuminanceProgram =
        BuildProgram("Luminance", {}, {"FullScreenVertex.glsl"}, {"Common.glsl", "LuminanceFragment.glsl"}, OutError);
    if (!LuminanceProgram)
    {
        return false;
    }
    TonemapProgram = BuildProgram("Tonemap", {}, {"FullScreenVertex.glsl"}, {"TonemapFragment.glsl"}, OutError);
    if (!TonemapProgram)
    {
        return false;
    }
    FMeshProgramKey DefaultKey;
    DefaultKey.ShaderName = DefaultShaderName;
    std::unique_ptr<FGLProgram> DefaultProgram = BuildMeshProgram(DefaultKey, OutError);
    if (!DefaultProgram)
    {
        return false;
    }
    // Moving the unique_ptr into the map does not move the program, so this pointer stays valid
    // while the map entry exists.
    DefaultMeshProgram = DefaultProgram.get();
    MeshPrograms.emplace(DefaultKey, std::move(DefaultProgram));
    return true;
}

FGLProgram* FGLShaderLibrary::GetMeshProgram(const FMeshProgramKey& Key)
{
    if (const auto Found = MeshPrograms.find(Key); Found != MeshPrograms.end())
    {
        return Found->second.get();
    }
    // Keys that failed before are answered from here, so a broken shader is compiled and logged
    // once and not on every request.
    if (const auto Fallback = FallbackPrograms.find(Key); Fallback != FallbackPrograms.end())
    {
        return Fallback->second;
    }
    std::string Error;
    if (std::unique_ptr<FGLProgram> Program = BuildMeshProgram(Key, Error))
    {
        FGLProgram* const Result = Program.get();
        MeshPrograms.emplace(Key, std::move(Program));
        return Result;
    }
    UE_LOG(LogGLShaders, Error, "Material shader %s falls back to %s: %s", Key.ShaderName.c_str(), DefaultShaderName,
           Error.c_str());
    // The fallback keeps the blend mode, sidedness and light setting and changes only the shader
    // name. The recursion goes one level deep at most: if the default shader also fails for this
    // variant, the names match and the program made in Init is used.
    FMeshProgramKey DefaultKey = Key;
    DefaultKey.ShaderName = DefaultShaderName;
    FGLProgram* const Default =
        DefaultKey.ShaderName == Key.ShaderName ? DefaultMeshProgram : GetMeshProgram(DefaultKey);
    // This map does not own its programs; they belong to MeshPrograms. When both the material and
    // the default variant fail, each key gets its own entry.
    FallbackPrograms.emplace(Key, Default);
    return Default;
}
