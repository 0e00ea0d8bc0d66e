/*
 * Runs the front end's game mode inside a real engine, with a null media back end, a temporary
 * install on disk and a clock the tests move by hand. The fixture builds all of that but does not
 * open the map, so a test can still change files, command line and session before calling Start.
 * From there choices, keys and console commands go in, and the current page, message text, session
 * and pending travel are read back. Several tests tear the fixture down and set it up again to get
 * a fresh game instance, while the files and scripted clips live on in its members.
 */
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Strings/Text.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Input/Keys/Keys.h"
#include "Media/MediaModule.h"
#include "Media/MediaPlayer.h"
#include "Media/NullMediaBackend.h"
#include "Object/ObjectGlobals.h"
#include "OriginalData/City/CityFile.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "UI/FrontEnd/SVertigyroCareerSelect.h"
#include "UI/Pickers/SVertigyroUserCityPicker.h"
#include "World/Engine.h"
#include "World/ExecFunctions.h"
#include "World/GameInstance.h"
#include "World/MapRegistry.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The front end with a clock the test sets, so the intro's stall limit is reached without waiting.
class AVertigyroClockedMainMenuGameMode : public AVertigyroMainMenuGameMode
{
    DECLARE_CLASS(AVertigyroClockedMainMenuGameMode, AVertigyroMainMenuGameMode)

public:
    // Static because the engine makes the game mode from its class, so the tests have no instance
    // to set beforehand. The value outlives each game mode and is put back to 100 in SetUp.
    static double Now;

protected:
    double GetPlatformSeconds() const override { return Now; }
};
IMPLEMENT_CLASS(AVertigyroClockedMainMenuGameMode);
double AVertigyroClockedMainMenuGameMode::Now = 0.0;

namespace
{
constexpr const char* MapPath = "/Game/TestFrontEnd";

// The engine on a front-end map with a window, the null media back end scripted per clip, and an
// original install of empty data folders besides the menu sounds; tests add city files and set the
// session up before Start.
class VertigyroMainMenuGameModeTest : public testing::Test
{
protected:
    // The order matters: the map must be registered before the engine can open it, and the window
    // needs Slate. Init already creates the game instance, so session and career can be prepared
    // before Start.
    void SetUp() override
    {
        for (const char* Sound : {"MENU.WAV", "MENUBACK.WAV"})
        {
            FWaveFileWriter Writer;
            Writer.Silence(22050);
            Folders.WriteBytes(InstallFile(std::string("sound/") + Sound), Writer.ToBytes());
        }
        MakeDataFolders({"bmp", "cities", "geo", "tweak", "x"});
        FSlateApplication::Create();
        FMediaModule::Get().SetBackend(&Media);
        FMapDefinition Map;
        Map.Path = MapPath;
        Map.GameMode = AVertigyroClockedMainMenuGameMode::StaticClass();
        FMapRegistry::Get().Register(Map);
        AVertigyroClockedMainMenuGameMode::Now = 100.0;
        GEngine = NewObject<UEngine>(nullptr, "FrontEndTestEngine");
        GEngine->GameDefaultMap = MapPath;
        GEngine->Init();
        GEngine->GameViewport->CreateViewportWindow(FVector2D(640, 480));
    }
    // The engine and its objects go first, while the map registry, the media back end and Slate
    // they may still use are there. A test that calls this itself must call SetUp again, because
    // the framework tears down once more at the end and needs a live engine. Fonts, Folders and
    // Media are members and keep their contents throughout.
    void TearDown() override
    {
        FCommandLine::Set("");
        GEngine->ConditionalBeginDestroy();
        // Destruction is only begun above; purging finishes it before the globals below are taken
        // away.
        PurgeDestroyedObjects();
        GEngine = nullptr;
        FMapRegistry::Get().Unregister(MapPath);
        FMediaModule::Get().SetBackend(nullptr);
        FSlateApplication::Shutdown();
    }

