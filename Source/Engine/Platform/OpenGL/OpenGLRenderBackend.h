#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "Platform/OpenGL/Lighting/GLAutoExposure.h"
#include "Platform/OpenGL/Scene/GLMeshCache.h"
#include "Render/Backend/RenderBackend.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FGLSceneTargets;
class FGLShaderLibrary;
class FGLSlateRenderer;
class FGLTextureCache;
class FSdlGLWindow;

// What the last frame cost, for the benchmark and the frame statistics.
struct FGLFrameStats
{
    int32 DrawCalls = 0;
    int64 Triangles = 0;
    // Mesh components handed in, and how many of them the view dropped.
    int32 Primitives = 0;
    int32 CulledPrimitives = 0;
    // Runs of big meshes' triangles or instances looked at, and how many the view dropped.
    int32 Chunks = 0;
    int32 CulledChunks = 0;
    // Parts of lit cells near the camera looked at one by one, and how many the view dropped.
    int32 ChunkParts = 0;
    int32 CulledChunkParts = 0;
    int32 LocalLights = 0;
    int32 DroppedLocalLights = 0;
    int32 DirectionalLights = 0;
    float Exposure = 0.0f;
    float MeasuredLuminanceNits = 0.0f;
    // The UI drawn over the frame.
    int32 UIDrawCalls = 0;
};

// The forward renderer on OpenGL 3.3. Each frame it walks the render scene the engine gathered
// (procedural sections, static and instanced meshes, lights, the height fog), draws it from the
// given view into a half-float target with the built-in materials' programs, puts the sky behind
// it, measures the exposure, tone-maps into an 8-bit target and shows that in the window. GPU
// copies of meshes and textures are kept between frames and refreshed when their revisions move.
//
// Draw order: opaque and masked elements (grouped by program and material, nearer first within a
// group), the sky, then translucent elements back to front. There are no shadows and no
// anti-aliasing.
class FOpenGLRenderBackend : public IRenderBackend
{
public:
    // Engine centimetres; the depth reaches to infinity when clip control is available.
    static constexpr float NearClipPlaneCm = 10.0f;
    static constexpr float FarClipPlaneCm = 2000000.0f;
    // How far away the sky counts for the height fog.
    static constexpr float SkyFogDistanceCm = 1500000.0f;

    // Null with the reason when the shaders under ShaderFolder (normally
    // <ProjectContentDir>/Shaders) do not build. The window's context must be current.
    static std::unique_ptr<FOpenGLRenderBackend> Create(FSdlGLWindow& Window, const std::string& ShaderFolder,
                                                        std::string& OutError);
    ~FOpenGLRenderBackend() override;

    const char* GetName() const override { return "OpenGL"; }
    void RenderFrame(const FRenderScene& Scene, const FMinimalViewInfo& View) override;
    float GetMeasuredSceneLuminanceNits() const override;
    FIntPoint GetViewportSize() const override;

    // The last frame drawn, as shown (sRGB-encoded bytes, row 0 at the top, alpha 255). False
    // before the first frame.
    bool ReadFramePixels(std::vector<FColor>& OutPixels, FIntPoint& OutSize) const;
    // Writes the last frame drawn to a PNG file; false with a message quoting the path.
    bool SaveScreenshot(const std::string& Path, std::string& OutError) const;
    // Writes the frame after the next one is drawn (the console command's way).
    void RequestScreenshot(const std::string& Path) { PendingScreenshotPath = Path; }

    // Forgets the adapted exposure: the next measurement is taken at once (a cut to another place).
    void ResetExposure();

    const FGLFrameStats& GetLastFrameStats() const { return LastFrameStats; }
    uint64 GetFramesRendered() const { return FramesRendered; }
    bool IsReverseZ() const { return bReverseZ; }
    FGLMeshCache& GetMeshCache() { return *MeshCache; }
    FGLTextureCache& GetTextureCache() { return *TextureCache; }
    // Draws the Slate application's batches last in every frame; give it to the application.
    const std::shared_ptr<FGLSlateRenderer>& GetSlateRenderer() const { return SlateRenderer; }

    // Showing frames in the window can be turned off (tests read the frame back instead).
    void SetPresentEnabled(bool bEnabled) { bPresentEnabled = bEnabled; }

    // The back end the screenshot command talks to: the last one made, while it lives.
    static FOpenGLRenderBackend* GetActive();

private:
    struct FFrameContext;
    struct FDrawItem;
    struct FMaterialBinding;

    FOpenGLRenderBackend(FSdlGLWindow& InWindow);

    void PrepareFrame(const FRenderScene& Scene, const FMinimalViewInfo& View, const FIntPoint& Size,
                      FFrameContext& Frame);
    void CollectDrawItems(const FRenderScene& Scene, const FFrameContext& Frame, std::vector<FDrawItem>& OutItems);
    void AddMeshElement(const class UMeshComponent& Component, const struct FGLSectionDraw& Section,
                        const FGLMeshCache::FStaticMeshDraw* Instances, const FFrameContext& Frame,
                        std::vector<FDrawItem>& OutItems);
    // Whether a sphere (centre relative to the camera) can show: in the frustum, before any far
    // plane, and not under half a pixel across.
    bool IsSphereDrawn(const FVector& CenterFromCamera, double Radius, const FFrameContext& Frame) const;
    static void SetDrawLights(class FGLProgram& Program, uint32 LocalLightMask);
    void BindFrameUniforms(class FGLProgram& Program, const FFrameContext& Frame);
    FMaterialBinding& GetMaterialBinding(const class UMaterial& Material, class FGLProgram& Program);
    void DrawItems(const std::vector<FDrawItem>& Items, const FFrameContext& Frame);
    void DrawSky(const FFrameContext& Frame);
    void MeasureExposure(const FFrameContext& Frame);
    // Adds the last frame's measurement to the exposure.
    void ReadPendingLuminance(float DeltaSeconds);
    void Tonemap();
    void Present();

    FSdlGLWindow& Window;
    std::unique_ptr<FGLShaderLibrary> Shaders;
    std::unique_ptr<FGLMeshCache> MeshCache;
    std::unique_ptr<FGLTextureCache> TextureCache;
    std::unique_ptr<FGLSceneTargets> Targets;
    std::shared_ptr<FGLSlateRenderer> SlateRenderer;
    // By material and program: a material draws with the lit and the unlit variant of its program.
    std::map<std::pair<const class UMaterial*, const class FGLProgram*>, std::unique_ptr<FMaterialBinding>>
        MaterialBindings;
    std::unordered_map<const class FGLProgram*, uint64> ProgramFrameBound;
    FGLAutoExposure Exposure;
    FGLFrameStats LastFrameStats;
    std::string PendingScreenshotPath;
    unsigned int EmptyVertexArray = 0;
    // The last frame's mean log luminance, read at the next frame once its fence has passed: by
    // then the rasteriser has long finished it, so the read does not wait for the frame being drawn.
    struct FLuminanceReadback
    {
        struct __GLsync* Fence = nullptr;
        float Exposure = 1.0f;
    };
    FLuminanceReadback PendingLuminance;
    uint64 FramesRendered = 0;
    double LastFrameRealSeconds = -1.0;
    bool bReverseZ = false;
    bool bPresentEnabled = true;
};
