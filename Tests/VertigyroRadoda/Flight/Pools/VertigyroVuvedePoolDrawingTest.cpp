/*
 * Checks what the pool draws: rounds as camera-facing squares gathered in one mesh section, and
 * missiles as a mesh of their own for each slot. Tracers are rebuilt from the given camera, or
 * from the first player's when none is given, and their vertices are relative to the pool. Missile
 * meshes are loaded at the first launch from OriginalGameRoot, which therefore has to be set
 * beforehand. A failed load leaves its reason in LastMeshError and does not stop the flight.
 */
#include "Collision/PrimitiveComponentCollision.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/GameFramework/PlayerController.h"

#include "VuvedePoolTestWorld.h"

#include <gtest/gtest.h>

using namespace VertigyroVuvedePool;

// Four squares remain of the six that two rounds could give, as those behind the camera are
// dropped one by one and not round by round.
TEST(VertigyroVuvedePoolDrawing, TracersAreCameraFacingSquaresInThePoolsFrame)
{
    // The pool stands 100 cm along X, away from the camera at the origin, so a mix-up of world and
    // pool coordinates would show in the positions.
    FVuvedePoolTestWorld Test(false, FVector(100.0, 0.0, 0.0));
    UVertigyroVuvedePoolComponent& Pool = *Test.Pool;
    // Ahead of the camera: three squares at depth 1000, 1000 and 1000 (flying across the view).
    ASSERT_TRUE(Pool.FireMachineGun(FVector(1000.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0), 0));
    // Behind the camera but for its last square, at depth 25.
    ASSERT_TRUE(Pool.FireMachineGun(FVector(-100.0, 0.0, 0.0), FVector(1.0, 0.0, 0.0), 0));
    // A missile draws no tracer.
    ASSERT_TRUE(Pool.LaunchMissile(FVector(500.0, 0.0, 0.0), FVector(1.0, 0.0, 0.0), 0));
    Pool.RebuildTracers(FVector::ZeroVector, FRotator::ZeroRotator);

    const FProcMeshSection* const Section = Pool.BulletMesh->GetProcMeshSection(0);
    ASSERT_NE(Section, nullptr);
    // Four squares with four corners and six indices each: three from the first round and one from
    // the second.
    ASSERT_EQ(Section->ProcVertexBuffer.size(), 16u);
    ASSERT_EQ(Section->ProcIndexBuffer.size(), 24u);
    // The half size grows with depth, about 2.06 cm at 1000 cm, so a tracer covers the same part
    // of the view near or far.
    const double Half = 1000.0 * 0.0020621049;
    // Right is +Y and up +Z; corners -R-U, +R-U, +R+U, -R+U; less the pool's 100 cm along X.
    const FVector Expected[] = {FVector(900.0, -Half, -Half), FVector(900.0, Half, -Half), FVector(900.0, Half, Half),
                                FVector(900.0, -Half, Half)};
    const FVector2D ExpectedUV[] = {FVector2D(0.0, 1.0), FVector2D(1.0, 1.0), FVector2D(1.0, 0.0), FVector2D(0.0, 0.0)};
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        EXPECT_TRUE(Section->ProcVertexBuffer[Corner].Position.Equals(Expected[Corner], 1e-9)) << Corner;
        EXPECT_EQ(Section->ProcVertexBuffer[Corner].UV0, ExpectedUV[Corner]) << Corner;
        EXPECT_EQ(Section->ProcVertexBuffer[Corner].Color, FLinearColor(1.0f, 0.871f, 0.0137f, 1.0f).ToFColor(false));
    }
    // The second square of the same round lies 62.5 cm further along its flight, at the same depth
    // and so of the same size.
    EXPECT_TRUE(Section->ProcVertexBuffer[4].Position.Equals(FVector(900.0, 62.5 - Half, -Half), 1e-9));
    const double NearHalf = 25.0 * 0.0020621049;
    // The second round's squares lie at x = -100, -37.5 and 25. The last alone is ahead of the
    // camera; it starts at vertex 12, and 25 less the pool's 100 gives -75.
    EXPECT_TRUE(Section->ProcVertexBuffer[12].Position.Equals(FVector(-75.0, -NearHalf, -NearHalf), 1e-9))
        << Section->ProcVertexBuffer[12].Position.ToString();
    const std::vector<uint32> FirstQuad(Section->ProcIndexBuffer.begin(), Section->ProcIndexBuffer.begin() + 6);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(FirstQuad, (std::vector<uint32>{0, 1, 2, 0, 2, 3}));

    for (FVertigyroVuvedeProjectile& Projectile : Pool.Projectiles)
    {
        // Ends the rounds and leaves the missile active, so an empty mesh also proves that a
        // flying missile adds nothing to it. Section is not read again after this, because the
        // rebuild below clears what it pointed at.
        Projectile.bActive = Projectile.Kind == MissileKind && Projectile.bActive;
    }
    Pool.RebuildTracers(FVector::ZeroVector, FRotator::ZeroRotator);
    EXPECT_EQ(Pool.BulletMesh->GetNumSections(), 0) << "no rounds, no sections";
}

