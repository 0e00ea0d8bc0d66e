// The agent's privanim figure: the data root, the figure and its head card, and its clips.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Core/Files/Paths.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Core/Time/PlatformTime.h"
#include "OriginalAssets/PeopleArtTextures.h"
#include "OriginalAssets/PeopleSpriteSheetAssets.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "OriginalData/Figures/FigureAdjustments.h"
#include "OriginalData/Figures/PrivAnimCache.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProcMeshSection.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Render/Texture/Texture2D.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr float FigureTargetHeight = 44.0f;

const FPrivAnimCache* GetCache(const std::shared_ptr<void>& Library)
{
    return static_cast<const FPrivAnimCache*>(Library.get());
}

bool IsFourLegged(std::string_view FigureName)
{
    const std::string_view Prefix = FigureName.substr(0, 4);
    return EqualsIgnoreCase(Prefix, "2DOG") || EqualsIgnoreCase(Prefix, "Coww");
}

std::string MapFourLeggedClip(const std::string& ClipName)
{
    for (const char* Moving : {"1Wal", "1Run", "Tote"})
    {
        if (EqualsIgnoreCase(ClipName, Moving))
        {
            return "DgRn";
        }
    }
    return "DgSt";
}

// A root that held the figures once keeps them for the process (their cache never lets them go),
// so its answer is kept and later spawns skip the disk.
std::set<std::string>& RootsWithFigures()
{
    static std::set<std::string> Roots;
    return Roots;
}

// The last absolute setting whose root held the figures: every spawn of a city asks with the same
// one, and its answer no longer depends on the project folder or the disk.
struct FLastFigureRoot
{
    std::string Setting;
    std::string Root;
};

FLastFigureRoot& LastFigureRoot()
{
    static FLastFigureRoot Last;
    return Last;
}

// Any other answer (the fallback search, or no root at all) is kept for a short while: a crowd
// spawned in one frame searches the disk once, and an install put in place while the game runs is
// still found within that while.
constexpr double FallbackRootRecheckSeconds = 2.0;

struct FFallbackRootAnswer
{
    std::string Root;
    double CheckedSeconds = 0.0;
};

std::map<std::string, FFallbackRootAnswer>& FallbackRootAnswers()
{
    static std::map<std::string, FFallbackRootAnswer> Answers;
    return Answers;
}

// Everything else a figure's sections depend on is fixed for the process (the build constants,
// the adjustments) or follows from these (the scale from the figure's walk clip).
struct FFigureLookKey
{
    const void* Library = nullptr;
    int32 FigureIndex = 0;
    int32 ColorVariant = 0;
    bool bTexturedHead = false;

    auto operator<=>(const FFigureLookKey&) const = default;
};
} // namespace

// Every clip one figure has shown in one set of colours and head, for the agents wearing it.
struct FFigureLookClips
{
    FFigureLookKey Key;
    // Tells a live library from a later one at the same address.
    std::weak_ptr<void> Library;
    // A figure has a handful of clips, so the set stays small.
    std::map<const FPrivAnimClip*, std::shared_ptr<const FFigureClipSections>> Clips;
    std::size_t Bytes = 0;
    // When an agent last put the look on or changed its clip, for choosing which unworn look goes.
    uint64 LastUsed = 0;
    bool bKept = false;
};

namespace
{
// Agents wearing the same look share one set, so a spawn of a look already on screen builds
// nothing, a crowd does not hold a megabyte per person, and the set lives as long as one of them.
class FFigureLooksCache
{
public:
    std::shared_ptr<FFigureLookClips> Acquire(const std::shared_ptr<void>& Library, const FFigureLookKey& Key)
    {
        const std::lock_guard<std::mutex> Lock(Mutex);
        std::weak_ptr<FFigureLookClips>& Entry = Entries[Key];
        if (std::shared_ptr<FFigureLookClips> Shared = Entry.lock(); Shared && Shared->Library.lock() == Library)
        {
            Shared->LastUsed = ++UseClock;
            Keep(Shared);
            return Shared;
        }
        auto Look = std::make_shared<FFigureLookClips>();
        Look->Key = Key;
        Look->Library = Library;
        Look->LastUsed = ++UseClock;
        Entry = Look;
        Keep(Look);
        TrimUnwornLooks();
        if (Entries.size() > PruneAtSize)
        {
            std::erase_if(Entries, [](const auto& Item) { return Item.second.expired(); });
            PruneAtSize = std::max<std::size_t>(MinPruneSize, 2 * Entries.size());
        }
        return Look;
    }

