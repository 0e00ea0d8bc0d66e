/*
 * Checks the component that draws burning fires as camera-facing cards. A small install is written
 * to a temporary folder, the component reads its fire points from there, and UpdateFireCards turns
 * requests into section 0 of a procedural mesh. Building must come first; without it an update
 * draws nothing. The cards depend on the requests, the time step, the camera and a phase counter
 * shared by the whole process, so tests that compare two draws set that counter to the same value
 * before each.
 */
#include "City/Effects/VertigyroFireRenderComponent.h"

#include "City/Effects/OriginalEffectSelectors.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "EffectTestPalette.h"
#include "EffectTestSections.h"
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
        // The id 288 is the 0x120 named in the error message of the failed build.
        FWriter::FObject& Flame = Writers[0].AddObject("FIREPTS", 288);
        // The second coordinate is height and the third, negated, is depth along x. With 25 cm for
        // 4 raw units, one unit is 6.25 cm, so -64 becomes 64 * 6.25 = 400 cm.
        Flame.Vertices = {FIntVector(0, 4 * FWriter::RawOne, 0), FIntVector(0, 8 * FWriter::RawOne, 0),
                          FIntVector(0, 12 * FWriter::RawOne, -64 * FWriter::RawOne)};
        // Each face names a single vertex and stands for one fire point. The second argument comes
        // back as the point's BurstKind, so the third point has kind 3.
        Flame.AddFace({0}, 1, 26);
        Flame.AddFace({1}, 2, 26);
        Flame.AddFace({2}, 3, 26);
        // Out of range: no point.
        Flame.AddFace({9}, 1, 26);
    }
    // The other files are valid but hold no flame. Without the flame the first file is still
    // written, so the build fails on the missing object and not on a missing file.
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
    // Gives an empty list both before the first draw, when there is no mesh component, and after a
    // draw without cards, when section 0 is gone.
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

    // Writes the install anew on each call, so one test can try it without the flame and then with
    // it. The reason for a failure is left in Error.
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
    // Owned by the actor spawned in World, so the fixture never deletes it.
    UVertigyroFireRenderComponent* Fire = nullptr;
};

FVertigyroFireCardRequest MakeRequest(int32 Id, float Scale = 0.8f)
{
    FVertigyroFireCardRequest Request;
    Request.Id = Id;
    Request.Scale = Scale;
    // Gives each id its own flicker: id 7 gets 0.091 and id 8 gets 0.104. Only the low 16 bits
    // count, so id 65543 would share the phase of id 7.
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
    // Drawing after a failed build must be harmless: not even the mesh component is created.
    Draw({MakeRequest(1)});
    EXPECT_EQ(Fire->MeshComponent, nullptr);
}

TEST_F(VertigyroFireRenderComponentTest, BuildsOnceWithTheLowestPointAtZero)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    ASSERT_EQ(Fire->GetFirePoints().size(), 3u);
    // Heights are counted from the lowest point, which is 4 raw units up in the file: (8 - 4) *
    // 6.25 = 25 cm for the second.
    EXPECT_DOUBLE_EQ(Fire->GetFirePoints()[0].Location.Z, 0.0);
    EXPECT_DOUBLE_EQ(Fire->GetFirePoints()[1].Location.Z, 25.0);
    EXPECT_EQ(Fire->GetFirePoints()[2].BurstKind, 3);
    ASSERT_NE(Fire->FlameMaterialInstance, nullptr);

    // A second build reports success but changes nothing. The different material passed here is
    // ignored and the first one stays.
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
    // Time counts in steps of 0.05 s: 1.0 and 1.02 both fall in step 20, so the cards hold still,
    // while 1.06 falls in step 21 and gives new ones.
    Draw({MakeRequest(7)}, 1.02);
    EXPECT_EQ(CardPositions(*Fire), First);
    // Goes back to the first time with another id, so only the id can account for the difference.
    Draw({MakeRequest(8)}, 1.0);
    EXPECT_NE(CardPositions(*Fire), First);
    Draw({MakeRequest(7)}, 1.06);
    EXPECT_NE(CardPositions(*Fire), First);

    // With no requests the section is removed and not left behind empty.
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
        // Scale multiplies the offsets of the points from the fire's place. At 0 even the point
        // 400 cm deep lands on x = 200.
        EXPECT_NEAR(Position.X, 200.0, 1e-6);
    }
    Request.Scale = 1.0f;
    Draw({Request});
    const std::vector<FVector> Deep = CardPositions(*Fire);
    // At scale 1 the deep point stands near x = 200 + 400 = 600. One card off the plane is enough,
    // as the other two points have no depth.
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
    // Being registered is not enough to be seen, so the test also gathers the scene and looks for
    // this very mesh in it.
    EXPECT_NE(std::find(Scene.ProceduralMeshes.begin(), Scene.ProceduralMeshes.end(), Fire->MeshComponent),
              Scene.ProceduralMeshes.end());
}

namespace
{
// One step of the comparison: what is asked for, when, and from where. What names the change from
// the frame before and is printed when a check fails.
struct FKeptCardsFrame
{
    const char* What;
    double Time;
    std::vector<FVertigyroFireCardRequest> Requests;
    // The same view as the fixture's Draw, so only frames that move the camera have to name one.
    FVector Camera = FVector(-1000.0, 0.0, 0.0);
};

FVertigyroFireCardRequest MakeRequestAt(int32 Id, const FVector& Location)
{
    FVertigyroFireCardRequest Request = MakeRequest(Id);
    Request.Location = Location;
    return Request;
}

} // namespace

