#include "Game/OnFoot/VertigyroOnFootPawn.h"

#include "Audio/AudioComponent.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Logging/OutputDevice.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/VertigyroPlayerController.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Input/InputComponent.h"
#include "Input/Keys/Keys.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Render/Texture/Texture2D.h"
#include "Replay/Hooks/VertigyroReplaySample.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SViewport.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/Camera/SpringArmComponent.h"
#include "World/GameFramework/CharacterMovementComponent.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"
#include "VertigyroRadoda/Audio/AudioTestInstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr double TileCm = 400.0;

// Turns a tile index into the world position of the tile's middle, with the origin 64 tiles in
// from the grid's corner. World Y falls as the row index rises: tile (64, 60) gives (200, 1400)
// and tile (64, 124) gives (200, -24200).
FVector TileCentre(int32 X, int32 Y)
{
    return FVector((X + 0.5) * TileCm - 64.0 * TileCm, 64.0 * TileCm - (Y + 0.5) * TileCm, 0.0);
}

// The mission system, keeping the mission types it was asked to start.
class AStartRecordingMissions : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AStartRecordingMissions, AVertigyroMissionSystemActor)

public:
    std::vector<int32> Started;
    int32 StartMissionOfType(int32 MissionTypeFlags) override
    {
        // The base method is not called, so no mission really starts and the list alone shows what
        // reached the mission system.
        Started.push_back(MissionTypeFlags);
        return -1;
    }
};
IMPLEMENT_CLASS(AStartRecordingMissions);

// A pilot spawned with its figure looked for under Root.
AVertigyroOnFootPawn* SpawnPilot(FTestWorld& World, const std::string& Root, const FVector& Location)
{
    // Spawning is deferred because BeginPlay runs inside FinishSpawning: the install root and the
    // parking switch must be set before then. Turning parking off keeps a helicopter from being
    // added to tests that only look at the figure.
    AVertigyroOnFootPawn* const Pilot =
        World->SpawnActorDeferred<AVertigyroOnFootPawn>(AVertigyroOnFootPawn::StaticClass(), FTransform(Location));
    Pilot->OriginalGameRoot = Root;
    Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
    Pilot->FinishSpawning(FTransform(Location));
    return Pilot;
}

// A helicopter at the origin and the pilot held in place in front of its nose, so only the gap
// between the capsule's side and the airframe decides the boarding.
struct FBoardingScene
{
    FBoardingScene()
    {
        Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>(FVector(0.0, 0.0, 0.0), FRotator());
        Pilot = World->SpawnActor<AVertigyroOnFootPawn>(FVector(-2000.0, 0.0, 0.0), FRotator());
        // Without a movement mode neither gravity nor walking shifts the pilot during a tick, so
        // the gap set by PlacePilot holds until the boarding check.
        Pilot->GetCharacterMovement()->SetMovementMode(MOVE_None);
        Player->Possess(Pilot);
        // The airframe's near face, found from the gap a point far in front of it has.
        NoseX = -2000.0 + Helicopter->GetDistanceToAirframeCm(FVector(-2000.0, 0.0, 0.0), false);
    }
    // Puts the capsule's side GapCm in front of the nose.
    void PlacePilot(double GapCm) { Pilot->SetActorLocation(FVector(NoseX - 9.5 - GapCm, 0.0, 0.0)); }
    // Boarding is read from possession: the player controls the helicopter instead of the pilot
    // once it has succeeded.
    bool IsAboard() const { return Player->GetPawn() == Helicopter; }
    // A patient in the pilot's arms.
    AVertigyroGroundAgent* HandOverPatient()
    {
        AVertigyroGroundAgent* const Patient =
            World->SpawnActor<AVertigyroGroundAgent>(FVector(-2000.0, 300.0, 0.0), FRotator());
        // The pilot takes over this number as CarriedPersonEventId, so 7 lets a test tell a
        // carried patient from the -1 of empty arms.
        Patient->MissionEventId = 7;
        EXPECT_TRUE(Pilot->TakeCarriedPerson(Patient));
        return Patient;
    }

    // Members are initialised in declaration order and Player is spawned from World, so World has
    // to stay above it. The two pawns are filled in later by the constructor body.
    FTestWorld World;
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    AVertigyroOnFootPawn* Pilot = nullptr;
    double NoseX = 0.0;
};
} // namespace