    // A clip is built once for its look; every later switch back to it reuses the sections.
    template <typename TBuild>
    std::shared_ptr<const FFigureClipSections> FindOrBuildClip(FFigureLookClips& Look, const FPrivAnimClip* Clip,
                                                               TBuild Build)
    {
        const std::lock_guard<std::mutex> Lock(Mutex);
        Look.LastUsed = ++UseClock;
        std::shared_ptr<const FFigureClipSections>& Sections = Look.Clips[Clip];
        if (!Sections)
        {
            Sections = Build();
            Look.Bytes += CountBytes(Sections.get());
        }
        return Sections;
    }

    std::size_t SetUnwornLooksBudget(std::size_t Bytes)
    {
        const std::lock_guard<std::mutex> Lock(Mutex);
        return std::exchange(UnwornLooksBudgetBytes, Bytes);
    }

private:
    static constexpr std::size_t MinPruneSize = 256;
    // The crowd turns over as people come and go, and the last one wearing a look often leaves
    // just before the next one needs it: looks nobody wears stay while they fit in this, so a
    // spawn seldom builds a clip (a build is a millisecond hitch; a standing crowd's look a
    // megabyte). The least recently used unworn look goes first.
    static constexpr std::size_t DefaultUnwornLooksBudgetBytes = std::size_t(64) << 20;

    static std::size_t CountBytes(const FFigureClipSections* Sections)
    {
        if (!Sections)
        {
            return 0;
        }
        std::size_t Bytes = 0;
        for (const std::shared_ptr<const FProcMeshSectionBuffer>& Buffer : Sections->Sections)
        {
            const FProcMeshSection& Section = Buffer->GetSection();
            Bytes += Section.ProcVertexBuffer.size() * sizeof(FProcMeshVertex) +
                     Section.ProcIndexBuffer.size() * sizeof(uint32);
        }
        return Bytes;
    }

    void Keep(const std::shared_ptr<FFigureLookClips>& Look)
    {
        if (!Look->bKept)
        {
            Look->bKept = true;
            KeptLooks.push_back(Look);
        }
    }

    // Only the cache holding a look means nobody wears it.
    void TrimUnwornLooks()
    {
        std::erase_if(KeptLooks,
                      [](const std::shared_ptr<FFigureLookClips>& Look)
                      {
                          const bool bStale = Look->Library.expired();
                          Look->bKept = !bStale;
                          return bStale;
                      });
        for (;;)
        {
            std::size_t UnwornBytes = 0;
            std::shared_ptr<FFigureLookClips>* Oldest = nullptr;
            for (std::shared_ptr<FFigureLookClips>& Look : KeptLooks)
            {
                if (Look.use_count() == 1)
                {
                    UnwornBytes += Look->Bytes;
                    Oldest = !Oldest || Look->LastUsed < (*Oldest)->LastUsed ? &Look : Oldest;
                }
            }
            if (!Oldest || UnwornBytes <= UnwornLooksBudgetBytes)
            {
                return;
            }
            (*Oldest)->bKept = false;
            *Oldest = std::move(KeptLooks.back());
            KeptLooks.pop_back();
        }
    }

    std::mutex Mutex;
    std::size_t UnwornLooksBudgetBytes = DefaultUnwornLooksBudgetBytes;
    std::vector<std::shared_ptr<FFigureLookClips>> KeptLooks;
    uint64 UseClock = 0;
    std::map<FFigureLookKey, std::weak_ptr<FFigureLookClips>> Entries;
    std::size_t PruneAtSize = MinPruneSize;
};

FFigureLooksCache& FigureLooks()
{
    static FFigureLooksCache Cache;
    return Cache;
}
} // namespace

std::size_t AVertigyroGroundAgent::SetUnwornFigureLooksBudget(std::size_t Bytes)
{
    return FigureLooks().SetUnwornLooksBudget(Bytes);
}

std::string AVertigyroGroundAgent::ResolveOriginalGameRoot() const
{
    FLastFigureRoot& Last = LastFigureRoot();
    if (!OriginalGameRoot.empty() && OriginalGameRoot == Last.Setting)
    {
        return Last.Root;
    }
    const std::string Root =
        OriginalGameRoot.empty()
            ? std::string()
            : FPaths::NormalizeDirectoryName(FPaths::ConvertRelativePathToFull(FPaths::ProjectDir(), OriginalGameRoot));
    const auto Remember = [&]
    {
        if (!FPaths::IsRelative(OriginalGameRoot))
        {
            Last = {OriginalGameRoot, Root};
        }
        return Root;
    };
    if (!Root.empty() && RootsWithFigures().contains(Root))
    {
        return Remember();
    }
    const double Now = FPlatformTime::Seconds();
    FFallbackRootAnswer& Answer = FallbackRootAnswers()[Root];
    if (Answer.CheckedSeconds > 0.0 && Now - Answer.CheckedSeconds < FallbackRootRecheckSeconds)
    {
        return Answer.Root;
    }
    if (!Root.empty() && FPaths::DirectoryExists(Root) && !FindPrivAnimDfPath(Root).empty())
    {
        RootsWithFigures().insert(Root);
        return Remember();
    }
    Answer.Root = FindOriginalGameRootMatching([](const std::string& Candidate)
                                               { return !FindPrivAnimDfPath(Candidate).empty(); });
    Answer.CheckedSeconds = Now;
    return Answer.Root;
}

