/*
 * Turns a scene and a camera view into a finished picture through OpenGL. RenderFrame fills a
 * frame context with the view, lights, sky, fog and exposure, gathers culled draw items from it,
 * and draws opaque items, sky and translucent items into the scene target before it measures,
 * tonemaps and overlays the interface. Positions reach the GPU relative to the camera, so the view
 * matrix holds a rotation alone. Draw items borrow programs, bindings and components and last for
 * one frame. Exposure crosses frames: the luminance measured in one frame is read back in the
 * next. The calls need the window's GL context to be current.
 */
#include "Platform/OpenGL/OpenGLRenderBackend.h"

// Sections: creation, frame set-up, draw collection, uniforms and materials, passes, read-back.

#include "Core/Image/PngWriter.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/Printf.h"
#include "Core/Time/PlatformTime.h"
#include "Platform/OpenGL/Lighting/GLLightSelection.h"
#include "Platform/OpenGL/Lighting/GLSkyModel.h"
#include "Platform/OpenGL/Programs/GLProgram.h"
#include "Platform/OpenGL/Programs/GLShaderLibrary.h"
#include "Platform/OpenGL/Scene/GLCoordinateFrame.h"
#include "Platform/OpenGL/Scene/GLMeshCache.h"
#include "Platform/OpenGL/Scene/GLSceneTargets.h"
#include "Platform/OpenGL/Scene/GLTextureCache.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Platform/SDL/SdlGLWindow.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Lights/LightComponent.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "Render/Materials/MaterialParameterCollectionInstance.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Actor.h"
#include "World/GameFramework/Camera/DebugCameraController.h"
#include "World/World.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogOpenGLRenderer, Log, All);

namespace
{
// Not owned. Create points it at the finished backend and the destructor clears it.
FOpenGLRenderBackend* GActiveBackend = nullptr;

// Put before a collection parameter's name to form its uniform: NightBlend is sent as
// DayNight_NightBlend.
constexpr const char* DayNightUniformPrefix = "DayNight_";
// The engine stores fog densities and falloffs scaled up by 1000 so artists need not type tiny
// numbers; the shaders take them per centimetre.
constexpr float FogDensityScale = 1.0f / 1000.0f;
// Pre-exposed values above this would leave half-float range.
constexpr float MaxPreExposedValue = 30000.0f;
// Culling spheres grow by this much for vertex animation (water waves) the bounds do not know.
constexpr double CullMarginCm = 100.0;
constexpr int MinimisedFrameMilliseconds = 16;

// Fog this thick lets through under a 100,000th of what lies behind it: less than one level of
// the picture even for a lamp against the night's fog.
constexpr double FogHiddenOpticalDepth = 12.0;
// The shaders clamp their fog exponents here; past it the bound below no longer holds.
constexpr double FogExponentLimit = 80.0;

// A lit cell this big on screen (its radius in pixels) is drawn part by part: the lights its
// parts leave out save more shading than the extra draws cost. Smaller cells draw whole.
constexpr double MinSplitRadiusPixels = 128.0;

// Compares without dividing, so a distance of zero needs no case of its own. With 1080 pixels per
// unit, a cell of radius 1000 counts as big up to a distance of 1000 * 1080 / 128 = 8437. A camera
// inside the sphere counts as close.
bool IsBigOnScreen(const FVector& CenterFromCamera, double Radius, double PixelsPerUnitAtUnitDistance)
{
    const double Distance = CenterFromCamera.Size();
    return Distance <= Radius || Radius * PixelsPerUnitAtUnitDistance >= MinSplitRadiusPixels * Distance;
}

// Whether the height fog hides a sphere (centre relative to the camera) at every point, as the
// shaders fog it. The fog is never thinner on the way than at the path's highest point (its
// lowest, when the fog thickens upwards), so that density over the fogged length bounds it.
bool IsHiddenByFog(const UExponentialHeightFogComponent& Fog, double CameraHeight, const FVector& CenterFromCamera,
                   double Radius)
{
    // A maximum opacity below one lets a share of the object through at any distance, so no amount
    // of fog can hide it.
    if (Fog.FogMaxOpacity < 1.0f || Fog.FogDensity <= 0.0f)
    {
        return false;
    }
    const double Distance = CenterFromCamera.Size();
    // Past the cut-off the fog stops, and what lies there shows clear.
    if (Fog.FogCutoffDistance > 0.0f && Distance + Radius > Fog.FogCutoffDistance)
    {
        return false;
    }
    // The shortest fogged stretch to any point of the sphere: up to its near side, less the clear
    // stretch before the fog starts.
    const double FogLength = Distance - Radius - std::max(Fog.StartDistance, 0.0f);
    if (FogLength <= 0.0)
    {
        return false;
    }
    const double Falloff = static_cast<double>(Fog.FogHeightFalloff) * FogDensityScale;
    const double FogHeight = Fog.GetComponentLocation().Z;
    // The sight lines run between the camera and the sphere, so their height range takes in both.
    // With the camera at 200, a centre 500 below it and a radius of 100, Highest is 200 and Lowest
    // is -400.
    const double Highest = CameraHeight + std::max(0.0, CenterFromCamera.Z + Radius);
    const double Lowest = CameraHeight + std::min(0.0, CenterFromCamera.Z - Radius);
    const double HighExponent = -Falloff * (Highest - FogHeight);
    const double LowExponent = -Falloff * (Lowest - FogHeight);
    if (std::max(std::abs(HighExponent), std::abs(LowExponent)) > FogExponentLimit ||
        std::abs(HighExponent - LowExponent) > FogExponentLimit)
    {
        return false;
    }
    // The smaller exponent gives the thinner end of the path whichever sign the falloff has. With
    // a FogDensity of 2 and no falloff this is 0.002 per centimetre, so the sphere is hidden once
    // 6000 cm of fog lie before it (0.002 * 6000 = 12).
    const double Thinnest =
        static_cast<double>(Fog.FogDensity) * FogDensityScale * std::exp(std::min(HighExponent, LowExponent));
    return Thinnest * FogLength >= FogHiddenOpticalDepth;
}

// Decides both the list an item is sorted into and whether AddMeshElement may split it into runs.
// Any other mode counts as opaque.
bool IsTranslucent(EBlendMode BlendMode)
{
    return BlendMode == BLEND_Translucent || BlendMode == BLEND_Additive || BlendMode == BLEND_Modulate;
}

// Translucent mixes by the source's alpha, additive sums, and modulate multiplies what is already
// there: 0.5 over 0.8 leaves 0.4. Other modes switch blending off, so the new colour replaces the
// old.
void SetBlendState(EBlendMode BlendMode)
{
    switch (BlendMode)
    {
    case BLEND_Translucent:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BLEND_Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BLEND_Modulate:
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    default:
        glDisable(GL_BLEND);
        break;
    }
}

// The mesh's placement with the camera taken out in double precision.
FGLMatrix MakeCameraRelativeMatrix(const FMatrix& MeshToWorld, const FVector& CameraLocation, bool& bOutMirrored)
{
    // The last row holds the translation. A 32-bit float a million centimetres from the origin
    // moves in steps of 0.0625 cm, so subtracting the camera after rounding to float would make
    // distant geometry jitter.
    FMatrix Matrix = MeshToWorld;
    Matrix.M[3][0] -= CameraLocation.X;
    Matrix.M[3][1] -= CameraLocation.Y;
    Matrix.M[3][2] -= CameraLocation.Z;
    // A negative determinant means the placement mirrors the mesh, which reverses the winding of
    // its triangles; DrawItems flips the front face to match.
    bOutMirrored = Matrix.RotDeterminant() < 0.0;
    return GLCoordinateFrame::FromEngineMatrix(Matrix);
}

void SetColor3(FGLProgram& Program, const std::string& Name, const FLinearColor& Color)
{
    Program.SetVector3(Name, Color.R, Color.G, Color.B);
}

void SetVector3(FGLProgram& Program, const std::string& Name, const FVector& Vector)
{
    Program.SetVector3(Name, static_cast<float>(Vector.X), static_cast<float>(Vector.Y), static_cast<float>(Vector.Z));
}

} // namespace

