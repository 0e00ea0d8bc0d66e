/*
 * Walks through the in-city menu as a player would, by key presses, and checks the screen shown,
 * the pause, the cursor, the settings, the save files and the travel to the front end. Most tests
 * run in a small menu city. The save tests use a busy city that can really be captured and write
 * into a temporary folder. A third fixture starts the city with a loaded game that gets refused.
 * In each of them the controller's CurrentScreen tells which screen is open, and the menu's single
 * pause request must last across screen changes and be gone once the menu closes.
 */
#include "Game/VertigyroPlayerController.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Files/FileHelper.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSlots.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroGameMode.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "UI/FrontEnd/SVertigyroMessageBox.h"
#include "UI/InCity/SVertigyroCitySettings.h"
#include "UI/InCity/SVertigyroSettingsMenu.h"
#include "UI/InCity/SVertigyroSoundSettings.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/World.h"
#include "World/WorldDelegates.h"

#include "Fixtures/Cities/InCityMenuCity.h"
#include "Fixtures/Saves/BusySavedCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"
#include "Fixtures/UI/WidgetSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using EScreen = EVertigyroSettingsScreen;

// Starts the menu city and lets one frame pass. The accessors read through City each time, so they
// follow the controller and world that the city holds at that moment.
class VertigyroPlayerControllerMenusTest : public testing::Test
{
protected:
    // Lets a derived fixture choose the city's game mode; the tests of this class pass null on to
    // the city.
    explicit VertigyroPlayerControllerMenusTest(UClass* GameMode = nullptr) : City(GameMode) {}

    void SetUp() override
    {
        std::string Error;
        ASSERT_TRUE(City.Start(Error)) << Error;
        City.Frame();
    }

    AVertigyroPlayerController& Controller() const { return *City.Controller; }
    EScreen Screen() const { return City.Controller->CurrentScreen; }
    bool Paused() const { return City.World()->IsPaused(); }
    template <typename T> T* Subsystem() const
    {
        return UGameInstance::GetSubsystem<T>(City.World()->GetGameInstance());
    }
    // The open screen's widget of that type, or null.
    template <typename WidgetType> std::shared_ptr<WidgetType> OpenScreen(const char* TypeName) const
    {
        // Callers give the same class twice, as the template argument and as the type name to
        // search for.
        const auto Found = FindWidgetsOfType<WidgetType>(City.Controller->MenuWidget, TypeName);
        return Found.empty() ? nullptr : Found.front();
    }
    std::string MessageShown() const
    {
        // The controller's text counts only while a message box is on screen, so text left from an
        // earlier question is not taken for a new one. The confirm and save questions use this box
        // too, which is why the screen is not compared here.
        return OpenScreen<SVertigyroMessageBox>("SVertigyroMessageBox") ? Controller().PendingMessage.ToString() : "";
    }
    // The menu opened with its key and the row of that number lit.
    void OpenMenuAtRow(int32 Row)
    {
        City.Press(EKeys::Escape);
        ASSERT_EQ(Screen(), EScreen::Menu);
        // The menu opens with row 0 lit, so Row presses of Down reach that row. In a user game the
        // tests find the city settings at 0, sound at 2, save at 4, save as at 5 and leave at 6.
        for (int32 Step = 0; Step < Row; ++Step)
        {
            City.Press(EKeys::Down);
        }
    }
    bool AnySaveWritten() const
    {
        // The folder need not exist before the first save, and is_empty throws for a missing path,
        // so the existence check has to come first.
        return std::filesystem::exists(City.Folder.File("Saved/SaveGames")) &&
               !std::filesystem::is_empty(City.Folder.File("Saved/SaveGames"));
    }

    FInCityMenuCity City;
};
} // namespace

