// The pilot's figure from the install's people data, its walk and idle, and how deep he wades.
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Files/Paths.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/Figures/FigureAdjustments.h"
#include "OriginalData/Figures/PrivAnimCache.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Render/Texture/Texture2D.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Loads the pilot's figure, plays its clips and lowers it into water. BuildPlayerFigure has to
// succeed before PlayPlayerFigureClip accepts a clip; it finishes by starting the idle one. Clips
// become mesh sections once and are then reused, and AnimatePlayerFigure swaps clips and frames by
// walking pace. UpdateWaterSubmerge works out SubmergeDepthCm, which AnimatePlayerFigure adds to
// the figure's height, so the two share that field from tick to tick.
constexpr float FigureHeightCm = 46.0f;
// The figure stands on the capsule's bottom.
constexpr float FigureFootCm = -23.0f;
constexpr float ProxyCentreCm = -1.5f;
constexpr float WalkablePace = 0.12f;
constexpr float BobRadiansPerSecond = 7.5f;
constexpr float BobRollDegrees = 4.0f;
constexpr const char* IdleClip = "NoMo";
constexpr const char* WalkClip = "1Wal";
// The capsule's bottom this close above water ground wades.
constexpr float WadingDepthCm = 40.0f;
// Fully in water the figure sinks by the capsule's half height, riding the waves.
constexpr float WadingSinkCm = 23.0f;
// At or below this the fade finishes in one step, which also keeps a zero duration out of the
// division.
constexpr float InstantSubmergeSeconds = 1e-4f;

// The pointer has lost its type, so the cast holds only while the library is the FPrivAnimCache
// stored by BuildPlayerFigure.
const FPrivAnimCache* GetCache(const std::shared_ptr<void>& Library)
{
    return static_cast<const FPrivAnimCache*>(Library.get());
}

// The configured folder wins if it exists and holds the people data; a relative path counts from
// the project folder. Otherwise the search for an installed game applies the same data test. The
// caller takes an empty result as no install.
std::string ResolveFigureRoot(const std::string& Configured)
{
    if (!Configured.empty())
    {
        const std::string Root =
            FPaths::NormalizeDirectoryName(FPaths::ConvertRelativePathToFull(FPaths::ProjectDir(), Configured));
        if (FPaths::DirectoryExists(Root) && !FindPrivAnimDfPath(Root).empty())
        {
            return Root;
        }
    }
    return FindOriginalGameRootMatching([](const std::string& Candidate)
                                        { return !FindPrivAnimDfPath(Candidate).empty(); });
}
} // namespace

// Failure at any step returns false with bFigureBuilt off and the visibility of body and proxy
// untouched, so whatever was shown before stays. The swap from proxy to figure waits until the
// idle clip has really started.
bool AVertigyroOnFootPawn::BuildPlayerFigure()
{
    bFigureBuilt = false;
    // The entries are keyed by pointers to clips inside the loaded cache, so they must not outlive
    // a change of cache.
    FigureClipSections.clear();
    if (PlayerFigureName.empty())
    {
        return false;
    }
    const std::string Root = ResolveFigureRoot(OriginalGameRoot);
    if (Root.empty())
    {
        return false;
    }
    std::string Error;
    std::shared_ptr<const FPrivAnimCache> Cache = LoadPrivAnimCache(Root, Error);
    if (!Cache)
    {
        return false;
    }
    // A shared pointer to const cannot become a shared_ptr<void>, hence the cast. Holding it here
    // keeps the clips alive that FigureClipSections points to.
    FigureLibrary = std::const_pointer_cast<FPrivAnimCache>(Cache);
    FigureIndex = Cache->Data.FindFigureIndex(PlayerFigureName);
    if (FigureIndex < 0)
    {
        return false;
    }
    // The head material is made once and kept for later builds. If the image, texture or instance
    // is missing, the build goes on and the head takes the vertex colour material instead.
    if (FigureHeadMaterial && !FigureHeadMaterialInstance)
    {
        const auto Head = Cache->HeadImages.find(GetFigureHeadImageIds()[0]);
        if (Head != Cache->HeadImages.end())
        {
            FigureHeadTexture = CreateTransientTextureFromImage(this, Head->second, "VertigyroPlayerHead");
        }
        if (FigureHeadTexture)
        {
            FigureHeadMaterialInstance = UMaterialInstanceDynamic::Create(FigureHeadMaterial, this);
        }
        if (FigureHeadMaterialInstance)
        {
            FigureHeadMaterialInstance->SetTextureParameterValue("Texture", FigureHeadTexture);
            FigureHeadMaterialInstance->SetScalarParameterValue("CardNormalUpBias", 0.0f);
        }
    }
    // Set early because PlayPlayerFigureClip refuses to run without it, and taken back if the idle
    // clip cannot start.
    bFigureBuilt = true;
    if (!PlayPlayerFigureClip(IdleClip))
    {
        bFigureBuilt = false;
        return false;
    }
    OriginalBodySpriteComponent->SetVisibility(true, true);
    if (BodyProxyComponent)
    {
        BodyProxyComponent->SetVisibility(false, true);
    }
    bFigureVisible = true;
    return true;
}