// What one frame is drawn from. PrepareFrame fills it and the later passes read it as const. World
// and Fog are borrowed from the scene, which has to outlive the frame.
struct FOpenGLRenderBackend::FFrameContext
{
    FIntPoint Size;
    FMinimalViewInfo View;
    float AspectRatio = 1.0f;
    FGLMatrix ViewProjection;
    // Tests positions relative to the camera, not world positions.
    GLCoordinateFrame::FViewFrustum Frustum;
    // A length at unit distance times this is its size in pixels.
    double PixelsPerUnitAtUnitDistance = 1.0;
    const UWorld* World = nullptr;
    float TimeSeconds = 0.0f;
    float RealDeltaSeconds = 0.0f;
    FGLFrameLights Lights;
    FGLSkyState Sky;
    // Uniform names, prefix included, with their values for this frame.
    std::vector<std::pair<std::string, float>> CollectionScalars;
    // Stays zero when the collection does not load or has no parameter of that name.
    float NightBlend = 0.0f;
    float Exposure = 1.0f;
    const UExponentialHeightFogComponent* Fog = nullptr;
    // Set only when Fog is not null.
    FLinearColor FogInscattering;
};

// One GL draw call with the state it needs. Items are copied freely, as a run starts as a copy of
// its element's item; the pointers in them are borrowed.
struct FOpenGLRenderBackend::FDrawItem
{
    FGLProgram* Program = nullptr;
    // Belongs to Program, as uniform locations differ from program to program, so the two change
    // together. Null when there is no base material.
    FMaterialBinding* Binding = nullptr;
    const UMaterialInterface* Material = nullptr;
    // The matrix is the component's, so draws of one component share it.
    const UMeshComponent* Component = nullptr;
    GLuint VertexArray = 0;
    // Counted in indices, not bytes; DrawItems turns it into a byte offset.
    uint32 FirstIndex = 0;
    uint32 NumIndices = 0;
    int32 NumInstances = 1;
    bool bInstanced = false;
    FGLMatrix ComponentToWorld;
    bool bMirrored = false;
    bool bTwoSided = false;
    EBlendMode BlendMode = BLEND_Opaque;
    double DistanceSquared = 0.0;
    // The middle of what the draw covers, above the world's origin.
    double CenterHeightCm = 0.0;
    // The frame's local lights that can reach what this draw covers (bit i: light i).
    uint32 LocalLightMask = 0;
};

// Where one base material's parameters live in its program, in the order the material lists them.
struct FOpenGLRenderBackend::FMaterialBinding
{
    FGLProgram* Program = nullptr;
    // Tells whether the material is still alive, and whether a new one has taken the address of a
    // dead one.
    FWeakObjectPtr Material;
    // Holds one entry for each parameter, -1 where the program has no such uniform, so that an
    // index here is also an index into the material's own list.
    std::vector<GLint> ScalarLocations;
    std::vector<GLint> VectorLocations;
    std::vector<GLint> TextureLocations;
    GLint ClipValueLocation = -1;
};

// Section: creation

FOpenGLRenderBackend::FOpenGLRenderBackend(FSdlGLWindow& InWindow) : Window(InWindow) {}

// Needs a current GL context. Returns null when the shader library or the interface renderer
// cannot be made; the backend becomes the active one only after the last step that can fail.
std::unique_ptr<FOpenGLRenderBackend>
FOpenGLRenderBackend::Create(FSdlGLWindow& Window, const std::string& ShaderFolder, std::string& OutError)
{
    std::unique_ptr<FOpenGLRenderBackend> Backend(new FOpenGLRenderBackend(Window));
    Backend->Shaders = std::make_unique<FGLShaderLibrary>();
    if (!Backend->Shaders->Init(ShaderFolder, OutError))
    {
        return nullptr;
    }
    Backend->MeshCache = std::make_unique<FGLMeshCache>();
    Backend->TextureCache = std::make_unique<FGLTextureCache>();
    // The interface renderer is handed the texture cache by reference, so the cache has to exist
    // first.
    Backend->SlateRenderer = FGLSlateRenderer::Create(ShaderFolder, *Backend->TextureCache, OutError);
    if (!Backend->SlateRenderer)
    {
        return nullptr;
    }
    Backend->Targets = std::make_unique<FGLSceneTargets>();
    // The full-screen passes read no vertex buffers, but a core profile still refuses to draw
    // without a bound vertex array.
    glGenVertexArrays(1, &Backend->EmptyVertexArray);

    // Depth runs from 1 at the near plane to 0 at infinity where the driver lets the clip range be
    // zero to one; a float depth buffer then keeps centimetres apart kilometres away.
    Backend->bReverseZ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    // In GL's usual clip range of -1 to 1 depth is remapped to zero to one, and that step rounds
    // away the fine values near zero that reversed depth relies on.
    if (Backend->bReverseZ)
    {
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    }
    // Plain meshes read the instance matrix from these constant attributes: the identity.
    for (GLuint Column = 0; Column < 4; ++Column)
    {
        float Values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Column 2, for example, becomes (0, 0, 1, 0). These values belong to the context and not
        // to a vertex array, so setting them once serves meshes that leave the arrays for these
        // attributes disabled.
        Values[Column] = 1.0f;
        glVertexAttrib4fv(GLVertexAttribute::InstanceColumn0 + Column, Values);
    }
    glFrontFace(GL_CCW);
    GActiveBackend = Backend.get();
    UE_LOG(LogOpenGLRenderer, Log, "OpenGL renderer ready (%s depth, %d local and %d directional lights a frame)",
           Backend->bReverseZ ? "reversed float" : "classic", GLLightBudget::MaxLocalLights,
           GLLightBudget::MaxDirectionalLights);
    return Backend;
}

// Has to run while the GL context is still current, because it deletes GL objects. The active
// pointer is cleared only if it is this backend, so destroying an older one leaves a newer one
// active.
FOpenGLRenderBackend::~FOpenGLRenderBackend()
{
    if (GActiveBackend == this)
    {
        GActiveBackend = nullptr;
    }
    glDeleteVertexArrays(1, &EmptyVertexArray);
    if (PendingLuminance.Fence)
    {
        glDeleteSync(PendingLuminance.Fence);
    }
}

// Null before the first successful Create and after the active backend is destroyed.
FOpenGLRenderBackend* FOpenGLRenderBackend::GetActive()
{
    return GActiveBackend;
}

// Zero stands for no measurement yet, as before the first read-back and after ResetExposure.
float FOpenGLRenderBackend::GetMeasuredSceneLuminanceNits() const
{
    return Exposure.HasMeasurement() ? Exposure.GetMeasuredLuminanceNits() : 0.0f;
}

// Section: frame set-up

