/*
 * Checks the marker that stands over a dispatched unit's target: how its mesh is built from a mesh
 * library, its glow, its spin, and how the traffic shows and hides it. Small installs with
 * hand-made beacons supply the meshes. ShowMarker builds the mesh for a service kind when needed
 * and leaves the reason in LastError when it fails. A unit keeps one marker, which
 * UpdateUnitMarker moves and hides as the unit's state and target change, and a marker that cannot
 * be built must not stop the unit.
 */
#include "Traffic/VertigyroDispatchMarkerComponent.h"

#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Console/IConsoleManager.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include "Fixtures/Traffic/TrafficCityTest.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using EState = EVertigyroDispatchUnitState;

// An install whose first mesh file holds the fire and ambulance beacons and a police beacon
// without faces.
void WriteBeaconInstall(const FTemporaryFolder& Folder, const std::string& Root)
{
    std::vector<FQuorlMeshFileWriter> Files(3);
    Files[0].Objects.push_back(FQuorlMeshFileWriter::MakeCube("FICON", 0x123, 4 * FQuorlMeshFileWriter::RawOne));
    Files[0].Objects.push_back(FQuorlMeshFileWriter::MakeCube("AICON", 0x121));
    // One vertex and no face: the object is found by its id, yet gives no triangles, which sets
    // this failure apart from a missing object.
    Files[0].AddObject("PICON", 0x122).Vertices.push_back(FIntVector(0, 0, 0));
    WriteQuorlMeshLibrary(Folder, Root, Files);
}

// Writes a library that loads but holds none of the beacon ids, so the search for a marker object
// fails rather than the loading.
void WriteInstallWithoutBeacons(const FTemporaryFolder& Folder, const std::string& Root)
{
    std::vector<FQuorlMeshFileWriter> Files(3);
    Files[0].Objects.push_back(FQuorlMeshFileWriter::MakeCube("AUTO", 9002));
    WriteQuorlMeshLibrary(Folder, Root, Files);
}

// The variable is global and outlives a test, so one that sets it has to put the old value back.
IConsoleVariable& MarkerEmissive()
{
    return *IConsoleManager::Get().FindConsoleVariable("Vertigyro.Dispatch.MarkerEmissive");
}

class VertigyroDispatchMarkerTest : public FTrafficCityTest
{
protected:
    UVertigyroDispatchMarkerComponent* MakeMarker(const std::string& Root)
    {
        if (!Owner)
        {
            Owner = World->SpawnActor<AActor>();
        }
        UVertigyroDispatchMarkerComponent* const Marker = NewObject<UVertigyroDispatchMarkerComponent>(Owner);
        Marker->RegisterComponent();
        Marker->OriginalGameRoot = Root;
        return Marker;
    }

    AActor* Owner = nullptr;
};
} // namespace

TEST_F(VertigyroDispatchMarkerTest, ANewMarkerIsHiddenWithoutCollisionOrShadow)
{
    const UVertigyroDispatchMarkerComponent* const Marker = MakeMarker("");
    EXPECT_FALSE(Marker->IsVisible());
    EXPECT_EQ(Marker->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Marker->CastShadow);
    // 3 is no service's kind, so no mesh counts as built yet.
    EXPECT_EQ(Marker->BuiltKind, 3);
    ASSERT_NE(Marker->VertexColorMaterial, nullptr);
    EXPECT_EQ(MakeMarker("")->VertexColorMaterial, Marker->VertexColorMaterial) << "one for every marker";
}

