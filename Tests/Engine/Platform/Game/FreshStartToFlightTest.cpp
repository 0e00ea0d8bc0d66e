/*
 * Boots the real engine loop on a temporary install and plays it with synthetic SDL key events,
 * checking actors, screens and captured frames. FFreshInstall lays out the folders and environment
 * variables before SetUp calls Loop.Init, and TearDown stops the loop if it started. Game time
 * passes only through Loop.Tick, mostly by way of Run, RunUntil and Press, so a pushed key has no
 * effect until frames follow it. The captures share one screenshot path, Shot, so a picture worth
 * keeping is copied aside before the next one.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "EngineLoop.h"
#include "LaunchOptions.h"

#include "Core/Files/Paths.h"
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Scopes/PngSize.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "World/Engine.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The whole game in this process, as a new player meets it: a fresh start, the front end's keys,
// the city map, the walk to the helicopter and the climb away from the pad.

namespace
{
// Has to equal the -FixedDeltaSeconds value on the command line in SetUp, or the seconds counted
// by RunUntil would drift from game time.
constexpr float FrameSeconds = 0.016f;

// A project folder of its own that shares the repository's content and settings, its saved and
// config folders, and the fixture city installed beside it, also as career city 0.
class FFreshInstall
{
public:
    FFreshInstall()
    {
        // Read first, while the project folder is still the repository; VERTIGYRO_PROJECT_DIR
        // points elsewhere from the emplace below on.
        const std::string Repository = FPaths::ProjectDir();
        // The content and its Slate folder are folders of links, so that the cockpit's pictures
        // land here and never in the repository.
        LinkEntries(Repository + "Content", Folder.File("Project/Content"), "Slate");
        // Slate was left out above because a link of that name would lead into the repository, and
        // files written through it would land there. It gets a real folder with its own links
        // instead.
        LinkEntries(Repository + "Content/Slate", Folder.File("Project/Content/Slate"), "");
        // Config is linked whole, since nothing is written into it here, unlike Content. The
        // Project folder it goes into exists by now because LinkEntries made it.
        std::filesystem::create_directory_symlink(Repository + "Config", Folder.File("Project/Config"));
        ProjectDir.emplace("VERTIGYRO_PROJECT_DIR", Folder.File("Project"));
        const std::string City = WriteFixtureCity(Folder.File("Vertigyro"));
        // The art writers get the same two roots the game will use: the install for its bitmaps
        // and the linked project content for the cockpit's pictures.
        const FHangarArtFolders ArtFolders(Folder.File("Vertigyro"), Folder.File("Project/Content"));
        WriteCockpitArt(ArtFolders);
        WriteInCityMenuBitmaps(ArtFolders);
        Folder.MakeFolder("Vertigyro/cities/career");
        // The fixture has no tuning or sound files, but a whole install has their folders.
        Folder.MakeFolder("Vertigyro/tweak");
        Folder.MakeFolder("Vertigyro/sound");
        // An empty path means the city was not written, and the copy is then not tried. The result
        // is kept in a flag because a constructor can't use gtest's fatal assertions; SetUp
        // asserts it.
        bInstalled =
            !City.empty() && std::filesystem::copy_file(City, Folder.File("Vertigyro/cities/career/city0.ux2"));
    }

    // Links in Into to each entry of From but Except.
    static void LinkEntries(const std::string& From, const std::string& Into, const std::string& Except)
    {
        // Makes missing parent folders too, and accepts a folder that already exists.
        std::filesystem::create_directories(Into);
        for (const std::filesystem::directory_entry& Entry : std::filesystem::directory_iterator(From))
        {
            if (Entry.path().filename() != Except)
            {
                std::filesystem::create_symlink(Entry.path(), Into + "/" + Entry.path().filename().string());
            }
        }
    }

    // Declared first because the variables below are built from its paths. It is also destroyed
    // last, after they have gone back to their old values.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Folder.File("Saved")};
    FScopedEnvironmentVariable ConfigHome{"XDG_CONFIG_HOME", Folder.File("config")};
    FScopedEnvironmentVariable DataHome{"XDG_DATA_HOME", Folder.File("data")};
    // Optional because it may be set only partway through the constructor, after the repository's
    // own path has been read.
    std::optional<FScopedEnvironmentVariable> ProjectDir;
    bool bInstalled = false;
};

class FreshStartToFlightTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Install.bInstalled);
        // The file is named after the running test, so the tests don't overwrite each other's
        // pictures. The same path goes into the command line below, quoted so that a space in it
        // doesn't split the argument.
        Shot = FPaths::Combine(GetArtifactFolder(),
                               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        const std::string CommandLine =
            "-windowed -ResX=640 -ResY=480 -nosound -FixedDeltaSeconds=0.016 -Screenshot=\"" + Shot + "\"";
        // The text is set globally and also parsed into Options, so both ways of reading the
        // command line agree. TearDown clears the global one.
        FCommandLine::Set(CommandLine);
        FLaunchOptions Options;
        std::string Error;
        ASSERT_TRUE(ParseLaunchOptions(CommandLine, Options, Error)) << Error;
        ASSERT_TRUE(Loop.Init(Options, Error)) << Error;
        // Set only once Init has succeeded. gtest runs TearDown even after a fatal failure in
        // SetUp, and Exit must not be called for a loop that never started.
        bStarted = true;
        // Whether there is a device is known only after Init. The loop already counts as started
        // here, so TearDown still exits it when the test ends at this point.
        if (!FApp::CanEverRender())
        {
            VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context");
        }
    }
    void TearDown() override
    {
        if (bStarted)
        {
            Loop.Exit();
        }
        FCommandLine::Set("");
    }
    UWorld* World() const { return GEngine->GetGameWorld(); }
    // Null while there is no world, no player or no pawn, as can happen during a map change.
    // Callers cast the result and test it, so they simply keep waiting.
    APawn* PlayerPawn() const
    {
        const APlayerController* const Player = World() ? World()->GetFirstPlayerController() : nullptr;
        return Player ? Player->GetPawn() : nullptr;
    }
    // Frames until Done holds, at most MaxSeconds of game time; false when it never did.
    bool RunUntil(const std::function<bool()>& Done, float MaxSeconds)
    {
        // Done is asked before each frame, so a condition that already holds costs no frame, and
        // once more after the last one. A limit of 2 seconds allows about 125 frames.
        for (float Time = 0.0f; Time < MaxSeconds; Time += FrameSeconds)
        {
            if (Done())
            {
                return true;
            }
            Loop.Tick();
        }
        return Done();
    }
    // The condition never holds, so the whole time is used up, rounded up to full frames: 0.05
    // seconds gives ticks at 0, 0.016, 0.032 and 0.048, which is four.
    void Run(float Seconds)
    {
        RunUntil([] { return false; }, Seconds);
    }
    static void PushKey(Uint32 Type, SDL_Scancode Scancode, SDL_Keycode Keycode)
    {
        SDL_Event Event{};
        Event.type = Type;
        Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        Event.key.keysym.scancode = Scancode;
        Event.key.keysym.sym = Keycode;
        // The event is addressed to the window of the current OpenGL context, which is the game's
        // own window, as a real key press would be.
        Event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&Event);
    }
    // The key stays down for four frames and up for four, so the game sees both changes in
    // separate frames, and the same key pressed twice counts as two strokes.
    void Press(SDL_Scancode Scancode, SDL_Keycode Keycode)
    {
        PushKey(SDL_KEYDOWN, Scancode, Keycode);
        Run(0.05f);
        PushKey(SDL_KEYUP, Scancode, Keycode);
        Run(0.05f);
    }
    EVertigyroFrontEndScreen FrontEndScreen() const
    {
        const auto* const FrontEnd = World() ? Cast<AVertigyroMainMenuGameMode>(World()->GetAuthGameMode()) : nullptr;
        // Any world whose game mode is not the front end's reports None, so waiting for MainMenu
        // can't succeed by accident during a map change.
        return FrontEnd ? FrontEnd->GetCurrentScreen() : EVertigyroFrontEndScreen::None;
    }

    // The frame drawn last, through the requested screenshot.
    void CaptureFrame(FRenderedImage& OutImage)
    {
        std::string Error;
        ASSERT_TRUE(Loop.WriteRequestedScreenshot(Error)) << Error;
        ASSERT_TRUE(LoadPngImage(Shot, OutImage)) << Shot;
    }

    // The pilot stands as the install's figure: where the box would stand, the figure shows in
    // colours of its own. The figure's frame is kept as an artifact.
    void ExpectPilotDrawnAsFigure()
    {
        // The check works on three frames of the same spot: with the figure, with the box proxy
        // and with neither. Whatever differs from the last one belongs to the figure or the box.
        AVertigyroOnFootPawn* const Pilot = Cast<AVertigyroOnFootPawn>(PlayerPawn());
        ASSERT_NE(Pilot, nullptr);
        ASSERT_TRUE(Pilot->bFigureVisible) << "the fixture install has a pilot figure";
        FRenderedImage Figure;
        ASSERT_NO_FATAL_FAILURE(CaptureFrame(Figure));
        // Cuts the four characters of ".png" and adds a new ending, so Name.png becomes
        // NameOnFoot.png. Show below writes to Shot again, so the copy has to be made first.
        const std::string OnFootShot = Shot.substr(0, Shot.size() - 4) + "OnFoot.png";
        std::filesystem::copy_file(Shot, OnFootShot, std::filesystem::copy_options::overwrite_existing);
        std::printf("Screenshot of the pilot on foot: %s\n", OnFootShot.c_str());

        const auto Show = [&](bool bFigure, bool bBox, FRenderedImage& OutImage)
        {
            Pilot->OriginalBodySpriteComponent->SetVisibility(bFigure, true);
            Pilot->BodyProxyComponent->SetVisibility(bBox, true);
            // One frame has to be drawn after the change, or the capture would still show the
            // previous visibility.
            Loop.Tick();
            CaptureFrame(OutImage);
        };
        FRenderedImage Box;
        FRenderedImage Behind;
        ASSERT_NO_FATAL_FAILURE(Show(false, true, Box));
        ASSERT_NO_FATAL_FAILURE(Show(false, false, Behind));
        // Puts the pilot back as he was, figure shown and box hidden, because the caller goes on
        // to walk him to the helicopter.
        Pilot->OriginalBodySpriteComponent->SetVisibility(true, true);
        Pilot->BodyProxyComponent->SetVisibility(false, true);

        // The three channel differences are added up: 10 in each gives 30 and counts, 9 in each
        // gives 27 and does not, so slight shading noise is ignored.
        const auto Differs = [](const FColor& A, const FColor& B)
        { return std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) >= 30; };
        // Where each of the two stands out from what lies behind, as a pixel count and a rectangle.
        struct FFootprint
        {
            int32 Pixels = 0;
            // Both corners start beyond any pixel, so the first one that differs sets them. If
            // none does, the rectangle stays inside out and the middle computed from it fails the
            // upper bounds below.
            FIntPoint Min{1 << 30, 1 << 30};
            FIntPoint Max{-1, -1};
        };
        FFootprint BoxShape;
        FFootprint FigureShape;
        int32 FigureUnlikeBox = 0;
        for (int32 Y = 0; Y < Box.Size.Y; ++Y)
        {
            for (int32 X = 0; X < Box.Size.X; ++X)
            {
                // Both images go through the same test against the same background, so their
                // counts and rectangles can be compared directly.
                for (auto [Image, Shape] : {std::pair{&Box, &BoxShape}, std::pair{&Figure, &FigureShape}})
                {
                    if (Differs(Image->At(X, Y), Behind.At(X, Y)))
                    {
                        ++Shape->Pixels;
                        Shape->Min = FIntPoint(std::min(Shape->Min.X, X), std::min(Shape->Min.Y, Y));
                        Shape->Max = FIntPoint(std::max(Shape->Max.X, X), std::max(Shape->Max.Y, Y));
                    }
                }
                FigureUnlikeBox += Differs(Figure.At(X, Y), Box.At(X, Y)) ? 1 : 0;
            }
        }
        std::printf("Box %d px in (%d, %d)-(%d, %d); figure %d px in (%d, %d)-(%d, %d); %d px tell them apart\n",
                    BoxShape.Pixels, BoxShape.Min.X, BoxShape.Min.Y, BoxShape.Max.X, BoxShape.Max.Y, FigureShape.Pixels,
                    FigureShape.Min.X, FigureShape.Min.Y, FigureShape.Max.X, FigureShape.Max.Y, FigureUnlikeBox);
        // Fatal, because the box is the yardstick for the checks that follow: its count sets the
        // next threshold and its rectangle bounds the figure's middle.
        ASSERT_GT(BoxShape.Pixels, 100) << "the pilot stands in view";
        EXPECT_GT(FigureShape.Pixels, 100) << "the figure is drawn";
        // With a box of 400 pixels, more than 200 have to differ between the two images, so a
        // figure that merely looks like the box fails even in the right place.
        EXPECT_GT(FigureUnlikeBox, BoxShape.Pixels / 2) << "in its own colours, not the box's";
        // Standing where the box stood: the figure's middle within the box's rectangle.
        const FIntPoint Middle((FigureShape.Min.X + FigureShape.Max.X) / 2,
                               (FigureShape.Min.Y + FigureShape.Max.Y) / 2);
        EXPECT_GE(Middle.X, BoxShape.Min.X);
        EXPECT_LE(Middle.X, BoxShape.Max.X);
        EXPECT_GE(Middle.Y, BoxShape.Min.Y);
        EXPECT_LE(Middle.Y, BoxShape.Max.Y);
    }

    // From the main menu: the keys given, then the city with the pilot on foot in it.
    void EnterTheCity(const std::vector<std::pair<SDL_Scancode, SDL_Keycode>>& Keys)
    {
        ASSERT_TRUE(RunUntil([this] { return FrontEndScreen() == EVertigyroFrontEndScreen::MainMenu; }, 2.0f))
            << "the intro has no clips here, so it gives way at once";
        // The keys are sent only once the main menu is up; pressed during the intro they would go
        // to another screen.
        for (const auto& [Scancode, Keycode] : Keys)
        {
            Press(Scancode, Keycode);
        }
        // The map's name changes first and the player's pawn is checked after it, each with its
        // own limit of 2 seconds. The half second that follows lets the scene settle before
        // anything is captured.
        ASSERT_TRUE(RunUntil([this] { return World()->GetMapName().find("CityRender") != std::string::npos; }, 2.0f));
        ASSERT_TRUE(RunUntil([this] { return Cast<AVertigyroOnFootPawn>(PlayerPawn()) != nullptr; }, 2.0f));
        Run(0.5f);
    }

    // From the main menu: the keys given, then the city, aboard and up.
    void FlyFromTheMainMenu(const std::vector<std::pair<SDL_Scancode, SDL_Keycode>>& Keys)
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheCity(Keys));
        ExpectPilotDrawnAsFigure();

        // The key is held while the frames run, up to 6 seconds, and is released before the result
        // is asserted, so it isn't left down when boarding fails.
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
        const bool bAboard = RunUntil([this] { return Cast<AVertigyroHelicopterPawn>(PlayerPawn()) != nullptr; }, 6.0f);
        PushKey(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w);
        ASSERT_TRUE(bAboard) << "W walks the pilot into the helicopter";
        auto* const Helicopter = Cast<AVertigyroHelicopterPawn>(PlayerPawn());

        PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
        Run(8.0f);
        // Clearance and height are taken at the same moment, after 8 seconds of climbing. The
        // quarter second that follows, with the key still down, gives the later height to compare
        // with.
        const float Clearance = Helicopter->GroundClearanceCm;
        const double Height = Helicopter->GetActorLocation().Z;
        Run(0.25f);
        PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE, SDLK_SPACE);
        // The release is only queued until the loop reads it, and this frame also becomes the one
        // the screenshot shows.
        Loop.Tick();
        EXPECT_TRUE(Helicopter->bEngineRunning);
        EXPECT_GT(Clearance, 200.0f);
        // The clearance stops at the landing probe's reach, so the climb shows in the height.
        EXPECT_GT(Helicopter->GetActorLocation().Z, Height + 1.0) << "still climbing";

        std::string Error;
        ASSERT_TRUE(Loop.WriteRequestedScreenshot(Error)) << Error;
        // The picture has to have the size asked for by -ResX and -ResY on the command line.
        EXPECT_EQ(ReadPngFileSize(Shot), FIntPoint(640, 480));
        std::printf("Screenshot of the climb: %s (clearance %.0f cm)\n", Shot.c_str(), Helicopter->GroundClearanceCm);
        // Every piece of the cockpit over the city.
        FRenderedImage Climb;
        ASSERT_TRUE(LoadPngImage(Shot, Climb)) << Shot;
        std::string Message;
        EXPECT_TRUE(MatchesGoldenImage(Climb, "CockpitOverCity", Message)) << Message;
    }

    // Declared before the loop, so the folders and environment variables are in place when the
    // loop is constructed and are still there when it is destroyed.
    FFreshInstall Install;
    FEngineLoop Loop;
    std::string Shot;
    bool bStarted = false;
};
} // namespace

TEST_F(FreshStartToFlightTest, ACareerStartsOnCityZeroAndFlies)
{
    // The first Return takes the menu row that is lit at the start, the second accepts the page
    // that follows.
    FlyFromTheMainMenu({{SDL_SCANCODE_RETURN, SDLK_RETURN}, {SDL_SCANCODE_RETURN, SDLK_RETURN}});
}

TEST_F(FreshStartToFlightTest, AUserGameStartsOnTheFirstListedCityAndFlies)
{
    // The two Down keys move the light from the first row to the third before the same two
    // Returns.
    FlyFromTheMainMenu({{SDL_SCANCODE_DOWN, SDLK_DOWN},
                        {SDL_SCANCODE_DOWN, SDLK_DOWN},
                        {SDL_SCANCODE_RETURN, SDLK_RETURN},
                        {SDL_SCANCODE_RETURN, SDLK_RETURN}});
}

TEST_F(FreshStartToFlightTest, EscapeShowsThePlayMenuOverThePausedCityAndLeavingReachesTheFrontEnd)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheCity({{SDL_SCANCODE_RETURN, SDLK_RETURN}, {SDL_SCANCODE_RETURN, SDLK_RETURN}}));
    // The controller is looked up at each use and not kept, because it belongs to the current
    // world.
    const auto Controller = [this] { return World()->GetFirstPlayerController<AVertigyroPlayerController>(); };
    ASSERT_NE(Controller(), nullptr);
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    ASSERT_EQ(Controller()->CurrentScreen, EVertigyroSettingsScreen::Menu);
    EXPECT_TRUE(World()->IsPaused());
    // The position is compared exactly, with no tolerance: about 16 frames run under the menu, and
    // a paused pawn must not move at all.
    const FVector Pilot = PlayerPawn()->GetActorLocation();
    Run(0.25f);
    EXPECT_EQ(PlayerPawn()->GetActorLocation(), Pilot) << "the city stands still under the menu";

    FRenderedImage Menu;
    ASSERT_NO_FATAL_FAILURE(CaptureFrame(Menu));
    // Named in the same way as the on-foot picture, so the menu stays available next to the test's
    // own screenshot.
    const std::string MenuShot = Shot.substr(0, Shot.size() - 4) + "PlayMenu.png";
    std::filesystem::copy_file(Shot, MenuShot, std::filesystem::copy_options::overwrite_existing);
    std::printf("Screenshot of the play menu: %s\n", MenuShot.c_str());
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Menu, "InCityPlayMenuOverCity", Message)) << Message;

    // Leave City by its initial, yes to leaving, no to saving first.
    Press(SDL_SCANCODE_L, SDLK_l);
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    // The screen is asserted before each further key, since Return and Escape mean different
    // things on different pages and a missed step would send the rest astray.
    ASSERT_EQ(Controller()->CurrentScreen, EVertigyroSettingsScreen::Confirm);
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    ASSERT_EQ(Controller()->CurrentScreen, EVertigyroSettingsScreen::SaveBeforeLeave);
    // Escape answers no to saving here, although the same key opened the menu earlier.
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_TRUE(RunUntil([this] { return FrontEndScreen() == EVertigyroFrontEndScreen::MainMenu; }, 2.0f));
    // The pause belonged to the city; the front end's world has to run.
    EXPECT_FALSE(World()->IsPaused());
}