    std::string InstallFile(const std::string& Relative) const
    {
        // The install lies beside the content folder, not in it, hence the step up.
        return Folders.ContentFile("../Vertigyro/" + Relative);
    }
    std::string CareerCityFile(int32 City) const
    {
        return InstallFile("cities/career/city" + std::to_string(City) + ".ux2");
    }
    void MakeDataFolders(const std::vector<std::string>& Names) const
    {
        for (const std::string& Name : Names)
        {
            std::filesystem::create_directories(InstallFile(Name));
        }
    }
    void RemoveDataFolders(const std::vector<std::string>& Names) const
    {
        for (const std::string& Name : Names)
        {
            std::filesystem::remove_all(InstallFile(Name));
        }
    }
    void WriteCity(const std::string& Path) const { ASSERT_TRUE(FCityFileWriter().SaveToFile(Path)) << Path; }
    // The movie file on disk and the script in the back end share one path. The script decides how
    // playback behaves; the file lets the clip be found at all.
    void WriteIntroClip(int32 Clip, const FNullMediaClip& Script)
    {
        const std::string Path = AVertigyroMainMenuGameMode::GetIntroClipPath(Clip);
        Folders.WriteMovie(Path);
        Media.AddClip(Path, Script);
    }

    void Start()
    {
        // A fatal failure leaves only this helper, so the calling test runs on and has to check
        // the state it needs.
        std::string Error;
        ASSERT_TRUE(GEngine->Start(Error)) << Error;
    }
    // The front end opened again, as after a return from the city.
    void Reopen()
    {
        std::string Error;
        ASSERT_TRUE(GEngine->LoadMap(MapPath, Error)) << Error;
    }
    // Game first, then Slate's input and timers, then a draw. The delta does not move the clock
    // the stall limit is measured by; tests change Now for that.
    void Frame(float DeltaSeconds = 0.016f)
    {
        GEngine->Tick(DeltaSeconds);
        FSlateApplication::Get().Tick(DeltaSeconds);
        FSlateApplication::Get().TickAndDrawWidgets();
    }
    // A full press and release. The repeat flag goes with the key-down, which is how a held key
    // differs from a fresh one.
    void Key(const FKey& Pressed, bool bRepeat = false)
    {
        FSlateApplication::Get().OnKeyDown(Pressed, 0, bRepeat, KeyboardMouseInputDeviceId);
        FSlateApplication::Get().OnKeyUp(Pressed, 0, false, KeyboardMouseInputDeviceId);
    }
    // True says that a command of that name took the call, not that a game started: an index
    // outside the city list also returns true.
    bool Command(const std::vector<std::string>& Tokens)
    {
        FStringOutputDevice Output;
        return FExecFunctionRegistry::Dispatch(GEngine->GetGameWorld(), Tokens, Output);
    }

    // Needs a loaded map, so it is for use after Start. Session and career hang on the game
    // instance and are there earlier.
    AVertigyroMainMenuGameMode* GameMode() const
    {
        return Cast<AVertigyroMainMenuGameMode>(GEngine->GetGameWorld()->GetAuthGameMode());
    }
    EVertigyroFrontEndScreen Screen() const { return GameMode()->GetCurrentScreen(); }
    UVertigyroSessionSubsystem* Session() const { return UVertigyroSessionSubsystem::Get(GEngine->GetGameInstance()); }
    UVertigyroCareerSubsystem* Career() const { return UVertigyroCareerSubsystem::Get(GEngine->GetGameInstance()); }
    UVertigyroAudioSubsystem* Audio() const { return UVertigyroAudioSubsystem::Get(GEngine->GetGameWorld()); }
    // The page is the first child of the root overlay. A page of another type gives null through
    // the dynamic cast, so this also checks which page is up.
    template <typename T> T* Page() const
    {
        const std::shared_ptr<SOverlay>& Root = GameMode()->GetRootWidget();
        return Root && Root->GetNumChildren() > 0 ? dynamic_cast<T*>(Root->GetChildAt(0).get()) : nullptr;
    }
    // Counts the widgets laid over the game viewport: 1 while a page is up, 0 once the front end
    // has cleared itself for travel.
    int32 ViewportLayerCount() const
    {
        return GEngine->GameViewport->GetGameViewportWidget()->GetChildAt(0)->GetNumChildren();
    }
    std::string MessageText() const { return GameMode()->GetMessageText().ToString(); }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FNullMediaBackend Media;
};
} // namespace