// Checks names and order of the bindings as well as their effect, because later lines pick
// bindings by index. Adding or moving a binding in the pawn means updating both tables and those
// indices.
TEST(VertigyroOnFootPawnTest, BindsTheAxesTheInteractActionAndTheKeysInOrder)
{
    FTestWorld World;
    AVertigyroOnFootPawn* const Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
    UInputComponent* const Input = NewObject<UInputComponent>(Pilot, "TestInput");
    Pilot->SetupPlayerInputComponent(Input);

    // Each axis with the field it sets from an input of 2 (-1 for the movement axes, none).
    const struct
    {
        const char* Axis;
        // Null marks a movement axis, which feeds the pawn's movement vector and has no input
        // field to compare.
        const float* Field;
        // The input of 2 comes back as 1 on the stick and key look axes, which clamp, but as 2 on
        // the mouse axes, which pass the raw movement through.
        float Expected;
    } Axes[] = {
        {"VertigyroPitch", nullptr, 0.0f},
        {"VertigyroRoll", nullptr, 0.0f},
        {"VertigyroLookYaw", &Pilot->LookYawInput, 1.0f},
        {"VertigyroLookPitch", &Pilot->LookPitchInput, 1.0f},
        {"VertigyroMouseLookYaw", &Pilot->MouseLookYawInput, 2.0f},
        {"VertigyroMouseLookPitch", &Pilot->MouseLookPitchInput, 2.0f},
        {"VertigyroControllerLeftY", nullptr, 0.0f},
        {"VertigyroControllerLeftX", nullptr, 0.0f},
        {"VertigyroControllerRightX", &Pilot->ControllerRightXInput, 1.0f},
        {"VertigyroControllerRightY", &Pilot->ControllerRightYInput, 1.0f},
    };
    // Fatal on purpose, since the loop indexes the bindings by the table's length.
    ASSERT_EQ(Input->AxisBindings.size(), std::size(Axes));
    for (size_t Index = 0; Index < std::size(Axes); ++Index)
    {
        SCOPED_TRACE(Axes[Index].Axis);
        EXPECT_EQ(Input->AxisBindings[Index].AxisName, FName(Axes[Index].Axis));
        Input->AxisBindings[Index].AxisDelegate.Execute(2.0f);
        if (Axes[Index].Field)
        {
            EXPECT_EQ(*Axes[Index].Field, Axes[Index].Expected);
        }
    }
    // Forward, strafe at half scale, then the pad's pair the same way.
    Pilot->ConsumeMovementInputVector();
    // The loop above also ran the movement axes, so their leftover input was consumed first. What
    // is read now comes from this one call: 3 is clamped to 1 along X, the forward direction of an
    // unrotated pawn.
    Input->AxisBindings[0].AxisDelegate.Execute(3.0f);
    EXPECT_NEAR(Pilot->ConsumeMovementInputVector().X, 1.0, 1e-6) << "clamped to 1";
    // Binding 7 is the pad's left stick X. Full deflection of -1 gives -0.5 along Y, which shows
    // the half scale of strafing.
    Input->AxisBindings[7].AxisDelegate.Execute(-1.0f);
    EXPECT_NEAR(Pilot->ConsumeMovementInputVector().Y, -0.5, 1e-6);

    ASSERT_EQ(Input->ActionBindings.size(), 1u);
    EXPECT_EQ(Input->ActionBindings[0].ActionName, FName("VertigyroInteract"));
    EXPECT_EQ(Input->ActionBindings[0].KeyEvent, IE_Pressed);

    const struct
    {
        FKey Key;
        EInputEvent Event;
        // Just the pad's start button runs while paused; without that flag the button that pauses
        // the game could not resume it.
        bool bWhenPaused;
    } Keys[] = {
        {EKeys::Gamepad_FaceButton_Top, IE_Pressed, false},
        {EKeys::Gamepad_FaceButton_Left, IE_Pressed, false},
        {EKeys::F, IE_Pressed, false},
        {EKeys::SpaceBar, IE_Pressed, false},
        {EKeys::SpaceBar, IE_Released, false},
        {EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, false},
        {EKeys::Gamepad_FaceButton_Bottom, IE_Released, false},
        {EKeys::Gamepad_Special_Right, IE_Pressed, true},
    };
    ASSERT_EQ(Input->KeyBindings.size(), std::size(Keys));
    for (size_t Index = 0; Index < std::size(Keys); ++Index)
    {
        SCOPED_TRACE(Keys[Index].Key.ToString());
        EXPECT_EQ(Input->KeyBindings[Index].Chord.Key, Keys[Index].Key);
        EXPECT_EQ(Input->KeyBindings[Index].KeyEvent, Keys[Index].Event);
        EXPECT_EQ(Input->KeyBindings[Index].bExecuteWhenPaused, Keys[Index].bWhenPaused);
    }
    // The space bar's pair is the character's jump.
    Input->KeyBindings[3].KeyDelegate.Execute();
    EXPECT_TRUE(Pilot->bPressedJump);
    // Index 4 is the space bar's release, which must clear the jump its press at index 3
    // requested.
    Input->KeyBindings[4].KeyDelegate.Execute();
    EXPECT_FALSE(Pilot->bPressedJump);
}

