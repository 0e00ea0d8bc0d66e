/*
 * Follows controller help from game state to screen. One function reads a pawn into a plain state,
 * a second turns that state into rows of glyph name and text, and the widget lays the rows out and
 * finds a picture for each glyph. The row tests feed hand-made states, the state tests use real
 * pawns in a test world, and the widget tests supply state through lambdas and call Tick
 * themselves. A text signature of the rows and the controller family decides when the widget
 * rebuilds.
 */
#include "UI/Gamepad/SVertigyroControllerHelp.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "World/GameFramework/GameModeBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FRows = std::vector<FVertigyroControllerHelpRow>;

// Closes the list in each mode while help is shown. With help off, a single "Show help" row on the
// same button takes its place.
const FVertigyroControllerHelpRow HideHelp{"l3", "Hide help"};

// Everything but the two fields set here keeps its default, so a test switches on only the flags
// its case is about.
FVertigyroControllerHelpState Shown(uint8 Mode)
{
    FVertigyroControllerHelpState State;
    State.bHelpShown = true;
    State.Mode = Mode;
    return State;
}

TEST(ControllerHelpRowsTest, EachModeListsItsButtonsThenTheHelpRow)
{
    FVertigyroControllerHelpState Cannon = Shown(0);
    Cannon.bToolUsable = true;
    Cannon.ToolActionText = "Hold to spray water";
    Cannon.bCanExit = true;
    // Copied from the cannon state, so it still carries the water text. The expected "Broadcast:
    // Evacuate" therefore also shows that the megaphone flag overrides the tool's own action text.
    FVertigyroControllerHelpState Megaphone = Cannon;
    Megaphone.bMegaphone = true;
    Megaphone.MegaphoneMessage = "Evacuate";
    Megaphone.bCanExit = false;
    FVertigyroControllerHelpState Bucket = Shown(0);
    Bucket.bToolUsable = true;
    Bucket.bToolRaisesLowers = true;
    Bucket.ToolActionText = "Dump water bucket";
    // Keeps the megaphone flag and its message, yet only the dispatch row is expected: an unusable
    // tool hides its action, its message row and the tool change row together.
    FVertigyroControllerHelpState Unusable = Megaphone;
    Unusable.bToolUsable = false;
    FVertigyroControllerHelpState ToolWheel = Shown(2);
    ToolWheel.bHasPassengers = true;
    FVertigyroControllerHelpState Select = Shown(4);
    // Without passengers this mode has no row for "a", since there is nobody to choose a drop
    // action for.
    Select.bHasPassengers = true;
    FVertigyroControllerHelpState OnFoot = Shown(6);
    OnFoot.bHelicopterInReach = true;
    OnFoot.bCarryingPerson = true;
    const struct
    {
        const char* Name;
        FVertigyroControllerHelpState State;
        FRows Rows;
    } Cases[] = {
        {"off", FVertigyroControllerHelpState(), {{"l3", "Show help"}}},
        {"cannon",
         Cannon,
         {{"x", "Hold to spray water"},
          {"lb", "Hold to change tool"},
          {"rb", "Hold to dispatch"},
          {"y", "Exit helicopter"},
          HideHelp}},
        {"megaphone",
         Megaphone,
         {{"x", "Broadcast: Evacuate"},
          {"horizontal", "Change message"},
          {"lb", "Hold to change tool"},
          {"rb", "Hold to dispatch"},
          HideHelp}},
        {"bucket",
         Bucket,
         {{"x", "Dump water bucket"},
          {"vertical", "Raise / lower"},
          {"lb", "Hold to change tool"},
          {"rb", "Hold to dispatch"},
          HideHelp}},
        {"unusable tool", Unusable, {{"rb", "Hold to dispatch"}, HideHelp}},
        {"camera modifier",
         Shown(1),
         {{"rs", "Zoom camera"}, {"x", "Toggle spotlight"}, {"r3", "Release to return to tools"}, HideHelp}},
        {"tool wheel, empty", Shown(2), {{"rs", "Select tool"}, {"lb", "Release to equip"}, {"b", "Cancel"}, HideHelp}},
        {"tool wheel, passengers",
         ToolWheel,
         {{"rs", "Select tool"}, {"lb", "Release to equip"}, {"b", "Cancel"}, {"x", "Select passenger"}, HideHelp}},
        {"dispatch wheel",
         Shown(3),
         {{"rs", "Select service"}, {"rb", "Release to dispatch"}, {"b", "Cancel"}, {"y", "Recall all"}, HideHelp}},
        {"passenger select, empty", Shown(4), {{"horizontal", "Select passenger"}, {"b", "Back"}, HideHelp}},
        {"passenger select",
         Select,
         {{"horizontal", "Select passenger"}, {"a", "Choose drop action"}, {"b", "Back"}, HideHelp}},
        {"passenger action", Shown(5), {{"horizontal", "Drop / Cancel"}, {"a", "Confirm"}, {"b", "Back"}, HideHelp}},
        {"on foot alone", Shown(6), {{"a", "Jump"}, HideHelp}},
        {"on foot by a helicopter, carrying",
         OnFoot,
         {{"a", "Jump"}, {"y", "Enter helicopter"}, {"x", "Put down passenger"}, HideHelp}},
        {"unknown mode", Shown(9), {{"rb", "Hold to dispatch"}, HideHelp}},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(BuildControllerHelpRows(Case.State), Case.Rows) << Case.Name;
    }
}

