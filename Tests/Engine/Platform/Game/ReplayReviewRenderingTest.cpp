/*
 * Records a car driving along a road of the fixture city, then checks that the review shows
 * puppets in place of the live agents. The test builds a city install on disk, spawns the city, a
 * sun, the traffic actor and three agents, and moves the car by hand for forty ticks. Stopping the
 * take hides the live agents and spawns the puppets, which SeekTo then moves along the take.
 * Positions are checked as numbers, and two moments of the review are compared with reference
 * images and with each other.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The light is the root component, so turning it in the world sets the direction of the sunlight.
class AReviewSun : public AActor
{
    DECLARE_CLASS(AReviewSun, AActor)

public:
    AReviewSun()
    {
        Sun = CreateDefaultSubobject<UDirectionalLightComponent>("Sun");
        RootComponent = Sun;
    }
    UDirectionalLightComponent* Sun = nullptr;
};
} // namespace

IMPLEMENT_CLASS(AReviewSun);

namespace
{
// The fixture city as an install the game finds by itself, for the puppets review spawns look
// their meshes up there.
struct FFoundFixtureCity
{
    // Runs after the members are initialised, so the environment variable already names Work/Game
    // before that folder is made; nothing may look for the project until this constructor is done.
    // The install lies beside the game folder, under Work.
    FFoundFixtureCity()
    {
        Folder.MakeFolder("Work/Game/Content");
        Root = Folder.File("Work/Vertigyro");
        CityPath = WriteFixtureCity(Root);
        Folder.WriteBytes("Work/Vertigyro/X/people.df", FPeopleInstallWriter::BuildProgramFile());
    }
    FTemporaryFolder Folder;
    // Needs Folder to be constructed first, so it has to stay below it.
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};
    std::string Root;
    std::string CityPath;
};
} // namespace

TEST(ReplayReviewRendering, APuppetCarDrivesTheRoadWhileTheLiveCityStandsAside)
{
    const FIntPoint Size(320, 180);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FFoundFixtureCity Install;
    ASSERT_FALSE(Install.CityPath.empty());

    FTestWorld World(false);
    // Spawning is deferred so that the install and city paths are in place before FinishSpawning
    // completes the actor.
    AUrbanexCityActor* const City =
        World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    City->OriginalGameRoot.Path = Install.Root;
    City->CityFile.FilePath = Install.CityPath;
    City->FinishSpawning(FTransform());
    AReviewSun* const Sky = World->SpawnActor<AReviewSun>();
    Sky->Sun->SetWorldRotation(FRotator(-50.0, 30.0, 0.0));
    Sky->Sun->SetIntensity(100000.0f);
    AVertigyroTrafficSystemActor* const Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
    // Keeps the traffic actor from adding vehicles of its own, which would upset the count of
    // three puppets further down.
    Traffic->bSpawnOnBeginPlay = false;
    Traffic->SourceCityActor = City;
    ASSERT_TRUE(Traffic->RebuildSpawnData());

    // The bridge road runs east from the river; the car drives it from a few tiles beyond the ramp.
    const int32 RoadColumn = FixtureCity::RiverColumn(FixtureCity::BridgeRow) + 6;
    FVector Road;
    ASSERT_TRUE(Traffic->TileToWorld(RoadColumn, FixtureCity::BridgeRow, Road));
    // Places an agent that stands still: its tick is off, so only the test moves it. It is snapped
    // to the ground after its kind and mesh are set, which brings down the pedestrians started 60
    // units up.
    const auto Place = [&](EVertigyroGroundAgentKind Kind, const char* Mesh, const FVector& Location)
    {
        FActorSpawnParameters Parameters;
        Parameters.Owner = Traffic;
        AVertigyroGroundAgent* const Agent = World->SpawnActor<AVertigyroGroundAgent>(
            AVertigyroGroundAgent::StaticClass(), Location, FRotator::ZeroRotator, Parameters);
        Agent->OriginalGameRoot = Install.Root;
        Agent->ConfigureAgent(Kind, Mesh, Install.Root, 0.0f);
        Agent->SetActorTickEnabled(false);
        Agent->SnapToGroundImmediate();
        return Agent;
    };
    // Spawned before the bystanders, and the test later expects its puppet at index 0.
    AVertigyroGroundAgent* const Car = Place(EVertigyroGroundAgentKind::Vehicle, "AUTO", Road);
    const std::vector<AVertigyroGroundAgent*> Bystanders = {
        Place(EVertigyroGroundAgentKind::Pedestrian, "", Road + FVector(300.0, 120.0, 60.0)),
        Place(EVertigyroGroundAgentKind::Pedestrian, "", Road + FVector(700.0, -120.0, 60.0))};
    World->BeginPlay();
    ASSERT_TRUE(Car->IsUsingOriginalMesh()) << Car->LastMeshLoadError;

    // Behind the car's start and above it, looking east along the road.
    FMinimalViewInfo View;
    // 900 units behind the car's start and 700 above it, tilted 25 degrees down, so the whole
    // 1000-unit drive runs away from the camera.
    View.Location = Road + FVector(-900.0, 0.0, 700.0);
    View.Rotation = FRotator(-25.0, 0.0, 0.0);
    View.FOV = 70.0f;
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();
    // Drawn before the take and kept for a person to look at; no check reads it.
    const FRenderedImage Live = RenderWorld(Backend, World.World, View);
    KeepArtifact(Live, "ReplayReviewLive");

    UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(World.World);
    ASSERT_NE(Replay, nullptr);
    Replay->OpenPanel();
    Replay->StartRecording();
    const FVector CarStart = Car->GetActorLocation();
    for (int32 Frame = 1; Frame <= 40; ++Frame)
    {
        // Measured from CarStart each time, so the steps do not add up rounding: frame 10 stands
        // at 250 units and frame 40 at 1000.
        Car->SetActorLocation(CarStart + FVector(25.0 * Frame, 0.0, 0.0));
        Replay->Tick(FVertigyroReplayClip::DefaultFrameIntervalSeconds);
    }
    // Put back where it started, so the live car in a picture would show at the take's start.
    Car->SetActorLocation(CarStart);
    // Ends the take and enters the review, so the puppets and the hidden flags can be checked from
    // here on.
    Replay->StopRecording();
    ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);
    // One puppet for the car and one for each of the two bystanders. This also guards the access
    // to Puppets[0] below.
    ASSERT_EQ(Replay->SpawnedPuppets.size(), 3u);
    EXPECT_TRUE(Car->IsHidden());
    for (const AVertigyroGroundAgent* const Bystander : Bystanders)
    {
        EXPECT_TRUE(Bystander->IsHidden());
    }

    const auto* const PuppetCar = Cast<AVertigyroGroundAgent>(Replay->Puppets[0].Get());
    ASSERT_NE(PuppetCar, nullptr);
    ASSERT_EQ(PuppetCar->GetAgentKind(), EVertigyroGroundAgentKind::Vehicle);
    EXPECT_TRUE(PuppetCar->IsUsingOriginalMesh()) << PuppetCar->LastMeshLoadError;

    std::string Message;
    Replay->SeekTo(0.5f);
    // Ten steps of 25 units make 250, so half a second of the take covers ten ticks.
    EXPECT_NEAR(PuppetCar->GetActorLocation().X, CarStart.X + 250.0, 1.0);
    const FRenderedImage Early = RenderWorld(Backend, World.World, View);
    EXPECT_TRUE(MatchesGoldenImage(Early, "ReplayReviewEarly", Message)) << Message;
    Replay->SeekTo(Replay->GetClip().GetDuration());
    // The end of the take is the fortieth step, 40 * 25 = 1000 units from the start.
    EXPECT_NEAR(PuppetCar->GetActorLocation().X, CarStart.X + 1000.0, 1.0);
    const FRenderedImage Late = RenderWorld(Backend, World.World, View);
    EXPECT_TRUE(MatchesGoldenImage(Late, "ReplayReviewLate", Message)) << Message;
    // Compares the two pictures directly, so a puppet that moved in the numbers but not on the
    // screen is caught. 200 is a small part of the 57600 pixels.
    EXPECT_GE(Early.CountChangedPixels(Late), 200) << "the car moved on";
}