TEST(VertigyroVuvedePoolDrawing, WithoutACameraTheTracersAreCleared)
{
    FVuvedePoolTestWorld Test;
    ASSERT_TRUE(Test.Pool->FireMachineGun(FVector(1000.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0), 0));
    Test.Pool->RebuildTracers(FVector::ZeroVector, FRotator::ZeroRotator);
    ASSERT_EQ(Test.Pool->BulletMesh->GetNumSections(), 1);
    // No player controller exists yet, so there is no camera to face. The squares built for the
    // earlier view must go, or they would hang in the air facing the wrong way.
    Test.Pool->RebuildTracers();
    EXPECT_EQ(Test.Pool->BulletMesh->GetNumSections(), 0);

    // With the first player's camera the tick draws them.
    Test.World->SpawnActor<APlayerController>();
    // A frame of zero seconds flies no step, yet the tracers are still rebuilt for the camera.
    Test.Pool->AdvanceFrame(0.0f);
    EXPECT_EQ(Test.Pool->BulletMesh->GetNumSections(), 1);
}

TEST(VertigyroVuvedePoolDrawing, AMissileShowsTheOriginalMeshWhereItFlies)
{
    FTemporaryFolder Folder;
    FHelicopterInstallWriter().AddType({.TypeIndex = 0}).Write(Folder);
    FVuvedePoolTestWorld Test;
    UVertigyroVuvedePoolComponent& Pool = *Test.Pool;
    Pool.OriginalGameRoot = Folder.Path();
    // MissileSlotCount is the first slot used by rounds. Asking for its mesh gives null and does
    // not set off the load, as the next check shows.
    EXPECT_EQ(Pool.GetMissileMesh(MissileSlotCount), nullptr) << "rounds have no mesh";
    EXPECT_FALSE(Pool.bMissileMeshLoaded);

    const FVector Origin(200.0, 300.0, 400.0);
    ASSERT_TRUE(Pool.LaunchMissile(Origin, FVector(0.0, 1.0, 0.0), 0));
    EXPECT_TRUE(Pool.bMissileMeshLoaded);
    EXPECT_EQ(Pool.LastMeshError, "");
    UProceduralMeshComponent* const Mesh = Pool.MissileMeshes[0];
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Pool.GetMissileMesh(0), Mesh);
    EXPECT_TRUE(Mesh->IsVisible());
    // The transform is kept in world space, so the missile does not move or turn along with
    // whatever its mesh is attached to.
    EXPECT_TRUE(Mesh->IsUsingAbsoluteLocation() && Mesh->IsUsingAbsoluteRotation() && Mesh->IsUsingAbsoluteScale());
    EXPECT_EQ(Mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Mesh->CastShadow);
    EXPECT_EQ(Mesh->GetComponentLocation(), Origin);
    EXPECT_NEAR(Mesh->GetComponentRotation().Yaw, 90.0, 1e-9);
    const FProcMeshSection* const Section = Mesh->GetProcMeshSection(0);
    ASSERT_NE(Section, nullptr);
    // The 50 cm box along the flight, at the pawn's scale.
    EXPECT_NEAR(Section->SectionLocalBox.Max.X - Section->SectionLocalBox.Min.X, 50.0, 1e-3);
    EXPECT_NEAR(Section->SectionLocalBox.Max.Y - Section->SectionLocalBox.Min.Y, 12.5, 1e-3);
    EXPECT_EQ(Mesh->GetMaterial(0), Pool.VertexColorMaterial);

    Test.Pool->AdvanceFrame(0.05f);
    // One step of 3276/65536 s at 2812.5 cm/s is about 140.59 cm, so Y goes from 300 to about
    // 440.59.
    EXPECT_NEAR(Mesh->GetComponentLocation().Y, 300.0 + 3276.0 / 65536.0 * 2812.5, 1e-6);
    for (FVertigyroVuvedeProjectile& Projectile : Pool.Projectiles)
    {
        // Less than one step's 3276, so the next step ends the shot. Idle slots get the value as
        // well, which has no effect as they are not flown.
        Projectile.LifeRemaining = 1;
    }
    Test.Pool->AdvanceFrame(0.05f);
    EXPECT_FALSE(Mesh->IsVisible()) << "the missile's time is up";
}