TEST_F(VertigyroPlayerControllerMenusTest, TheMenuKeyPausesUntilPressedAgainAndTheCursorFollowsThePawn)
{
    APawn* const Pilot = Controller().GetPawn();
    ASSERT_NE(Cast<AVertigyroOnFootPawn>(Pilot), nullptr);
    // Far from the pilot, who would otherwise walk aboard.
    AVertigyroHelicopterPawn* const Helicopter =
        City.World()->SpawnActor<AVertigyroHelicopterPawn>(FVector(100000.0, 0.0, 0.0), FRotator());
    const struct
    {
        const char* Name;
        APawn* Pawn;
        // Whether the cursor should be visible once the menu is closed; while the menu is open it
        // is visible for both pawns.
        bool bCursorAfter;
    } Cases[] = {{"on foot", Pilot, false}, {"in the helicopter", Helicopter, true}};
    for (const auto& Case : Cases)
    {
        Controller().Possess(Case.Pawn);
        // Possessing a pawn by hand is followed by this call so that the game input and the cursor
        // suit the new pawn before the menu opens.
        Controller().RestoreGameInput();
        City.Frame();
        City.Press(EKeys::Escape);
        EXPECT_EQ(Screen(), EScreen::Menu) << Case.Name;
        EXPECT_TRUE(Paused()) << Case.Name;
        EXPECT_TRUE(City.Input.bCursorVisible) << Case.Name;
        ASSERT_NE(City.App().GetKeyboardFocusedWidget(), nullptr);
        EXPECT_EQ(City.App().GetKeyboardFocusedWidget()->GetTypeAsString(), "SVertigyroSettingsMenu") << Case.Name;

        City.Press(EKeys::Escape);
        EXPECT_EQ(Screen(), EScreen::None) << Case.Name;
        EXPECT_EQ(Controller().MenuWidget, nullptr) << Case.Name;
        EXPECT_FALSE(Paused()) << Case.Name;
        // The menu must give back exactly the request it made: a leftover one would keep the city
        // paused, and a surplus release would spoil the count for others.
        EXPECT_EQ(Controller().PauseRequests, 0) << Case.Name;
        EXPECT_EQ(City.Input.bCursorVisible, Case.bCursorAfter) << Case.Name;
    }
}

TEST_F(VertigyroPlayerControllerMenusTest, LeavingWithoutSavingStopsTheRadioAndMusicBeforeTheFrontEnd)
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(City.World());
    ASSERT_TRUE(Audio->PlayMusic("MUSIC", false, 1.0f));
    ASSERT_TRUE(Audio->PlayRadioFile(City.Folder.File("Vertigyro/sound/RADIO.WAV"), 1.0f));
    // The waves are noted while they play, because stopped sounds are recognised later by
    // comparing these pointers.
    const USoundWave* const Music = Audio->GetMusicComponent()->Sound;
    const USoundWave* const Radio = Audio->GetRadioComponent()->Sound;
    UVertigyroSessionSubsystem* const Session = Subsystem<UVertigyroSessionSubsystem>();
    // Gives the session a kind other than None, so that the reset at the end of the test can be
    // seen.
    Session->StartUserGame("/cities/Town.ux2");

    std::vector<std::string> Order;
    const auto Name = [&](const USoundWave* Wave) { return Wave == Music ? "music" : Wave == Radio ? "radio" : ""; };
    // The handler runs when the travel begins and copies what has been stopped up to then. A sound
    // stopped after that moment would be missing from Order, so the comparison proves both the
    // stops and their place before the travel.
    const FDelegateHandle Travel = FCoreUObjectDelegates::PreLoadMap.AddLambda(
        [&](const std::string& Map)
        {
            for (const USoundWave* const Stopped : City.Audio.StoppedWaves)
            {
                // Name returns an empty string for other waves, whose first character is zero, so
                // sounds of no interest here are skipped.
                if (*Name(Stopped))
                {
                    Order.push_back(Name(Stopped));
                }
            }
            Order.push_back("travel to " + Map);
        });

    City.Press(EKeys::Escape);
    // L lights the leave entry without choosing it; the Enter that follows opens the question.
    City.Press(EKeys::L);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::Confirm);
    EXPECT_EQ(MessageShown(), "Are you sure you want to leave this city?");
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::SaveBeforeLeave);
    EXPECT_EQ(MessageShown(), "Do you want to save the game?");
    // The pad's right face button answers no to saving, and the frame after it lets the travel
    // take place.
    City.Pad(EKeys::Gamepad_FaceButton_Right);
    City.Frame();
    // The handler holds references to locals of this test, so it must be gone before they are.
    FCoreUObjectDelegates::PreLoadMap.Remove(Travel);

    EXPECT_EQ(Order, (std::vector<std::string>{"radio", "music", "travel to /Game/MainMenu"}));
    EXPECT_NE(City.World()->GetMapName().find("MainMenu"), std::string::npos);
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::None);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(AnySaveWritten());
}

