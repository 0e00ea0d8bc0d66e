/*
 * Sets up a small install in a temporary folder and spawns into a test world the actors a mission
 * test needs. WriteMissionInstall puts the city, the career tweak file and the silent sounds on
 * disk while the members are being initialised, and the constructor body then spawns from those
 * files. Play does not begin in the constructor, so a test can still change the actors before it
 * calls BeginPlay. The tile helpers put their questions to the traffic actor, so they answer for
 * the city it knows.
 */
#include "Fixtures/Cities/MissionSystemCity.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"

namespace
{
// The fixture city, three career cities, the mission sounds, the sirens and the hose, and the
// ambient vehicles' crash and loops; the city file's path.
std::string WriteMissionInstall(const FTemporaryFolder& Folder, const std::string& Root,
                                const FCityFileWriter* CityFile, const FFixtureCityOptions& CityOptions)
{
    Folder.MakeFolder("Game/Content");
    std::string CityPath = WriteFixtureCity(Root, CityOptions);
    // The caller's city is saved over the path the fixture city was just written to, so everything
    // else WriteFixtureCity wrote stays in place.
    if (CityFile && !CityFile->SaveToFile(CityPath))
    {
        // A failed save returns an empty path, so the test does not quietly run on the fixture
        // city instead of the one it asked for.
        CityPath.clear();
    }
    FTweakFileWriter Career;
    Career.Section("City0").Value("Ctrl0_Value", 0).Value("Ctrl1_Value", 20).Value("Ctrl2_Value", 20);
    Career.Value("Ctrl3_Value", 10).Value("Ctrl4_Value", 10).Value("Ctrl5_Value", 10).Value("Ctrl6_Value", 10);
    Career.Value("Ctrl7_Value", 20).Value("Ctrl9_Value", 5000);
    Career.Section("City1").Value("Ctrl0_Value", 1).Value("Ctrl1_Value", 50).Value("Ctrl2_Value", 50);
    Career.Value("Ctrl9_Value", 100).Value("Ctrl10_Value", 500);
    Career.Section("City2").Value("Ctrl0_Value", 2).Value("Ctrl1_Value", 100).Value("Ctrl9_Value", 9000);
    Career.SaveToFile(Root + "/tweak/career.twk");
    for (const char* Sound : {"BLDEXPL", "FIREMIS2", "FIRELP11", "AMBSRN11", "FIRESIRE", "POLICESI", "FIRHOSLP",
                              "CRSH2", "CESSLP1", "DIVE1", "UFO", "TRAIN1"})
    {
        FWaveFileWriter Wave;
        Wave.Silence(22050);
        Folder.WriteBytes(std::string("Vertigyro/sound/") + Sound + ".WAV", Wave.ToBytes());
    }
    return CityPath;
}
} // namespace

// Members initialise in the order the header declares them: the folder, the variable naming it,
// the root, the files, then the world. Moving World above CityPath would start the world before
// the files exist.
FMissionSystemCity::FMissionSystemCity(UClass* MissionClass, UClass* TrafficClass, const FCityFileWriter* CityFile,
                                       const FFixtureCityOptions& CityOptions)
    : ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Game")), Root(Folder.File("Vertigyro")),
      CityPath(WriteMissionInstall(Folder, Root, CityFile, CityOptions))
{
    City = SpawnRebuiltCityActor(*World.World, CityPath, Root);
    FActorSpawnParameters Parameters;
    // The cast is unchecked, so a TrafficClass passed in must derive from
    // AVertigyroTrafficSystemActor; null picks that class itself. MissionClass below follows the
    // same rule.
    Traffic = static_cast<AVertigyroTrafficSystemActor*>(
        World->SpawnActor(TrafficClass ? TrafficClass : AVertigyroTrafficSystemActor::StaticClass(),
                          static_cast<const FTransform*>(nullptr), Parameters));
    Traffic->OriginalGameRoot.Path = Root;
    Player = World->SpawnActor<APlayerController>();
    Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
    Player->Possess(Pilot);
    Missions = static_cast<AVertigyroMissionSystemActor*>(
        World->SpawnActor(MissionClass ? MissionClass : AVertigyroMissionSystemActor::StaticClass(),
                          static_cast<const FTransform*>(nullptr), Parameters));
}

void FMissionSystemCity::BeginPlay()
{
    World->BeginPlay();
}

FVector FMissionSystemCity::TileCentre(int32 X, int32 Y) const
{
    FVector Centre;
    Traffic->TileToWorld(X, Y, Centre);
    return Centre;
}

FIntPoint FMissionSystemCity::FindTileWithCode(uint8 Code) const
{
    // Y is the outer loop, so a match at (5, 0) wins over one at (0, 1).
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            if (Traffic->GetTileBuildingCode(X, Y) == Code)
            {
                return FIntPoint(X, Y);
            }
        }
    }
    return FIntPoint(-1, -1);
}