TEST(VertigyroOnFootPawnTest, WalkingIntoTheAirframeBoardsWithin4CmAndInteractReaches60)
{
    const struct
    {
        double GapCm;
        bool bInteract;
        bool bBoards;
    } Cases[] = {
        {3.9, false, true}, {4.1, false, false}, {59.9, true, true}, {60.1, true, false}, {4.1, true, true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.GapCm << (Case.bInteract ? " interact" : " walk"));
        // A fresh scene per row, because a successful boarding moves possession away from the
        // pilot and would spoil the next row.
        FBoardingScene Scene;
        // Guards the setup: the nose must lie ahead of the probing point, or the gaps below would
        // be measured from nowhere useful.
        ASSERT_GT(Scene.NoseX, -2000.0);
        Scene.PlacePilot(Case.GapCm);
        if (Case.bInteract)
        {
            Scene.Pilot->OnInteract();
        }
        else
        {
            // One tick is enough for the pilot to notice the airframe by itself, without any
            // button.
            Scene.World.Tick(1, 0.016f);
        }
        EXPECT_EQ(Scene.IsAboard(), Case.bBoards);
    }
}

// Interacting with a patient in the arms either succeeds for both or changes nothing. When the
// craft refuses, the pilot stays on foot and keeps hold of the patient and the event number.
TEST(VertigyroOnFootPawnTest, ACarriedPatientBoardsFirstAndAFullOrHighCraftTakesNeitherAboard)
{
    const struct
    {
        const char* Name;
        // Only the sign is read: a negative value fills the craft, while 0 leaves the seats as
        // spawned.
        int32 SeatsTaken;
        float ClearanceCm;
        bool bBoards;
    } Cases[] = {
        {"a free seat", 0, 0.0f, true},
        {"every seat taken", -1, 0.0f, false},
        {"hovering high", 0, 10000.0f, false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FBoardingScene Scene;
        Scene.Helicopter->GroundClearanceCm = Case.ClearanceCm;
        if (Case.SeatsTaken < 0)
        {
            // Growing the slot list to the seat count leaves no seat available, although the new
            // slots hold default values. The assertion below confirms this before the test relies
            // on it.
            Scene.Helicopter->MissionPassengerSlots.resize(Scene.Helicopter->FlightState.Params.Seats);
        }
        ASSERT_EQ(Scene.Helicopter->GetAvailablePassengerSeats() > 0, Case.SeatsTaken >= 0);
        AVertigyroGroundAgent* const Patient = Scene.HandOverPatient();
        EXPECT_EQ(Scene.Pilot->CarriedPersonEventId, 7);
        EXPECT_EQ(Patient->GetAttachParentActor(), Scene.Pilot);
        // 20 cm is well inside the 60 cm interact reach, so distance cannot be the cause of a
        // refusal here.
        Scene.PlacePilot(20.0);
        Scene.Pilot->OnInteract();
        EXPECT_EQ(Scene.IsAboard(), Case.bBoards);
        EXPECT_EQ(Scene.Pilot->IsCarryingPerson(), !Case.bBoards);
        // Attachment has to move from the pilot to the craft on success; the event number then
        // returns to -1 on the pilot.
        EXPECT_EQ(Patient->GetAttachParentActor() == Scene.Helicopter, Case.bBoards);
        EXPECT_EQ(Scene.Pilot->CarriedPersonEventId, Case.bBoards ? -1 : 7);
    }
}

// Follows one patient from pick-up to drop and then watches the cooldown run out.
TEST(VertigyroOnFootPawnTest, ADroppedPatientLiesAheadAndNoHandOverComesFor1_5Seconds)
{
    FBoardingScene Scene;
    // Facing 90 degrees makes +Y the forward direction, so a drop along world X or at the pilot's
    // own feet would fail the position checks.
    Scene.Pilot->SetActorRotation(FRotator(0.0, 90.0, 0.0));
    AVertigyroGroundAgent* const Patient = Scene.HandOverPatient();
    AVertigyroGroundAgent* const Second =
        Scene.World->SpawnActor<AVertigyroGroundAgent>(FVector(-2000.0, -300.0, 0.0), FRotator());
    // No drop has happened yet, so the cooldown plays no part: the full arms alone cause this
    // refusal.
    EXPECT_FALSE(Scene.Pilot->TakeCarriedPerson(Second)) << "one at a time";
    EXPECT_FALSE(Scene.Pilot->TakeCarriedPerson(nullptr));

    const FVector Standing = Scene.Pilot->GetActorLocation();
    Scene.Pilot->DropCarriedPerson();
    EXPECT_FALSE(Scene.Pilot->IsCarryingPerson());
    EXPECT_EQ(Scene.Pilot->CarriedPersonEventId, -1);
    EXPECT_EQ(Patient->GetAttachParentActor(), nullptr);
    EXPECT_NEAR(Patient->GetActorLocation().X, Standing.X, 0.5);
    EXPECT_NEAR(Patient->GetActorLocation().Y, Standing.Y + 60.0, 0.5) << "60 cm along the yaw";
    EXPECT_FLOAT_EQ(Scene.Pilot->RepickupCooldownSeconds, 1.5f);

    // 14 steps of 0.1 s make 1.4 s, just short of the 1.5 s cooldown.
    Scene.World.Tick(14, 0.1f);
    EXPECT_GT(Scene.Pilot->RepickupCooldownSeconds, 0.0f) << "still refused at 1.4 s";
    // Two more steps reach 1.6 s rather than exactly 1.5 s, so rounding in the float sums cannot
    // leave a remainder. The value must stop at exactly 0 and not go negative.
    Scene.World.Tick(2, 0.1f);
    EXPECT_EQ(Scene.Pilot->RepickupCooldownSeconds, 0.0f);
    Scene.Pilot->DropCarriedPerson();
    EXPECT_EQ(Scene.Pilot->RepickupCooldownSeconds, 0.0f) << "nothing to drop, no cooldown";
}

// Yaw turns the whole pawn, whereas pitch turns the camera boom alone and is held between its
// limits.
TEST(VertigyroOnFootPawnTest, LookingTurnsThePawnAndTheCameraPitchStopsAt14UpAndMinus62Down)
{
    FBoardingScene Scene;
    AVertigyroOnFootPawn* const Pilot = Scene.Pilot;
    // Unpossessed, so the player's axes do not reset the inputs each frame.
    Scene.Player->UnPossess();
    Pilot->LookYawInput = 1.0f;
    Scene.World.Tick(1, 0.1f);
    EXPECT_NEAR(Pilot->GetActorRotation().Yaw, 15.5, 1e-3) << "155 degrees a second, factor 1 without settings";
    Pilot->LookYawInput = 0.0f;

    // The rows build on each other at 95 degrees a second, with negative input looking up. From a
    // starting pitch of -12, 0.1 s gives -2.5; a further second would give 92.5 and stops at 14;
    // half a second down gives 14 - 47.5 = -33.5; two more seconds stop at -62.
    const struct
    {
        float PitchInput;
        float Seconds;
        float Expected;
    } Cases[] = {{-1.0f, 0.1f, -2.5f}, {-1.0f, 1.0f, 14.0f}, {1.0f, 0.5f, -33.5f}, {1.0f, 2.0f, -62.0f}};
    for (const auto& Case : Cases)
    {
        Pilot->LookPitchInput = Case.PitchInput;
        Scene.World.Tick(1, Case.Seconds);
        EXPECT_NEAR(Pilot->CameraPitchDegrees, Case.Expected, 1e-3);
        // The boom must follow the stored angle, since it is what actually tilts the view.
        EXPECT_NEAR(Pilot->CameraBoom->GetRelativeRotation().Pitch, Case.Expected, 1e-3);
    }
}

// Covers the pilot built from an install, the choice of clip by walking speed, and the fallback to
// the box when no pilot can be loaded.
TEST(VertigyroOnFootPawnTest, TheInstallsPilotFigureReplacesTheBoxAndSwitchesClipsAbove0_12)
{
    FTemporaryFolder Folder;
    FPeopleInstallWriter().Write(Folder);
    FTestWorld World;
    AVertigyroOnFootPawn* const Pilot = SpawnPilot(World, Folder.File(""), FVector::ZeroVector);
    ASSERT_TRUE(Pilot->bFigureBuilt);
    EXPECT_TRUE(Pilot->bFigureVisible);
    EXPECT_TRUE(Pilot->OriginalBodySpriteComponent->IsVisible());
    EXPECT_FALSE(Pilot->BodyProxyComponent->IsVisible());
    EXPECT_EQ(Pilot->CurrentClip, "NoMo");
    // Each clip frame takes two mesh sections, the second carrying the head's material. Frame 2
    // therefore begins at section 4, which the visibility checks below use.
    EXPECT_EQ(Pilot->OriginalBodySpriteComponent->GetNumSections(), 2 * Pilot->ClipFrameCount);
    ASSERT_NE(Pilot->FigureHeadTexture, nullptr);
    EXPECT_NE(Pilot->FigureHeadTexture->GetName().find("VertigyroPlayerHead"), std::string::npos);
    EXPECT_EQ(Pilot->OriginalBodySpriteComponent->GetMaterial(1),
              static_cast<UMaterialInterface*>(Pilot->FigureHeadMaterialInstance));

    UCharacterMovementComponent* const Movement = Pilot->GetCharacterMovement();
    const struct
    {
        // A share of 270 cm/s. 0.13 is 35.1 cm/s and walks, while 0.12 is 32.4 cm/s and still
        // stands, so the threshold itself does not count as walking. The rows alternate between
        // the clips, so every row causes a switch.
        float Pace;
        const char* Clip;
        float FramesPerSecond;
    } Cases[] = {{0.13f, "1Wal", 16.0f}, {0.12f, "NoMo", 8.0f}, {1.0f, "1Wal", 16.0f}, {0.0f, "NoMo", 8.0f}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Pace);
        Movement->Velocity = FVector(Case.Pace * 270.0, 0.0, 0.0);
        // A step of zero seconds picks the clip without advancing it, which shows that a switch
        // restarts at frame 0.
        Pilot->AnimatePlayerFigure(0.0f);
        EXPECT_EQ(Pilot->CurrentClip, Case.Clip);
        EXPECT_EQ(Pilot->ClipFrame, 0);
        // Two and a half frames' worth of time, for example 2.5 / 16 = 0.156 s for walking, lands
        // mid-frame so that rounding cannot tip the result to a neighbour.
        Pilot->AnimatePlayerFigure(2.5f / Case.FramesPerSecond);
        EXPECT_EQ(Pilot->ClipFrame, 2);
        EXPECT_TRUE(Pilot->OriginalBodySpriteComponent->IsMeshSectionVisible(4));
        EXPECT_FALSE(Pilot->OriginalBodySpriteComponent->IsMeshSectionVisible(0));
    }
    // The figure hangs 23 cm below the capsule's centre, which is the capsule's half height, so
    // its origin sits at the feet.
    EXPECT_NEAR(Pilot->OriginalBodySpriteComponent->GetRelativeLocation().Z, -23.0, 1e-6);

    // An install without the pilot, or none at all, leaves the box.
    FTemporaryFolder Empty;
    FPeopleInstallWriter WithoutPilot;
    WithoutPilot.PilotName = "notpilot";
    WithoutPilot.Write(Empty);
    // The first root is a readable install whose pilot has another name; the second is a folder
    // that was never created.
    for (const std::string& Root : {Empty.File(""), Empty.File("missing")})
    {
        SCOPED_TRACE(Root);
        AVertigyroOnFootPawn* const Boxed = SpawnPilot(World, Root, FVector(500.0, 0.0, 0.0));
        EXPECT_FALSE(Boxed->bFigureVisible);
        EXPECT_FALSE(Boxed->OriginalBodySpriteComponent->IsVisible());
        EXPECT_TRUE(Boxed->BodyProxyComponent->IsVisible());
    }
}