TEST_F(VertigyroPlayerControllerMenusTest, NoOnTheQuestionsGoesBackAndTheMenuSkipsUnknownEntries)
{
    OpenMenuAtRow(6);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::Confirm);
    City.Press(EKeys::Escape);
    EXPECT_EQ(Screen(), EScreen::Menu) << "no: the menu again";
    // The valid entries of this menu run from 0 to 7, so these values lie just below, just above
    // and far beyond the range.
    for (const int32 Entry : {-1, 8, 255})
    {
        Controller().OnMenuItemSelected(Entry);
        EXPECT_EQ(Screen(), EScreen::Menu) << Entry;
    }
    EXPECT_EQ(Controller().PauseRequests, 1) << "screen changes hold the one pause";
    // Entry 7 resumes the game.
    Controller().OnMenuItemSelected(7);
    EXPECT_EQ(Screen(), EScreen::None);
    EXPECT_FALSE(Paused());
    // With no menu open, a second resume and a close must not release a pause again, or the count
    // would fall to -1.
    Controller().OnMenuItemSelected(7);
    Controller().CloseSettingsMenu();
    EXPECT_EQ(Controller().PauseRequests, 0) << "resume and close without a menu do nothing";
}

TEST_F(VertigyroPlayerControllerMenusTest, SoundChangesAreHeardAtOnceAndReachTheFileOnlyOnAccept)
{
    UVertigyroSettings* const Settings = Subsystem<UVertigyroSettings>();
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(City.World());
    OpenMenuAtRow(2);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::Sound);
    const std::shared_ptr<SVertigyroSoundSettings> Sound =
        OpenScreen<SVertigyroSoundSettings>("SVertigyroSoundSettings");
    ASSERT_NE(Sound, nullptr);
    // The screen keeps the values it opened with apart from the ones being edited.
    EXPECT_EQ(Sound->GetOriginalValues(), FVertigyroSoundSettingsValues()) << "the settings' values: all defaults";

    Sound->GetGameVolumeSlider()->SetValue(0.5f);
    // The stored volume is read back instead of being written as a number, so the test does not
    // depend on how the slider maps 0.5.
    const int32 Changed = Settings->GameVolume;
    EXPECT_LT(Changed, UVertigyroSettings::FullVolume);
    EXPECT_EQ(Audio->GetMasterVolume(), Changed) << "heard at once";
    // Until Enter accepts the screen, the new volume lives in the settings object and the audio
    // subsystem but not in the user file.
    EXPECT_EQ(City.UserFile.ReadFile().find("GameVolume=" + std::to_string(Changed)), std::string::npos);

    City.Press(EKeys::Enter);
    EXPECT_EQ(Screen(), EScreen::Menu);
    EXPECT_NE(City.UserFile.ReadFile().find("GameVolume=" + std::to_string(Changed)), std::string::npos);
}

TEST_F(VertigyroPlayerControllerMenusTest, SoundValuesGoThroughTheSettersInOrder)
{
    UVertigyroSettings* const Settings = Subsystem<UVertigyroSettings>();
    // The station keeps its default in this first round, so the radio volume of 4000 is left
    // standing.
    FVertigyroSoundSettingsValues Values;
    Values.GameVolume = 5000;
    Values.RadioVolume = 4000;
    Values.bDjEnabled = false;
    Values.bCommercialsEnabled = false;
    Values.bAutoQuiet = false;
    Controller().ApplySoundValues(Values);
    EXPECT_EQ(Settings->GameVolume, 5000);
    EXPECT_EQ(Settings->RadioVolume, 4000);
    EXPECT_FALSE(Settings->bDjEnabled);
    EXPECT_FALSE(Settings->bCommercialsEnabled);
    EXPECT_FALSE(Settings->bAutoQuiet);
    EXPECT_EQ(UVertigyroAudioSubsystem::Get(City.World())->GetMasterVolume(), 5000);

    // The station is set after the radio volume, and a new station brings the radio back to full.
    Values.RadioStation = 1;
    // Values still carries a radio volume of 4000, so ending at full volume shows that the station
    // was applied last. Setting the volume after the station would leave 4000.
    Controller().ApplySoundValues(Values);
    EXPECT_EQ(Settings->RadioStation, 1);
    EXPECT_EQ(Settings->RadioVolume, UVertigyroSettings::FullVolume);
}

