// Which tool is in use, one use of it with its notice and riot trace, and where shots leave.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/Tools/VertigyroToolStatusText.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/Director/VertigyroRiotLog.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroRiot, Log, All);

namespace
{
constexpr int32 RefusalSlot = 128;
constexpr int32 TearGasWhistleSlot = 23;
constexpr int32 MissileSlot = 6;
constexpr int32 MachineGunSlot = 5;
// Starts one cooldown that tear gas and missiles share.
constexpr float LauncherCooldownSeconds = 1.0f;
// The pools take a last argument of -1 for a canister the pilot fired.
constexpr int32 PilotCanisterTag = -1;
// Without a muzzle or a nose the shots leave this many original units above the pivot.
constexpr float FallbackLaunchLiftUnits = 3.0f;

std::string ToolName(EVertigyroHelicopterTool Tool)
{
    return std::string(GetToolDisplayName(static_cast<uint8>(Tool)));
}
} // namespace

// Gives the selected tool if this model can carry it, otherwise the first in enum order that is
// both selectable and available. A selected tool that is merely not installed is still returned,
// so that UseTool can say so. SelectedTool itself is not changed, and the bucket is the answer
// when nothing qualifies.
EVertigyroHelicopterTool AVertigyroHelicopterPawn::GetActiveTool() const
{
    if (IsToolSelectable(SelectedTool))
    {
        return SelectedTool;
    }
    for (uint8 Number = 0; Number < static_cast<uint8>(EVertigyroHelicopterTool::Count); ++Number)
    {
        const EVertigyroHelicopterTool Tool = static_cast<EVertigyroHelicopterTool>(Number);
        if (IsToolSelectable(Tool) && IsToolAvailable(Tool))
        {
            return Tool;
        }
    }
    return EVertigyroHelicopterTool::WaterBucket;
}

void AVertigyroHelicopterPawn::UpdateToolFallbackNotice()
{
    // When the selection stands, the notice keeps whatever the last use wrote into it.
    if (!IsToolSelectable(SelectedTool))
    {
        ToolNotice = Printf("%s is not available on this model; using %s.", ToolName(SelectedTool).c_str(),
                            ToolName(GetActiveTool()).c_str());
    }
}