TEST_F(VertigyroDispatchMarkerTest, EachBuildFailureLeavesItsMessageAndTheMarkerHidden)
{
    WriteBeaconInstall(Folder, "beacons");
    WriteInstallWithoutBeacons(Folder, "bare");
    const std::string Beacons = Folder.File("beacons");
    const std::string Bare = Folder.File("bare");
    std::string MissingLibraryError;
    EXPECT_EQ(LoadSharedQuorlMeshLibrary(Folder.File("nothing"), MissingLibraryError), nullptr);
    // The expected text comes from the loader itself, so its wording is not fixed here; an empty
    // one would make the comparison below prove nothing.
    ASSERT_FALSE(MissingLibraryError.empty());
    struct FCase
    {
        uint8 Kind;
        std::string Root;
        std::string Message;
    };
    // The causes lie one stage later each time: kind, root, loading, finding the object, building
    // triangles. Kind 0 looks for FICON, 1 for PICON and 2 for AICON.
    for (const FCase& Case : {FCase{3, Beacons, "No marker object for this service."},
                              {0, "", "Original game root is empty."},
                              {0, Folder.File("nothing"), MissingLibraryError},
                              {0, Bare, "Could not find dispatch marker 'FICON' (GEO id 0x123) in '" + Bare + "'."},
                              {2, Bare, "Could not find dispatch marker 'AICON' (GEO id 0x121) in '" + Bare + "'."},
                              {1, Beacons, "Dispatch marker 'PICON' (GEO id 0x122) built no triangles."}})
    {
        // A marker remembers a failed kind, so each case gets one of its own.
        UVertigyroDispatchMarkerComponent* const Marker = MakeMarker(Case.Root);
        EXPECT_FALSE(Marker->ShowMarker(Case.Kind, FVector(100.0, 0.0, 0.0))) << Case.Message;
        EXPECT_EQ(Marker->LastError, Case.Message);
        EXPECT_TRUE(Marker->bBuildFailed);
        EXPECT_FALSE(Marker->IsVisible());
        EXPECT_EQ(Marker->GetNumSections(), 0);
    }

    UVertigyroDispatchMarkerComponent* const Fire = MakeMarker(Beacons);
    ASSERT_TRUE(Fire->ShowMarker(0, FVector(100.0, 0.0, 0.0))) << Fire->LastError;
    EXPECT_TRUE(Fire->LastError.empty());
    EXPECT_TRUE(Fire->IsVisible());
    ASSERT_EQ(Fire->GetNumSections(), 1);
    // A cube of side 8 units at a quarter: 50 cm, and both sides of every face.
    const FBoxSphereBounds Bounds = Fire->CalcBounds(FTransform::Identity);
    // The bounds give half the side, so 25 for the 50 cm cube.
    EXPECT_NEAR(Bounds.BoxExtent.X, 25.0, 0.01);
    // Six faces, two sides, two triangles a side and three indices each make 72.
    EXPECT_EQ(Fire->GetProcMeshSection(0)->ProcIndexBuffer.size(), 6u * 2u * 2u * 3u);
    ASSERT_NE(Fire->MarkerMaterial, nullptr);
    EXPECT_EQ(Fire->GetMaterial(0), Fire->MarkerMaterial);
}

TEST_F(VertigyroDispatchMarkerTest, AFailedBuildIsNotTriedAgainForItsKind)
{
    WriteBeaconInstall(Folder, "beacons");
    UVertigyroDispatchMarkerComponent* const Marker = MakeMarker("");
    EXPECT_FALSE(Marker->BuildMarkerMesh(0));
    // The root is good from here on, yet kind 0 still answers with the first failure and its old
    // message. The memory holds per kind, so kind 2 builds from the same root.
    Marker->OriginalGameRoot = Folder.File("beacons");
    EXPECT_FALSE(Marker->ShowMarker(0, FVector::ZeroVector));
    EXPECT_EQ(Marker->LastError, "Original game root is empty.");
    EXPECT_FALSE(Marker->IsVisible());
    EXPECT_TRUE(Marker->BuildMarkerMesh(2)) << "another kind is built";
}