TEST_F(VertigyroPlayerControllerMenusTest, TheCitySettingsEditValuesZeroToSevenOfTheActiveRecord)
{
    AVertigyroMissionSystemActor* const Missions = City.World()->SpawnActor<AVertigyroMissionSystemActor>();
    // The first eight values, the difficulty and seven frequencies, are the ones the screen edits.
    // The trailing 8, 900 and 1000 are there to show that accepting the screen keeps the rest of
    // the record.
    FVertigyroCareerCityParams Record{2, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 8, 900, 1000};
    Missions->Director.SetActiveCityRecord(Record);
    OpenMenuAtRow(0);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::CitySettings);
    const std::shared_ptr<SVertigyroCitySettings> Settings =
        OpenScreen<SVertigyroCitySettings>("SVertigyroCitySettings");
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->GetValues().Difficulty, 2);
    EXPECT_EQ(Settings->GetValues().Frequencies, (std::array<float, 7>{10, 20, 30, 40, 50, 60, 70}));

    // Slider 0 is the difficulty and goes from 2 to 0. Slider 7 is the last frequency, where the
    // top position 1.0 becomes 100, so 70 turns into 100 and the other values stay.
    Settings->GetSlider(0)->SetValue(0.0f);
    Settings->GetSlider(7)->SetValue(1.0f);
    City.Press(EKeys::Enter);
    EXPECT_EQ(Screen(), EScreen::Menu);
    const FVertigyroCareerCityParams Expected{0, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 100.0f, 8, 900, 1000};
    EXPECT_EQ(Missions->Director.ActiveParams, Expected);

    // Back leaves the record alone; without a mission system the screen opens on zeros.
    City.Press(EKeys::Enter);
    OpenScreen<SVertigyroCitySettings>("SVertigyroCitySettings")->GetSlider(3)->SetValue(0.0f);
    City.Press(EKeys::Escape);
    EXPECT_EQ(Screen(), EScreen::Menu);
    EXPECT_EQ(Missions->Director.ActiveParams, Expected);
    Missions->Destroy();
    City.Frame();
    City.Press(EKeys::Enter);
    EXPECT_EQ(OpenScreen<SVertigyroCitySettings>("SVertigyroCitySettings")->GetValues(),
              FVertigyroCitySettingsValues());
    // Accepting without a mission system has no record to write to and still has to lead back to
    // the menu.
    City.Press(EKeys::Enter);
    EXPECT_EQ(Screen(), EScreen::Menu);
}

TEST_F(VertigyroPlayerControllerMenusTest, ACareerMenuOffersNoCitySettings)
{
    AVertigyroMissionSystemActor* const Missions = City.World()->SpawnActor<AVertigyroMissionSystemActor>();
    // Kept for comparison: going through the career menu must leave the record untouched.
    const FVertigyroCareerCityParams Before = Missions->Director.ActiveParams;
    // The career begins before Escape, so the menu opens for that kind of session.
    Subsystem<UVertigyroSessionSubsystem>()->StartCareer(3);
    City.Press(EKeys::Escape);
    const std::shared_ptr<SVertigyroSettingsMenu> Menu = OpenScreen<SVertigyroSettingsMenu>("SVertigyroSettingsMenu");
    ASSERT_NE(Menu, nullptr);
    // One row fewer than in a user game, where the entries run from 0 to 7. The rows after the
    // missing city settings each move up by one.
    EXPECT_EQ(Menu->GetRowCount(), 7);
    City.Press(EKeys::Enter);
    EXPECT_EQ(Screen(), EScreen::Graphics) << "the first row is the options";
    City.Press(EKeys::Escape);
    EXPECT_EQ(Screen(), EScreen::Menu);
    EXPECT_EQ(Missions->Director.ActiveParams, Before);
}

