// The replay strip along the bottom of the game over the fixture city, while a take records and
// while it is reviewed, and the corner status line on its own.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Replay/FakeReplayRecordable.h"
#include "Fixtures/Scopes/GameViewportScope.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/SVertigyroReplayPanel.h"
#include "UI/SVertigyroReplayStatusLine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace
{
// The renderer, the viewport and the crops all use this size, and the reference images were cut
// from it, so a change here calls for new references.
constexpr int32 Width = 1280;
constexpr int32 Height = 720;

// Holds a renderer, a game viewport and a city world with one recordable car. A test first checks
// Renderer, then records with RecordWithThePanelOpen, brings the replay into the state it wants,
// and only then calls Draw and compares a crop of the result.
class ReplayPanelRendering : public testing::Test
{
protected:
    void SetUp() override
    {
        Renderer = MakeOffscreenRenderer(Width, Height, Reason);
        if (!Renderer)
        {
            // Leaves Viewport, World, Car and Replay null. That is why each test must check
            // Renderer before it touches them.
            return;
        }
        Viewport =
            std::make_unique<FGameViewportScope>(FVector2D(Width, Height), Renderer->GetBackend().GetSlateRenderer());
        World = std::make_unique<FTestWorld>(false);
        View = BuildFixtureCityScene(*World->World);
        Car = (*World)->SpawnActor<AFakeReplayRecordable>();
        (*World)->BeginPlay();
        Replay = UVertigyroReplaySubsystem::Get(World->World);
        // A clock that stands still, so the review does not move on between frames.
        Replay->SetClockForTesting([] { return 0.0; });
    }
    void TearDown() override
    {
        // Null when SetUp stopped early. The take is dropped while the world that supplied the
        // subsystem still exists.
        if (Replay)
        {
            Replay->DiscardTake();
        }
        // The world goes before the viewport, and both go before Renderer, whose Slate renderer
        // the viewport was given.
        World.reset();
        Viewport.reset();
    }

    // Opens the panel as the controller does and records a take of Frames frames with an event of
    // a kind in turn every tenth frame.
    void RecordWithThePanelOpen(int32 Frames)
    {
        Replay->OpenPanel();
        Panel = SNew(SVertigyroReplayPanel).Replay(Replay);
        Viewport->GetViewport()->AddViewportWidgetContent(Panel, 80);
        Replay->StartRecording();
        const struct
        {
            EVertigyroReplayEventKind Kind;
            const char* Text;
        } Events[] = {
            {EVertigyroReplayEventKind::Decision, "pedestrian 12 walks to the bus stop"},
            {EVertigyroReplayEventKind::Event, "car 4 stops at the lights"},
            {EVertigyroReplayEventKind::Mission, "Building fire on Harbour Street"},
            {EVertigyroReplayEventKind::Decision, "officer 2 runs to the burning house"},
            {EVertigyroReplayEventKind::Mark, "Mark"},
        };
        // With Frames at 150 the loop runs for frames 1 to 149 and records 14 events, at frames
        // 10, 20 and so on up to 140.
        for (int32 Frame = 1; Frame < Frames; ++Frame)
        {
            Car->MoveTo(40.0f * static_cast<float>(Frame));
            if (Frame % 10 == 0)
            {
                // Frame 10 picks entry 1, the car at the lights, and frame 50 wraps round to entry
                // 0. Frame 140 gives 14 % 5 = 4, so the last event of the take is the Mark.
                const auto& Event = Events[(Frame / 10) % std::size(Events)];
                RecordReplayEvent(static_cast<uint8>(Event.Kind), std::string(Event.Text), Car, -1);
            }
            // Comes after the move and the event, so that both are in place when the recorder
            // advances by one frame interval.
            Replay->Tick(FVertigyroReplayClip::DefaultFrameIntervalSeconds);
        }
    }

    // Draws the world with the widgets over it, keeps the picture as an artifact and returns the
    // last of its three frames. It also lays the widgets out, so geometry read from them is
    // current only after this call.
    FRenderedImage Draw(const char* ArtifactName)
    {
        // Gathered once for all three frames, for the world does not tick between them and only
        // the widgets and the exposure can still change.
        const FRenderScene Scene = GatherRenderScene(World->World);
        // Without this the brightness would depend on what the renderer had drawn before.
        Renderer->GetBackend().ResetExposure();
        // The second frame wraps text at the widths the first laid out; the exposure settles after it.
        for (int32 Frame = 0; Frame < 3; ++Frame)
        {
            FSlateApplication::Get().Tick(0.016f);
            FSlateApplication::Get().TickAndDrawWidgets();
            Renderer->GetBackend().RenderFrame(Scene, View);
        }
        FRenderedImage Image;
        Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
        KeepArtifact(Image, ArtifactName);
        return Image;
    }

    // The strip: the whole width, from the top of the panel to the bottom of the window.
    FRenderedImage StripOf(const FRenderedImage& Image) const
    {
        // Call Draw first, since the cached geometry comes from its layout pass. The top is cut
        // down to a whole pixel: a top of 620.7 would give row 620 and a crop of 100 rows.
        const int32 Top = static_cast<int32>(Panel->GetContent()->GetCachedGeometry().GetRenderBoundingRect().Top);
        return Image.Crop(FIntPoint(0, Top), FIntPoint(Width, Height - Top));
    }

    std::string Reason;
    std::unique_ptr<FPlatformRenderer> Renderer;
    std::unique_ptr<FGameViewportScope> Viewport;
    FShippedFontsScope Fonts;
    FTemporaryFolder Folder;
    // Must stay below Folder, because members are initialised in order and this one asks Folder
    // for its path. It is set before SetUp builds the world, and the new folder starts with no
    // clips from earlier runs.
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
    std::unique_ptr<FTestWorld> World;
    FMinimalViewInfo View;
    // Car and Replay are borrowed from World and must not be used once TearDown has reset it.
    AFakeReplayRecordable* Car = nullptr;
    UVertigyroReplaySubsystem* Replay = nullptr;
    std::shared_ptr<SVertigyroReplayPanel> Panel;
};
} // namespace

