/*
 * Draws each parameterised scene offscreen and judges the picture in two independent ways. The
 * scene fills a fresh world and returns the view, and the drawn image is kept as an artifact
 * before the pixel checks so that failures can point at it. Each region must hold a minimum
 * fraction of matching pixels, then the whole image is compared with its reference. Without a
 * renderer the test ends before the world is built.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"

#include <gtest/gtest.h>

class RenderTestSceneTest : public ::testing::TestWithParam<FRenderTestScene>
{
};

TEST_P(RenderTestSceneTest, ShowsWhatTheSceneHoldsWhereItMustAndMatchesTheReference)
{
    const FRenderTestScene& Scene = GetParam();
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Scene.Size.X, Scene.Size.Y, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTestWorld World;
    const FMinimalViewInfo View = Scene.Build(*World.World);
    const FRenderedImage Image = RenderWorld(Renderer->GetBackend(), World.World, View);
    ASSERT_EQ(Image.Size, Scene.Size);
    const std::string Artifact = KeepArtifact(Image, Scene.Name);
    SCOPED_TRACE("drawn image: " + Artifact);

    EXPECT_GT(Image.CountDistinctColors(), 100) << "the frame is (nearly) one colour";
    for (const FExpectedRegion& Region : Scene.Regions)
    {
        // Region edges are fractions of the image, cut down to whole pixels, with right and bottom
        // exclusive: 0.25 to 0.5 of a 640 pixel width covers columns 160 to 319.
        const int32 Left = static_cast<int32>(Region.Left * static_cast<float>(Image.Size.X));
        const int32 Right = static_cast<int32>(Region.Right * static_cast<float>(Image.Size.X));
        const int32 Top = static_cast<int32>(Region.Top * static_cast<float>(Image.Size.Y));
        const int32 Bottom = static_cast<int32>(Region.Bottom * static_cast<float>(Image.Size.Y));
        int32 Matching = 0;
        int32 Total = 0;
        FColor Unexpected;
        for (int32 Y = Top; Y < Bottom; ++Y)
        {
            for (int32 X = Left; X < Right; ++X)
            {
                ++Total;
                if (Region.Matches(Image.At(X, Y)))
                {
                    ++Matching;
                }
                else
                {
                    Unexpected = Image.At(X, Y);
                }
            }
        }
        // Ends the test before the division below when a region is so thin that it rounds to no
        // pixels.
        ASSERT_GT(Total, 0) << Region.What;
        EXPECT_GE(static_cast<float>(Matching) / static_cast<float>(Total), Region.MinMatchingFraction)
            << Region.What << ": " << Matching << " of " << Total
            << " pixels match; one that does not: " << Unexpected.ToString();
    }
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, Scene.Name, Message)) << Message;
    if (!Message.empty())
    {
        std::printf("%s\n", Message.c_str());
    }
}

// The scene name becomes the test's suffix, so GoogleTest needs it unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, RenderTestSceneTest, ::testing::ValuesIn(GetRenderTestScenes()),
                         [](const ::testing::TestParamInfo<FRenderTestScene>& Info) { return Info.param.Name; });