TEST_F(VertigyroPlayerControllerMenusTest, SaveNameOpensOnTheGamesLabelWithTheNameBoxFocused)
{
    Subsystem<UVertigyroSessionSubsystem>()->StartUserGame("/cities/Harbour Town.ux2");
    OpenMenuAtRow(5);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::SaveName);
    ASSERT_NE(Controller().MenuFocusWidget, nullptr);
    // The name box itself has the focus, not the screen around it, so the player can type at once.
    EXPECT_EQ(City.App().GetKeyboardFocusedWidget(), Controller().MenuFocusWidget);
    EXPECT_EQ(Controller().MenuFocusWidget->GetTypeAsString(), "SEditableTextBox");
    const auto Boxes = FindWidgetsOfType<SEditableTextBox>(Controller().MenuWidget, "SEditableTextBox");
    ASSERT_EQ(Boxes.size(), 1u);
    // The label is made from the city's path: the folder and the extension are dropped and the
    // kind of game is put in front, so "/cities/Harbour Town.ux2" gives "User - Harbour Town".
    EXPECT_EQ(Boxes[0]->GetText().ToString(), "User - Harbour Town");
    City.Press(EKeys::Escape);
    EXPECT_EQ(Screen(), EScreen::Menu);
    // Leaving the dialog has to clear this pointer, or the controller would keep hold of a text
    // box that is no longer shown.
    EXPECT_EQ(Controller().MenuFocusWidget, nullptr);
}

TEST_F(VertigyroPlayerControllerMenusTest, ASaveThatCannotTakeTheCityShowsTheCapturesOwnText)
{
    // A helicopter, the missions and the day, but no traffic system: the live city cannot be taken.
    Subsystem<UVertigyroSessionSubsystem>()->StartUserGame(City.Folder.File("Vertigyro/cities/Town.ux2"));
    City.World()->SpawnActor<AVertigyroMissionSystemActor>();
    AVertigyroHelicopterPawn* const Helicopter =
        City.World()->SpawnActor<AVertigyroHelicopterPawn>(FVector(100000.0, 0.0, 0.0), FRotator());
    // The pilot starts on foot, so the helicopter has to be possessed by hand.
    Controller().Possess(Helicopter);
    City.Frame();

    OpenMenuAtRow(4);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::Message);
    EXPECT_EQ(MessageShown(), "The live city state could not be captured.");
    City.Press(EKeys::Enter);
    EXPECT_EQ(Screen(), EScreen::Menu) << "OK goes back to the menu";

    // Save As: the dialog's Enter saves under the name it opened with, and fails the same way.
    for (int32 Row = 0; Row < 5; ++Row)
    {
        City.Press(EKeys::Down);
    }
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::SaveName);
    City.Press(EKeys::Enter);
    ASSERT_EQ(Screen(), EScreen::Message);
    EXPECT_EQ(MessageShown(), "The live city state could not be captured.");
    // Neither of the two failed saves may leave a file behind.
    EXPECT_FALSE(AnySaveWritten());
    EXPECT_TRUE(Paused()) << "still over the paused city";
}

namespace
{
// The busy saved city with the game's player controller in it and a game viewport for its
// screens: the keys go to Slate, which gives them to the focused screen.
class VertigyroPlayerControllerSaveFlowsTest : public testing::Test
{
protected:
    // Caps the town at 12 vehicles, 20 pedestrians and 40 fill frames: the saves need live traffic
    // to capture, not a crowd. It is static because it supplies the initial value of Town while
    // the fixture is still being built.
    static FBusySavedCityOptions SmallTown()
    {
        FBusySavedCityOptions Options;
        Options.MaxVehicleAgents = 12;
        Options.MaxPedestrianAgents = 20;
        Options.MaxFillFrames = 40;
        return Options;
    }