bool AVertigyroOnFootPawn::PlayPlayerFigureClip(const std::string& ClipName)
{
    const FPrivAnimCache* const Cache = GetCache(FigureLibrary);
    if (!bFigureBuilt || !Cache || FigureIndex < 0 || FigureIndex >= static_cast<int32>(Cache->Data.Figures.size()))
    {
        return false;
    }
    const FPrivAnimFigure& Figure = Cache->Data.Figures[static_cast<size_t>(FigureIndex)];
    // An unknown name falls back to the idle clip; the call fails here only if that is missing
    // too.
    const FPrivAnimClip* Clip = Cache->Data.FindClip(Figure, ClipName);
    if (!Clip)
    {
        Clip = Cache->Data.FindClip(Figure, IdleClip);
    }
    if (!Clip)
    {
        return false;
    }
    // The scale comes from the walk clip whichever clip is played, so the figure does not change
    // size between walking and idling. Without a walk clip, the played clip sets its own scale.
    const FPrivAnimClip* const HeightClip = Cache->Data.FindClip(Figure, WalkClip);
    const FFigureScale Scale = FPrivAnimClip::ComputeHeightScale(HeightClip ? *HeightClip : *Clip, FigureHeightCm);
    // The builder's own thickness, sizes, depth, head offset and part mask; colour variant 0.
    FFigureBuildOptions Options;
    Options.TargetHeight = FigureHeightCm;
    Options.bTexturedHead = FigureHeadMaterialInstance != nullptr;
    // The search goes by clip rather than by name, so an unknown name that fell back to idle
    // reuses the idle sections.
    auto Cached = std::find_if(FigureClipSections.begin(), FigureClipSections.end(),
                               [Clip](const auto& Entry) { return Entry.first == Clip; });
    if (Cached == FigureClipSections.end())
    {
        std::shared_ptr<const FFigureClipSections> Built =
            BuildPrivAnimFigureSections(Figure, *Clip, Cache->Palette, Options, Scale, GetFigureAdjustments());
        if (!Built)
        {
            return false;
        }
        Cached = FigureClipSections.emplace(FigureClipSections.end(), Clip, std::move(Built));
    }
    ShowFigureClipSections(OriginalBodySpriteComponent, Cached->second);
    UMaterialInterface* const HeadMaterial = FigureHeadMaterialInstance
                                                 ? static_cast<UMaterialInterface*>(FigureHeadMaterialInstance)
                                                 : BodyVertexColorMaterial;
    // Each frame owns two neighbouring sections, body first and head second: frame 3 uses sections
    // 6 and 7. The material slots have to follow the same numbering.
    for (int32 Frame = 0; Frame < Clip->FrameCount; ++Frame)
    {
        if (BodyVertexColorMaterial)
        {
            OriginalBodySpriteComponent->SetMaterial(2 * Frame, BodyVertexColorMaterial);
        }
        if (HeadMaterial)
        {
            OriginalBodySpriteComponent->SetMaterial(2 * Frame + 1, HeadMaterial);
        }
    }
    FrameSections = 2;
    // This keeps the name asked for, not the one found. If the walk clip is missing and idle plays
    // in its place, AnimatePlayerFigure still sees a match and does not restart the clip on each
    // tick.
    CurrentClip = ClipName;
    ClipFrameCount = Clip->FrameCount;
    ClipFrame = 0;
    ClipClock = 0.0f;
    ShowFigureFrameSections(OriginalBodySpriteComponent, ClipFrameCount, 0, true);
    return true;
}