// Steps the submerge blend by hand through entering, saturating, leaving and standing on land. The
// blend moves by elapsed time divided by the lerp time and stays between 0 and 1.
TEST(VertigyroOnFootPawnTest, WadingInTheSeaSinksTheBoxByHalfTheCapsuleAtTheLerpRate)
{
    FTemporaryFolder Folder;
    const std::string Root = Folder.File("Install");
    // Play is held back so the city and the pilot's settings are in place before BeginPlay.
    FTestWorld World(false);
    AUrbanexCityActor* const City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Root, {false, false}), Root);
    ASSERT_EQ(City->LastLoadError, "");
    const FVector Sea = TileCentre(64, 124);
    float SeaHeight = 0.0f;
    uint8 SeaClass = 0;
    ASSERT_TRUE(City->SampleGroundAtLocation(Sea, SeaHeight, SeaClass));
    // Confirms that the chosen tile is water: classes below 10 are water here, and the land tile
    // further down must give 10 or more.
    ASSERT_LT(SeaClass, 10);
    AVertigyroOnFootPawn* const Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
    // The root does not exist, so no figure loads and the box is the body that sinks.
    Pilot->OriginalGameRoot = Folder.File("none");
    Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
    World->BeginPlay();
    ASSERT_FALSE(Pilot->bFigureVisible);

    // 23 cm puts the feet on the sampled sea height and 39 more lifts them to just inside the 40
    // cm reach. 0.1 s then gives 0.4, which means a default lerp time of 0.25 s.
    Pilot->SetActorLocation(FVector(Sea.X, Sea.Y, SeaHeight + 23.0 + 39.0));
    Pilot->UpdateWaterSubmerge(0.1f);
    EXPECT_FLOAT_EQ(Pilot->SubmergeAlpha, 0.4f) << "feet within 40 cm of the water";
    const float Wave = City->GetWaterSurfaceHeight(Pilot->GetActorLocation());
    // The full depth is the water surface less the 23 cm half height, scaled by the blend. The
    // surface is sampled with no tick in between, so the test compares against the same wave.
    EXPECT_NEAR(Pilot->SubmergeDepthCm, (Wave - 23.0f) * 0.4f, 1e-3);
    // The box rests at -1.5 relative to the capsule even when dry, and the depth is added to that.
    EXPECT_NEAR(Pilot->BodyProxyComponent->GetRelativeLocation().Z, Pilot->SubmergeDepthCm - 1.5, 1e-4);

    Pilot->WaterSubmergeLerpSeconds = 1e-4f;
    // 0.01 s over a lerp time of 1e-4 s would be a hundred full steps, so the blend has to be
    // capped at 1.
    Pilot->UpdateWaterSubmerge(0.01f);
    EXPECT_FLOAT_EQ(Pilot->SubmergeAlpha, 1.0f) << "a full step at 1e-4 s";

    Pilot->WaterSubmergeLerpSeconds = 0.25f;
    // At 41 cm the feet are out of reach and the blend falls: 1 - 0.1 / 0.25 = 0.6. The following
    // second brings it all the way to 0 and the box back to rest.
    Pilot->SetActorLocation(FVector(Sea.X, Sea.Y, SeaHeight + 23.0 + 41.0));
    Pilot->UpdateWaterSubmerge(0.1f);
    EXPECT_FLOAT_EQ(Pilot->SubmergeAlpha, 0.6f) << "coming out at the same rate";
    Pilot->UpdateWaterSubmerge(1.0f);
    EXPECT_EQ(Pilot->SubmergeDepthCm, 0.0f);
    EXPECT_NEAR(Pilot->BodyProxyComponent->GetRelativeLocation().Z, -1.5, 1e-6);

    // Land at the same height is no water.
    const FVector Land = TileCentre(64, 60);
    float LandHeight = 0.0f;
    ASSERT_TRUE(City->SampleGroundAtLocation(Land, LandHeight, SeaClass));
    ASSERT_GE(SeaClass, 10);
    Pilot->SetActorLocation(FVector(Land.X, Land.Y, LandHeight + 23.0));
    // The blend is already 0 here; if land counted as water, this 0.1 s would raise it to 0.4.
    Pilot->UpdateWaterSubmerge(0.1f);
    EXPECT_EQ(Pilot->SubmergeAlpha, 0.0f);
}

