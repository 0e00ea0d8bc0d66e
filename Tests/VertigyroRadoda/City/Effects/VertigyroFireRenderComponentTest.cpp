#include "City/Effects/VertigyroFireRenderComponent.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/QuorlMeshFileWriter.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "EffectTestPalette.h"
#include "Engine/World/WorldTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using FWriter = FQuorlMeshFileWriter;

// An original install whose first file holds the flame object: three points, 25 cm and 50 cm
// above the lowest once read, the last one 400 cm further along x.
void WriteInstall(const FTemporaryFolder& Folder, bool bWithFlame)
{
    std::vector<FWriter> Writers(3);
    if (bWithFlame)
    {
        FWriter::FObject& Flame = Writers[0].AddObject("FIREPTS", 288);
        Flame.Vertices = {FIntVector(0, 4 * FWriter::RawOne, 0), FIntVector(0, 8 * FWriter::RawOne, 0),
                          FIntVector(0, 12 * FWriter::RawOne, -64 * FWriter::RawOne)};
        Flame.AddFace({0}, 1, 26);
        Flame.AddFace({1}, 2, 26);
        Flame.AddFace({2}, 3, 26);
        // Out of range: no point.
        Flame.AddFace({9}, 1, 26);
    }
    Writers[1].AddObject("OTHER", 5);
    const char* Names[] = {"VYR3D1.QRL", "VYR3D2.QRL", "VYR3D3.QRL"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Folder.WriteBytes(std::string("Install/geo/") + Names[Index], Writers[Index].Build());
    }
}

std::vector<FVector> CardPositions(const UVertigyroFireRenderComponent& Fire)
{
    std::vector<FVector> Positions;
    if (const FProcMeshSection* Section = Fire.MeshComponent ? Fire.MeshComponent->GetProcMeshSection(0) : nullptr)
    {
        for (const FProcMeshVertex& Vertex : Section->ProcVertexBuffer)
        {
            Positions.push_back(Vertex.Position);
        }
    }
    return Positions;
}

class VertigyroFireRenderComponentTest : public testing::Test
{
protected:
    VertigyroFireRenderComponentTest()
    {
        AActor* const Owner = World->SpawnActor<AActor>();
        Fire = NewObject<UVertigyroFireRenderComponent>(Owner);
        Owner->SetRootComponent(Fire);
        Fire->RegisterComponent();
    }

    bool Build(std::string& Error, bool bWithFlame = true)
    {
        WriteInstall(Folder, bWithFlame);
        return Fire->BuildFromOriginalGame(Folder.File("Install"), LoadEffectTestMaterial(), Error);
    }

    // Seen from 1000 cm behind the origin along x, without a player camera.
    void Draw(std::vector<FVertigyroFireCardRequest> Requests, double Time = 1.0)
    {
        Fire->UpdateFireCards(Requests, Time, FVector(-1000.0, 0.0, 0.0));
    }

    FTestWorld World;
    FTemporaryFolder Folder;
    UVertigyroFireRenderComponent* Fire = nullptr;
};

FVertigyroFireCardRequest MakeRequest(int32 Id, float Scale = 0.8f)
{
    FVertigyroFireCardRequest Request;
    Request.Id = Id;
    Request.Scale = Scale;
    Request.Phase = static_cast<float>(Id & 0xFFFF) * 0.013f;
    return Request;
}
} // namespace

TEST_F(VertigyroFireRenderComponentTest, BuildFailuresSayWhy)
{
    std::string Error;
    EXPECT_FALSE(Fire->BuildFromOriginalGame("", LoadEffectTestMaterial(), Error));
    EXPECT_EQ(Error, "Original game root is empty.");
    EXPECT_FALSE(Build(Error, false));
    EXPECT_EQ(Error, "FIREPTS flame object (id 0x120) not found in '" + Folder.File("Install") + "'.");
    EXPECT_FALSE(Fire->IsBuilt());
    Draw({MakeRequest(1)});
    EXPECT_EQ(Fire->MeshComponent, nullptr);
}

TEST_F(VertigyroFireRenderComponentTest, BuildsOnceWithTheLowestPointAtZero)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    ASSERT_EQ(Fire->GetFirePoints().size(), 3u);
    EXPECT_DOUBLE_EQ(Fire->GetFirePoints()[0].Location.Z, 0.0);
    EXPECT_DOUBLE_EQ(Fire->GetFirePoints()[1].Location.Z, 25.0);
    EXPECT_EQ(Fire->GetFirePoints()[2].BurstKind, 3);
    ASSERT_NE(Fire->FlameMaterialInstance, nullptr);

    EXPECT_TRUE(Fire->BuildFromOriginalGame(Folder.File("Install"), LoadEffectTestMaterial(true), Error));
    EXPECT_EQ(Fire->FlameMaterial, LoadEffectTestMaterial());
}

TEST_F(VertigyroFireRenderComponentTest, FiresFlickerByIdAndHoldForATwentiethOfASecond)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    Draw({MakeRequest(7)}, 1.0);
    const std::vector<FVector> First = CardPositions(*Fire);
    ASSERT_FALSE(First.empty());
    EXPECT_EQ(Fire->MeshComponent->GetMaterial(0), Fire->FlameMaterialInstance);
    Draw({MakeRequest(7)}, 1.02);
    EXPECT_EQ(CardPositions(*Fire), First);
    Draw({MakeRequest(8)}, 1.0);
    EXPECT_NE(CardPositions(*Fire), First);
    Draw({MakeRequest(7)}, 1.06);
    EXPECT_NE(CardPositions(*Fire), First);

    Draw({});
    EXPECT_EQ(Fire->MeshComponent->GetNumSections(), 0);
}

TEST_F(VertigyroFireRenderComponentTest, ScaleZeroDrawsEveryBurstAtTheFootOfTheFire)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    // Cards face the camera, which looks along x: each lies in the plane of its point's depth.
    FVertigyroFireCardRequest Request = MakeRequest(3, 0.0f);
    Request.Location = FVector(200.0, 50.0, 10.0);
    Draw({Request});
    const std::vector<FVector> Flat = CardPositions(*Fire);
    ASSERT_FALSE(Flat.empty());
    for (const FVector& Position : Flat)
    {
        EXPECT_NEAR(Position.X, 200.0, 1e-6);
    }
    Request.Scale = 1.0f;
    Draw({Request});
    const std::vector<FVector> Deep = CardPositions(*Fire);
    EXPECT_TRUE(std::any_of(Deep.begin(), Deep.end(), [](const FVector& P) { return std::fabs(P.X - 200.0) > 1.0; }));
}

TEST_F(VertigyroFireRenderComponentTest, FireCardsBelongToTheFiresActorAndReachTheRenderScene)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    Draw({MakeRequest(7)});
    ASSERT_NE(Fire->MeshComponent, nullptr);
    EXPECT_EQ(Fire->MeshComponent->GetOwner(), Fire->GetOwner());
    EXPECT_EQ(Fire->MeshComponent->GetAttachParent(), Fire);
    EXPECT_TRUE(Fire->MeshComponent->IsRegistered());
    const FRenderScene Scene = GatherRenderScene(World.World);
    EXPECT_NE(std::find(Scene.ProceduralMeshes.begin(), Scene.ProceduralMeshes.end(), Fire->MeshComponent),
              Scene.ProceduralMeshes.end());
}