TEST(ControllerHelpRowsTest, OnlyPlayStationFamilyWordsOrSonysVendorNumberPickItsGlyphs)
{
    const struct
    {
        const char* Name;
        bool bPlayStation;
    } Cases[] = {
        {"dualsense wireless controller", true},
        {"Sony Interactive Entertainment Wireless Controller", true},
        {"/dev/input/by-id/usb-VID_054c_PID_0ce6", true},
        {"HID vid:054C", true},
        {"PS4 Controller", true},
        {"Xbox Wireless Controller", false},
        {"Generic USB Joystick", false},
        {"", false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(IsPlayStationController(Case.Name), Case.bPlayStation) << '"' << Case.Name << '"';
    }
}

// A helicopter and an on-foot pilot, either possessed by the game's player controller.
class ControllerHelpStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        World->SetGameMode(World->SpawnActor<AGameModeBase>());
        Player = World->SpawnActor<AVertigyroPlayerController>();
        Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
        // Grants the equipment directly, so the tests can select the water cannon and the
        // megaphone without first fitting them to the helicopter.
        Helicopter->EquipmentState.DebugGrantedEquipmentMask = AllEquipmentBits;
        Player->Possess(Helicopter);
    }
    // Runs both stages as one. The toggle lives on the player controller, so a pawn shows its full
    // rows only while a controller with that flag possesses it.
    FRows RowsOf(const APawn* Pawn) const { return BuildControllerHelpRows(BuildControllerHelpState(Pawn)); }

    FTestWorld World{false};
    // The world spawned these actors and owns them, so the raw pointers are valid only as long as
    // World is.
    AVertigyroPlayerController* Player = nullptr;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
};

TEST_F(ControllerHelpStateTest, TheHelicopterShowsTheHelpRowUntilToggledThenItsToolAndMenu)
{
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(RowsOf(Helicopter), (FRows{{"l3", "Show help"}}));
    // A null pawn gives the default state, which is help switched off, and not an empty list.
    EXPECT_EQ(RowsOf(nullptr), (FRows{{"l3", "Show help"}}));

    Player->bControllerHelpToggled = true;
    Helicopter->SetSelectedTool(EVertigyroHelicopterTool::WaterCannon);
    // Selecting a tool is only a request, so this makes sure it took effect. Otherwise a wrong row
    // below would point at the row builder.
    ASSERT_EQ(Helicopter->GetActiveTool(), EVertigyroHelicopterTool::WaterCannon);
    const FRows Cannon = RowsOf(Helicopter);
    ASSERT_FALSE(Cannon.empty());
    EXPECT_EQ(Cannon.front(), (FVertigyroControllerHelpRow{"x", "Hold to spray water"}));
    EXPECT_EQ(Cannon.back(), HideHelp);

    // Message 2 is the one whose text is "Evacuate". It is set before the megaphone is selected,
    // so the selection has to survive the tool change.
    Helicopter->SetSelectedMegaphoneMessage(2);
    Helicopter->SetSelectedTool(EVertigyroHelicopterTool::Megaphone);
    const FRows Megaphone = RowsOf(Helicopter);
    ASSERT_GE(Megaphone.size(), 2u);
    EXPECT_EQ(Megaphone[0], (FVertigyroControllerHelpRow{"x", "Broadcast: Evacuate"}));
    EXPECT_EQ(Megaphone[1], (FVertigyroControllerHelpRow{"horizontal", "Change message"}));

    const struct
    {
        EVertigyroRadialMenuState Menu;
        bool bModifier;
        uint8 Mode;
    } Modes[] = {
        {EVertigyroRadialMenuState::DispatchWheel, true, 3},
        {EVertigyroRadialMenuState::ToolWheel, false, 2},
        {EVertigyroRadialMenuState::PassengerSelect, false, 4},
        {EVertigyroRadialMenuState::PassengerAction, false, 5},
        {EVertigyroRadialMenuState::None, true, 1},
        {EVertigyroRadialMenuState::None, false, 0},
    };
    for (const auto& Case : Modes)
    {
        Helicopter->RadialMenuState = Case.Menu;
        Helicopter->bControllerModifierHeld = Case.bModifier;
        EXPECT_EQ(BuildControllerHelpState(Helicopter).Mode, Case.Mode) << static_cast<int>(Case.Menu);
    }
}

