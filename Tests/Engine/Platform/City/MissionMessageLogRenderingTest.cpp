// The mission message log as the pilot sees it: three lines in the top-left corner over the fixture
// city, the newest on top, each in its own colour on the dimmed backdrop.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/GameViewportScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 Width = 1280;
constexpr int32 Height = 720;
// Where the log's box stands: its screen padding and a generous width for three lines.
constexpr int32 BoxLeft = 18;
constexpr int32 BoxTop = 18;
constexpr int32 BoxRight = 640;
constexpr int32 BoxBottom = 160;
// The reference keeps only the log's corner: the city behind it has its own.
const FIntPoint ReferenceSize(400, 96);

enum class EHue
{
    None,
    Blue,
    Red,
    Gold,
};

EHue Classify(const FColor& Pixel)
{
    if (Pixel.B > Pixel.R + 20 && Pixel.G > Pixel.R)
    {
        return EHue::Blue;
    }
    if (Pixel.R > Pixel.G + 50 && Pixel.R > Pixel.B + 50)
    {
        return EHue::Red;
    }
    if (Pixel.R > Pixel.B + 60 && Pixel.G > Pixel.B + 40)
    {
        return EHue::Gold;
    }
    return EHue::None;
}

// The bands of rows inside the box that hold bright text pixels, top first, each with the hue most
// of its bright pixels have.
std::vector<EHue> FindTextRows(const FRenderedImage& Image)
{
    std::vector<EHue> Rows;
    bool bInRow = false;
    int32 Counts[4] = {};
    const auto CloseRow = [&]
    {
        int32 Best = 0;
        for (int32 Hue = 1; Hue < 4; ++Hue)
        {
            Best = Counts[Hue] > Counts[Best] ? Hue : Best;
        }
        Rows.push_back(static_cast<EHue>(Best));
        std::fill(std::begin(Counts), std::end(Counts), 0);
    };
    for (int32 Y = BoxTop; Y < BoxBottom; ++Y)
    {
        int32 Bright = 0;
        for (int32 X = BoxLeft; X < BoxRight; ++X)
        {
            const FColor& Pixel = Image.At(X, Y);
            if (std::max({Pixel.R, Pixel.G, Pixel.B}) >= 200)
            {
                ++Bright;
                ++Counts[static_cast<int32>(Classify(Pixel))];
            }
        }
        if (Bright > 0)
        {
            bInRow = true;
        }
        else if (bInRow)
        {
            bInRow = false;
            CloseRow();
        }
    }
    if (bInRow)
    {
        CloseRow();
    }
    return Rows;
}

FVertigyroMissionMessage MakeMessage(int32 Kind, int32 Value, int32 Value2)
{
    FVertigyroMissionMessage Message;
    Message.Kind = Kind;
    Message.EventId = 4;
    Message.Code = 931;
    Message.Value = Value;
    Message.Value2 = Value2;
    Message.EventName = "Harbour Fire";
    return Message;
}
} // namespace

TEST(MissionMessageLogRendering, ThreeLinesInTheirColoursOverTheFixtureCity)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FGameViewportScope Viewport(FVector2D(Width, Height), Renderer->GetBackend().GetSlateRenderer());
    FShippedFontsScope Fonts;
    FTestWorld World(false);
    const FMinimalViewInfo View = BuildFixtureCityScene(*World.World);
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    World->BeginPlay();
    ASSERT_NE(Missions->GetMessageLogOverlay(), nullptr);
    Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Started, 0, 0));
    Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Cash, 40, 0));
    Missions->PostMessage(MakeMessage(EVertigyroMissionMessageKind::Ended, -50, 200));
    ASSERT_EQ(Missions->MessageLogEntries.size(), 3u);

    const FRenderScene Scene = GatherRenderScene(World.World);
    Renderer->GetBackend().ResetExposure();
    FRenderedImage Image;
    // The second frame wraps text at the widths the first laid out; the exposure settles after it.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        FSlateApplication::Get().Tick(0.016f);
        FSlateApplication::Get().TickAndDrawWidgets();
        Renderer->GetBackend().RenderFrame(Scene, View);
    }
    Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "MissionMessageLog"));

    EXPECT_EQ(FindTextRows(Image), (std::vector<EHue>{EHue::Red, EHue::Gold, EHue::Blue}))
        << "newest first: the loss in red, the cash in gold, the start in blue";
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image.Crop(FIntPoint(0, 0), ReferenceSize), "MissionMessageLog", Message))
        << Message;
}