TEST_F(VertigyroMainMenuGameModeTest, OpensOnThePageTheSessionAndCommandLineCallFor)
{
    const auto CompleteLevel = [](int32 City)
    {
        // City is captured by value because the returned function runs long after this call has
        // ended.
        return [City](UVertigyroSessionSubsystem& Session, UVertigyroCareerSubsystem& Career)
        {
            Session.bIntroPlayed = true;
            Session.CompletedCareerCityIndex = City;
            Session.bReturnToCareerSelect = true;
            FVertigyroCareerCityTransfer Transfer;
            Transfer.Cash = 500;
            Career.SetPendingCityTransfer(Transfer);
        };
    };
    // Finishing city 0 offers 3, 4 and 1 with no way to cancel, and the earned transfer is kept.
    // Finishing city 29 offers 0, 1 and 2 as for a new career: it can be cancelled and the
    // transfer is dropped. An empty city list means the ids are not compared.
    const struct
    {
        const char* Name;
        const char* CommandLine;
        std::function<void(UVertigyroSessionSubsystem&, UVertigyroCareerSubsystem&)> Prepare;
        EVertigyroFrontEndScreen Expected;
        std::vector<int32> Cities;
        bool bCanCancel;
        bool bTransferKept;
    } Cases[] = {
        {"first start", "", {}, EVertigyroFrontEndScreen::Intro, {}, false, false},
        {"nullrhi", "-nullrhi", {}, EVertigyroFrontEndScreen::MainMenu, {}, false, false},
        {"back from city 0", "", CompleteLevel(0), EVertigyroFrontEndScreen::CareerSelect, {3, 4, 1}, false, true},
        {"back from the last city",
         "",
         CompleteLevel(29),
         EVertigyroFrontEndScreen::CareerSelect,
         {0, 1, 2},
         true,
         false},
        {"back from city 27", "", CompleteLevel(27), EVertigyroFrontEndScreen::CareerSelect, {29}, false, true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The framework has already set the fixture up once, so each row first undoes that and
        // gets a game instance with no history.
        TearDown();
        SetUp();
        // Has to follow the teardown, which clears the command line, and come before Start, where
        // the front end picks its page.
        FCommandLine::Set(Case.CommandLine);
        if (Case.Prepare)
        {
            Case.Prepare(*Session(), *Career());
        }
        Start();
        EXPECT_EQ(Screen(), Case.Expected);
        // Holds in the -nullrhi row too: skipping the intro counts as having played it.
        EXPECT_TRUE(Session()->bIntroPlayed);
        // The return request is used up on opening, so a later return to the front end does not
        // land on the career page again.
        EXPECT_FALSE(Session()->bReturnToCareerSelect);
        if (Case.Expected != EVertigyroFrontEndScreen::CareerSelect)
        {
            continue;
        }
        EXPECT_EQ(Session()->CompletedCareerCityIndex, -1);
        EXPECT_EQ(Career()->PendingCityTransfer.bValid, Case.bTransferKept);
        const SVertigyroCareerSelect* const Select = Page<SVertigyroCareerSelect>();
        ASSERT_NE(Select, nullptr);
        if (!Case.Cities.empty())
        {
            EXPECT_EQ(Select->GetCityIds(), Case.Cities);
        }
        EXPECT_EQ(Select->CanCancel(), Case.bCanCancel);
    }

    // A second front-end start in the same game instance never replays the intro.
    TearDown();
    // The rows above left a game instance whose intro was played; a new one is needed to see the
    // intro before reopening.
    SetUp();
    Start();
    ASSERT_EQ(Screen(), EVertigyroFrontEndScreen::Intro);
    Reopen();
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::MainMenu);
}