// Sets movement mode and speed by hand and updates the voice directly, so the world is never
// ticked and physics cannot alter either.
TEST(VertigyroOnFootPawnTest, TheWalkingLoopPlaysOnlyWhileWalkingOnTheGround)
{
    FAudioTestInstall Install;
    Install.WriteSound("people/xFtBoots.wav", 22050);
    FBoardingScene Scene;
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(Scene.World.World);
    ASSERT_NE(Audio, nullptr);
    AVertigyroOnFootPawn* const Pilot = Scene.Pilot;
    UCharacterMovementComponent* const Movement = Pilot->GetCharacterMovement();
    const auto Step = [&](EMovementMode Mode, float Pace)
    {
        Movement->SetMovementMode(Mode);
        Movement->Velocity = FVector(0.0, Pace * 270.0, 0.0);
        Pilot->UpdateWalkVoice();
    };
    // The silent rows at 0.12 and in the fall each follow a row that plays, so they also show a
    // running loop being stopped.
    const struct
    {
        const char* Name;
        float Pace;
        EMovementMode Mode;
        bool bPlays;
    } Cases[] = {
        {"walking", 0.5f, MOVE_Walking, true},   {"at 0.12", 0.12f, MOVE_Walking, false},
        {"again", 0.2f, MOVE_Walking, true},     {"falling", 0.5f, MOVE_Falling, false},
        {"standing", 0.0f, MOVE_Walking, false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Step(Case.Mode, Case.Pace);
        UAudioComponent* const Loop = Pilot->WalkVoiceLoop.Get();
        EXPECT_EQ(Loop != nullptr, Case.bPlays);
        if (Loop)
        {
            EXPECT_TRUE(Loop->IsPlaying());
            EXPECT_EQ(Loop->GetAttachParent(), Pilot->GetRootComponent());
        }
        // The subsystem's own list must agree with the pilot's pointer, otherwise a stopped loop
        // would linger there.
        EXPECT_EQ(Audio->GetAttachedVoiceLoops().size(), Case.bPlays ? 1u : 0u);
    }
    Step(MOVE_Walking, 0.5f);
    UAudioComponent* const Loop = Pilot->WalkVoiceLoop.Get();
    ASSERT_NE(Loop, nullptr);
    Step(MOVE_Walking, 0.9f);
    // The same component must survive a change of speed, since a new one would restart the sound
    // from its beginning.
    EXPECT_EQ(Pilot->WalkVoiceLoop.Get(), Loop) << "re-pitched, not restarted";
    Scene.Player->UnPossess();
    // UpdateWalkVoice is not called after the pawn is released, so losing the player must stop the
    // loop by itself.
    EXPECT_EQ(Pilot->WalkVoiceLoop.Get(), nullptr) << "stopped when the pilot is left";
    EXPECT_TRUE(Audio->GetAttachedVoiceLoops().empty());
}

// Checks that the pause toggle works both ways on its own, but gives way while PauseRequests is
// above zero, for the pilot and the helicopter alike.
TEST(VertigyroOnFootPawnTest, TheStartButtonLeavesAMenusPauseAloneOnFootAndInTheCraft)
{
    FTestWorld World;
    // In Unreal, pausing goes through the world's game mode, so one is set before any pause is
    // attempted.
    World->SetGameMode(World->SpawnActor<AGameModeBase>());
    AVertigyroPlayerController* const Player = World->SpawnActor<AVertigyroPlayerController>();
    AVertigyroOnFootPawn* const Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
    AVertigyroHelicopterPawn* const Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
    Player->Possess(Pilot);
    const auto TapStart = [Player]
    {
        // Press and release are processed separately, so that the next tap counts as a new press.
        // The current pause state is passed along each time, which limits a paused frame to
        // bindings allowed to run then.
        for (const EInputEvent Event : {IE_Pressed, IE_Released})
        {
            Player->InputKey(EKeys::Gamepad_Special_Right, Event, Event == IE_Pressed ? 1.0f : 0.0f, true);
            Player->ProcessPlayerInput(1.0f / 60.0f, Player->IsPaused());
        }
    };
    TapStart();
    EXPECT_TRUE(World->IsPaused());
    TapStart();
    EXPECT_FALSE(World->IsPaused()) << "the button works while paused";

    // A menu holds the game paused: the button must not unpause under it.
    Player->SetPause(true);
    // Stands for a menu's open request. With the count at 1 the tap must leave the pause alone,
    // whereas the earlier tap with no request lifted it.
    Player->PauseRequests = 1;
    TapStart();
    EXPECT_TRUE(World->IsPaused());
    Player->Possess(Helicopter);
    // The helicopter's toggle is called directly, so this half covers its pause rule and not its
    // key binding.
    Helicopter->ToggleGamepadPause();
    EXPECT_TRUE(World->IsPaused());
    Player->PauseRequests = 0;
    Helicopter->ToggleGamepadPause();
    EXPECT_FALSE(World->IsPaused());
}

TEST(VertigyroOnFootPawnTest, TheOverlayIsAddedOnceAtZOrder60AndLeavesOnBoarding)
{
    // The viewport has to exist before the scene, because the pilot already has its overlay by the
    // time the scene is built.
    const FGameViewportScope Viewport;
    FBoardingScene Scene;
    const auto ViewportOverlay =
        std::static_pointer_cast<SOverlay>(Viewport.GetViewport()->GetGameViewportWidget()->GetContent());
    ASSERT_NE(ViewportOverlay, nullptr);
    AVertigyroOnFootPawn* const Pilot = Scene.Pilot;
    // This copy keeps the widget alive after the pilot lets go of it, so its absence from the
    // viewport can still be checked at the end.
    const std::shared_ptr<SWidget> Overlay = Pilot->ControllerOverlay;
    ASSERT_NE(Overlay, nullptr);
    const FOverlaySlot* const Layer = ViewportOverlay->FindSlot(Overlay);
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(Layer->ZOrder, 60);
    const auto Root = std::static_pointer_cast<SOverlay>(Overlay);
    ASSERT_EQ(Root->GetNumWidgets(), 1);
    const FOverlaySlot* const Anchor = Root->FindSlot(Root->GetChildAt(0));
    EXPECT_EQ(Anchor->HAlignment, HAlign_Left);
    EXPECT_EQ(Anchor->VAlignment, VAlign_Bottom);
    EXPECT_FLOAT_EQ(Anchor->SlotPadding.Get().Left, 16.0f);
    EXPECT_FLOAT_EQ(Anchor->SlotPadding.Get().Bottom, 16.0f);

    const int32 Widgets = ViewportOverlay->GetNumWidgets();
    Pilot->CreateControllerOverlay();
    EXPECT_EQ(Pilot->ControllerOverlay, Overlay);
    EXPECT_EQ(ViewportOverlay->GetNumWidgets(), Widgets) << "a second call adds nothing";

    // A gap of 1 cm is inside the 4 cm walking reach, so the next tick boards without a button
    // press.
    Scene.PlacePilot(1.0);
    Scene.World.Tick(1, 0.016f);
    ASSERT_TRUE(Scene.IsAboard());
    EXPECT_EQ(Pilot->ControllerOverlay, nullptr);
    EXPECT_EQ(ViewportOverlay->FindSlot(Overlay), nullptr);
}

// Sends commands through the registry to a pilot in a world with no ambient vehicles, then
// directly to pilots without a controller or a mission system.
TEST(VertigyroOnFootPawnTest, ConsoleCommandsReachThePilotAndDoNothingWithoutAVehicle)
{
    FMissionSystemCity Scene(AStartRecordingMissions::StaticClass());
    Scene.Pilot->bFindOrSpawnParkedHelicopterOnBeginPlay = false;
    Scene.BeginPlay();
    const FVector Standing = Scene.Pilot->GetActorLocation();
    const FRotator Facing = Scene.Player->GetControlRotation();
    FStringOutputDevice Output;
    // -1 and 99 lie outside the four kinds 0 to 3. Dispatch still reports success for them,
    // because the command is found even though nothing is moved.
    for (const char* Kind : {"0", "1", "2", "3", "-1", "99"})
    {
        SCOPED_TRACE(Kind);
        EXPECT_TRUE(FExecFunctionRegistry::Dispatch(Scene.World.World, {"VyrGotoAmbient", Kind}, Output));
        EXPECT_EQ(Scene.Pilot->GetActorLocation(), Standing) << "no train, boat, aircraft or wreck";
        EXPECT_EQ(Scene.Player->GetControlRotation(), Facing);
    }
    EXPECT_TRUE(FExecFunctionRegistry::Dispatch(Scene.World.World, {"VyrDumpAmbientVehicles"}, Output));
    // The cast is valid because the scene was told to spawn this very class as its mission system.
    auto* const Missions = static_cast<AStartRecordingMissions*>(Scene.Missions);
    EXPECT_TRUE(FExecFunctionRegistry::Dispatch(Scene.World.World, {"VyrStartMission", "4"}, Output));
    EXPECT_EQ(Missions->Started, std::vector<int32>{4});
    // Without a player's controller none of them acts.
    Scene.Player->UnPossess();
    Scene.Pilot->VyrStartMission(8);
    // The list still holds just the 4 from before, so the request for 8 was dropped before it
    // reached the mission system.
    EXPECT_EQ(Missions->Started, std::vector<int32>{4});
    EXPECT_TRUE(FExecFunctionRegistry::IsRegistered(AVertigyroOnFootPawn::StaticClass(), "VyrBoardHelicopter"));

    // Without the mission system the pilot still answers and nothing happens.
    FBoardingScene Bare;
    Bare.Pilot->VyrGotoAmbient(0);
    Bare.Pilot->VyrStartMission(1);
    Bare.Pilot->VyrDumpAmbientVehicles();
    EXPECT_EQ(Bare.Pilot->GetActorLocation(), FVector(-2000.0, 0.0, 0.0));
}

// Captures a hidden pilot first, then applies one hidden and one visible sample to it. Bit 0 of
// the flags means hidden, and the second rotation value is the yaw.
TEST(VertigyroOnFootPawnTest, TheReplayHidesOrTeleportsThePilot)
{
    FBoardingScene Scene;
    AVertigyroOnFootPawn* const Pilot = Scene.Pilot;
    EXPECT_EQ(Pilot->GetReplayKind(), 4);
    EXPECT_EQ(Pilot->GetReplayLabel(), "Player");
    EXPECT_EQ(Pilot->GetReplayRoleId(), -1);
    FVertigyroReplayNameTable Names;
    Pilot->SetActorLocationAndRotation(FVector(10.0, 20.0, 30.0), FRotator(0.0, 45.0, 0.0));
    Pilot->SetActorHiddenInGame(true);
    FVertigyroReplaySample Captured;
    Pilot->CaptureReplaySample(Names, Captured);
    EXPECT_EQ(std::vector<float>(Captured.Location, Captured.Location + 3), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_FLOAT_EQ(Captured.Rotation[1], 45.0f);
    EXPECT_EQ(Captured.Flags & 1, 1);

    FVertigyroReplaySample Sample;
    Sample.Location[0] = 500.0f;
    Sample.Rotation[1] = -90.0f;
    Sample.Flags = 1;
    // A hidden sample changes visibility alone, so the pilot keeps the X of 10 and not the
    // sample's 500.
    Pilot->ApplyReplaySample(Names, Sample);
    EXPECT_TRUE(Pilot->IsHidden());
    EXPECT_EQ(Pilot->GetActorLocation().X, 10.0) << "a hidden sample does not move the pilot";
    Sample.Flags = 0;
    Pilot->ApplyReplaySample(Names, Sample);
    EXPECT_FALSE(Pilot->IsHidden());
    // Y and Z were not set in the sample and stay 0, so the pilot leaves its old 20 and 30 as
    // well.
    EXPECT_EQ(Pilot->GetActorLocation(), FVector(500.0, 0.0, 0.0));
    EXPECT_NEAR(Pilot->GetActorRotation().Yaw, -90.0, 1e-4);
}

// Covers both outcomes at BeginPlay, reusing a helicopter already nearby or parking a new one, and
// then the boarding command.
TEST(VertigyroOnFootPawnTest, ParksAHelicopterBesideItselfOnlyWithoutOneNearAndBoardsTheNearestByCommand)
{
    FBoardingScene Scene;
    EXPECT_EQ(Scene.Pilot->ParkedHelicopter, Scene.Helicopter);
    AVertigyroOnFootPawn* const Lonely =
        Scene.World->SpawnActor<AVertigyroOnFootPawn>(FVector(50000.0, 0.0, 0.0), FRotator());
    ASSERT_NE(Lonely->ParkedHelicopter, nullptr);
    EXPECT_NE(Lonely->ParkedHelicopter, Scene.Helicopter);
    // The new craft stands 160 cm along X from the pilot at 50000.
    EXPECT_NEAR(Lonely->ParkedHelicopter->GetActorLocation().X, 50160.0, 1.0);

    // 1500 cm is beyond both the walking and the interact reach, so a tick must not board. The
    // command then picks the scene's helicopter, as the other one stands some 50000 cm away.
    Scene.PlacePilot(1500.0);
    Scene.World.Tick(1, 0.016f);
    EXPECT_FALSE(Scene.IsAboard());
    Scene.Pilot->VyrBoardHelicopter();
    EXPECT_TRUE(Scene.IsAboard()) << "the nearest, however far";
}