void FOpenGLRenderBackend::PrepareFrame(const FRenderScene& Scene, const FMinimalViewInfo& View, const FIntPoint& Size,
                                        FFrameContext& Frame)
{
    // The steps build on one another: the view decides the lights, the lights feed the exposure,
    // and the exposure caps the sky. Size.Y is a divisor below; RenderFrame returns before this
    // call when the targets refuse the size.
    Frame.Size = Size;
    Frame.View = View;
#if VERTIGYRO_WITH_DEBUG_CAMERA
    // Changes the frame's own copy of the view, before the projection, the frustum and the light
    // selection are derived from it.
    FDebugCameraController::Get().OverrideView(Frame.View);
#endif
    // The drawable decides the shape; a constrained aspect ratio would need bars, which this
    // renderer does not draw.
    Frame.AspectRatio = static_cast<float>(Size.X) / static_cast<float>(Size.Y);
    // Projection times rotation, without a translation: the mesh matrices have already had the
    // camera's location taken out, and adding it here would count it twice.
    Frame.ViewProjection = GLCoordinateFrame::MakeProjection(Frame.View.FOV, Frame.AspectRatio, NearClipPlaneCm,
                                                             FarClipPlaneCm, bReverseZ) *
                           GLCoordinateFrame::MakeViewRotation(Frame.View.Rotation);
    Frame.Frustum = GLCoordinateFrame::FViewFrustum::Make(Frame.View.Rotation, Frame.View.FOV, Frame.AspectRatio);
    // Half the height in pixels over half the view's height at unit distance. At 1080 pixels and a
    // vertical angle of 90 degrees this is 540, so a radius of 100 at distance 1000 covers 54
    // pixels. The lower bound prevents a division by zero.
    Frame.PixelsPerUnitAtUnitDistance = 0.5 * Size.Y / std::max(Frame.Frustum.TanHalfY, 1e-6);

    Frame.World = Scene.World;
    if (Frame.World)
    {
        Frame.TimeSeconds = static_cast<float>(Frame.World->GetTimeSeconds());
        Frame.RealDeltaSeconds = Frame.World->GetDeltaRealTimeSeconds();
    }
    else
    {
        // Without a world the real clock gives the frame time. The stored time is negative until a
        // first frame has passed here, and that frame gets a step of zero.
        const double Now = FPlatformTime::Seconds();
        Frame.RealDeltaSeconds = LastFrameRealSeconds < 0.0 ? 0.0f : static_cast<float>(Now - LastFrameRealSeconds);
        LastFrameRealSeconds = Now;
    }

    if (const UMaterialParameterCollection* const Collection =
            LoadObject<UMaterialParameterCollection>(nullptr, BuiltInAssetPaths::DayNightParameterCollection))
    {
        // The instance holds the world's current values; without a world the collection's defaults
        // are used.
        UMaterialParameterCollectionInstance* const Instance =
            Frame.World ? GetParameterCollectionInstance(Frame.World, Collection) : nullptr;
        for (const FCollectionScalarParameter& Parameter : Collection->ScalarParameters)
        {
            float Value = Parameter.DefaultValue;
            if (Instance)
            {
                Instance->GetScalarParameterValue(Parameter.ParameterName, Value);
            }
            const std::string Name = Parameter.ParameterName.ToString();
            Frame.CollectionScalars.emplace_back(DayNightUniformPrefix + Name, Value);
            if (Name == "NightBlend")
            {
                Frame.NightBlend = Value;
            }
        }
    }

    Frame.Lights = SelectFrameLights(Scene, Frame.View.Location);
    // With a sky of its own and no sun up, the world is at night.
    const float UnlitLux = Scene.Sky ? 0.0f : GLSkyModel::ReferenceDaylightLux;
    Exposure.GuessFromKeyLight(Frame.Lights.bHasKeyLight ? Frame.Lights.KeyIlluminanceLux : UnlitLux);
    // Taken before the sky is computed, because the brightest sky allowed depends on it. At an
    // exposure of 0.001 the cap is 30,000,000, which comes back to 30,000 once exposed, below the
    // half-float limit of 65,504.
    Frame.Exposure = Exposure.GetExposure();
    Frame.Sky = GLSkyModel::Compute(Frame.Lights, Frame.NightBlend, MaxPreExposedValue / Frame.Exposure, Scene.Sky);
    GLSkyModel::AddCelestialBodies(Frame.Sky, Scene.MoonDisc, Scene.StarField, MaxPreExposedValue / Frame.Exposure);

    Frame.Fog = Scene.Fog;
    if (Frame.Fog)
    {
        // The sky lights the fog as well as the fog's own inscattering, so distant haze takes the
        // colour of the horizon by day and darkens with it at night.
        Frame.FogInscattering = Frame.Fog->FogInscatteringLuminance + Frame.Sky.Horizon;
    }
}

// Section: draw collection

bool FOpenGLRenderBackend::IsSphereDrawn(const FVector& CenterFromCamera, double Radius,
                                         const FFrameContext& Frame) const
{
    // Shared by whole components, chunks and parts. The centre is relative to the camera and the
    // callers have already added the culling margin to the radius.
    if (!Frame.Frustum.IntersectsSphere(CenterFromCamera, Radius))
    {
        return false;
    }
    // The size test uses the gap to the sphere's nearest point. At 540 pixels per unit, a radius
    // of 101 (1 cm and the margin) is kept up to a gap of 101 * 540 / 0.5 = 109,080 cm. A camera
    // inside the sphere passes outright.
    const double Distance = CenterFromCamera.Size();
    // With classic depth the far plane clips; reversed depth reaches to infinity.
    if (!bReverseZ && Distance - Radius > FarClipPlaneCm)
    {
        return false;
    }
    // Under half a pixel across at its nearest: nothing a player could pick out.
    return Distance <= Radius || Radius * Frame.PixelsPerUnitAtUnitDistance >= (Distance - Radius) * 0.5;
}