TEST_F(VertigyroMainMenuGameModeTest, IntroClipsEndOnEndFailureStallOrAFreshKey)
{
    FNullMediaClip Ending;
    Ending.Duration = 0.05;
    FNullMediaClip Stalling;
    Stalling.PrepareSeconds = -1.0;
    WriteIntroClip(1, Ending);
    WriteIntroClip(2, Stalling);
    Start();
    ASSERT_EQ(Screen(), EVertigyroFrontEndScreen::Intro);
    EXPECT_EQ(GameMode()->GetIntroClipIndex(), 1);
    // The clip lasts 0.05 seconds and a frame 0.016, so it is over after about four frames. The
    // bound of ten makes a clip that never ends fail below instead of looping forever.
    for (int32 I = 0; I < 10 && GameMode()->GetIntroClipIndex() == 1; ++I)
    {
        Frame();
    }
    ASSERT_EQ(GameMode()->GetIntroClipIndex(), 2) << "the first clip ends";

    // The second never gets ready: 15 seconds are waited out, a tenth more is not.
    AVertigyroClockedMainMenuGameMode::Now += 15.0;
    // The clock goes from 100.0 to 115.0, both exact as doubles, so the wait is exactly 15.0 and
    // the limit itself is tested without rounding.
    Frame();
    EXPECT_EQ(GameMode()->GetIntroClipIndex(), 2);
    AVertigyroClockedMainMenuGameMode::Now += 0.1;
    Frame();
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::MainMenu);

    // Without clip files both fail to open and the menu follows at once; a held key skips one clip.
    Media.ClearClips();
    // The scripts had to be cleared by hand because Media survives the restart. Both clips stall
    // this time and the clock stands still, so nothing but a key can move the intro on.
    TearDown();
    SetUp();
    WriteIntroClip(1, Stalling);
    WriteIntroClip(2, Stalling);
    Start();
    Frame();
    Key(EKeys::SpaceBar, true);
    Frame();
    EXPECT_EQ(GameMode()->GetIntroClipIndex(), 1) << "an auto-repeat does not skip";
    Key(EKeys::SpaceBar);
    Frame();
    EXPECT_EQ(GameMode()->GetIntroClipIndex(), 2);
    // The key that skipped the first clip may still be held, and its repeats must not skip the
    // second one as well.
    Key(EKeys::SpaceBar, true);
    Frame();
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::Intro);

    Media.ClearClips();
    TearDown();
    SetUp();
    for (const int32 Clip : {1, 2})
    {
        // Files written earlier in this test survive the restart, so they are deleted here to make
        // opening fail.
        std::filesystem::remove(AVertigyroMainMenuGameMode::GetIntroClipPath(Clip));
    }
    Start();
    Frame();
    Frame();
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::MainMenu) << "missing clips fail to open, one a frame";
}

TEST_F(VertigyroMainMenuGameModeTest, MainMenuRowsLeadToTheirPagesAndQuitEndsTheGame)
{
    FCommandLine::Set("-nullrhi");
    Start();
    // Rows 1 and 3 both lead to the saved-game picker, and row 7 leaves the menu as it is. Row 4
    // is kept out of the table because it requests the exit, which every row here must not do.
    const struct
    {
        int32 Row;
        EVertigyroFrontEndScreen Expected;
    } Rows[] = {{0, EVertigyroFrontEndScreen::CareerSelect},
                {1, EVertigyroFrontEndScreen::SavedGamePicker},
                {2, EVertigyroFrontEndScreen::UserCityPicker},
                {3, EVertigyroFrontEndScreen::SavedGamePicker},
                {7, EVertigyroFrontEndScreen::MainMenu}};
    for (const auto& Case : Rows)
    {
        SCOPED_TRACE(Case.Row);
        // Each row starts from the menu, so the expected page cannot be one left over from the row
        // before.
        GameMode()->ReturnToMainMenu();
        GameMode()->OnMainMenuChoice(Case.Row);
        EXPECT_EQ(Screen(), Case.Expected);
        EXPECT_EQ(ViewportLayerCount(), 1) << "one page at a time";
        EXPECT_FALSE(GEngine->IsExitRequested());
    }
    // A slot that is not one of ours is refused with the unreadable-file message.
    GameMode()->OnSavedGameChosen("Slot1");
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::Message);
    EXPECT_EQ(MessageText(), "The saved-game file could not be read.");
    Key(EKeys::Enter);
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::MainMenu);

    GameMode()->OnMainMenuChoice(4);
    EXPECT_TRUE(GEngine->IsExitRequested());
}