    void SetUp() override
    {
        // Town is built along with the fixture, where gtest's ASSERT macros cannot be used, so its
        // error is checked here.
        ASSERT_TRUE(Town.Error.empty()) << Town.Error;
        Controller = Town.City.World->SpawnActor<AVertigyroPlayerController>();
        ASSERT_NE(Controller, nullptr);
    }
    // Sends a full press and then ticks and draws Slate once, so the next key finds the new screen
    // in place. Only Slate advances here, not the engine, which is why a requested travel is still
    // pending when a test looks for it.
    void Press(const FKey& Key) const
    {
        FSlateApplication& App = FSlateApplication::Get();
        const FInputDeviceId Keyboard = FInputDeviceId::CreateFromInternalId(0);
        App.OnKeyDown(Key, 0, false, Keyboard);
        App.OnKeyUp(Key, 0, false, Keyboard);
        App.Tick(1.0f / 60.0f);
        App.TickAndDrawWidgets();
    }
    std::string Message() const
    {
        // Answers only on the message screen, so the text of a question does not count as a
        // result.
        return Controller->CurrentScreen == EScreen::Message ? Controller->PendingMessage.ToString() : "";
    }
    bool SlotWritten(const std::string& Slot) const
    {
        return std::filesystem::exists(Saved.File("SaveGames/" + Slot + ".sav"));
    }

    // The order of these members matters. The folder must exist before the variable that points to
    // it, and both come before the town, whose saves go there. Destruction runs backwards, so the
    // folder goes last.
    FTemporaryFolder Saved;
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", Saved.Path()};
    FGameViewportScope Viewport;
    FBusySavedCity Town{SmallTown()};
    AVertigyroPlayerController* Controller = nullptr;
};

// While it lives, saves fail after writing that many bytes, as on a full disk.
struct FScopedSaveWriteFailure
{
    // The limit is one static value shared by all file writes, and the destructor sets it to -1,
    // which turns the failure off. Since the earlier value is not restored, two of these must not
    // be nested.
    explicit FScopedSaveWriteFailure(int64 Bytes) { FFileHelper::TestFailWriteAfterBytes = Bytes; }
    ~FScopedSaveWriteFailure() { FFileHelper::TestFailWriteAfterBytes = -1; }
};
} // namespace

TEST_F(VertigyroPlayerControllerSaveFlowsTest, SavesFromTheMenuAndTheConsoleWriteTheirSlotsAndSayHowItWent)
{
    const EVertigyroSessionKind Career = EVertigyroSessionKind::Career;
    Controller->VyrSettings();
    ASSERT_EQ(Controller->CurrentScreen, EScreen::Menu);
    // A career menu starts at Options, so Save Game is three rows down.
    for (const FKey& Key : {EKeys::Down, EKeys::Down, EKeys::Down, EKeys::Enter})
    {
        Press(Key);
    }
    EXPECT_EQ(Message(), "Quick save updated!");
    EXPECT_TRUE(SlotWritten(VertigyroSaveSlots::QuickSaveSlotName(Career)));
    Press(EKeys::Enter);
    ASSERT_EQ(Controller->CurrentScreen, EScreen::Menu);

    // Called directly with the name, without typing it into the dialog; the slot checked below is
    // derived from the same name.
    Controller->OnSaveNameAccepted("Evening Flight");
    EXPECT_EQ(Message(), "Game saved!");
    EXPECT_TRUE(SlotWritten(VertigyroSaveSlots::MakeSaveSlotName(Career, "Evening Flight")));
    // A name made of blanks counts as empty, and the player sees the reason given by the save
    // service.
    Controller->OnSaveNameAccepted("   ");
    EXPECT_EQ(Message(), "Enter a name for the saved game.") << "the service's own reason";
    Controller->CloseSettingsMenu();

    // The console saves without a word on screen.
    std::filesystem::remove_all(Saved.File("SaveGames"));
    // The folder was emptied just before, so files from the menu saves cannot satisfy the checks
    // below. A name writes its own slot, and nullopt writes the quick save.
    Controller->VyrSaveGame(std::string("Night Shift"));
    Controller->VyrSaveGame(std::nullopt);
    EXPECT_EQ(Controller->CurrentScreen, EScreen::None);
    EXPECT_TRUE(SlotWritten(VertigyroSaveSlots::MakeSaveSlotName(Career, "Night Shift")));
    EXPECT_TRUE(SlotWritten(VertigyroSaveSlots::QuickSaveSlotName(Career)));
}