TEST_F(ReplayPanelRendering, TheStripOverTheCityWhileRecordingMatchesTheReference)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    RecordWithThePanelOpen(150);
    ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Recording);
    const FRenderedImage Image = Draw("ReplayPanelRecordingFull");
    const FSlateRect Strip = Panel->GetContent()->GetCachedGeometry().GetRenderBoundingRect();
    EXPECT_FLOAT_EQ(Strip.Left, 0.0f);
    EXPECT_FLOAT_EQ(Strip.Right, static_cast<float>(Width));
    EXPECT_FLOAT_EQ(Strip.Bottom, static_cast<float>(Height)) << "the strip stands on the bottom edge";
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(StripOf(Image), "ReplayPanelRecording", Message)) << Message;
}

TEST_F(ReplayPanelRendering, TheStripOverTheCityWhileReviewingMatchesTheReference)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    RecordWithThePanelOpen(150);
    Replay->StopRecording();
    ASSERT_EQ(Replay->GetState(), EVertigyroReplayState::Reviewing);
    // The playhead stays at 2.5 s through the three frames of Draw, because the fixture's clock
    // does not advance.
    Replay->SeekTo(2.5f);
    Replay->SetPlaybackSpeed(0.5f);
    const FRenderedImage Image = Draw("ReplayPanelReviewingFull");
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(StripOf(Image), "ReplayPanelReviewing", Message)) << Message;
}

TEST_F(ReplayPanelRendering, TheCornerLineAloneMatchesTheReference)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    RecordWithThePanelOpen(150);
    // The fixture put the widget into the viewport itself, so closing the panel in the subsystem
    // is paired with taking the widget out by hand. The take is still recording when the line is
    // drawn.
    Viewport->GetViewport()->RemoveViewportWidgetContent(Panel);
    Replay->ClosePanel();
    const auto Line = SNew(SVertigyroReplayStatusLine).Replay(Replay);
    Viewport->GetViewport()->AddViewportWidgetContent(Line, 70);
    const FRenderedImage Image = Draw("ReplayStatusLineFull");
    const FSlateRect Box = Line->GetContent()->GetCachedGeometry().GetRenderBoundingRect();
    // The same padding from the right and the top edge, in the viewport's scale.
    EXPECT_GT(Box.Top, 0.0f);
    // A box that ends at column 1264 would have to start at row 16, for 1280 - 1264 = 16.
    EXPECT_FLOAT_EQ(static_cast<float>(Width) - Box.Right, Box.Top);
    const FIntPoint Corner(400, 64);
    std::string Message;
    // The crop starts at column 1280 - 400 = 880 and takes the top 64 rows.
    EXPECT_TRUE(MatchesGoldenImage(Image.Crop(FIntPoint(Width - Corner.X, 0), Corner), "ReplayStatusLine", Message))
        << Message;
}

TEST_F(ReplayPanelRendering, TheStripWithItsClipListOpenOverTheCityMatchesTheReference)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    RecordWithThePanelOpen(150);
    Replay->StopRecording();
    // A minute apart, so the list's newest-first order is the reverse of this one.
    const FDateTime First = Replay->GetClip().RecordedAt;
    const char* const Names[] = {"Harbour run", "Bridge at dusk", "Riot downtown"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // Counted from First, not from the clip's current time, which this line overwrites. The
        // saves are stamped 0, 60 and 120 s after First; adding to the current time would give 0,
        // 60 and 180 s.
        Replay->Clip.RecordedAt = FDateTime(First.GetTicks() + Index * 60 * ETimespan::TicksPerSecond);
        std::string Error;
        ASSERT_TRUE(Replay->SaveClip(Names[Index], Error)) << Error;
    }
    Replay->SeekTo(Replay->GetClip().GetDuration());
    // Calls the button's handler directly, without a simulated click. It is expected to open the
    // list, which the next check confirms before anything is drawn.
    Panel->OnLoadClicked();
    ASSERT_TRUE(Panel->IsClipListOpen());
    const FRenderedImage Image = Draw("ReplayPanelClipListFull");
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(StripOf(Image), "ReplayPanelClipList", Message)) << Message;
}