// Makes one use of the tool: checks common to all tools come first, then the tool's own. The
// result is true when the use went through and false when it was refused. Nearly every way out
// leaves its reason in ToolNotice, and RefreshToolStatus has to run for the panel to show it.
bool AVertigyroHelicopterPawn::UseTool(EVertigyroHelicopterTool Tool)
{
    // Null on a helicopter that is not locally controlled; tools still work there, only without
    // sound.
    UVertigyroAudioSubsystem* const Audio = IsLocallyControlled() ? UVertigyroAudioSubsystem::Get(this) : nullptr;
    const bool bTrace = IsRiotLogEnabled();
    // The flag is tested inside, after the caller has built its line, so the arguments have to be
    // valid even with tracing off.
    const auto Trace = [bTrace](const std::string& Line)
    {
        if (bTrace)
        {
            UE_LOG(LogVertigyroRiot, Log, "%s", Line.c_str());
        }
    };
    // Returns false so that a refusal can be sounded and returned in one statement. Only a tool
    // that is missing from the model or not installed gets this sound; reloading and running out
    // stay silent.
    const auto Refuse = [this, Audio]
    {
        if (Audio)
        {
            Audio->PlaySlotAtLocation(RefusalSlot, GetActorLocation(), 0);
        }
        return false;
    };
    // Stops Count itself and stray values before the name lookup, with neither notice nor sound.
    if (static_cast<uint8>(Tool) >= static_cast<uint8>(EVertigyroHelicopterTool::Count))
    {
        return false;
    }
    const std::string Name = ToolName(Tool);
    // Asked before the installation check, so a model that cannot carry the tool gives that as the
    // reason rather than a missing fitting.
    if (!IsToolSelectable(Tool))
    {
        ToolNotice = Printf("%s is not available on the %s.", Name.c_str(), HelicopterTypeName.c_str());
        if (Tool == EVertigyroHelicopterTool::TearGas)
        {
            Trace(Printf("TEARGAS refused: not selectable on the %s.", HelicopterTypeName.c_str()));
        }
        return Refuse();
    }
    if (!IsToolAvailable(Tool))
    {
        ToolNotice = Printf("%s not installed (message 0x%03x).", Name.c_str(),
                            static_cast<unsigned>(GetEquipmentMessageId(static_cast<uint8>(Tool))));
        if (Tool == EVertigyroHelicopterTool::TearGas)
        {
            Trace("TEARGAS refused: the launcher is not fitted (NOEQUIP).");
        }
        return Refuse();
    }
    FVector Origin;
    FVector Direction;
    switch (Tool)
    {
    case EVertigyroHelicopterTool::WaterBucket:
    case EVertigyroHelicopterTool::WaterCannon:
        // Only tests that there is water and takes none away. The notice is cleared so that an
        // earlier message about being empty does not linger.
        if (BucketWaterPounds > 0)
        {
            ToolNotice.clear();
            return true;
        }
        ToolNotice = Tool == EVertigyroHelicopterTool::WaterBucket ? "Bucket empty (message 0x2a7)."
                                                                   : "Out of water (message 0x2a7).";
        return false;
    case EVertigyroHelicopterTool::Megaphone:
        return BroadcastMegaphoneMessage();
    case EVertigyroHelicopterTool::RescueHarness:
        // Named by what the toggle is about to do.
        ToolNotice = bRopeDeployed ? "Harness stowing." : "Harness lowering.";
        ToggleRopeFromDebugPanel();
        return true;
    case EVertigyroHelicopterTool::TearGas:
    {
        if (ToolCooldownSeconds > 0.0f)
        {
            ToolNotice = Printf("Tear gas reloading (%.1fs).", ToolCooldownSeconds);
            Trace(Printf("TEARGAS refused: reloading (%.2fs left).", ToolCooldownSeconds));
            return false;
        }
        // Career and debug rounds count together, so either kind alone is enough to fire.
        if (EquipmentState.CareerTearGasRounds + EquipmentState.DebugTearGasRounds <= 0)
        {
            ToolNotice = "Out of tear gas rounds (message 0x2ac).";
            Trace("TEARGAS refused: no rounds loaded (canister count is 0).");
            return false;
        }
        // Set before the launch is tried, so a launch the pool turns down starts the wait as well.
        ToolCooldownSeconds = LauncherCooldownSeconds;
        // The result is ignored because origin and direction are filled in on every path, even the
        // fallback one.
        GetToolLaunchTransform(Origin, Direction);
        // Comes before any round is taken off, so a failed launch costs none. A helicopter without
        // a pool leaves by the same way.
        if (!TearGasPool || !TearGasPool->LaunchCanister(Origin, Direction, FlightState.Speed, PilotCanisterTag))
        {
            ToolNotice = "Tear gas pool full (ten canisters already in the air).";
            Trace("TEARGAS refused: the ten-slot pool is full.");
            return false;
        }
        // Debug rounds go first: 2 debug and 5 career rounds become 1 and 5, and the notice
        // reports 6 left.
        if (EquipmentState.DebugTearGasRounds >= 1)
        {
            --EquipmentState.DebugTearGasRounds;
        }
        else if (EquipmentState.CareerTearGasRounds > 0)
        {
            --EquipmentState.CareerTearGasRounds;
        }
        const int32 Left = EquipmentState.CareerTearGasRounds + EquipmentState.DebugTearGasRounds;
        if (Audio)
        {
            // The result goes only into the trace; the shot counts as fired whether or not the
            // whistle played.
            const bool bPlayed = Audio->PlaySlotAtLocation(TearGasWhistleSlot, GetActorLocation(), 0);
            Trace(Printf("TEARGAS fired: %d round(s) left, TGSHWH %s.", Left,
                         bPlayed ? "played" : "REFUSED by the audio subsystem"));
        }
        else
        {
            Trace(Printf("TEARGAS fired: %d round(s) left, but there is NO AUDIO SUBSYSTEM on this helicopter (not "
                         "locally controlled?), so no whistle.",
                         Left));
        }
        ToolNotice = Printf("Tear gas fired (%d round(s) left).", Left);
        return true;
    }
    case EVertigyroHelicopterTool::VuvedeMissile:
        // The same timer as for tear gas, so firing either one holds up both.
        if (ToolCooldownSeconds > 0.0f)
        {
            ToolNotice = Printf("Missile reloading (%.1fs).", ToolCooldownSeconds);
            return false;
        }
        ToolCooldownSeconds = LauncherCooldownSeconds;
        GetToolLaunchTransform(Origin, Direction);
        // No missile stock is counted here; besides the cooldown, only the pool limits how many
        // can be launched.
        if (!VuvedePool || !VuvedePool->LaunchMissile(Origin, Direction, FlightState.Speed))
        {
            ToolNotice = "Missile rack full (ten already in the air).";
            return false;
        }
        if (Audio)
        {
            Audio->PlaySlotAtLocation(MissileSlot, GetActorLocation(), 0);
        }
        ToolNotice = "Missile away.";
        return true;
    case EVertigyroHelicopterTool::VuvedeMachineGun:
        // There is no cooldown and no ammunition count, so each call fires, and the rate is set by
        // how often UseTool is called.
        GetToolLaunchTransform(Origin, Direction);
        if (VuvedePool)
        {
            VuvedePool->FireMachineGun(Origin, Direction, FlightState.Speed);
        }
        // The sound loops, so it is started only when it is not already playing; otherwise each
        // shot would start it again.
        if (Audio && !Audio->IsSlotPlaying(MachineGunSlot))
        {
            Audio->PlaySlotAtLocation(MachineGunSlot, GetActorLocation(), VertigyroSoundFlagLoop);
        }
        ToolNotice = "Machine gun firing.";
        return true;
    default:
        return false;
    }
}

