/*
 * Writes a small mesh file with three objects into a temporary folder, spawns the debug actor on
 * it and checks the mesh section and the status strings the actor ends up with. The fixture lays
 * out the folder so that the actor's default relative path leads to the written file. Spawning
 * already loads the mesh; after that, a changed property takes effect through RebuildMesh, so the
 * tests change properties, rebuild and read section 0 again.
 */
#include "OriginalAssets/QuorlMeshDebugActor.h"

#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

namespace
{
class QuorlMeshDebugActorTest : public testing::Test
{
protected:
    // The three objects cover the separate paths: RD29 is a cube of plain faces with colour 5,
    // LINES has a face of two vertices that cannot form a triangle, and TEX is one triangle with
    // texture coordinates.
    QuorlMeshDebugActorTest()
    {
        FQuorlMeshFileWriter Writer;
        Writer.Objects.push_back(FQuorlMeshFileWriter::MakeCube("RD29", 1, FQuorlMeshFileWriter::RawOne, 5));
        FQuorlMeshFileWriter::FObject& Lines = Writer.AddObject("LINES", 2);
        Lines.Vertices = {{0, 0, 0}, {FQuorlMeshFileWriter::RawOne, 0, 0}};
        Lines.AddFace({0, 1});
        FQuorlMeshFileWriter::FObject& Textured = Writer.AddObject("TEX", 3);
        Textured.Vertices = {{0, 0, 0}, {FQuorlMeshFileWriter::RawOne, 0, 0}, {0, FQuorlMeshFileWriter::RawOne, 0}};
        Textured.AddFace({0, 1, 2}, 9, 13).TexCoords = {{0, 0}, {65536, 0}, {0, 32768}};
        Folder.WriteBytes("Reference/VertigyroOriginalGame/GEO/vyr3d1.qrl", Writer.Build());
    }

    AQuorlMeshDebugActor* Spawn(FTestWorld& World, const std::string& MeshName = "RD29")
    {
        // Spawning is deferred so that MeshName is in place before FinishSpawning, during which
        // the actor loads its mesh. Set any later, the name would need a RebuildMesh to count.
        AQuorlMeshDebugActor* const Actor =
            World->SpawnActorDeferred<AQuorlMeshDebugActor>(AQuorlMeshDebugActor::StaticClass(), FTransform());
        Actor->MeshName = MeshName;
        Actor->FinishSpawning(FTransform());
        return Actor;
    }

    const FProcMeshSection* Section(const AQuorlMeshDebugActor& Actor) const
    {
        return Actor.MeshComponent->GetProcMeshSection(0);
    }

    // Folder must stay declared before ProjectDir, whose initialiser calls Folder.File. Both are
    // ready before the constructor body runs, and ProjectDir is destroyed first.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Game")};
};
} // namespace

