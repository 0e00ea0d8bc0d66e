// A burning house and a burning car on the fixture city as the pilot sees them: the mission actor
// hands their flames to the fire cards, which stand above the roof and on the car.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Effects/VertigyroFireRenderComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Cities/MissionSystemCity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

// Player 0 looks through it: a fixed view, so the cards face the camera the picture is taken from.
class AFireWatchCamera : public AActor
{
    DECLARE_CLASS(AFireWatchCamera, AActor)

public:
    FMinimalViewInfo View;
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override
    {
        (void)DeltaTime;
        OutResult = View;
    }
};
IMPLEMENT_CLASS(AFireWatchCamera);

namespace
{
constexpr int32 Width = 1280;
constexpr int32 Height = 720;
constexpr uint8 HouseCode = 113;

// Pixels that changed and came out flame-coloured (more red than blue) in the rows from Top to
// Bottom.
int32 CountFlameChanges(const FRenderedImage& With, const FRenderedImage& Without, int32 Top, int32 Bottom)
{
    int32 Count = 0;
    for (int32 Y = std::max(Top, 0); Y < std::min(Bottom, With.Size.Y); ++Y)
    {
        for (int32 X = 0; X < With.Size.X; ++X)
        {
            const FColor& P = With.At(X, Y);
            const FColor& Q = Without.At(X, Y);
            const bool bChanged = std::abs(P.R - Q.R) + std::abs(P.G - Q.G) + std::abs(P.B - Q.B) >= 30;
            Count += bChanged && P.R > P.B + 40 ? 1 : 0;
        }
    }
    return Count;
}

// The screen row of a world point in the view, from the top.
int32 ScreenRow(const FMinimalViewInfo& View, const FVector& Point)
{
    const FVector Forward = View.Rotation.Vector();
    const FVector Up = View.Rotation.RotateVector(FVector(0.0, 0.0, 1.0));
    const FVector Delta = Point - View.Location;
    const double Depth = FVector::DotProduct(Delta, Forward);
    const double HalfWidth = std::tan(View.FOV * 0.5 * PI / 180.0);
    const double Rise = FVector::DotProduct(Delta, Up) / Depth / HalfWidth * (Width * 0.5);
    return static_cast<int32>(Height * 0.5 - Rise);
}
} // namespace

TEST(MissionFiresRendering, FlamesStandAboveTheBurningRoofAndOnTheBurningCar)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FMissionSystemCity City;
    City.Traffic->MaxVehicleAgents = 0;
    City.Traffic->MaxPedestrianAgents = 0;
    SpawnFixtureCitySun(*City.World.World);
    AFireWatchCamera* const Camera = City.World->SpawnActor<AFireWatchCamera>();
    City.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = City.Missions;
    ASSERT_TRUE(Missions->bFireRenderReady);
    // Free roam: no job of the director's own joins the picture.
    Missions->StartFreeRoam(0);

    const FIntPoint House = City.FindTileWithCode(HouseCode);
    ASSERT_GE(House.X, 0);
    const int32 EventId = Missions->CreateEvent(House.X, House.Y, 0x1);
    ASSERT_NE(EventId, -1);
    Missions->Director.IgniteBuildingForEvent(House.X, House.Y, EventId);
    FVector Flame;
    int32 Flames = 0;
    for (const FVertigyroMissionFlame& Each : Missions->Director.Flames)
    {
        Flames += Each.bActive && Missions->GetFlameWorldPoint(Each, Flame) ? 1 : 0;
    }
    ASSERT_GT(Flames, 0) << "the house burns";
    double RoofZ = 0.0;
    ASSERT_TRUE(Missions->TraceFireSurface(City.TileCentre(House.X, House.Y), RoofZ));

    // A burning car in the street in front of the house, towards the camera.
    const FVector Street = City.TileCentre(House.X, House.Y) + FVector(-250.0, -250.0, 0.0);
    FActorSpawnParameters Parameters;
    Parameters.Owner = City.Traffic;
    AVertigyroGroundAgent* const Car = City.World->SpawnActor<AVertigyroGroundAgent>(
        AVertigyroGroundAgent::StaticClass(), Street, FRotator::ZeroRotator, Parameters);
    Car->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "AUTO", City.Root, 259.0f);
    Car->SetActorTickEnabled(false);
    City.Traffic->FindOrAddVehicleState(Car).bBurning = 1;

    // From the south-west and above, the roof and the street in view.
    const FVector Focus = City.TileCentre(House.X, House.Y) + FVector(0.0, 0.0, 150.0);
    Camera->View.Location = Focus + FVector(-1300.0, -1100.0, 700.0);
    Camera->View.Rotation = (Focus - Camera->View.Location).Rotation();
    Camera->View.FOV = 60.0f;
    City.Player->SetViewTarget(Camera);
    // The camera moves after the actors' first frame; the cards face it from the second.
    City.Tick(2, 0.05f);
    ASSERT_TRUE(City.Player->PlayerCameraManager->GetCameraLocation().Equals(Camera->View.Location, 1.0));
    ASSERT_EQ(Missions->GetFireCardRequests().size(), static_cast<size_t>(Flames + 1));

    const FRenderedImage With = RenderWorld(Renderer->GetBackend(), City.World.World, Camera->View, 6);
    ASSERT_EQ(With.Size, FIntPoint(Width, Height));
    SCOPED_TRACE("drawn image: " + KeepArtifact(With, "MissionFires"));
    Missions->FireRenderComponent->UpdateFireCards({}, City.World->GetTimeSeconds(), Camera->View.Location);
    const FRenderedImage Without = RenderWorld(Renderer->GetBackend(), City.World.World, Camera->View, 6);

    const int32 Roof = ScreenRow(Camera->View, FVector(Focus.X, Focus.Y, RoofZ));
    const int32 CarRow = ScreenRow(Camera->View, Street);
    EXPECT_GE(CountFlameChanges(With, Without, 0, Roof), 100) << "flames above the roof (row " << Roof << ")";
    EXPECT_GE(CountFlameChanges(With, Without, CarRow - 60, CarRow + 10), 30)
        << "flames on the car (row " << CarRow << ")";
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(With, "MissionFires", Message)) << Message;
}