int32 AVertigyroGroundAgent::ComputeHeadImageIndex() const
{
    int32 Value = 0;
    if (bBehaviorRunning)
    {
        Value = Person.Attributes[VertigyroBehaviorAttribute::Head];
    }
    else if (InitialPersonState == EVertigyroPersonState::MedevacPatient)
    {
        Value = MedevacPatientHeadValue;
    }
    else
    {
        Value = GetPersonHeadValue(InitialBehaviorClass);
    }
    const int32 Last = static_cast<int32>(GetFigureHeadImageIds().size()) - 1;
    return FMath::Clamp(Value, 0, Last);
}

bool AVertigyroGroundAgent::BuildPedestrianFigure()
{
    LastMeshLoadError.clear();
    bSpriteCard = false;
    bFigureBuilt = false;
    SpriteMaterialInstance = nullptr;
    PedestrianSpriteTexture = nullptr;
    FigureHeadMaterialInstance = nullptr;
    FigureHeadTexture = nullptr;
    DisableVehicleHeadlights();

    const std::string Root = ResolveOriginalGameRoot();
    if (Root.empty())
    {
        LastMeshLoadError = "Original game root is empty.";
        return false;
    }
    std::string Error;
    std::shared_ptr<const FPrivAnimCache> Cache = LoadPrivAnimCache(Root, Error);
    if (!Cache)
    {
        FigureLibrary.reset();
        LastMeshLoadError = Error;
        return false;
    }
    FigureLibrary = std::const_pointer_cast<FPrivAnimCache>(Cache);

    std::string FigureName = PedestrianFigureName;
    const uint32 Hash = GetAgentNameHash(this);
    if (FigureName.empty() && !PedestrianFigurePool.empty())
    {
        FigureName = PedestrianFigurePool[Hash % PedestrianFigurePool.size()];
    }
    FigureIndex = Cache->Data.FindFigureIndex(FigureName);
    if (FigureIndex < 0)
    {
        LastMeshLoadError = Printf("Figure '%s' not found in privanim.df.", FigureName.c_str());
        return false;
    }
    HeadVariant = ForcedHeadVariant != -1 ? ForcedHeadVariant : static_cast<int32>((Hash / 7u) % 14u);
    HeadImageIndex = ComputeHeadImageIndex();

    if (!FigureHeadMaterial)
    {
        LoadFigureHeadMaterial();
    }
    if (FigureHeadMaterial)
    {
        FigureHeadTexture = GetSharedFigureHeadTexture(*Cache, HeadImageIndex);
        if (FigureHeadTexture)
        {
            FigureHeadMaterialInstance = UMaterialInstanceDynamic::Create(FigureHeadMaterial, this);
            if (FigureHeadMaterialInstance)
            {
                FigureHeadMaterialInstance->SetTextureParameterValue("Texture", FigureHeadTexture);
                FigureHeadMaterialInstance->SetScalarParameterValue("CardNormalUpBias", 0.0f);
            }
        }
    }

    bFigureBuilt = true;
    if (!BuildFigureClip("NoMo"))
    {
        bFigureBuilt = false;
        return false;
    }
    ApplyFigureHeightOffset();
    bUsingOriginalMesh = true;
    ShowOriginalMesh(true);
    return true;
}

void AVertigyroGroundAgent::RefreshFigureHead()
{
    const int32 Value = ComputeHeadImageIndex();
    if (Value == HeadImageIndex)
    {
        return;
    }
    HeadImageIndex = Value;
    const FPrivAnimCache* Cache = GetCache(FigureLibrary);
    if (!bFigureBuilt || !FigureHeadMaterialInstance || !Cache)
    {
        return;
    }
    if (UTexture2D* Texture = GetSharedFigureHeadTexture(*Cache, HeadImageIndex))
    {
        FigureHeadTexture = Texture;
        FigureHeadMaterialInstance->SetTextureParameterValue("Texture", FigureHeadTexture);
    }
}

