#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "City/Environment/Sky/VertigyroCitySky.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Traffic/AmbientCities.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
const FIntPoint ImageSize(320, 180);

// Where the pixels that a hidden mesh gives back lie: their number and mean position as fractions
// of the image. A large dark mesh moves the exposure of the whole picture a little, so only a
// change of 90 or more over the three channels counts.
struct FChangedPixels
{
    int32 Count = 0;
    double CentreX = 0.0;
    double CentreY = 0.0;
};

FChangedPixels FindChanged(const FRenderedImage& With, const FRenderedImage& Without)
{
    FChangedPixels Found;
    for (int32 Y = 0; Y < With.Size.Y; ++Y)
    {
        for (int32 X = 0; X < With.Size.X; ++X)
        {
            const FColor& A = With.At(X, Y);
            const FColor& B = Without.At(X, Y);
            if (std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) >= 90)
            {
                ++Found.Count;
                Found.CentreX += X;
                Found.CentreY += Y;
            }
        }
    }
    if (Found.Count > 0)
    {
        Found.CentreX /= Found.Count * double(With.Size.X);
        Found.CentreY /= Found.Count * double(With.Size.Y);
    }
    return Found;
}

// The fixture city with its recording mission system at noon, in play; the ambient vehicles made.
class AmbientVehiclesRenderingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Renderer)
        {
            VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
        }
    }

    // The city (the fixture city without a file of its own) at noon, in play, the ambient vehicles
    // made and none of them roaming into the picture.
    void BeginCity(const FCityFileWriter* CityFile = nullptr)
    {
        City = std::make_unique<FMissionSystemCity>(ARecordingAmbientMissions::StaticClass(), nullptr, CityFile);
        City->World->SpawnPlacedActor(ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                                      &AddVertigyroSkyComponents);
        UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(City->World.World);
        ASSERT_NE(Settings, nullptr);
        Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
        Settings->StaticTimeOfDayHours = 12.0f;
        City->BeginPlay();
        Missions = static_cast<ARecordingAmbientMissions*>(City->Missions);
        Ambient = City->Missions->GetAmbientVehiclesActor();
        ASSERT_NE(Ambient, nullptr);
        Ambient->bEnablePlanes = false;
        Ambient->bEnableBoats = false;
        Ambient->bEnableTrain = false;
        City->Tick(2, 1.0f / 30.0f);
        ASSERT_TRUE(Ambient->bVehiclesCreated);
        ASSERT_FALSE(UVertigyroDayNightSubsystem::Get(City->World.World)->IsNight());
    }

    FRenderedImage Render(const FMinimalViewInfo& View) const
    {
        return RenderWorld(Renderer->GetBackend(), City->World.World, View, 4);
    }

    // What the mesh adds to the picture.
    FChangedPixels DrawnBy(UProceduralMeshComponent& Mesh, const FRenderedImage& Shown, const FMinimalViewInfo& View)
    {
        Mesh.SetVisibility(false);
        const FRenderedImage Hidden = Render(View);
        Mesh.SetVisibility(true);
        return FindChanged(Shown, Hidden);
    }

    // From the south-west and above, looking at the point.
    static FMinimalViewInfo LookAt(const FVector& Target, const FVector& From)
    {
        FMinimalViewInfo View;
        View.Location = Target + From;
        View.Rotation = (Target - View.Location).Rotation();
        View.FOV = 60.0f;
        return View;
    }

    // Looking at the middle of the mesh's bounds from the offset: its pixels lie in the middle of
    // the picture.
    void ExpectDrawnInTheMiddle(UProceduralMeshComponent& Mesh, const FVector& From, const std::string& Name,
                                int32 MinPixels)
    {
        ASSERT_TRUE(Mesh.IsVisible());
        const FMinimalViewInfo View = LookAt(Mesh.GetBounds().Origin, From);
        const FRenderedImage Shown = Render(View);
        SCOPED_TRACE("drawn image: " + KeepArtifact(Shown, Name));
        const FChangedPixels Drawn = DrawnBy(Mesh, Shown, View);
        EXPECT_GE(Drawn.Count, MinPixels) << "not drawn";
        EXPECT_NEAR(Drawn.CentreX, 0.5, 0.1) << "not where it is";
        EXPECT_NEAR(Drawn.CentreY, 0.5, 0.12) << "not where it is";
    }

    // Made before the city points the project folder at its install: the shaders are the game's.
    std::string Reason;
    std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(ImageSize.X, ImageSize.Y, Reason);
    std::unique_ptr<FMissionSystemCity> City;
    ARecordingAmbientMissions* Missions = nullptr;
    AVertigyroAmbientVehiclesActor* Ambient = nullptr;
};