void FOpenGLRenderBackend::AddMeshElement(const UMeshComponent& Component, const FGLSectionDraw& Section,
                                          const FGLMeshCache::FStaticMeshDraw* Instances, const FFrameContext& Frame,
                                          std::vector<FDrawItem>& OutItems)
{
    // Adds one item for a translucent or unchunked section, else one for each unbroken run of
    // chunks that share their lights. The caller has already tested the whole component against
    // the view. Instances is null for procedural meshes, which count as a single instance.
    const int32 NumInstances = Instances ? Instances->NumInstances : 1;
    if (Section.NumIndices == 0 || NumInstances <= 0 || !Section.VertexArray)
    {
        return;
    }
    // Drawn this frame, so its actor counts as rendered.
    if (const AActor* const Owner = Component.GetOwner(); Owner && Frame.World)
    {
        Owner->LastRenderTime = Frame.World->GetTimeSeconds();
    }
    const UMaterialInterface* Material = Component.GetMaterial(Section.MaterialIndex);
    const UMaterial* Base = Material ? Material->GetMaterial() : nullptr;
    if (!Base)
    {
        // Material has to follow Base: DrawItems takes parameter names from the base and values
        // from Material.
        Base = UMaterial::GetDefaultMaterial();
        Material = Base;
    }
    // Selects the shader variant. The same key with local lights switched off later selects the
    // cheaper one.
    FGLShaderLibrary::FMeshProgramKey Key;
    Key.ShaderName = Base && !Base->ShaderName.empty() ? Base->ShaderName : FGLShaderLibrary::DefaultShaderName;
    Key.BlendMode = Base ? Base->BlendMode : BLEND_Opaque;
    Key.bTwoSided = Base && Base->TwoSided;

    const FMatrix RenderMatrix = Component.GetRenderMatrix();
    FDrawItem Item;
    Item.Program = Shaders->GetMeshProgram(Key);
    Item.Binding = Base ? &GetMaterialBinding(*Base, *Item.Program) : nullptr;
    // A draw no local light reaches takes the variant without them, made when first needed.
    FGLProgram* UnlitProgram = nullptr;
    FMaterialBinding* UnlitBinding = nullptr;
    // Swaps the binding together with the program, since locations from one program mean nothing
    // in another. LocalLightMask must be set before the call. The lookup is done once for the
    // element, however many of its runs are unlit.
    const auto TakeProgramForLights = [&](FDrawItem& Draw)
    {
        if (Draw.LocalLightMask != 0)
        {
            return;
        }
        if (!UnlitProgram)
        {
            FGLShaderLibrary::FMeshProgramKey UnlitKey = Key;
            UnlitKey.bLocalLights = false;
            UnlitProgram = Shaders->GetMeshProgram(UnlitKey);
            UnlitBinding = Base ? &GetMaterialBinding(*Base, *UnlitProgram) : nullptr;
        }
        Draw.Program = UnlitProgram;
        Draw.Binding = UnlitBinding;
    };
    Item.Material = Base ? Material : nullptr;
    Item.Component = &Component;
    Item.VertexArray = Section.VertexArray;
    Item.FirstIndex = Section.FirstIndex;
    Item.NumIndices = Section.NumIndices;
    Item.NumInstances = NumInstances;
    // Kept apart from the instance count, since an instanced mesh with one instance still reads
    // its matrix from the instance data.
    Item.bInstanced = Instances && Instances->bInstanced;
    Item.ComponentToWorld = MakeCameraRelativeMatrix(RenderMatrix, Frame.View.Location, Item.bMirrored);
    Item.bTwoSided = Key.bTwoSided;
    Item.BlendMode = Key.BlendMode;
    // Sort keys for the element as a whole; runs replace them with their own.
    Item.DistanceSquared = FVector::DistSquared(Component.Bounds.Origin, Frame.View.Location);
    Item.CenterHeightCm = Component.Bounds.Origin.Z;

    // A modulating element darkens what lies behind it without fog of its own.
    const bool bFogged = Frame.Fog && Key.BlendMode != BLEND_Modulate;
    // The fog pointer is checked through bFogged first, so it is not dereferenced when the scene
    // has no fog.
    const auto IsFoggedAway = [&](const FVector& CenterFromCamera, double Radius)
    { return bFogged && IsHiddenByFog(*Frame.Fog, Frame.View.Location.Z, CenterFromCamera, Radius); };

    // Translucent elements keep their one place in the back-to-front order.
    const std::vector<FGLDrawChunk>* const Chunks =
        IsTranslucent(Key.BlendMode) ? nullptr : (Instances ? &Instances->InstanceChunks : &Section.Chunks);
    // With nothing to split by, the element becomes one item lit and fogged by the component's
    // bounds.
    if (!Chunks || Chunks->empty())
    {
        const FBoxSphereBounds& Bounds = Component.Bounds;
        const FVector Center = Bounds.Origin - Frame.View.Location;
        const double Radius = Bounds.SphereRadius + CullMarginCm;
        if (IsFoggedAway(Center, Radius))
        {
            return;
        }
        const FVector Extent = Bounds.BoxExtent + FVector(CullMarginCm);
        Item.LocalLightMask = GetLocalLightsReaching(Frame.Lights, Center, Radius, Extent);
        TakeProgramForLights(Item);
        OutItems.push_back(Item);
        return;
    }

    // Neighbouring runs the view keeps and the same lights reach are drawn as one.
    const FVector AxisX = RenderMatrix.GetScaledAxis(EAxis::X);
    const FVector AxisY = RenderMatrix.GetScaledAxis(EAxis::Y);
    const FVector AxisZ = RenderMatrix.GetScaledAxis(EAxis::Z);
    // The largest axis scale keeps a scaled sphere round its contents when the scale is uneven:
    // with scales 1, 1 and 3 a radius of 100 becomes 300, and the margin makes it 400.
    const double Scale = std::max({AxisX.Size(), AxisY.Size(), AxisZ.Size()});
    // The world box round a run's box, whatever the component's rotation.
    const auto WorldExtent = [&](const FVector& Extent)
    {
        // Sums how far each turned half-axis reaches along one world axis. A 200 by 100
        // half-extent turned 45 degrees about Z reaches 0.707 * 300 = 212 along X, or 312 with the
        // margin.
        const auto Along = [&](int32 Axis)
        {
            return std::abs(AxisX[Axis]) * Extent.X + std::abs(AxisY[Axis]) * Extent.Y +
                   std::abs(AxisZ[Axis]) * Extent.Z + CullMarginCm;
        };
        return FVector(Along(0), Along(1), Along(2));
    };
    // At most one run is open at a time. Joining only raises its count, so its chunks must follow
    // one another in the buffer without a gap. Given four chunks of 300 indices with the third
    // culled and equal lights, the result is one draw of 600 from index 0 and one of 300 from
    // index 900.
    bool bOpen = false;
    FDrawItem Run;
    const auto Close = [&]
    {
        if (bOpen)
        {
            OutItems.push_back(Run);
            bOpen = false;
        }
    };
    // A run the view keeps, with the lights that reach it: joined to the open draw when the same
    // lights reach both, else the start of a new one.
    const auto AddRun = [&](const FGLDrawChunk& Chunk, const FVector& Center, uint32 Mask)
    {
        const double DistanceSquared = Center.SizeSquared();
        if (bOpen && Mask == Run.LocalLightMask)
        {
            if (Instances)
            {
                // The vertex array stays that of the run's first chunk, so the instance data of
                // the joined chunks has to follow straight after it.
                Run.NumInstances += static_cast<int32>(Chunk.Count);
            }
            else
            {
                Run.NumIndices += Chunk.Count;
            }
            // A joined draw sorts by its nearest and highest member.
            Run.DistanceSquared = std::min(Run.DistanceSquared, DistanceSquared);
            Run.CenterHeightCm = std::max(Run.CenterHeightCm, Center.Z + Frame.View.Location.Z);
            return;
        }
        Close();
        // The copy brings the state the runs share: matrix, material and culling. The mask comes
        // next, because the program choice reads it.
        Run = Item;
        Run.LocalLightMask = Mask;
        TakeProgramForLights(Run);
        Run.DistanceSquared = DistanceSquared;
        Run.CenterHeightCm = Center.Z + Frame.View.Location.Z;
        if (Instances)
        {
            Run.VertexArray = Chunk.VertexArray;
            Run.NumInstances = static_cast<int32>(Chunk.Count);
        }
        else
        {
            // Chunk.First counts from the start of the section: a section at 3000 with a chunk at
            // 600 draws from 3600.
            Run.FirstIndex = Section.FirstIndex + Chunk.First;
            Run.NumIndices = Chunk.Count;
        }
        bOpen = true;
    };
    // Whether the view keeps a run; its centre relative to the camera and its reach come back.
    const auto IsRunDrawn = [&](const FGLDrawChunk& Chunk, FVector& OutCenter, double& OutRadius, int32& OutCulled)
    {
        // Both results are written even when the run is culled. A culled run also closes the open
        // draw, because extending that draw over the gap would draw the culled triangles too.
        OutCenter = RenderMatrix.TransformPosition(Chunk.Center) - Frame.View.Location;
        OutRadius = Chunk.Radius * Scale + CullMarginCm;
        if (!IsSphereDrawn(OutCenter, OutRadius, Frame) || IsFoggedAway(OutCenter, OutRadius))
        {
            ++OutCulled;
            Close();
            return false;
        }
        return true;
    };
    for (const FGLDrawChunk& Chunk : *Chunks)
    {
        ++LastFrameStats.Chunks;
        FVector Center;
        double Radius = 0.0;
        if (!IsRunDrawn(Chunk, Center, Radius, LastFrameStats.CulledChunks))
        {
            continue;
        }
        const uint32 Mask = GetLocalLightsReaching(Frame.Lights, Center, Radius, WorldExtent(Chunk.Extent));
        // Splitting pays only by leaving lights out, so a cell that no local light reaches is
        // added whole, as is one without parts or too small on screen.
        if (Mask == 0 || Chunk.Parts.empty() || !IsBigOnScreen(Center, Radius, Frame.PixelsPerUnitAtUnitDistance))
        {
            AddRun(Chunk, Center, Mask);
            continue;
        }
        // Lit cells near the camera go part by part, each with only the lights that reach it.
        for (const FGLDrawChunk& Part : Chunk.Parts)
        {
            ++LastFrameStats.ChunkParts;
            if (IsRunDrawn(Part, Center, Radius, LastFrameStats.CulledChunkParts))
            {
                // Masking with the cell's lights keeps a part from gaining a light that the whole
                // cell was found to lack. Parts with equal masks join again: masks 1, 1 and 3 give
                // two draws, not three.
                AddRun(Part, Center,
                       Mask & GetLocalLightsReaching(Frame.Lights, Center, Radius, WorldExtent(Part.Extent)));
            }
        }
    }
    // The last run is still open here and would otherwise be lost.
    Close();
}