TEST_F(QuorlMeshDebugActorTest, ShowsTheDefaultObjectCentredAndTwoSided)
{
    FTestWorld World;
    AQuorlMeshDebugActor* const Actor = Spawn(World);
    // Relative to the project directory, here the folder's Game subfolder, this path climbs one
    // level and meets the file the fixture wrote under Reference.
    EXPECT_EQ(Actor->MeshFile.FilePath, "../Reference/VertigyroOriginalGame/GEO/vyr3d1.qrl");
    EXPECT_FLOAT_EQ(Actor->MeshUnitsPerCentimeter, 2621.44f);
    EXPECT_EQ(Actor->GetRootComponent(), Actor->MeshComponent);
    ASSERT_NE(Actor->VertexColorMaterial, nullptr);
    EXPECT_EQ(Actor->MeshComponent->GetMaterial(0), Actor->VertexColorMaterial);
    EXPECT_FALSE(Actor->MeshComponent->IsCollisionEnabled());

    EXPECT_EQ(Actor->LastLoadError, "");
    EXPECT_EQ(Actor->LastLoadedMeshName, "RD29");
    const FProcMeshSection* const Mesh = Section(*Actor);
    ASSERT_NE(Mesh, nullptr);
    // Six faces keep four vertices each, 24 in all. The back sides add indices but no vertices,
    // otherwise there would be 48.
    EXPECT_EQ(Mesh->ProcVertexBuffer.size(), 24u);
    EXPECT_EQ(Mesh->ProcIndexBuffer.size(), 6u * 2 * 2 * 3) << "each quad as two triangles, both sides";
    EXPECT_TRUE(Mesh->SectionLocalBox.Min.Equals(FVector(0, 0, 0), 1e-4)) << "first vertex at the origin";
    // Raw units are divided by 2621.44, so 65536 becomes 25 cm. The cube reaches from -25 to 25,
    // and moving its first vertex to the origin shifts that to 0 to 50.
    EXPECT_TRUE(Mesh->SectionLocalBox.Max.Equals(FVector(50, 50, 50), 1e-4));
    EXPECT_FALSE(Mesh->bEnableCollision);

    // No scale means the default one; collision and one-sided faces on request.
    Actor->MeshUnitsPerCentimeter = 0.0f;
    Actor->bRenderBackfaces = false;
    Actor->bCreateCollision = true;
    Actor->bCenterOnObjectOrigin = false;
    Actor->RebuildMesh();
    // Without the shift the upper corner stays at 25, which also shows that a scale of 0 was
    // replaced by 2621.44 and not used as a divisor.
    EXPECT_TRUE(Section(*Actor)->SectionLocalBox.Max.Equals(FVector(25, 25, 25), 1e-4));
    EXPECT_EQ(Section(*Actor)->ProcIndexBuffer.size(), 6u * 2 * 3);
    EXPECT_TRUE(Section(*Actor)->bEnableCollision);
    EXPECT_EQ(Actor->MeshComponent->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    Actor->bCreateCollision = false;
    Actor->RebuildMesh();
    EXPECT_FALSE(Actor->MeshComponent->IsCollisionEnabled());
}

TEST_F(QuorlMeshDebugActorTest, ColoursFacesFromThePaletteOrTheTexturedFallback)
{
    FTestWorld World;
    AQuorlMeshDebugActor* const Actor = Spawn(World, "tex");
    EXPECT_EQ(Actor->LastLoadedMeshName, "TEX") << "the name is found ignoring case";
    const FProcMeshVertex& Corner = Section(*Actor)->ProcVertexBuffer[1];
    EXPECT_EQ(Corner.Color, Actor->TexturedFaceFallbackColor.ToFColor(false));
    // The stored pair is (65536, 0): U is 65536 / 65536 = 1, and V is flipped to 1 - 0 = 1. The
    // next vertex alone would not show the flip, as 32768 gives 0.5 either way.
    EXPECT_TRUE(Corner.UV0.Equals(FVector2D(1, 1), 1e-6));
    EXPECT_TRUE(Section(*Actor)->ProcVertexBuffer[2].UV0.Equals(FVector2D(0, 0.5), 1e-6));

    Actor->MeshName = "RD29";
    Actor->RebuildMesh();
    const FColor Palette5 = FQuorlMeshFileWriter::MakeDefaultPalette()[5];
    // The expected colour takes the palette entry through FLinearColor and back without sRGB
    // encoding, so it is not simply the palette's own bytes.
    EXPECT_EQ(Section(*Actor)->ProcVertexBuffer[0].Color, FLinearColor(Palette5).ToFColor(false));
}

TEST_F(QuorlMeshDebugActorTest, ReportsWhyNothingIsShown)
{
    FTestWorld World;
    AQuorlMeshDebugActor* const Actor = Spawn(World, "Missing");
    // Messages carry the resolved path, with the Game/.. step already folded away.
    const std::string FullPath = Folder.File("Reference/VertigyroOriginalGame/GEO/vyr3d1.qrl");
    EXPECT_EQ(Actor->LastLoadError, "Mesh 'Missing' was not found in '" + FullPath + "'.");
    EXPECT_EQ(Actor->LastLoadedMeshName, "");
    EXPECT_EQ(Actor->MeshComponent->GetNumSections(), 0);

    Actor->MeshName = "LINES";
    Actor->RebuildMesh();
    EXPECT_EQ(Actor->LastLoadError, "");
    EXPECT_EQ(Actor->LastLoadedMeshName, "LINES");
    EXPECT_TRUE(Section(*Actor)->ProcIndexBuffer.empty()) << "lines are not shown";

    // LINES has just left a section and a loaded name behind, so the checks below show that a
    // failed rebuild clears both.
    Actor->MeshFile.FilePath = "";
    Actor->RebuildMesh();
    EXPECT_EQ(Actor->LastLoadError, "No Quorl mesh file is configured.");
    EXPECT_EQ(Actor->LastLoadedMeshName, "");
    EXPECT_EQ(Actor->MeshComponent->GetNumSections(), 0);

    Actor->MeshFile.FilePath = Folder.File("GEO/none.qrl");
    Actor->RebuildMesh();
    EXPECT_NE(Actor->LastLoadError, "");
    EXPECT_NE(Actor->LastLoadError.find(Folder.File("GEO/none.qrl")), std::string::npos) << Actor->LastLoadError;
    EXPECT_EQ(Actor->MeshComponent->GetNumSections(), 0);
}