TEST_F(VertigyroPlayerControllerSaveFlowsTest, LeavingWithASaveWritesTheExitSlotAndAFailedSaveKeepsThePlayerInTheCity)
{
    const std::string ExitSlot = VertigyroSaveSlots::ExitSaveSlotName(EVertigyroSessionKind::Career);
    const auto LeaveAndSave = [this]
    {
        Controller->VyrSettings();
        // L lights the leave entry and the first Enter picks it; the second confirms leaving and
        // the third says yes to saving.
        for (const FKey& Key : {EKeys::L, EKeys::Enter, EKeys::Enter, EKeys::Enter})
        {
            Press(Key);
        }
    };
    {
        // With a limit of 0 bytes the write fails from the start. The block ends the failure
        // before the second attempt, which has to succeed.
        const FScopedSaveWriteFailure Failure(0);
        LeaveAndSave();
    }
    EXPECT_EQ(Message(), "The saved-game file could not be written.");
    EXPECT_FALSE(SlotWritten(ExitSlot));
    // A failed save calls off the departure: no travel is requested and the session goes on, so
    // the player loses nothing and can try again.
    EXPECT_FALSE(GEngine->HasPendingTravel());
    EXPECT_EQ(Town.Session->Kind, EVertigyroSessionKind::Career) << "still in the city";
    // Closes the error message so that the second attempt starts from a closed menu, as the first
    // one did.
    Controller->CloseSettingsMenu();

    LeaveAndSave();
    EXPECT_TRUE(SlotWritten(ExitSlot));
    EXPECT_TRUE(GEngine->HasPendingTravel()) << "to the front end";
    EXPECT_EQ(Town.Session->Kind, EVertigyroSessionKind::None);
    EXPECT_EQ(Controller->CurrentScreen, EScreen::None);
}

namespace
{
// The city map's own game mode, its city start refusing the loaded game it was given.
class VertigyroPlayerControllerCityStartTest : public VertigyroPlayerControllerMenusTest
{
protected:
    VertigyroPlayerControllerCityStartTest() : VertigyroPlayerControllerMenusTest(AVertigyroGameMode::StaticClass()) {}

    // Replaces the base SetUp instead of calling it, because the loaded game has to be waiting
    // before the first frame, and the base runs that frame straight after the start.
    void SetUp() override
    {
        std::string Error;
        ASSERT_TRUE(City.Start(Error)) << Error;
        UVertigyroSaveSubsystem* const Save = Subsystem<UVertigyroSaveSubsystem>();
        // A newly made save object with nothing filled in, which the city start cannot fully
        // restore.
        Save->PendingLoadedGame = NewObject<UVertigyroSaveGame>(City.World()->GetGameInstance(), "Refused");
        City.Frame();
    }
};
} // namespace

TEST_F(VertigyroPlayerControllerCityStartTest, ARefusedRestoreIsToldOnceOverThePausedCity)
{
    EXPECT_EQ(Screen(), EScreen::Message);
    EXPECT_EQ(MessageShown(), "The saved game could not be fully restored.");
    EXPECT_TRUE(Paused());
    // No menu was open before this message, yet OK opens one, so it takes a further Escape to get
    // back into the game.
    City.Press(EKeys::Enter);
    EXPECT_EQ(Screen(), EScreen::Menu) << "OK leads to the menu, as every message does";
    City.Press(EKeys::Escape);
    EXPECT_EQ(Screen(), EScreen::None);
    EXPECT_FALSE(Paused());
    // Five more frames give the city start the chance to report the refusal again, which it must
    // not do.
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        City.Frame();
    }
    EXPECT_EQ(Screen(), EScreen::None);
}
