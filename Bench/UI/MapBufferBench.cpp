// The cockpit map's redraw and texture upload over the 128 x 128 mixed city, with 30 missions
// (the first one selected) and 20 service units, at zoom 0 (104 x 80 tiles) and zoom 3 (13 x 10
// tiles of 8 x 8 pixels). Reported as microseconds per redraw with its upload, and the
// allocations made after the first redraw. PanelUpdateMapTexture times the map panel's whole
// update over the fixture city with its traffic and 30 running missions: the marker tiles, the
// draw context, the redraw, the label and the upload.
#include "Support/CountingAllocator.h"
#include "Support/PerItemTiming.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Object/Object.h"
#include "OriginalData/City/CityFile.h"
#include "UI/Cockpit/Map/VertigyroMapModel.h"
#include "UI/Cockpit/Map/VertigyroMapTexture.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Cities/MixedCity.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/UI/MapScenes.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
namespace EType = EVertigyroMissionEventType;

// The mixed city's grids as the panel copies them: classes and levels from the rebuilt city actor,
// building codes from its file, the hangar site from its tiles.
FVertigyroMapTileBuffer MakeMixedCityTiles()
{
    // The folder and the test world are locals, so the original files and the city actor last only
    // while the grids are being gathered into Tiles.
    const FTemporaryFolder Folder;
    const std::string Root = Folder.File("Original");
    WriteFixtureCity(Root);
    const std::string CityPath = Folder.File("Original/cities/mixed.ux2");
    MakeMixedCity().SaveToFile(CityPath);

    FVertigyroMapTileBuffer Tiles;
    FTestWorld World;
    const AUrbanexCityActor* const City = SpawnRebuiltCityActor(*World.World, CityPath, Root);
    if (!City->CopyTileMapForMapPanel(Tiles.TileClasses, Tiles.HeightLevels))
    {
        return Tiles;
    }
    FCityFileData File;
    std::string Error;
    FCityFileData::Read(CityPath, File, Error);
    for (const FCityTile& Tile : File.Tiles)
    {
        // One code per tile in the file's order, so index i here is tile i of the file.
        Tiles.BuildingCodes.push_back(Tile.BuildingCode);
    }
    Tiles.HangarSite = FindHangarSite(File);
    // Sized here to one zero per city tile, because FMapBench's constructor then sets single
    // entries to 1 by index and does not grow the grid.
    Tiles.MarkerTiles.assign(VertigyroMap::CityTileCount, 0);
    return Tiles;
}

// Owns everything the draw context points to. Context holds raw addresses of its sibling members,
// so an instance must stay where it was built; a copy or move would leave the new context pointing
// into the old object.
struct FMapBench
{
    FVertigyroMapTileBuffer Tiles = MakeMixedCityTiles();
    FVertigyroMapIconStrip MissionIcons = MakeMapFixtureStrip(16, 8);
    FVertigyroMapIconStrip ServiceIcons = MakeMapFixtureStrip(12, 3);
    std::vector<FColor> Palette = MakeMapFixturePalette();
    FVertigyroMapDrawContext Context;

    FMapBench()
    {
        // Index % 8 walks this list, so 30 missions make three full rounds and six more: the first
        // six types come up four times, the last two three times.
        constexpr std::array<int32, 8> Types = {EType::BuildingFire, EType::MedEvac,      EType::Transport,
                                                EType::TrafficJam,   EType::Riot,         EType::Robber,
                                                EType::CarFireEvent, EType::RooftopRescue};
        Context.Tiles = &Tiles;
        Context.MissionIcons = &MissionIcons;
        Context.ServiceIcons = &ServiceIcons;
        Context.HeadingStepX = 40000;
        Context.HeadingStepY = -25000;
        for (int32 Index = 0; Index < 30; ++Index)
        {
            FVertigyroMapMission Mission;
            Mission.Label = "Mission";
            Mission.TypeFlags = Types[Index % Types.size()];
            Mission.bActive = true;
            // Missions 0, 3, 6 and so on up to 27 wait for help, ten of the 30.
            Mission.bWaitingForHelp = Index % 3 == 0;
            // The factors are odd and so share no divisor with 128, which gives the 30 missions
            // distinct columns and rows for each point. Mission 5 has Point1 at (185 % 128, 265 %
            // 128) = (57, 9).
            Mission.Point1 = {(Index * 37) % 128, (Index * 53) % 128};
            Mission.Point2 = {(Index * 71) % 128, (Index * 29) % 128};
            Mission.Point3 = {(Index * 13) % 128, (Index * 91) % 128};
            // Row by row index: mission 5 at (57, 9) marks entry 57 + 128 * 9 = 1209. Only Point1
            // is marked, not the other two points.
            Tiles.MarkerTiles[Mission.Point1.X + 128 * Mission.Point1.Y] = 1;
            Context.Missions.push_back(Mission);
        }
        // Mission 0 is a building fire that waits for help, with all three of its points on tile
        // (0, 0).
        Context.SelectedMission = 0;
        for (int32 Index = 0; Index < 20; ++Index)
        {
            const auto Kind = static_cast<EVertigyroStationKind>(Index % 3);
            // Index stays below 100, so the hundreds of the first number give the kind. Index 4
            // has kind 1 and yields 104, then 58 and 68, then the pair (36, 68).
            Context.ServiceUnits.push_back({static_cast<int32>(Kind) * 100 + Index, Kind, 54 + Index, 70 - Index / 2,
                                            (Index * 41) % 128, (Index * 17) % 128});
        }
    }
};