TEST_F(ControllerHelpStateTest, OnFootAwayFromTheHelicopterOnlyJumps)
{
    AVertigyroOnFootPawn* const OnFoot = World->SpawnActor<AVertigyroOnFootPawn>();
    // Far enough from the helicopter that the "Enter helicopter" row must be absent. The distance
    // is taken from the helicopter's own position, so it holds wherever that was spawned.
    OnFoot->SetActorLocation(Helicopter->GetActorLocation() + FVector(5000.0, 0.0, 0.0));
    // Possessing the pilot takes the controller away from the helicopter that SetUp gave it, and
    // the help flag is read through the new pawn.
    Player->Possess(OnFoot);
    Player->bControllerHelpToggled = true;
    EXPECT_EQ(BuildControllerHelpState(OnFoot).Mode, 6);
    EXPECT_EQ(RowsOf(OnFoot), (FRows{{"a", "Jump"}, HideHelp}));
}

class ControllerHelpWidgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // File names are the family, an underscore and the button name. Only the "a" button gets
        // pictures, so glyphs such as "l3" and "y" have no file in these tests and their rows must
        // still be laid out.
        for (const char* Glyph : {"xbox_a", "playstation_a"})
        {
            Folders.WritePng(Folders.SlateFile("ControllerIcons/" + std::string(Glyph) + ".png"), 16, 16);
        }
    }
    static FGeometry Geometry() { return FGeometry::MakeRoot(FVector2D(300, 300), 1.0f); }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
};

TEST_F(ControllerHelpWidgetTest, SteadyRowsAreLaidOutOnceAndAChangeLaysThemOutAgain)
{
    // The lambdas below capture these two locals by reference, so the test can change what the
    // widget sees between ticks. Both are declared before the widget and outlive it.
    FVertigyroControllerHelpState State = Shown(6);
    bool bPlayStation = false;
    const auto Help = SNew(SVertigyroControllerHelp)
                          .State_Lambda([&State] { return State; })
                          .IsPlayStation_Lambda([&bPlayStation] { return bPlayStation; });
    // Rows are built in Tick and not in construction, so one tick is needed before the row box can
    // be inspected.
    Help->Tick(Geometry(), 0.0, 0.016f);
    ASSERT_EQ(Help->GetRowBox()->GetNumChildren(), 2);
    // Holding a shared pointer keeps the old row alive after a rebuild. A new row can then not
    // reuse its address, which would make the later inequality check unreliable.
    const std::shared_ptr<SWidget> FirstRow = Help->GetRowBox()->GetChildAt(0);
    for (int32 Tick = 0; Tick < 9; ++Tick)
    {
        Help->Tick(Geometry(), 0.0, 0.016f);
    }
    EXPECT_EQ(Help->GetRowBox()->GetChildAt(0), FirstRow) << "ten steady ticks build the rows once";
    // The leading digit is the controller family, 0 or 1, followed by each row as glyph and text.
    // The family has to be part of it: switching controllers leaves the texts alone but needs
    // other pictures.
    EXPECT_EQ(Help->GetRowSignature(), "0|a:Jump|l3:Hide help");

    State.bHelicopterInReach = true;
    Help->Tick(Geometry(), 0.0, 0.016f);
    EXPECT_EQ(Help->GetRowBox()->GetNumChildren(), 3);
    EXPECT_NE(Help->GetRowBox()->GetChildAt(0), FirstRow);
    // Only the family changes here, the rows stay the same, and the signature still has to differ
    // from the one before.
    bPlayStation = true;
    Help->Tick(Geometry(), 0.0, 0.016f);
    EXPECT_EQ(Help->GetRowSignature(), "1|a:Jump|y:Enter helicopter|l3:Hide help");
}

TEST_F(ControllerHelpWidgetTest, GlyphsAreOneBrushPerFileAndAMissingOneIsEmpty)
{
    bool bPlayStation = false;
    const auto Help = SNew(SVertigyroControllerHelp).IsPlayStation_Lambda([&bPlayStation] { return bPlayStation; });
    const auto* const Xbox = static_cast<const FSlateDynamicImageBrush*>(Help->FindGlyphBrush("a"));
    // The button name is folded before the lookup, so both spellings share one brush and the
    // picture is loaded once.
    EXPECT_EQ(Help->FindGlyphBrush("A"), Xbox);
    EXPECT_TRUE(Xbox->IsLoaded());
    // The file is 16 x 16, so the displayed size is fixed by the widget and does not come from the
    // picture.
    EXPECT_EQ(Xbox->ImageSize, FVector2D(32, 32));
    bPlayStation = true;
    const auto* const PlayStation = static_cast<const FSlateDynamicImageBrush*>(Help->FindGlyphBrush("a"));
    // The family is part of the lookup as well. If the button name were the only key, the first
    // controller's glyph would stay after a switch.
    EXPECT_NE(PlayStation, Xbox);
    EXPECT_TRUE(PlayStation->IsLoaded());
    const auto* const Missing = static_cast<const FSlateDynamicImageBrush*>(Help->FindGlyphBrush("no-such-button"));
    EXPECT_FALSE(Missing->IsLoaded());
    // A failed load is kept like a good one: the second request returns the same empty brush, so
    // callers get a pointer they can draw and the file is not tried again for each lookup.
    EXPECT_EQ(Help->FindGlyphBrush("NO-SUCH-BUTTON"), Missing);
}
} // namespace