// Culls whole components before asking the mesh cache for anything. The order in which items are
// added decides ties in the later sorts, which are stable.
void FOpenGLRenderBackend::CollectDrawItems(const FRenderScene& Scene, const FFrameContext& Frame,
                                            std::vector<FDrawItem>& OutItems)
{
    const auto IsInView = [&](const UPrimitiveComponent& Component)
    {
        const FBoxSphereBounds& Bounds = Component.Bounds;
        return IsSphereDrawn(Bounds.Origin - Frame.View.Location, Bounds.SphereRadius + CullMarginCm, Frame);
    };
    for (const UProceduralMeshComponent* const Component : Scene.ProceduralMeshes)
    {
        ++LastFrameStats.Primitives;
        if (!IsInView(*Component))
        {
            ++LastFrameStats.CulledPrimitives;
            continue;
        }
        const std::vector<FGLSectionDraw>& Sections = MeshCache->GetProceduralSections(*Component);
        for (std::size_t Index = 0; Index < Sections.size(); ++Index)
        {
            // The cache's sections and the component's share their numbering, so one index serves
            // both.
            if (Component->IsMeshSectionVisible(static_cast<int32>(Index)))
            {
                AddMeshElement(*Component, Sections[Index], nullptr, Frame, OutItems);
            }
        }
    }
    const auto AddStaticMesh = [&](const UStaticMeshComponent& Component)
    {
        ++LastFrameStats.Primitives;
        if (!IsInView(Component))
        {
            ++LastFrameStats.CulledPrimitives;
            return;
        }
        // The cache may have no draw for the component, which then adds nothing. The draw is
        // passed on for plain meshes as well; its own fields say whether it is instanced.
        if (const FGLMeshCache::FStaticMeshDraw* const Draw = MeshCache->GetStaticMeshDraw(Component))
        {
            for (const FGLSectionDraw& Section : Draw->Sections)
            {
                AddMeshElement(Component, Section, Draw, Frame, OutItems);
            }
        }
    };
    for (const UStaticMeshComponent* const Component : Scene.StaticMeshes)
    {
        AddStaticMesh(*Component);
    }
    for (const UInstancedStaticMeshComponent* const Component : Scene.InstancedStaticMeshes)
    {
        AddStaticMesh(*Component);
    }
}

// Section: uniforms and materials

