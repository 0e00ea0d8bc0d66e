/*
 * Puts a walker and a thrown person into the fixture city and judges both from pictures of one
 * view. The test ticks each person directly and never the world, so a person moves only in the
 * loops that tick it. Two pictures with walker frames between them show the walking. Pictures with
 * one person hidden are then compared with a picture of neither, which leaves each person's own
 * pixels, and the shape of the box around them tells lying from standing.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The edges start inside out, so the first pixel found sets all four. While Count is 0 they mean
// nothing.
struct FPixelBox
{
    int32 MinX = 1 << 30;
    int32 MinY = 1 << 30;
    int32 MaxX = -1;
    int32 MaxY = -1;
    int32 Count = 0;

    // Both edges belong to the box, hence the 1: columns 10 to 14 are 5 wide.
    int32 Width() const { return MaxX - MinX + 1; }
    int32 Height() const { return MaxY - MinY + 1; }
};

// Where two pictures of the same view differ: the pixels of what one of them lacks.
FPixelBox FindDifference(const FRenderedImage& A, const FRenderedImage& B)
{
    FPixelBox Box;
    for (int32 Y = 0; Y < A.Size.Y; ++Y)
    {
        for (int32 X = 0; X < A.Size.X; ++X)
        {
            const FColor& P = A.At(X, Y);
            const FColor& Q = B.At(X, Y);
            if (std::abs(P.R - Q.R) + std::abs(P.G - Q.G) + std::abs(P.B - Q.B) < 30)
            {
                continue;
            }
            Box.MinX = std::min(Box.MinX, X);
            Box.MinY = std::min(Box.MinY, Y);
            Box.MaxX = std::max(Box.MaxX, X);
            Box.MaxY = std::max(Box.MaxY, Y);
            ++Box.Count;
        }
    }
    return Box;
}
} // namespace

TEST(FixtureCityPeople, AWalkerMovesAndAThrownPersonLiesFlat)
{
    const FIntPoint Size(320, 180);
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Size.X, Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTestWorld World(false);
    FFixtureCityPeople People;
    const FMinimalViewInfo View = BuildFixtureCityPeopleScene(*World.World, People);
    World->BeginPlay();
    ASSERT_TRUE(People.Walker->bBehaviorRunning) << "the golden programs run";
    ASSERT_TRUE(People.Walker->bFigureBuilt) << People.Walker->LastMeshLoadError;
    ASSERT_TRUE(People.Thrown->bFigureBuilt);
    // The golden programs leave the pace to the person: this one walks at the slowest.
    constexpr int32 PaceAttribute = 18;
    People.Walker->Person.Attributes[PaceAttribute] = 1;
    FOpenGLRenderBackend& Backend = Renderer->GetBackend();

    // Thrown by a car passing along the view, then settled on its back or front.
    ASSERT_TRUE(People.Thrown->KnockedDownByCar(nullptr, FVector(100.0, 0.0, 0.0)));
    // The limit of 600 frames, 10 seconds, turns a person who never lands into a failed assertion
    // below instead of an endless loop.
    for (int32 Frame = 0; Frame < 600 && People.Thrown->KnockdownPhase == EVertigyroKnockdownPhase::Airborne; ++Frame)
    {
        People.Thrown->Tick(1.0f / 60.0f);
    }
    ASSERT_EQ(People.Thrown->KnockdownPhase, EVertigyroKnockdownPhase::Settle);
    // A third of a second later the person must still be in the settle phase, as the pictures are
    // taken in that state.
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        People.Thrown->Tick(1.0f / 60.0f);
    }
    ASSERT_EQ(People.Thrown->KnockdownPhase, EVertigyroKnockdownPhase::Settle);

    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        People.Walker->Tick(1.0f / 60.0f);
    }
    const FRenderedImage Before = RenderWorld(Backend, World.World, View);
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        People.Walker->Tick(1.0f / 60.0f);
    }
    const FRenderedImage After = RenderWorld(Backend, World.World, View);
    const std::string Artifact = KeepArtifact(After, "FixtureCityPeople");
    SCOPED_TRACE("drawn image: " + Artifact);
    // Only the walker was ticked between the two pictures, so the change is put down to it.
    EXPECT_GE(Before.CountChangedPixels(After), 10) << "the walker's figure changed between the frames";

    // From here on nobody is ticked: the three pictures show the same poses and differ only in who
    // is hidden.
    People.Walker->SetActorHiddenInGame(true);
    const FRenderedImage ThrownOnly = RenderWorld(Backend, World.World, View);
    People.Thrown->SetActorHiddenInGame(true);
    const FRenderedImage Nobody = RenderWorld(Backend, World.World, View);
    // The thrown person stays hidden, which leaves the walker alone in the next picture.
    People.Walker->SetActorHiddenInGame(false);
    const FRenderedImage WalkerOnly = RenderWorld(Backend, World.World, View);
    KeepArtifact(ThrownOnly, "FixtureCityPeopleThrown");

    const FPixelBox Lying = FindDifference(ThrownOnly, Nobody);
    const FPixelBox Standing = FindDifference(WalkerOnly, Nobody);
    // Both counts are asserted before the sizes are read, since an empty box has no usable width
    // or height.
    ASSERT_GE(Lying.Count, 20) << "the thrown person is in view";
    ASSERT_GE(Standing.Count, 20) << "the walker is in view";
    EXPECT_GT(Lying.Width(), Lying.Height()) << "lying flat";
    EXPECT_GT(Standing.Height(), Standing.Width()) << "the walker stands, so the view is not what lays it flat";
}