// Finds where a shot leaves and which way it goes: from the cannon's muzzle, else the nose, else a
// spot above the pivot. The result is true for the first two and false for the makeshift spot,
// with both outputs set in either case.
bool AVertigyroHelicopterPawn::GetToolLaunchTransform(FVector& OutOrigin, FVector& OutDirection) const
{
    if (bUsingOriginalCannonMesh && bCannonMuzzlePointFound && HeliCannonMeshComponent)
    {
        // The muzzle point is given in the cannon mesh's own space, so the shot follows the
        // cannon's aim and not the fuselage's.
        const FTransform Cannon = HeliCannonMeshComponent->GetComponentTransform();
        OutDirection = Cannon.GetRotation().GetForwardVector().GetSafeNormal();
        OutOrigin = Cannon.TransformPosition(CannonMuzzlePointCm);
        return true;
    }
    const USceneComponent* const Root = GetRootComponent();
    const USceneComponent* const Base = ModelPivot ? ModelPivot : Root;
    // Serves both the nose and the fallback; with no component at all the shot goes along the
    // world's X axis.
    OutDirection = Base ? Base->GetForwardVector().GetSafeNormal() : FVector(1.0, 0.0, 0.0);
    // The nose point is measured in the pivot's space, so the root cannot stand in for a missing
    // pivot here.
    if (bNoseLaunchPointValid && ModelPivot)
    {
        OutOrigin = ModelPivot->GetComponentTransform().TransformPosition(NoseLaunchPointCm);
        return true;
    }
    // The lift follows the root's up axis, not the tilted model's. With an OriginalUnitToCm of 10
    // it comes to 30 cm.
    const FVector Up = Root ? Root->GetUpVector() : FVector(0.0, 0.0, 1.0);
    OutOrigin =
        (Base ? Base->GetComponentLocation() : GetActorLocation()) + Up * (FallbackLaunchLiftUnits * OriginalUnitToCm);
    return false;
}

// Gathers the tool state into one input and lets the status text functions format it, so the panel
// shows the state at the time of the call. Code that changes the tool, the water or the notice has
// to call it again.
void AVertigyroHelicopterPawn::RefreshToolStatus()
{
    // The three widgets are filled together, so with one missing none is touched.
    if (!DebugWaterBar || !DebugWaterText || !DebugToolText)
    {
        return;
    }
    FVertigyroToolStatusInput Input;
    Input.BucketWaterPounds = BucketWaterPounds;
    Input.MaxLoadPounds = HelicopterTuning.MaxLoadPounds;
    Input.bRopeDeployed = bRopeDeployed;
    Input.RopeLengthCm = RopeLengthCm;
    // The active tool and not the selected one, so the panel names the fallback when the model
    // cannot carry the selection.
    Input.ActiveTool = GetActiveTool();
    Input.AvailabilityLabel = GetToolAvailabilityLabel(Input.ActiveTool);
    Input.SelectedMegaphoneMessage = SelectedMegaphoneMessage;
    Input.TearGasRounds = EquipmentState.CareerTearGasRounds + EquipmentState.DebugTearGasRounds;
    Input.ToolCooldownSeconds = ToolCooldownSeconds;
    Input.ToolNotice = ToolNotice;
    DebugWaterBar->SetPercent(GetToolStatusWaterFill(Input));
    DebugWaterText->SetText(FText::FromString(FormatToolStatusWaterText(Input)));
    DebugToolText->SetText(FText::FromString(FormatToolStatusToolText(Input)));
}