TEST_F(VertigyroMainMenuGameModeTest, ChosenCityFilesAreCheckedBeforeTheCityOpens)
{
    FCommandLine::Set("-nullrhi");
    Start();

    // No install: the missing file's message, and the placeholder is made for the player.
    RemoveDataFolders({"bmp", "cities", "geo", "tweak", "x"});
    // The sound folder is still on disk, so sounds alone do not count as an install.
    GameMode()->OnCareerCitySelected(0);
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::Message);
    EXPECT_EQ(MessageText(), "Cannot find cities/career/city0.ux2.\n\n" + MakeMissingOriginalGameDataText().ToString());
    EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(GetDefaultOriginalGameFolder(), OriginalGamePlaceholderFileName)));
    // A refused city must leave the session untouched, or a later travel would start from a
    // half-filled one.
    EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::None);
    EXPECT_FALSE(GEngine->HasPendingTravel());

    // A damaged career city and a damaged user city are refused with the reader's reason.
    Folders.WriteBytes(CareerCityFile(2), {'F', 'O', 'R', 'M', 0, 0});
    // The data folders are still gone at this point, yet the message below is about the file: it
    // is read before missing folders are reported.
    const std::string DamagedUser = InstallFile("cities/broken.ux2");
    Folders.WriteBytes(DamagedUser, {1, 2, 3});
    // Spelled the way the game builds the path, so that a reader's reason naming the file would
    // come out the same.
    const std::string DamagedCareer = FPaths::Combine(GetOriginalCitiesFolder(), "career", "city2.ux2");
    for (const std::string& Damaged : {DamagedCareer, DamagedUser})
    {
        SCOPED_TRACE(Damaged);
        if (Damaged == DamagedUser)
        {
            GameMode()->OnUserCityChosen(Damaged);
        }
        else
        {
            GameMode()->OnCareerCitySelected(2);
        }
        // The expected reason comes from running the reader on the same file, so the test does not
        // repeat its wording.
        FCityFileData City;
        std::string ReaderError;
        ASSERT_FALSE(FCityFileData::Read(Damaged, City, ReaderError));
        EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::Message);
        EXPECT_EQ(MessageText(), "Cannot open " + FPaths::GetCleanFilename(Damaged) + ".\n\n" + ReaderError);
        EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::None);
        EXPECT_FALSE(GEngine->HasPendingTravel());
    }

    // A readable career city of a whole install travels to the city map.
    MakeDataFolders({"bmp", "geo", "tweak", "x"});
    // The city is written once the folders are back. Sound was never removed, so no folder is
    // missing and no message stands between the choice and the travel.
    WriteCity(CareerCityFile(0));
    GameMode()->OnCareerCitySelected(0);
    EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::Career);
    EXPECT_EQ(Session()->CityFilePath, FPaths::Combine(GetOriginalCitiesFolder(), "career", "city0.ux2"));
    // Travel is only requested here; no frame runs, so the front end's map is still loaded and its
    // page can be seen to be gone.
    EXPECT_TRUE(GEngine->HasPendingTravel());
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::None);
    EXPECT_EQ(ViewportLayerCount(), 0);
}

