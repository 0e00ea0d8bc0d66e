/*
 * Checks the helicopter's search light in two parts. The first turns beam length, width and range
 * into the light's cone and radius. The second follows the spot: a ray from the model pivot, 36
 * degrees down unless aimed, gives a distance, a band and a ground tile, and UpdateSpotlight
 * passes these on to the traffic system and turns the light towards the spot. Distances and aim
 * are held in 16.16 fixed point, so the expected values are multiplied by 65536.
 */
#include "Flight/VertigyroHelicopterPawn.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Core/Math/MathUtility.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VertigyroHelicopterSearchLight, BeginPlaySizesTheConeFromTheBeamAndShinesUnitless)
{
    // The world is made without starting play, so the constructor's cone can be read before
    // BeginPlay replaces it.
    FTestWorld World(false);
    AVertigyroHelicopterPawn* const Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
    const USpotLightComponent* const Light = Pawn->SearchLightComponent;
    ASSERT_NE(Light, nullptr);
    EXPECT_FLOAT_EQ(Light->OuterConeAngle, 20.0f) << "the constructor's cone";
    EXPECT_FLOAT_EQ(Light->InnerConeAngle, 8.0f);

    World->BeginPlay();
    // 23 m wide at 47 m.
    EXPECT_NEAR(Light->OuterConeAngle, 13.7485f, 1e-3f);
    // Half the width over the length gives the outer angle, atan(11.5 / 47) = 13.7485 degrees, and
    // the inner cone is 0.45 of that.
    EXPECT_NEAR(Light->InnerConeAngle, 0.45f * 13.7485f, 1e-3f);
    EXPECT_FLOAT_EQ(Light->AttenuationRadius, 5200.0f);
    // The light cancels the exposure: read as candelas, 650000 lights the spot 625 times too bright.
    EXPECT_EQ(Light->IntensityUnits, ELightUnits::Unitless);
    EXPECT_FLOAT_EQ(Light->Intensity, 650000.0f);
    EXPECT_FLOAT_EQ(Light->InverseExposureBlend, 1.0f);
    // The tolerance is just above 1/255, one step of an 8-bit colour channel.
    EXPECT_TRUE(Light->GetLightColor().Equals(FLinearColor(1.0f, 0.94f, 0.58f, 1.0f), 0.004f));
}

TEST(VertigyroHelicopterSearchLight, BeamSettingsAreClampedIntoTheCone)
{
    FTestWorld World(false);
    AVertigyroHelicopterPawn* const Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector::ZeroVector);
    // The radius is the larger of the range and the clamped length: 100 against a range of 0, and
    // 20000 against 5200. In the last case atan(10 / 20000) is about 0.03 degrees, so the outer
    // angle rises to 2, and the inner 0.9 rises to 1.
    const struct
    {
        const char* What;
        float LengthCm, WidthCm, RangeCm;
        float Outer, Inner, Radius;
    } Cases[] = {
        {"short and narrow beams grow to 1 m by 20 cm", 50.0f, 10.0f, 0.0f, 5.7106f, 2.5698f, 100.0f},
        {"a very wide beam stops at 80 degrees", 100.0f, 100000.0f, 5200.0f, 80.0f, 36.0f, 5200.0f},
        {"a needle keeps 2 degrees and an inner 1", 20000.0f, 20.0f, 5200.0f, 2.0f, 1.0f, 20000.0f},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Pawn->SearchLightBeamLengthCm = Case.LengthCm;
        Pawn->SearchLightBeamWidthCm = Case.WidthCm;
        Pawn->SearchLightRangeCm = Case.RangeCm;
        // Play never begins in this world, so the changed settings reach the light only through
        // this call.
        Pawn->ApplySearchLightSettings();
        EXPECT_NEAR(Pawn->SearchLightComponent->OuterConeAngle, Case.Outer, 1e-3f);
        EXPECT_NEAR(Pawn->SearchLightComponent->InnerConeAngle, Case.Inner, 1e-3f);
        EXPECT_FLOAT_EQ(Pawn->SearchLightComponent->AttenuationRadius, Case.Radius);
    }
}