void FOpenGLRenderBackend::BindFrameUniforms(FGLProgram& Program, const FFrameContext& Frame)
{
    // Uniform values stay in a program until they are changed, so one upload a frame is enough.
    // The mark is FramesRendered + 1 because a new entry starts at zero, which in the first frame
    // would otherwise look already bound. Callers make the program current first.
    uint64& BoundFrame = ProgramFrameBound[&Program];
    if (BoundFrame == FramesRendered + 1)
    {
        return;
    }
    BoundFrame = FramesRendered + 1;

    Program.SetMatrix("u_ViewProjection", Frame.ViewProjection);
    SetVector3(Program, "u_CameraLocation", Frame.View.Location);
    SetVector3(Program, "u_CameraForward", Frame.Frustum.Forward);
    SetVector3(Program, "u_CameraRight", Frame.Frustum.Right);
    SetVector3(Program, "u_CameraUp", Frame.Frustum.Up);
    Program.SetVector2("u_TanHalfFov", static_cast<float>(Frame.Frustum.TanHalfX),
                       static_cast<float>(Frame.Frustum.TanHalfY));
    Program.SetFloat("u_TimeSeconds", Frame.TimeSeconds);
    Program.SetFloat("u_Exposure", Frame.Exposure);
    Program.SetFloat("u_InverseExposure", 1.0f / Frame.Exposure);
    for (const auto& [Name, Value] : Frame.CollectionScalars)
    {
        Program.SetFloat(Name, Value);
    }

    const FGLFrameLights& Lights = Frame.Lights;
    // Only the entries in use are uploaded. Those past the count keep older values, so the count
    // is what ends the list.
    Program.SetInt("u_NumDirectionalLights", Lights.NumDirectional);
    Program.SetVector4Array("u_DirectionalDirection", Lights.DirectionalDirection.data(), Lights.NumDirectional);
    Program.SetVector4Array("u_DirectionalColor", Lights.DirectionalColor.data(), Lights.NumDirectional);
    // The frame's local lights go up once here; SetDrawLights then names the ones each draw uses
    // by their index in these arrays.
    Program.SetVector4Array("u_LocalPositionRadius", Lights.LocalPositionRadius.data(), Lights.NumLocal);
    Program.SetVector4Array("u_LocalColor", Lights.LocalColor.data(), Lights.NumLocal);
    Program.SetVector4Array("u_LocalDirection", Lights.LocalDirection.data(), Lights.NumLocal);
    Program.SetVector4Array("u_LocalSpot", Lights.LocalSpot.data(), Lights.NumLocal);

    const FGLSkyState& Sky = Frame.Sky;
    SetColor3(Program, "u_AmbientUpper", Sky.AmbientUpper);
    SetColor3(Program, "u_AmbientLower", Sky.AmbientLower);
    SetColor3(Program, "u_SkyZenith", Sky.Zenith);
    SetColor3(Program, "u_SkyHorizon", Sky.Horizon);
    SetColor3(Program, "u_SkyGround", Sky.Ground);
    SetColor3(Program, "u_SunDiscRadiance", Sky.SunDisc);
    SetVector3(Program, "u_SunDirection", Sky.SunDirection);
    Program.SetFloat("u_SunDiscCos", Sky.SunDiscCos);
    Program.SetFloat("u_SkyFogDistance", SkyFogDistanceCm);

    if (const UExponentialHeightFogComponent* const Fog = Frame.Fog)
    {
        Program.SetVector4("u_FogDensity", std::max(Fog->FogDensity, 0.0f) * FogDensityScale,
                           Fog->FogHeightFalloff * FogDensityScale, static_cast<float>(Fog->GetComponentLocation().Z),
                           std::clamp(Fog->FogMaxOpacity, 0.0f, 1.0f));
        // The third component is 1 with fog and 0 without it. The branch without fog sends only
        // this vector, so the other fog uniforms keep their former values.
        Program.SetVector4("u_FogDistances", std::max(Fog->StartDistance, 0.0f), std::max(Fog->FogCutoffDistance, 0.0f),
                           1.0f, 0.0f);
        SetColor3(Program, "u_FogInscattering", Frame.FogInscattering);
        const FLinearColor& Directional = Fog->DirectionalInscatteringLuminance;
        // The glow towards the light needs a key light; without one an exponent of zero is sent.
        const bool bDirectional = Frame.Lights.bHasKeyLight && Fog->DirectionalInscatteringExponent > 0.0f;
        Program.SetVector4("u_FogDirectional", Directional.R, Directional.G, Directional.B,
                           bDirectional ? Fog->DirectionalInscatteringExponent : 0.0f);
    }
    else
    {
        Program.SetVector4("u_FogDistances", 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

FOpenGLRenderBackend::FMaterialBinding& FOpenGLRenderBackend::GetMaterialBinding(const UMaterial& Material,
                                                                                 FGLProgram& Program)
{
    // Bindings are held by pointer, so references given out earlier stay good while the map grows.
    // They end when the slot is rebuilt or RenderFrame removes the entry of a dead material.
    std::unique_ptr<FMaterialBinding>& Slot = MaterialBindings[{&Material, &Program}];
    // The key is a raw address, which a new material can reuse, so the weak pointer is compared
    // too. A changed number of parameters also forces a rebuild, since DrawItems indexes both
    // lists together.
    const bool bCurrent = Slot && Slot->Program == &Program && Slot->Material == FWeakObjectPtr(&Material) &&
                          Slot->ScalarLocations.size() == Material.ScalarParameters.size() &&
                          Slot->VectorLocations.size() == Material.VectorParameters.size() &&
                          Slot->TextureLocations.size() == Material.TextureParameters.size();
    if (bCurrent)
    {
        return *Slot;
    }
    Slot = std::make_unique<FMaterialBinding>();
    Slot->Program = &Program;
    Slot->Material = FWeakObjectPtr(&Material);
    for (const FMaterialScalarParameter& Parameter : Material.ScalarParameters)
    {
        // A parameter named Tint is looked up as Material_Tint. Missing uniforms are stored as
        // well, to keep the positions aligned.
        Slot->ScalarLocations.push_back(Program.GetUniformLocation("Material_" + Parameter.Name.ToString()));
    }
    for (const FMaterialVectorParameter& Parameter : Material.VectorParameters)
    {
        Slot->VectorLocations.push_back(Program.GetUniformLocation("Material_" + Parameter.Name.ToString()));
    }
    for (const FMaterialTextureParameter& Parameter : Material.TextureParameters)
    {
        Slot->TextureLocations.push_back(Program.GetUniformLocation("Material_" + Parameter.Name.ToString()));
    }
    Slot->ClipValueLocation = Program.GetUniformLocation("u_OpacityMaskClipValue");
    return *Slot;
}

// Section: passes

void FOpenGLRenderBackend::SetDrawLights(FGLProgram& Program, uint32 LocalLightMask)
{
    // Packs the set bits into a list: mask 1010 in binary gives indices 1 and 3 with a count of 2.
    // One bit stands for one light, so the light budget cannot exceed 32.
    std::array<GLint, GLLightBudget::MaxLocalLights> Indices{};
    int32 Count = 0;
    for (int32 Index = 0; Index < GLLightBudget::MaxLocalLights; ++Index)
    {
        if (LocalLightMask & (1u << Index))
        {
            Indices[static_cast<std::size_t>(Count++)] = Index;
        }
    }
    Program.SetInt("u_NumLocalLights", Count);
    const GLint Location = Program.GetUniformLocation("u_LocalLightIndex[0]");
    // The location is negative in a program that does not use the array. The upload goes to the
    // program in use, so DrawItems calls Use before this.
    if (Location >= 0 && Count > 0)
    {
        glUniform1iv(Location, Count, Indices.data());
    }
}

// Draws the items in the order given and changes only the state that differs from the previous
// item. Nothing else may touch that state within the loop, or the remembered values would no
// longer match GL.
void FOpenGLRenderBackend::DrawItems(const std::vector<FDrawItem>& Items, const FFrameContext& Frame)
{
    const FGLProgram* CurrentProgram = nullptr;
    const UMaterialInterface* CurrentMaterial = nullptr;
    bool bCurrentProgramHasMaterial = false;
    // What the program and the pipeline already hold, so runs of one mesh change only their range.
    const UMeshComponent* CurrentComponent = nullptr;
    uint32 CurrentLightMask = 0;
    bool bCurrentLightMaskSet = false;
    enum class EFaceCulling : uint8
    {
        Unknown,
        None,
        Front,
        Mirrored
    };
    EFaceCulling CurrentCulling = EFaceCulling::Unknown;
    int32 CurrentBlendMode = -1;
    // AddMeshElement drops sections whose vertex array is zero, so the first item differs from
    // this and binds its own.
    GLuint CurrentVertexArray = 0;
    for (const FDrawItem& Item : Items)
    {
        if (Item.Program != CurrentProgram)
        {
            Item.Program->Use();
            BindFrameUniforms(*Item.Program, Frame);
            CurrentProgram = Item.Program;
            // Uniforms belong to a program, so after a switch the material, matrix and light list
            // have to be sent again even if the item shares them with the previous one.
            bCurrentProgramHasMaterial = false;
            CurrentComponent = nullptr;
            bCurrentLightMaskSet = false;
        }
        if (Item.Binding && (!bCurrentProgramHasMaterial || Item.Material != CurrentMaterial))
        {
            // The base gives the names and their order, which match the binding's locations; the
            // item's material, which may be an instance of it, gives the values.
            const UMaterial& Base = *Item.Material->GetMaterial();
            const FMaterialBinding& Binding = *Item.Binding;
            for (std::size_t Index = 0; Index < Binding.ScalarLocations.size(); ++Index)
            {
                float Value = 0.0f;
                if (Binding.ScalarLocations[Index] >= 0 &&
                    Item.Material->GetScalarParameterValue(Base.ScalarParameters[Index].Name, Value))
                {
                    glUniform1f(Binding.ScalarLocations[Index], Value);
                }
            }
            for (std::size_t Index = 0; Index < Binding.VectorLocations.size(); ++Index)
            {
                FLinearColor Value;
                if (Binding.VectorLocations[Index] >= 0 &&
                    Item.Material->GetVectorParameterValue(Base.VectorParameters[Index].Name, Value))
                {
                    glUniform4f(Binding.VectorLocations[Index], Value.R, Value.G, Value.B, Value.A);
                }
            }
            for (std::size_t Index = 0; Index < Binding.TextureLocations.size(); ++Index)
            {
                if (Binding.TextureLocations[Index] < 0)
                {
                    continue;
                }
                // A texture's place in the parameter list is also its unit, so the third one uses
                // unit 2. Parameters the program lacks are skipped without renumbering the rest.
                UTexture* Texture = nullptr;
                Item.Material->GetTextureParameterValue(Base.TextureParameters[Index].Name, Texture);
                TextureCache->Bind(Texture, static_cast<int32>(Index));
                glUniform1i(Binding.TextureLocations[Index], static_cast<GLint>(Index));
            }
            if (Binding.ClipValueLocation >= 0)
            {
                glUniform1f(Binding.ClipValueLocation, Base.OpacityMaskClipValue);
            }
            CurrentMaterial = Item.Material;
            bCurrentProgramHasMaterial = true;
        }
        if (Item.Component != CurrentComponent)
        {
            Item.Program->SetMatrix("u_ComponentToWorld", Item.ComponentToWorld);
            CurrentComponent = Item.Component;
        }
        if (!bCurrentLightMaskSet || Item.LocalLightMask != CurrentLightMask)
        {
            SetDrawLights(*Item.Program, Item.LocalLightMask);
            CurrentLightMask = Item.LocalLightMask;
            bCurrentLightMaskSet = true;
        }
        // Two-sided wins over mirrored, as there is then no face to cull.
        const EFaceCulling Culling =
            Item.bTwoSided ? EFaceCulling::None : (Item.bMirrored ? EFaceCulling::Mirrored : EFaceCulling::Front);
        if (Culling != CurrentCulling)
        {
            if (Culling == EFaceCulling::None)
            {
                glDisable(GL_CULL_FACE);
            }
            else
            {
                glEnable(GL_CULL_FACE);
                glFrontFace(Culling == EFaceCulling::Mirrored ? GL_CW : GL_CCW);
            }
            CurrentCulling = Culling;
        }
        if (static_cast<int32>(Item.BlendMode) != CurrentBlendMode)
        {
            SetBlendState(Item.BlendMode);
            CurrentBlendMode = static_cast<int32>(Item.BlendMode);
        }
        if (Item.VertexArray != CurrentVertexArray)
        {
            glBindVertexArray(Item.VertexArray);
            CurrentVertexArray = Item.VertexArray;
        }
        // With an index buffer bound, GL reads this pointer as a byte offset: index 900 becomes
        // 3600.
        const void* const FirstIndex =
            reinterpret_cast<const void*>(static_cast<std::size_t>(Item.FirstIndex) * sizeof(uint32));
        if (Item.bInstanced)
        {
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(Item.NumIndices), GL_UNSIGNED_INT, FirstIndex,
                                    Item.NumInstances);
        }
        else
        {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Item.NumIndices), GL_UNSIGNED_INT, FirstIndex);
        }
        ++LastFrameStats.DrawCalls;
        // For example 300 indices drawn 50 times count as 5000 triangles. The cast comes before
        // the product, so large counts are multiplied in 64 bits.
        LastFrameStats.Triangles += static_cast<int64>(Item.NumIndices / 3) * Item.NumInstances;
    }
    // The full-screen passes that follow set neither blending nor winding themselves, so both go
    // back to their defaults here.
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
}