TEST_F(VertigyroDispatchMarkerTest, TheGlowIsAShareOfTheEffectBrightnessAndNeverNegative)
{
    WriteBeaconInstall(Folder, "beacons");
    UVertigyroDispatchMarkerComponent* const Marker = MakeMarker(Folder.File("beacons"));
    // The expected glow is worked out from the world's own effect brightness, so the test fixes
    // only the share: 0.35 by default.
    const float EffectNits = UVertigyroEffectExposureSubsystem::GetEmissiveNitsFor(World.World);
    ASSERT_GT(EffectNits, 0.0f);
    const FName Nits("EmissiveNits");
    ASSERT_TRUE(Marker->ShowMarker(0, FVector::ZeroVector));
    EXPECT_NEAR(Marker->MarkerMaterial->K2_GetScalarParameterValue(Nits), 0.35f * EffectNits, EffectNits * 1e-5f);
    MarkerEmissive().Set("-2");
    // Showing again reads the variable anew, although the mesh is already built. A share of -2 is
    // cut to 0, while 1.5 is let through above 1.
    ASSERT_TRUE(Marker->ShowMarker(0, FVector::ZeroVector));
    EXPECT_EQ(Marker->MarkerMaterial->K2_GetScalarParameterValue(Nits), 0.0f);
    MarkerEmissive().Set("1.5");
    ASSERT_TRUE(Marker->ShowMarker(0, FVector::ZeroVector));
    EXPECT_NEAR(Marker->MarkerMaterial->K2_GetScalarParameterValue(Nits), 1.5f * EffectNits, EffectNits * 1e-5f);
    MarkerEmissive().Set("0.35");
}

TEST_F(VertigyroDispatchMarkerTest, ItSpinsFiveToFourteenDegreesAStepOnlyWhileShown)
{
    WriteBeaconInstall(Folder, "beacons");
    UVertigyroDispatchMarkerComponent* const Marker = MakeMarker(Folder.File("beacons"));
    Marker->SpinMarker();
    EXPECT_EQ(Marker->SpinYawDegrees, 0.0f) << "hidden";
    ASSERT_TRUE(Marker->ShowMarker(0, FVector::ZeroVector));
    // 400 turns of at least 5 degrees are 2000 degrees or more, so the angle passes 360 several
    // times.
    for (int32 Spin = 0; Spin < 400; ++Spin)
    {
        const float Before = Marker->SpinYawDegrees;
        Marker->SpinMarker();
        // Adding 360 before the remainder covers the wrap: from 355 to 4 gives 9, not -351.
        const float Turned = std::fmod(Marker->SpinYawDegrees - Before + 360.0f, 360.0f);
        ASSERT_GE(Turned, 4.999f) << Spin;
        ASSERT_LE(Turned, 14.001f) << Spin;
        ASSERT_GE(Marker->SpinYawDegrees, 0.0f);
        ASSERT_LT(Marker->SpinYawDegrees, 360.0f);
    }
    EXPECT_NEAR(Marker->GetRelativeRotation().Yaw, Marker->SpinYawDegrees, 1e-3);
}