// Cards kept from earlier updates must be what drawing the frame from scratch gives, colour phases
// and the shared phase counter included, whatever changed in between.
TEST_F(VertigyroFireRenderComponentTest, KeptCardsMatchAFreshDrawFrameByFrame)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    const FVector A(0.0, 0.0, 0.0);
    const FVector B(300.0, 200.0, 0.0);
    const FVector C(-200.0, -150.0, 50.0);
    // Each frame changes one thing against the frame before, so a stale card points to what was
    // missed. Order matters, because the kept component carries its cards from one frame to the
    // next. Times 1.0 to 1.02 share step 20, and 1.06 and 1.07 share step 21.
    const std::vector<FKeptCardsFrame> Frames = {
        {"first", 1.0, {MakeRequestAt(7, A), MakeRequestAt(8, B)}},
        {"nothing moves", 1.01, {MakeRequestAt(7, A), MakeRequestAt(8, B)}},
        {"the second fire moves", 1.02, {MakeRequestAt(7, A), MakeRequestAt(8, B + FVector(0.0, 40.0, 0.0))}},
        {"the second fire moves back", 1.02, {MakeRequestAt(7, A), MakeRequestAt(8, B)}},
        // More cards for the first fire push the second one's along.
        {"the first fire comes closer", 1.02, {MakeRequestAt(7, A - FVector(600.0, 0.0, 0.0)), MakeRequestAt(8, B)}},
        {"the first fire goes out", 1.02, {MakeRequestAt(8, B)}},
        {"a fire joins", 1.02, {MakeRequestAt(8, B), MakeRequestAt(9, C)}},
        {"an id changes", 1.02, {MakeRequestAt(8, B), MakeRequestAt(10, C)}},
        {"the next twentieth", 1.06, {MakeRequestAt(8, B), MakeRequestAt(10, C)}},
        {"the camera moves", 1.06, {MakeRequestAt(8, B), MakeRequestAt(10, C)}, FVector(-900.0, 100.0, 50.0)},
        {"still again", 1.07, {MakeRequestAt(8, B), MakeRequestAt(10, C)}, FVector(-900.0, 100.0, 50.0)},
    };
    int32 Counter = 5;
    for (const FKeptCardsFrame& Frame : Frames)
    {
        SCOPED_TRACE(Frame.What);
        // Runs 16, 49, 148 and so on, so each frame starts from a new phase and cards kept with
        // old colours would be noticed.
        Counter = Counter * 3 + 1;
        SetSelectorPhaseCounter(Counter);
        Fire->UpdateFireCards(Frame.Requests, Frame.Time, Frame.Camera);
        // Has to be read before the fresh component draws, because both use the same counter.
        const int32 KeptCounter = GetSelectorPhaseCounter();

        // A new component has no cards to reuse, so its result is the reference. It gets the same
        // counter value, requests, time and camera as the kept one.
        AActor* const FreshOwner = World->SpawnActor<AActor>();
        UVertigyroFireRenderComponent* const Fresh = NewObject<UVertigyroFireRenderComponent>(FreshOwner);
        FreshOwner->SetRootComponent(Fresh);
        Fresh->RegisterComponent();
        ASSERT_TRUE(Fresh->BuildFromOriginalGame(Folder.File("Install"), LoadEffectTestMaterial(), Error)) << Error;
        SetSelectorPhaseCounter(Counter);
        Fresh->UpdateFireCards(Frame.Requests, Frame.Time, Frame.Camera);
        // Reusing cards must move the shared counter on as far as drawing them would, or whatever
        // draws next would get other phases.
        EXPECT_EQ(KeptCounter, GetSelectorPhaseCounter());

        const UProceduralMeshComponent& KeptMesh = *Fire->MeshComponent;
        const UProceduralMeshComponent& FreshMesh = *Fresh->MeshComponent;
        ASSERT_EQ(KeptMesh.GetNumSections(), 1);
        ASSERT_EQ(FreshMesh.GetNumSections(), 1);
        // Two empty sections would match as well, so the reference must really have drawn
        // something.
        ASSERT_FALSE(FreshMesh.GetProcMeshSection(0)->ProcVertexBuffer.empty());
        ExpectSameSection(*KeptMesh.GetProcMeshSection(0), *FreshMesh.GetProcMeshSection(0));
        FreshOwner->Destroy();
    }
}

TEST_F(VertigyroFireRenderComponentTest, AnUnchangedFrameKeepsTheMeshContents)
{
    std::string Error;
    ASSERT_TRUE(Build(Error)) << Error;
    // Drawing can move the shared counter on, so it is set back before each draw. Otherwise the
    // second draw would start from other phases and the contents would rightly differ.
    SetSelectorPhaseCounter(0);
    Draw({MakeRequest(7), MakeRequest(8)});
    const uint64 Drawn = Fire->MeshComponent->GetMeshSectionDataId(0);
    // The same twentieth, view and phases: nothing for a back end to upload again.
    SetSelectorPhaseCounter(0);
    Draw({MakeRequest(7), MakeRequest(8)}, 1.01);
    EXPECT_EQ(Fire->MeshComponent->GetMeshSectionDataId(0), Drawn);
    // Only the starting phase differs now. Time and requests are those of the draw before, so the
    // new data id comes from the phases alone.
    SetSelectorPhaseCounter(1);
    Draw({MakeRequest(7), MakeRequest(8)}, 1.01);
    EXPECT_NE(Fire->MeshComponent->GetMeshSectionDataId(0), Drawn);
}