void AVertigyroOnFootPawn::AnimatePlayerFigure(float DeltaSeconds)
{
    if (!bFigureVisible || !OriginalBodySpriteComponent)
    {
        return;
    }
    const float Pace = GetWalkPace();
    const bool bWalking = Pace > WalkablePace;
    // Without a built figure the visible body bobs instead. The absolute sine lifts it twice per
    // swing of about 0.84 seconds; at pace 1 that is up to 1 cm, with a roll of up to 4 degrees.
    // At pace 0 it stands still although the clock runs on.
    if (!bFigureBuilt)
    {
        BobSeconds += DeltaSeconds;
        const float Swing = std::sin(BobRadiansPerSecond * BobSeconds);
        OriginalBodySpriteComponent->SetRelativeLocation(
            FVector(0.0, 0.0, std::fabs(Swing) * Pace + SubmergeDepthCm + FigureFootCm));
        OriginalBodySpriteComponent->SetRelativeRotation(FRotator(0.0, 0.0, BobRollDegrees * Swing * Pace));
        return;
    }
    OriginalBodySpriteComponent->SetRelativeLocation(FVector(0.0, 0.0, SubmergeDepthCm + FigureFootCm));
    OriginalBodySpriteComponent->SetRelativeRotation(FRotator(0.0, 0.0, 0.0));
    const char* const Wanted = bWalking ? WalkClip : IdleClip;
    if (!EqualsIgnoreCase(Wanted, CurrentClip))
    {
        PlayPlayerFigureClip(Wanted);
    }
    if (ClipFrameCount > 1)
    {
        // The clock counts frames, not seconds, since the time step is multiplied by the frame
        // rate. With 8 frames, a clock of 9.6 floors to 9 and wraps to frame 1. Sections are
        // switched only when the frame changes.
        ClipClock += DeltaSeconds * (bWalking ? FigureWalkFrameRate : FigureIdleFrameRate);
        const int32 Frame = static_cast<int32>(std::fmod(std::floor(ClipClock), static_cast<float>(ClipFrameCount)));
        if (Frame != ClipFrame)
        {
            ClipFrame = Frame;
            ShowFigureFrameSections(OriginalBodySpriteComponent, ClipFrameCount, ClipFrame, true);
        }
    }
}

AUrbanexCityActor* AVertigyroOnFootPawn::FindCityActor()
{
    // The world is scanned once and a miss is remembered too, so later ticks do not repeat the
    // search.
    if (!bCityActorLookedUp)
    {
        if (UWorld* const World = GetWorld())
        {
            TActorIterator<AUrbanexCityActor> First(World);
            CachedCityActor = First ? *First : nullptr;
        }
        bCityActorLookedUp = true;
    }
    return CachedCityActor.Get();
}

void AVertigyroOnFootPawn::UpdateWaterSubmerge(float DeltaSeconds)
{
    const AUrbanexCityActor* const City = FindCityActor();
    const FVector Location = GetActorLocation();
    bool bInWater = false;
    float GroundHeight = 0.0f;
    uint8 TileClass = 0;
    // With no city, a failed sample or a tile class that fails the test, bInWater stays false and
    // the figure rises back.
    if (City && City->SampleGroundAtLocation(Location, GroundHeight, TileClass) && IsTileCodeBelowTen(TileClass))
    {
        const UCapsuleComponent* const Capsule = GetCapsuleComponent();
        // With ground at 100 and a half height of 23, a pawn at 160 has its bottom at 137 and
        // wades, as the limit is 140. At 164 the bottom is 141 and it does not.
        const double Bottom = Location.Z - (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f);
        bInWater = Bottom <= GroundHeight + WadingDepthCm;
    }
    const float Step =
        WaterSubmergeLerpSeconds <= InstantSubmergeSeconds ? 1.0f : DeltaSeconds / WaterSubmergeLerpSeconds;
    // The fade runs the same way in and out: with 0.5 seconds set and ticks of 0.1, each step is
    // 0.2 and the full change takes five ticks.
    SubmergeAlpha = FMath::Clamp(SubmergeAlpha + (bInWater ? Step : -Step), 0.0f, 1.0f);
    SubmergeDepthCm = 0.0f;
    if (SubmergeAlpha > 0.0f && City)
    {
        // Negative values lower the figure. A surface height of 5 gives -18 when fully in water
        // and -9 halfway through the fade.
        SubmergeDepthCm = (City->GetWaterSurfaceHeight(Location) - WadingSinkCm) * SubmergeAlpha;
    }
    // Only the proxy is moved here; a visible figure gets its height in AnimatePlayerFigure.
    if (!bFigureVisible && BodyProxyComponent)
    {
        BodyProxyComponent->SetRelativeLocation(FVector(0.0, 0.0, SubmergeDepthCm + ProxyCentreCm));
    }
}