TEST_F(VertigyroDispatchMarkerTest, AUnitsMarkerStandsOverItsTargetOnlyWhileItIsOutThere)
{
    WriteBeaconInstall(Folder, "beacons");
    for (int32 X = 4; X <= 30; ++X)
    {
        Writer.SetBuilding(X, 20, 29);
    }
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    Traffic->ResolvedOriginalGameRoot = Folder.File("beacons");
    FVertigyroStationUnit& Unit = Traffic->StationUnits[2][1];
    Unit.State = EState::EnRoute;
    Unit.TargetTileX = 10;
    Unit.TargetTileY = 20;
    Traffic->UpdateUnitMarker(EVertigyroStationKind::Hospital, Unit);
    UVertigyroDispatchMarkerComponent* const Marker = Unit.Marker.Get();
    ASSERT_NE(Marker, nullptr);
    EXPECT_EQ(Marker->GetAttachParent(), Traffic->GetRootComponent());
    EXPECT_TRUE(Marker->IsRegistered());
    EXPECT_TRUE(Marker->IsVisible()) << Marker->LastError;
    EXPECT_EQ(FIntPoint(Unit.MarkerTileX, Unit.MarkerTileY), FIntPoint(10, 20));
    FVector Expected;
    ASSERT_TRUE(Traffic->TileToWorld(10, 20, Expected));
    EXPECT_LT(FVector::Dist(Marker->GetComponentLocation(), Expected + FVector(0.0, 0.0, 62.5)), 0.01);
    EXPECT_EQ(Marker->BuiltKind, 2);

    struct FCase
    {
        EState State;
        FIntPoint Target;
        bool bShown;
    };
    // Of these cases the marker shows for EnRoute and Chasing, but not for a target at column 128.
    // Each hidden case also puts the marker tile back to -1, -1.
    for (const FCase& Case : {FCase{EState::OnScene, {10, 20}, false},
                              {EState::Chasing, {22, 20}, true},
                              {EState::Returning, {22, 20}, false},
                              {EState::Chasing, {128, 20}, false},
                              {EState::EnRoute, {26, 20}, true}})
    {
        Unit.State = Case.State;
        Unit.TargetTileX = Case.Target.X;
        Unit.TargetTileY = Case.Target.Y;
        Traffic->UpdateUnitMarker(EVertigyroStationKind::Hospital, Unit);
        ASSERT_EQ(Unit.Marker.Get(), Marker) << "one marker for the slot's life";
        EXPECT_EQ(Marker->IsVisible(), Case.bShown) << Case.Target.X;
        const FIntPoint MarkerTile = Case.bShown ? Case.Target : FIntPoint(-1, -1);
        EXPECT_EQ(FIntPoint(Unit.MarkerTileX, Unit.MarkerTileY), MarkerTile) << Case.Target.X;
    }
    Traffic->TileToWorld(26, 20, Expected);
    EXPECT_LT(FVector::Dist(Marker->GetComponentLocation(), Expected + FVector(0.0, 0.0, 62.5)), 0.01);

    Traffic->ReleaseStationUnit(EVertigyroStationKind::Hospital, 1);
    // Either a destroyed marker or one already on its way out will do; IsValid comes first so that
    // an invalid one is not asked further.
    EXPECT_FALSE(IsValid(Marker) && !Marker->IsBeingDestroyed()) << "released with its unit";
}

TEST_F(VertigyroDispatchMarkerTest, AUnitWhoseMarkerCannotBeBuiltStillDrivesToItsTarget)
{
    for (int32 X = 4; X <= 30; ++X)
    {
        Writer.SetBuilding(X, 20, 29);
    }
    // This 3 by 3 building next to the road gives the unit a station to start from.
    for (int32 Y = 21; Y <= 23; ++Y)
    {
        for (int32 X = 10; X <= 12; ++X)
        {
            Writer.SetBuilding(X, Y, 211);
        }
    }
    AVertigyroTrafficSystemActor* const Traffic = Rebuild();
    // Caps of zero keep other traffic off the road, so nothing ambient can hold the unit up.
    Traffic->MaxVehicleAgents = 0;
    Traffic->MaxPedestrianAgents = 0;
    Traffic->bSimulateWholeMap = false;
    // The test writes nothing to this folder, so the marker has no library to build from.
    Traffic->ResolvedOriginalGameRoot = Folder.File("no install");
    ASSERT_EQ(Traffic->DispatchStationUnit(0, 20, 20, false), 4);
    const FVertigyroStationUnit& Unit = Traffic->StationUnits[0][4];
    // At 0.05 s a tick the limit is 60 s of world time; the loop ends sooner once the unit is on
    // the scene.
    for (int32 Tick = 0; Tick < 1200 && Unit.State != EState::OnScene; ++Tick)
    {
        World.Tick(1, 0.05f);
    }
    EXPECT_EQ(Unit.State, EState::OnScene);
    const UVertigyroDispatchMarkerComponent* const Marker = Unit.Marker.Get();
    ASSERT_NE(Marker, nullptr);
    EXPECT_FALSE(Marker->IsVisible());
    EXPECT_FALSE(Marker->LastError.empty());
}