TEST(VertigyroVuvedePoolDrawing, WithoutTheMissileMeshMissilesFlyUnseenAndSayWhy)
{
    struct FCase
    {
        const char* Name;
        bool bInstall;
        bool bMissile;
        bool bEmptyMissile;
    };
    const FCase Cases[] = {
        {"no install", false, false, false},
        {"no missile object", true, false, false},
        {"a missile without faces", true, false, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTemporaryFolder Folder;
        if (Case.bInstall)
        {
            FHelicopterInstallWriter Writer;
            Writer.AddType({.TypeIndex = 0});
            // False in all three cases: the install has either no missile at all or just the one
            // without faces added below.
            Writer.bMissile = Case.bMissile;
            FQuorlMeshFileWriter File = Writer.MakeMeshFile();
            if (Case.bEmptyMissile)
            {
                File.AddObject("MISSILE", MissileGeoId).Vertices = {{0, 0, 0}, {65536, 0, 0}};
            }
            // The missile goes into the first of the library's three mesh files; the other two are
            // empty.
            const FQuorlMeshFileWriter Files[3] = {File, FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
            WriteQuorlMeshLibrary(Folder, "", Files);
        }
        const std::string Root = Folder.File("Install");
        FVuvedePoolTestWorld Test;
        Test.Pool->OriginalGameRoot = Case.bInstall ? Folder.Path() : Root;
        ASSERT_TRUE(Test.Pool->LaunchMissile(FVector(0.0), FVector(1.0, 0.0, 0.0), 0));
        EXPECT_EQ(Test.Pool->MissileMeshes[0], nullptr);
        // The flag is set although no mesh came of it: it records that loading was tried, not that
        // it worked.
        EXPECT_TRUE(Test.Pool->bMissileMeshLoaded);
        if (!Case.bInstall)
        {
            EXPECT_NE(Test.Pool->LastMeshError.find(Root), std::string::npos) << Test.Pool->LastMeshError;
        }
        else if (!Case.bEmptyMissile)
        {
            EXPECT_EQ(Test.Pool->LastMeshError,
                      "Could not find the Vuvede missile (GEO id 0x0ae) in '" + Folder.Path() + "'.");
        }
        else
        {
            EXPECT_EQ(Test.Pool->LastMeshError, "The Vuvede missile built no triangles.");
        }
        Test.Pool->AdvanceFrame(0.05f);
        // Exact equality holds because 3276/65536, 2812.5 and their product can all be written
        // exactly in binary.
        EXPECT_EQ(Test.Pool->Projectiles[0].Location.X, 3276.0 / 65536.0 * 2812.5) << "it flies all the same";
    }
}