TEST_F(VertigyroMainMenuGameModeTest, WithoutAnInstallTheFrontEndFirstSaysWhereToPutIt)
{
    for (const char* CommandLine : {"-nullrhi", ""})
    {
        SCOPED_TRACE(CommandLine);
        TearDown();
        SetUp();
        // Comes after SetUp, which creates these folders again on each pass.
        RemoveDataFolders({"bmp", "cities", "geo", "tweak", "x"});
        FCommandLine::Set(CommandLine);
        Start();
        // Without clip files the intro gives way at once.
        Frame();
        // One frame for each of the two clips. With -nullrhi there is no intro and the message
        // simply stays up.
        Frame();
        EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::Message);
        EXPECT_EQ(MessageText(), MakeMissingOriginalGameDataText().ToString());
        EXPECT_TRUE(
            FPaths::FileExists(FPaths::Combine(GetDefaultOriginalGameFolder(), OriginalGamePlaceholderFileName)));
        Key(EKeys::Enter);
        EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::MainMenu);
    }
}

TEST_F(VertigyroMainMenuGameModeTest, APartialInstallIsNamedOnceBeforeTheCityOpens)
{
    // With bmp and cities left, this counts as an install with gaps and not as a missing one.
    RemoveDataFolders({"geo", "tweak", "x", "sound"});
    const std::string City = InstallFile("cities/partial.ux2");
    WriteCity(City);
    FCommandLine::Set("-nullrhi");
    Start();
    ASSERT_EQ(Screen(), EVertigyroFrontEndScreen::MainMenu);

    // Capture starts after the front end has opened, so the four warnings counted below come from
    // choosing the city.
    FLogCapture Log(true);
    GameMode()->OnUserCityChosen(City);
    EXPECT_EQ(Screen(), EVertigyroFrontEndScreen::Message);
    EXPECT_EQ(MessageText(), "These folders of the original game files are missing from\n" + FindOriginalGameRoot() +
                                 ":\ngeo, x, tweak, sound\n\nThe city opens without them.");
    int32 Warnings = 0;
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        Warnings += Line.Verbosity == ELogVerbosity::Warning ? 1 : 0;
    }
    EXPECT_EQ(Warnings, 4);
    for (const char* Folder : {"'geo'", "'x'", "'tweak'", "'sound'"})
    {
        // The quotes are part of the search: a bare x would also match the .ux2 in a file name.
        EXPECT_EQ(Log.CountContaining(Folder), 1) << Folder;
    }
    // The message holds the travel back until it is acknowledged.
    EXPECT_FALSE(GEngine->HasPendingTravel());

    // OK goes on into the chosen city.
    Key(EKeys::Enter);
    EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::User);
    EXPECT_EQ(Session()->CityFilePath, City);
    EXPECT_TRUE(GEngine->HasPendingTravel());
}

TEST_F(VertigyroMainMenuGameModeTest, EverySwitchStopsRadioMusicAndLooseSoundsBeforeThePagePlaysItsOwn)
{
    FWaveFileWriter Writer;
    Writer.Silence(48000);
    const std::string RadioFile = InstallFile("sound/radio.wav");
    Folders.WriteBytes(RadioFile, Writer.ToBytes());
    FCommandLine::Set("-nullrhi");
    Start();
    UVertigyroAudioSubsystem* const Sound = Audio();
    ASSERT_NE(Sound, nullptr);
    // Leaves the main menu first, so the return below is a real switch of pages.
    GameMode()->OnMainMenuChoice(0);
    ASSERT_TRUE(Sound->PlayRadioFile(RadioFile, 1.0f));
    ASSERT_TRUE(Sound->PlayNamedOneShot("menu", false, 1.0f, true));
    ASSERT_TRUE(Sound->PlayMusic("menu", false, 1.0f));
    // Remembers the track the test started, since a music component that is playing does not by
    // itself tell whose track it is.
    const auto* const OtherTrack = Sound->GetMusicComponent()->Sound;

    GameMode()->ReturnToMainMenu();
    EXPECT_FALSE(Sound->IsRadioPlaying());
    for (const UAudioComponent* Loose : Sound->GetLooseComponents())
    {
        EXPECT_FALSE(Loose->IsPlaying());
    }
    // The main menu's own track starts after the stops, so it is the one left playing.
    ASSERT_NE(Sound->GetMusicComponent(), nullptr);
    EXPECT_TRUE(Sound->GetMusicComponent()->IsPlaying());
    EXPECT_NE(Sound->GetMusicComponent()->Sound, OtherTrack);
    EXPECT_EQ(ViewportLayerCount(), 1);
}