// Runs after the opaque items, so the depth test spares the sky shader the pixels they cover, and
// before the translucent ones, which blend over the sky.
void FOpenGLRenderBackend::DrawSky(const FFrameContext& Frame)
{
    const FGLSkyState& Sky = Frame.Sky;
    FGLProgram& Program = *Shaders->GetSkyProgram(Sky.StarNits > 0.0f);
    Program.Use();
    BindFrameUniforms(Program, Frame);
    // Equals the cleared depth. The depth test accepts equal values, so the sky passes exactly
    // where nothing nearer has been drawn.
    Program.SetFloat("u_Depth", bReverseZ ? 0.0f : 1.0f);
    SetVector3(Program, "u_MoonDirection", Sky.MoonDirection);
    SetColor3(Program, "u_MoonRadiance", Sky.MoonRadiance);
    Program.SetFloat("u_MoonDiscCos", Sky.MoonDiscCos);
    FGLMatrix StarRotation;
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 3; ++Column)
        {
            // The source is a flat list stored row by row: row 1, column 2 comes from index 5.
            StarRotation.At(Row, Column) = Sky.StarRotation[Row * 3 + Column];
        }
    }
    Program.SetMatrix("u_StarRotation", StarRotation);
    Program.SetFloat("u_StarNits", Sky.StarNits);
    Program.SetFloat("u_StarDensity", Sky.StarDensity);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(EmptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++LastFrameStats.DrawCalls;
    glDepthMask(GL_TRUE);
}