void RedrawAndUpload(benchmark::State& State)
{
    // Built on the first call and shared by both zoom levels and by the library's repeated calls
    // with other iteration counts. A run changes only the centre in it, so every run draws the
    // same missions and units.
    static FMapBench Bench;
    if (!Bench.Tiles.IsValid())
    {
        State.SkipWithError("The mixed city's tile grids were not built.");
        return;
    }
    UObject* const Outer = NewObject<UObject>(nullptr, "MapBench");
    FVertigyroMapCanvas Canvas;
    FVertigyroMapDrawOptions Options;
    Options.Zoom = static_cast<int32>(State.range(0));
    // Each upload gets the texture that the last one returned; null on the first pass means there
    // is none yet.
    UTexture2D* Texture = nullptr;
    int32 Pass = 0;
    const auto RedrawOnce = [&]
    {
        // The helicopter wanders over the city and a little past its edges.
        Bench.Context.CenterX = (Pass * 7) % 140 - 6;
        // The remainder less 6 can run from -6 to 133, against tiles 0 to 127. X moves in steps of
        // 7 and repeats after 20 passes, Y only after 140, so the path repeats after 140. Pass 13
        // is centred at (85, -3).
        Bench.Context.CenterY = (Pass * 11) % 140 - 6;
        ++Pass;
        Canvas.Redraw(Bench.Context, Options);
        Texture = UploadMapTexture(Outer, Texture, Canvas, Bench.Palette);
        benchmark::DoNotOptimize(Texture);
    };
    RedrawOnce(); // makes the texture
    const FTimedPasses Passes = TimePasses(State, RedrawOnce, FNoPreparation{}, &GAllocationCount);
    State.counters["MicrosecondsPerRedraw"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
    State.counters["AllocationsAfterFirst"] = static_cast<double>(Passes.Allocations);
    Outer->ConditionalBeginDestroy();
}
BENCHMARK(RedrawAndUpload)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// The fixtures are declared before the panel, so they are destroyed after it. The first update and
// the check for a texture come before the timing, which leaves the set-up out of the counters.
void PanelUpdateMapTexture(benchmark::State& State)
{
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    WriteCockpitBitmaps(Folders);
    FRootObjectScope Objects;
    FMissionSystemCity City;
    City.BeginPlay();
    AVertigyroHelicopterPawn* const Pawn = City.World->SpawnActor<AVertigyroHelicopterPawn>();
    Pawn->SetActorLocation(City.TileCentre(64, 64));
    std::vector<FVertigyroMissionEvent>& Events = City.Missions->Director.Events;
    // Overwrites the slots the director already has after BeginPlay and adds none, so the size of
    // Events decides how many missions run.
    for (int32 Index = 0; Index < static_cast<int32>(Events.size()); ++Index)
    {
        FVertigyroMissionEvent& Event = Events[Index];
        Event.Name = "Mission";
        Event.Id = Index + 1;
        Event.bActive = true;
        Event.TypeFlags = Index % 2 == 0 ? EType::BuildingFire : EType::Transport;
        // The same spread as in FMapBench: event 5 sits at (57, 9) with its target at (99, 17).
        Event.TileX = (Index * 37) % 128;
        Event.TileY = (Index * 53) % 128;
        Event.TargetX = (Index * 71) % 128;
        Event.TargetY = (Index * 29) % 128;
    }
    // The panel is handed only a weak pointer to the art, so Objects has to hold it for the length
    // of the benchmark.
    UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "MapBenchArt"));
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    const auto Panel = SNew(SVertigyroMapPanel)
                           .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                           .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
                           .Scale(2.0f);
    Panel->UpdateMapTexture(); // copies the city and makes the texture
    if (!Panel->GetMapBrush().GetResourceObject())
    {
        State.SkipWithError("The panel drew no map over the fixture city.");
        return;
    }
    // Nothing ticks the world between passes, so each update sees the pawn, traffic and missions
    // where the first one did.
    const FTimedPasses Passes = TimePasses(
        State, [&] { Panel->UpdateMapTexture(); }, FNoPreparation{}, &GAllocationCount);
    State.counters["MicrosecondsPerUpdate"] = Passes.PerItem(State, 1.0, MicrosecondsPerSecond);
    State.counters["AllocationsAfterFirst"] = static_cast<double>(Passes.Allocations);
}
BENCHMARK(PanelUpdateMapTexture)->Unit(benchmark::kMicrosecond);
} // namespace