TEST_F(VertigyroMainMenuGameModeTest, ConsoleCommandsStartGamesWithoutThePages)
{
    // The checks below find B1 at index 1 and my_city at index 2, which fits the order a1, B1,
    // my_city, mycity: case is ignored and the underscore sorts before letters. Four files give
    // indices 0 to 3, so 4 is the first one outside.
    for (const char* Name : {"mycity.ux2", "my_city.ux2", "B1.ux2", "a1.ux2"})
    {
        WriteCity(InstallFile(std::string("cities/") + Name));
    }
    FCommandLine::Set("-nullrhi");
    Start();

    EXPECT_TRUE(Command({"VyrNewUserGame", "4"}));
    EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::None) << "outside the list";
    EXPECT_FALSE(GEngine->HasPendingTravel());
    EXPECT_TRUE(Command({"VyrNewUserGame", "2"}));
    EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::User);
    EXPECT_EQ(FPaths::GetCleanFilename(Session()->CityFilePath), "my_city.ux2");
    EXPECT_TRUE(GEngine->HasPendingTravel());

    // A new career checks nothing: no career folder exists, yet it travels, clamped to city 0,
    // with no transfer and the default time of day.
    Career()->SetPendingCityTransfer(FVertigyroCareerCityTransfer());
    // The settings are moved away from their defaults first, to static time at 22.0, so that
    // dynamic time at 12.0 afterwards shows a reset.
    UVertigyroSettings* const Settings = UGameInstance::GetSubsystem<UVertigyroSettings>(GEngine->GetGameInstance());
    ASSERT_NE(Settings, nullptr);
    Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Settings->StaticTimeOfDayHours = 22.0f;
    EXPECT_TRUE(Command({"VyrNewCareer", "-5"}));
    EXPECT_EQ(Session()->Kind, EVertigyroSessionKind::Career);
    EXPECT_EQ(Session()->CareerCityIndex, 0);
    EXPECT_EQ(FPaths::GetCleanFilename(Session()->CityFilePath), "city0.ux2");
    EXPECT_FALSE(Career()->PendingCityTransfer.bValid);
    EXPECT_EQ(Settings->TimeOfDayMode, EVertigyroTimeOfDayMode::Dynamic);
    EXPECT_EQ(Settings->StaticTimeOfDayHours, 12.0f);

    // The user-city picker lists the same order and opens the selected row.
    TearDown();
    // The commands above left a travel pending, so the picker is tried in a new game instance.
    SetUp();
    FCommandLine::Set("-nullrhi");
    Start();
    GameMode()->OnMainMenuChoice(2);
    SVertigyroUserCityPicker* const Picker = Page<SVertigyroUserCityPicker>();
    ASSERT_NE(Picker, nullptr);
    ASSERT_EQ(Picker->GetItems().size(), 4u);
    EXPECT_EQ(FPaths::GetCleanFilename(Picker->GetItems().at(1)->Path), "B1.ux2");
    // The display name is read from the city file, while the order and the opened path go by the
    // file on disk.
    EXPECT_EQ(Picker->GetItems().at(1)->DisplayName, "Writer City") << "the name stored in the file";
    // Lets the page be ticked and drawn once before it gets keys.
    Frame();
    // The pad enters the list and moves down a row; Enter opens it.
    Key(EKeys::Gamepad_FaceButton_Bottom);
    Key(EKeys::Gamepad_DPad_Down);
    Key(EKeys::Enter);
    // Entering the list stands on row 0, and one step down reaches row 1, the B1 file checked
    // above.
    EXPECT_EQ(FPaths::GetCleanFilename(Session()->CityFilePath), "B1.ux2");
}
