#include "Engine/Platform/MissingDevice.h"
#include "Engine/Platform/OffscreenRendering.h"

#include "City/Environment/Sky/VertigyroCitySky.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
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
#include <string>

namespace
{
const FIntPoint ImageSize(320, 180);

// Where the pixels that a hidden mesh gives back lie: their number and mean position as fractions
// of the image.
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
            if (std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) >= 24)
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
        City.World->SpawnPlacedActor(ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                                     &AddVertigyroSkyComponents);
        UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(City.World.World);
        ASSERT_NE(Settings, nullptr);
        Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
        Settings->StaticTimeOfDayHours = 12.0f;
        City.BeginPlay();
        Missions = static_cast<ARecordingAmbientMissions*>(City.Missions);
        Ambient = City.Missions->GetAmbientVehiclesActor();
        ASSERT_NE(Ambient, nullptr);
        // No roaming vehicle of its own gets into the picture.
        Ambient->bEnablePlanes = false;
        Ambient->bEnableBoats = false;
        Ambient->bEnableTrain = false;
        City.Tick(2, 1.0f / 30.0f);
        ASSERT_TRUE(Ambient->bVehiclesCreated);
        ASSERT_FALSE(UVertigyroDayNightSubsystem::Get(City.World.World)->IsNight());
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

    // The mesh drawn where the camera looks: its pixels centred in the image.
    void ExpectDrawnInTheMiddle(UProceduralMeshComponent& Mesh, const FMinimalViewInfo& View, const std::string& Name,
                                int32 MinPixels)
    {
        ASSERT_TRUE(Mesh.IsVisible());
        const FRenderedImage Shown = RenderWorld(Renderer->GetBackend(), City.World.World, View, 4);
        SCOPED_TRACE("drawn image: " + KeepArtifact(Shown, Name));
        Mesh.SetVisibility(false);
        const FRenderedImage Hidden = RenderWorld(Renderer->GetBackend(), City.World.World, View, 4);
        Mesh.SetVisibility(true);
        const FChangedPixels Drawn = FindChanged(Shown, Hidden);
        EXPECT_GE(Drawn.Count, MinPixels) << "not drawn";
        EXPECT_NEAR(Drawn.CentreX, 0.5, 0.1) << "not where it flies";
        EXPECT_NEAR(Drawn.CentreY, 0.5, 0.12) << "not where it flies";
    }

    // Made before the city points the project folder at its install: the shaders are the game's.
    std::string Reason;
    std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(ImageSize.X, ImageSize.Y, Reason);
    FMissionSystemCity City{ARecordingAmbientMissions::StaticClass()};
    ARecordingAmbientMissions* Missions = nullptr;
    AVertigyroAmbientVehiclesActor* Ambient = nullptr;
};

TEST_F(AmbientVehiclesRenderingTest, ThePlaneCrossesTheSkyByDayAndItsWreckLiesOnTheGroundAfterACrash)
{
    Missions->PlayerTile = FIntPoint(60, 60);
    Ambient->bEnablePlanes = true;
    Ambient->ViewRangeTiles = 6;
    ASSERT_TRUE(Ambient->SpawnAirVehicleNearView(0));
    FVertigyroAmbientAirVehicle& Plane = Ambient->AirVehicles[0];
    ASSERT_NE(Plane.Mesh, nullptr);
    Ambient->UpdateAirVehicle(0, 0.1f);
    // Looking up at it from below and behind, against the sky.
    ExpectDrawnInTheMiddle(*Plane.Mesh, LookAt(Plane.Location, FVector(-900.0, -700.0, -500.0)), "AmbientPlaneByDay",
                           150);

    // Shot down over open land: a burning wreck where it fell.
    FIntPoint Open;
    ASSERT_TRUE(City.Traffic->FindFreeTileNear(40, 40, Open.X, Open.Y));
    ASSERT_TRUE(City.Traffic->TileToWorld(Open.X, Open.Y, Plane.Location));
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
    City.Tick(30, 1.0f / 30.0f);
    ExpectDrawnInTheMiddle(*Wreck.Mesh, LookAt(Wreck.Location, FVector(-900.0, -700.0, 700.0)), "AmbientWreck", 150);
}
} // namespace