namespace
{
// One distance unit is 6.25 cm, so 16 units make a metre.
constexpr double UnitCm = 6.25;
const double Sin36 = std::sin(FMath::DegreesToRadians(36.0));

// The flight world with a traffic system, a landed pawn whose pivot stands where a test puts it.
class VertigyroHelicopterSpotlightTest : public testing::Test
{
protected:
    void SetUp() override
    {
        City = HelicopterFlightWorld::BuildFlightWorld(World);
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, HelicopterFlightWorld::TileCentre(FIntPoint(40, 40)));
        // A landed pawn takes the traced distance at once; in flight it would only ease towards
        // it, and the table of distances would not hold after a single update.
        Pawn->FlightState.Mode = EVertigyroFlightMode::Landed;
    }

    // The pivot this high, so that the unaimed ray meets the ground this many units away.
    void PutPivotAtRayDistance(double Units)
    {
        const double PivotOffsetZ = Pawn->ModelPivot->GetComponentLocation().Z - Pawn->GetActorLocation().Z;
        FVector Location = Pawn->GetActorLocation();
        // The ray falls by sin 36 of its length, so 300 units need a pivot about 1102 cm above the
        // ground at Z = 0. The actor is moved, not the pivot, hence the offset is taken off.
        Location.Z = Units * UnitCm * Sin36 - PivotOffsetZ;
        Pawn->SetActorLocation(Location);
    }

    FTestWorld World{false};
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(VertigyroHelicopterSpotlightTest, LandedTheDistanceFollowsTheTraceInStepsAndBands)
{
    EXPECT_TRUE(Pawn->SpotlightTarget.Normal.Equals(FVector(0.0, 0.0, 1.0)));
    EXPECT_EQ(Pawn->SpotlightTarget.TileX, -1);
    EXPECT_EQ(Pawn->SpotlightTarget.Band, 3);
    // A hit is rounded up to a multiple of 32 units: 300 becomes 320 and 130 becomes 160. The
    // bands fit a width of 128 units, as 160 / 128 gives 1 and 416 / 128 gives 3.
    const struct
    {
        double HitUnits;
        float Distance;
        int32 Band;
    } Cases[] = {{300.0, 320.0f, 2}, {400.0, 416.0f, 3}, {20.0, 32.0f, 0}, {130.0, 160.0f, 1}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.HitUnits);
        PutPivotAtRayDistance(Case.HitUnits);
        Pawn->UpdateSpotlight();
        const FVertigyroSpotlightTarget& Target = Pawn->SpotlightTarget;
        EXPECT_TRUE(Target.bValid);
        EXPECT_FLOAT_EQ(Target.DistanceUnits, Case.Distance);
        EXPECT_EQ(Target.Band, Case.Band);
        EXPECT_NEAR(Target.Location.Z, 0.0, 0.5) << "the ground's top";
        EXPECT_TRUE(Target.Normal.Equals(FVector(0.0, 0.0, 1.0), 1e-3));
        EXPECT_EQ(Target.TargetCode, 3);
        EXPECT_GE(Target.TileX, 0);
        EXPECT_EQ(Traffic->SpotlightTile, FIntPoint(Target.TileX, Target.TileY)) << "the traffic is told";
        EXPECT_EQ(Traffic->SpotlightSizeClass, Case.Band);
        EXPECT_TRUE(Traffic->SpotlightPoint.Equals(Target.Location));
    }
}

TEST_F(VertigyroHelicopterSpotlightTest, WithoutAHitTheSpotSitsOnTheGroundAtTheRaysEnd)
{
    // 900 units lie beyond the ray's limit of 511, so the ray ends about 1429 cm above the ground
    // and the spot takes its height from the city's ground instead.
    PutPivotAtRayDistance(900.0);
    Pawn->UpdateSpotlight();
    const FVertigyroSpotlightTarget& Target = Pawn->SpotlightTarget;
    EXPECT_FLOAT_EQ(Target.DistanceUnits, 511.0f);
    const FVector Start = Pawn->ModelPivot->GetComponentLocation();
    const FVector Along = Start + Pawn->GetSpotlightDirection() * (511.0 * UnitCm);
    float Height = -1.0f;
    uint8 TileClass = 0;
    FIntPoint Tile;
    ASSERT_TRUE(City->SampleGroundAtLocation(Along, Height, TileClass, &Tile));
    EXPECT_TRUE(Target.bValid);
    EXPECT_NEAR(Target.Location.X, Along.X, 1e-3);
    EXPECT_NEAR(Target.Location.Y, Along.Y, 1e-3);
    EXPECT_FLOAT_EQ(static_cast<float>(Target.Location.Z), Height);
    EXPECT_EQ(FIntPoint(Target.TileX, Target.TileY), Tile);
    EXPECT_EQ(Traffic->bSpotlightOnGround, 1);
    // The light does not have to sit on the pivot the ray starts from, so its direction is
    // measured from its own position.
    const FVector LightToSpot = (Target.Location - Pawn->SearchLightComponent->GetComponentLocation()).GetSafeNormal();
    EXPECT_TRUE(Pawn->SearchLightComponent->GetForwardVector().Equals(LightToSpot, 1e-4)) << "the light looks at it";

    Pawn->ToggleSearchLight();
    Pawn->UpdateSpotlight();
    EXPECT_EQ(Traffic->bSpotlightOnGround, 0) << "a dark light lights nothing";
}