TEST_F(AmbientVehiclesRenderingTest, ThePlaneCrossesTheSkyByDayAndItsWreckLiesOnTheGroundAfterACrash)
{
    ASSERT_NO_FATAL_FAILURE(BeginCity());
    Missions->PlayerTile = FIntPoint(60, 60);
    Ambient->bEnablePlanes = true;
    Ambient->ViewRangeTiles = 6;
    ASSERT_TRUE(Ambient->SpawnAirVehicleNearView(0));
    FVertigyroAmbientAirVehicle& Plane = Ambient->AirVehicles[0];
    ASSERT_NE(Plane.Mesh, nullptr);
    Ambient->UpdateAirVehicle(0, 0.1f);
    // Looking up at it from below and behind, against the sky.
    ExpectDrawnInTheMiddle(*Plane.Mesh, FVector(-900.0, -700.0, -500.0), "AmbientPlaneByDay", 150);

    // Shot down over open land: a burning wreck where it fell.
    FIntPoint Open;
    ASSERT_TRUE(City->Traffic->FindFreeTileNear(40, 40, Open.X, Open.Y));
    ASSERT_TRUE(City->Traffic->TileToWorld(Open.X, Open.Y, Plane.Location));
    Plane.Location.Z += 600.0;
    Plane.TileX = Open.X;
    Plane.TileY = Open.Y;
    Missions->bTileFree = true;
    // The fire event it starts runs on, so the wreck stays.
    Missions->ActiveEvents.insert(Missions->NextEventId);
    ASSERT_TRUE(Ambient->ApplyProjectileHitToAirVehicle(0, 7));
    for (int32 Frame = 0; Frame < 200 && Plane.bActive; ++Frame)
    {
        Ambient->UpdateAirVehicle(0, 0.05f);
    }
    ASSERT_FALSE(Plane.bActive);
    ASSERT_EQ(Ambient->Wrecks.size(), 1u);
    const FVertigyroAmbientWreck& Wreck = Ambient->Wrecks[0];
    ASSERT_NE(Wreck.Mesh, nullptr);
    EXPECT_FALSE(Plane.Mesh->IsVisible());
    // Let the first smoke clear off the wreck before looking.
    City->Tick(30, 1.0f / 30.0f);
    ExpectDrawnInTheMiddle(*Wreck.Mesh, FVector(-900.0, -700.0, 700.0), "AmbientWreck", 150);
}
TEST_F(AmbientVehiclesRenderingTest, ABoatRidesTheSea)
{
    ASSERT_NO_FATAL_FAILURE(BeginCity());
    Ambient->BuildTileLists();
    // The first tile of open sea south of the town.
    FIntPoint Sea(-1, -1);
    for (const FIntPoint& Tile : Ambient->WaterTiles)
    {
        if (Tile.Y > 100 && Tile.X > 40 && Ambient->IsOpenWaterAround(Tile))
        {
            Sea = Tile;
            break;
        }
    }
    ASSERT_NE(Sea.X, -1);
    FVertigyroAmbientBoat& Boat = Ambient->Boats[1];
    ASSERT_TRUE(Ambient->PlaceBoatNear(Boat, Sea, 1));
    ASSERT_NE(Boat.Mesh, nullptr);
    ExpectDrawnInTheMiddle(*Boat.Mesh, FVector(-900.0, -700.0, 600.0), "AmbientBoatAtSea", 150);
}

TEST_F(AmbientVehiclesRenderingTest, TheTrainRunsWithItsTwoCarsBehindTheLocomotive)
{
    const FCityFileWriter Rails = AmbientCities::MakeRailCity();
    ASSERT_NO_FATAL_FAILURE(BeginCity(&Rails));
    Missions->PlayerTile = FIntPoint(65, 63);
    ASSERT_TRUE(Ambient->PlaceTrainNear(FIntPoint(62, 60), 1));
    FVertigyroAmbientTrain& Train = Ambient->Train;
    Train.TrainPrevTile = FIntPoint(61, 60);
    Train.TrainNextTile = FIntPoint(63, 60);
    // A second along the loop's north side, heading east (+x).
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Ambient->UpdateTrain(0.1f);
    }
    ASSERT_TRUE(Train.bTrainActive);
    ASSERT_NEAR(Train.LocoHeading.X, 1.0, 1e-6);
    UProceduralMeshComponent* const Parts[] = {Train.LocoMesh, Train.CarMeshes[0], Train.CarMeshes[1]};
    for (UProceduralMeshComponent* const Part : Parts)
    {
        ASSERT_NE(Part, nullptr);
        ASSERT_TRUE(Part->IsVisible());
    }
    // From the south (-y), level with the first car: ahead (+x) is the picture's left.
    const FVector Middle = Train.CarMeshes[0]->GetComponentLocation();
    FMinimalViewInfo View;
    View.Location = Middle + FVector(0.0, -1600.0, 500.0);
    View.Rotation = (Middle + FVector(0.0, 0.0, 200.0) - View.Location).Rotation();
    View.FOV = 60.0f;
    const FRenderedImage Shown = Render(View);
    SCOPED_TRACE("drawn image: " + KeepArtifact(Shown, "AmbientTrain"));
    const FChangedPixels Loco = DrawnBy(*Parts[0], Shown, View);
    const FChangedPixels First = DrawnBy(*Parts[1], Shown, View);
    const FChangedPixels Second = DrawnBy(*Parts[2], Shown, View);
    for (const FChangedPixels* Drawn : {&Loco, &First, &Second})
    {
        EXPECT_GE(Drawn->Count, 150) << "a part is not drawn";
    }
    EXPECT_NEAR(First.CentreX, 0.5, 0.08);
    EXPECT_LT(Loco.CentreX, First.CentreX - 0.15) << "the locomotive is not ahead";
    EXPECT_GT(Second.CentreX, First.CentreX + 0.15) << "the second car is not behind";
}
} // namespace