void FOpenGLRenderBackend::MeasureExposure(const FFrameContext& Frame)
{
    // The last measurement has to be read first, because the drawing below overwrites its texture
    // and a new fence replaces the old one.
    ReadPendingLuminance(Frame.RealDeltaSeconds);

    FGLProgram& Program = *Shaders->GetLuminanceProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, Targets->GetLuminanceFramebuffer());
    glViewport(0, 0, FGLSceneTargets::LuminanceSize, FGLSceneTargets::LuminanceSize);
    glDisable(GL_DEPTH_TEST);
    Program.Use();
    Program.SetFloat("u_Depth", 0.0f);
    Program.SetInt("u_SceneColor", 0);
    Program.SetFloat("u_LuminanceFloor", FGLAutoExposure::MeasurementFloor);
    Program.SetVector2("u_SceneTexelSize", 1.0f / static_cast<float>(Frame.Size.X),
                       1.0f / static_cast<float>(Frame.Size.Y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Targets->GetSceneColor());
    glBindVertexArray(EmptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindTexture(GL_TEXTURE_2D, Targets->GetLuminance());
    // Reduces the luminance picture level by level to the single value that ReadPendingLuminance
    // fetches.
    glGenerateMipmap(GL_TEXTURE_2D);
    PendingLuminance.Fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Kept with the measurement, since the exposure may have moved on by the time the result is
    // read.
    PendingLuminance.Exposure = Frame.Exposure;
    // This is the latest measurement read back, not the one started just above.
    LastFrameStats.MeasuredLuminanceNits = Exposure.GetMeasuredLuminanceNits();
}

void FOpenGLRenderBackend::ReadPendingLuminance(float DeltaSeconds)
{
    // Nothing is waiting in the first frame or in the one after ResetExposure.
    if (!PendingLuminance.Fence)
    {
        return;
    }
    // The exposure then follows the scene one frame late on every driver alike. Nearly always the
    // fence has long passed; waiting when it has not keeps the exposure the same from run to run.
    glClientWaitSync(PendingLuminance.Fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(PendingLuminance.Fence);
    PendingLuminance.Fence = nullptr;
    float MeanLog = 0.0f;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, Targets->GetLuminance());
    // The last level is a single texel, so exactly one float is written to MeanLog; any larger
    // level would write past it.
    glGetTexImage(GL_TEXTURE_2D, FGLSceneTargets::LuminanceMipLevels - 1, GL_RED, GL_FLOAT, &MeanLog);
    // The average is one of logarithms, so small bright spots weigh less: 1 and 100 average to 10,
    // not 50.5. Dividing by the exposure of that frame returns to scene units: 0.18 at an exposure
    // of 0.001 is 180 nits.
    Exposure.AddMeasurement(std::exp(MeanLog) / PendingLuminance.Exposure, DeltaSeconds);
}

// Drops the waiting measurement as well; otherwise the next frame would feed a luminance from
// before the reset into the new state.
void FOpenGLRenderBackend::ResetExposure()
{
    Exposure = FGLAutoExposure();
    if (PendingLuminance.Fence)
    {
        glDeleteSync(PendingLuminance.Fence);
        PendingLuminance.Fence = nullptr;
    }
}

// Reads the scene colour and writes the output target, which the interface, Present and the
// read-back then use. The depth test stays off afterwards; RenderFrame enables it for the next
// frame.
void FOpenGLRenderBackend::Tonemap()
{
    FGLProgram& Program = *Shaders->GetTonemapProgram();
    const FIntPoint& Size = Targets->GetSize();
    glBindFramebuffer(GL_FRAMEBUFFER, Targets->GetOutputFramebuffer());
    glViewport(0, 0, Size.X, Size.Y);
    glDisable(GL_DEPTH_TEST);
    Program.Use();
    Program.SetFloat("u_Depth", 0.0f);
    Program.SetInt("u_SceneColor", 0);
    // The sampler reads unit 0, so that unit has to be selected whichever one the previous pass
    // left active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Targets->GetSceneColor());
    glBindVertexArray(EmptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Asks the window itself, so after a resize it can differ from the size of the targets until the
// next RenderFrame.
FIntPoint FOpenGLRenderBackend::GetViewportSize() const
{
    return Window.GetDrawableSize();
}

// Copies the output target to the window's own framebuffer pixel for pixel, then swaps.
void FOpenGLRenderBackend::Present()
{
    const FIntPoint& Size = Targets->GetSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Targets->GetOutputFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, Size.X, Size.Y, 0, 0, Size.X, Size.Y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Window.SwapBuffers();
}

void FOpenGLRenderBackend::RenderFrame(const FRenderScene& Scene, const FMinimalViewInfo& View)
{
    const FIntPoint Size = Window.GetDrawableSize();
    if (!Targets->EnsureSize(Size))
    {
        // A minimised window has no pixels: nothing is drawn, and a frame's time passes so the
        // loop does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(MinimisedFrameMilliseconds));
        return;
    }
    // Comes after the early return, so while the window is minimised the numbers of the last drawn
    // frame remain.
    LastFrameStats = FGLFrameStats();
    FFrameContext Frame;
    PrepareFrame(Scene, View, Size, Frame);
    std::vector<FDrawItem> Items;
    CollectDrawItems(Scene, Frame, Items);
    std::vector<FDrawItem> Translucent;
    std::vector<FDrawItem> Opaque;
    for (FDrawItem& Item : Items)
    {
        (IsTranslucent(Item.BlendMode) ? Translucent : Opaque).push_back(Item);
    }
    // Higher first: what stands on the ground (buildings, then the terrain, then the water under
    // it) hides what lies below from a camera above, and the rasteriser skips shading blocks the
    // depth already hides. Shading is most of a frame's cost; a state change costs far less.
    std::stable_sort(Opaque.begin(), Opaque.end(),
                     [](const FDrawItem& A, const FDrawItem& B)
                     {
                         if (A.CenterHeightCm != B.CenterHeightCm)
                         {
                             return A.CenterHeightCm > B.CenterHeightCm;
                         }
                         // Comparing addresses merely puts equal programs and materials side by
                         // side among items of one height; which group comes first has no meaning.
                         if (A.Program != B.Program)
                         {
                             return A.Program < B.Program;
                         }
                         if (A.Material != B.Material)
                         {
                             return A.Material < B.Material;
                         }
                         return A.DistanceSquared < B.DistanceSquared;
                     });
    // Farthest first, because blending needs what lies behind to be in the target already.
    // Sections of one component have the same distance and keep the order they were collected in.
    std::stable_sort(Translucent.begin(), Translucent.end(),
                     [](const FDrawItem& A, const FDrawItem& B) { return A.DistanceSquared > B.DistanceSquared; });

    glBindFramebuffer(GL_FRAMEBUFFER, Targets->GetSceneFramebuffer());
    glViewport(0, 0, Size.X, Size.Y);
    // The scissor test and the write masks limit glClear as well, so they are opened before it;
    // otherwise parts of the previous frame could remain.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(bReverseZ ? 0.0 : 1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(bReverseZ ? GL_GEQUAL : GL_LEQUAL);
    glCullFace(GL_BACK);

    DrawItems(Opaque, Frame);
    DrawSky(Frame);
    // Translucent items are still hidden by opaque ones but write no depth, so one does not block
    // another behind it.
    glDepthMask(GL_FALSE);
    DrawItems(Translucent, Frame);
    glDepthMask(GL_TRUE);

    // Measured before the interface is drawn, so menus and text do not sway the exposure.
    MeasureExposure(Frame);
    Tonemap();
    // Drawn onto the tonemapped picture, so the exposure does not alter the interface's colours.
    LastFrameStats.UIDrawCalls = SlateRenderer->Draw(Targets->GetOutputFramebuffer(), Size);
    if (bPresentEnabled)
    {
        Present();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    LastFrameStats.LocalLights = Frame.Lights.NumLocal;
    LastFrameStats.DroppedLocalLights = Frame.Lights.NumDroppedLocal;
    LastFrameStats.DirectionalLights = Frame.Lights.NumDirectional;
    LastFrameStats.Exposure = Frame.Exposure;
    // Counted only after the last BindFrameUniforms of the frame; raising it earlier would make
    // the programs upload their uniforms again midway.
    ++FramesRendered;

    // Every 64th frame. The draw items that borrow bindings are finished with by now, so entries
    // of dead materials can go.
    if ((FramesRendered & 63) == 0)
    {
        MeshCache->CollectGarbage();
        TextureCache->CollectGarbage();
        for (auto It = MaterialBindings.begin(); It != MaterialBindings.end();)
        {
            It = It->second->Material.IsValid() ? std::next(It) : MaterialBindings.erase(It);
        }
    }
    if (!PendingScreenshotPath.empty())
    {
        // The request is cleared whether or not writing succeeds, so it is tried once. The
        // explicit clear matters because a moved-from string may still hold text.
        const std::string Path = std::move(PendingScreenshotPath);
        PendingScreenshotPath.clear();
        std::string Error;
        if (SaveScreenshot(Path, Error))
        {
            UE_LOG(LogOpenGLRenderer, Log, "Screenshot written to %s", Path.c_str());
        }
        else
        {
            UE_LOG(LogOpenGLRenderer, Error, "%s", Error.c_str());
        }
    }
}

// Section: read-back

bool FOpenGLRenderBackend::ReadFramePixels(std::vector<FColor>& OutPixels, FIntPoint& OutSize) const
{
    // Returns false with no pixels before the first frame has been counted. It reads the output
    // target, interface included, so it also works when presenting is switched off.
    OutPixels.clear();
    OutSize = Targets->GetSize();
    if (FramesRendered == 0 || OutSize.X < 1 || OutSize.Y < 1)
    {
        return false;
    }
    const std::size_t Width = static_cast<std::size_t>(OutSize.X);
    const std::size_t Height = static_cast<std::size_t>(OutSize.Y);
    std::vector<FColor> BottomUp(Width * Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Targets->GetOutputFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // FColor keeps blue, green, red, alpha in memory, which is GL's BGRA byte order.
    glReadPixels(0, 0, OutSize.X, OutSize.Y, GL_BGRA, GL_UNSIGNED_BYTE, BottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    OutPixels.resize(Width * Height);
    for (std::size_t Row = 0; Row < Height; ++Row)
    {
        // GL delivers the bottom row first and pictures start at the top: at a height of 1080, row
        // 0 is taken from row 1079.
        std::copy_n(BottomUp.begin() + static_cast<std::ptrdiff_t>((Height - 1 - Row) * Width), Width,
                    OutPixels.begin() + static_cast<std::ptrdiff_t>(Row * Width));
    }
    for (FColor& Pixel : OutPixels)
    {
        // The alpha left by drawing has no meaning in a finished picture and would show as
        // transparency in an image file.
        Pixel.A = 255;
    }
    return true;
}

// Fails with its own message when there is no frame to read; otherwise the result is that of the
// PNG writer, which is handed OutError for its message.
bool FOpenGLRenderBackend::SaveScreenshot(const std::string& Path, std::string& OutError) const
{
    std::vector<FColor> Pixels;
    FIntPoint FrameSize;
    if (!ReadFramePixels(Pixels, FrameSize))
    {
        OutError = Printf("No frame has been drawn yet, so '%s' was not written.", Path.c_str());
        return false;
    }
    return FPngWriter::WriteBgra8(Path, FrameSize.X, FrameSize.Y, Pixels, &OutError);
}