TEST_F(VertigyroHelicopterSpotlightTest, InFlightTheDistanceEasesByAnEighth)
{
    PutPivotAtRayDistance(300.0);
    Pawn->UpdateSpotlight();
    // The landed update fixes the starting distance that the easing below is worked out from.
    ASSERT_EQ(Pawn->SpotDistance, 320 * 65536);
    Pawn->FlightState.Mode = EVertigyroFlightMode::Flying;
    PutPivotAtRayDistance(900.0);
    Pawn->UpdateSpotlight();
    // One part new to seven parts old: (511 + 7 * 320) / 8 = 343.875 units, with the fraction kept
    // by the fixed point.
    EXPECT_EQ(Pawn->SpotDistance, (511 * 65536 + 7 * 320 * 65536) >> 3);
}

TEST_F(VertigyroHelicopterSpotlightTest, AimKeysStepToTheClampAndAFrozenSpotStays)
{
    const FVector Unaimed = Pawn->GetSpotlightDirection();
    EXPECT_TRUE(Unaimed.Equals(FRotator(-36.0, 0.0, 0.0).Vector(), 1e-6)) << "36 degrees below the pivot's forward";
    Pawn->SpotlightKeyAimVertical = 1.0f;
    Pawn->SpotlightKeyAimHorizontal = -3.0f;
    // Each update moves the aim by 40, so 12 frames give 480, and the next would give 520 but
    // stops at 500.
    for (int32 Frame = 0; Frame < 12; ++Frame)
    {
        Pawn->UpdateSpotlight();
    }
    EXPECT_EQ(Pawn->SpotAimPitch, 480 * 65536);
    Pawn->UpdateSpotlight();
    EXPECT_EQ(Pawn->SpotAimPitch, 500 * 65536) << "the 13th frame reaches the clamp";
    EXPECT_EQ(Pawn->SpotAimYaw, -500 * 65536) << "the input is clamped to one step";
    // Ten aim units make a degree: 500 turns the pitch from -36 to 14 and -500 turns the yaw to
    // -50.
    EXPECT_TRUE(Pawn->GetSpotlightDirection().Equals(FRotator(14.0, -50.0, 0.0).Vector(), 1e-6));
    Pawn->ResetSpotlightAim();
    EXPECT_EQ(Pawn->SpotAimPitch, 0);

    Pawn->SpotlightKeyAimVertical = 0.0f;
    // With a key still held, the next update would move the aim off zero, and both the ray
    // distance and the single step of -40 at the end would be wrong.
    Pawn->SpotlightKeyAimHorizontal = 0.0f;
    PutPivotAtRayDistance(300.0);
    Pawn->UpdateSpotlight();
    const FVertigyroSpotlightTarget Frozen = Pawn->SpotlightTarget;
    Pawn->SetSpotlightTargetFrozen(true);
    // The pawn moves 20 m, so a spot that still followed the ray would land elsewhere.
    Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(2000.0, 0.0, 0.0));
    Pawn->SpotlightKeyAimVertical = -1.0f;
    Pawn->UpdateSpotlight();
    EXPECT_TRUE(Pawn->SpotlightTarget.Location.Equals(Frozen.Location));
    EXPECT_EQ(Pawn->SpotlightTarget.TileX, Frozen.TileX);
    EXPECT_EQ(Pawn->SpotAimPitch, -40 * 65536) << "the aim still moves";
}