bool AVertigyroGroundAgent::PlayClipByName(const std::string& ClipName)
{
    return BuildFigureClip(ClipName);
}

bool AVertigyroGroundAgent::BuildFigureClip(const std::string& ClipName)
{
    const FPrivAnimCache* Cache = GetCache(FigureLibrary);
    if (!bFigureBuilt || !Cache || FigureIndex < 0 || FigureIndex >= static_cast<int32>(Cache->Data.Figures.size()))
    {
        return false;
    }
    const FPrivAnimFigure& Figure = Cache->Data.Figures[static_cast<size_t>(FigureIndex)];
    const std::string LookupName = IsFourLegged(Figure.Name) ? MapFourLeggedClip(ClipName) : ClipName;
    const FPrivAnimClip* Clip = Cache->Data.FindClip(Figure, LookupName);
    if (!Clip)
    {
        Clip = Cache->Data.FindClip(Figure, "NoMo");
    }
    if (!Clip)
    {
        LastMeshLoadError = Printf("Figure '%s' has no clip for '%s'.", Figure.Name.c_str(), ClipName.c_str());
        return false;
    }
    const FPrivAnimClip* WalkClip = Cache->Data.FindClip(Figure, "1Wal");
    if (!WalkClip)
    {
        WalkClip = Clip;
    }
    const FFigureScale Scale = FPrivAnimClip::ComputeHeightScale(*WalkClip, FigureTargetHeight);

    FFigureBuildOptions Options;
    Options.TargetHeight = FigureTargetHeight;
    Options.ColorVariant = HeadVariant;
    Options.ThicknessScale = 1.0f;
    Options.MinPartSize = 0.75f;
    Options.DepthRatio = 0.6f;
    Options.PartSizeStep = 0.004f;
    Options.HeadUvOffset = 0.5f;
    Options.PartMask = 1;
    Options.bTexturedHead = FigureHeadMaterialInstance != nullptr;
    const FFigureLookKey Key{Cache, FigureIndex, Options.ColorVariant, Options.bTexturedHead};
    if (!FigureLook || FigureLook->Key != Key || FigureLook->Library.lock() != FigureLibrary)
    {
        FigureLook = FigureLooks().Acquire(FigureLibrary, Key);
    }
    const std::shared_ptr<const FFigureClipSections> ClipSections = FigureLooks().FindOrBuildClip(
        *FigureLook, Clip,
        [&]
        { return BuildPrivAnimFigureSections(Figure, *Clip, Cache->Palette, Options, Scale, GetFigureAdjustments()); });
    if (!ClipSections || !OriginalMeshComponent)
    {
        LastMeshLoadError = Printf("Failed to build figure '%s' clip '%s'.", Figure.Name.c_str(), ClipName.c_str());
        return false;
    }
    ShowFigureClipSections(OriginalMeshComponent, ClipSections);
    for (int32 Frame = 0; Frame < Clip->FrameCount; ++Frame)
    {
        if (VertexColorMaterial)
        {
            OriginalMeshComponent->SetMaterial(2 * Frame, VertexColorMaterial);
        }
        UMaterialInterface* HeadMaterial = FigureHeadMaterialInstance
                                               ? static_cast<UMaterialInterface*>(FigureHeadMaterialInstance)
                                               : VertexColorMaterial;
        if (HeadMaterial)
        {
            OriginalMeshComponent->SetMaterial(2 * Frame + 1, HeadMaterial);
        }
    }
    WalkClipHeight[0] = Scale.ByteScale;
    WalkClipHeight[1] = Scale.TopHeight;
    FrameSections = 2;
    CurrentClip = ClipName;
    ClipFrameCount = Clip->FrameCount;
    ClipFrame = 0;
    ClipClock = 0.0f;
    FigureHeightOffsetCm = ComputeFigureHeightOffset(*Clip, *WalkClip, Scale);
    ApplyFigureHeightOffset();
    ShowFigureFrameSections(OriginalMeshComponent, ClipFrameCount, 0, true);
    return true;
}

void AVertigyroGroundAgent::ApplyFigureHeightOffset()
{
    if (OriginalMeshComponent)
    {
        OriginalMeshComponent->SetRelativeLocation(FVector(0.0, 0.0, FigureHeightOffsetCm - GetCapsuleHalfHeight()));
    }
}

void AVertigyroGroundAgent::ShowOriginalMesh(bool bShowOriginal)
{
    if (OriginalMeshComponent)
    {
        OriginalMeshComponent->SetVisibility(bShowOriginal, true);
    }
    if (ProxyMeshComponent)
    {
        ProxyMeshComponent->SetVisibility(!bShowOriginal, true);
    }
}
