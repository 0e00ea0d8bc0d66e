// The pawn's 'HELI' record: gathered from the pawn, written, read and checked aside, committed whole.
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Record/VertigyroHelicopterStateRecord.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Render/Lights/SpotLightComponent.h"

#include <algorithm>

namespace
{
// The agent's stable name, else its object name; a seat whose person is not back yet keeps the
// name it was restored with, so a save made before the people return does not cut the link.
FName GetPassengerSaveName(const FVertigyroMissionPassengerSlot& Slot, const FName* PendingName)
{
    // A person still present wins over the pending name, so the link follows whoever is in the
    // seat now rather than the name read from an older save.
    if (const AActor* const Person = Slot.Person.Get())
    {
        return AVertigyroGroundAgent::GetRecordName(Person);
    }
    // With neither a person nor a pending name, the seat is saved under a default FName.
    return PendingName ? *PendingName : FName();
}
} // namespace

// Fills in everything but the three nested records, which CaptureStateToBytes adds when writing
// and the reader supplies when loading. A field added here also needs its place in the serializer
// and in CommitStateRecord, or it is lost on one side of the round trip.
void AVertigyroHelicopterPawn::GatherStateRecord(FVertigyroHelicopterStateRecord& Out) const
{
    Out.ActorTransform = GetActorTransform();
    Out.Flight = FlightState;
    Out.FlightVelocityCmPerSec = FlightVelocityCmPerSec;
    Out.ModelPitchDeg = ModelPitchDeg;
    Out.ModelRollDeg = ModelRollDeg;
    Out.CurrentFuelGallons = CurrentFuelGallons;
    Out.CurrentDamage = CurrentDamage;
    Out.bEngineRunning = bEngineRunning;
    Out.EngineStartTimer = EngineStartTimer;
    Out.EngineShutdownTimer = EngineShutdownTimer;

    Out.CameraMode = static_cast<uint8>(CameraMode);
    Out.CameraYawOffsetDeg = CameraYawOffsetDeg;
    Out.CameraPitchOffsetDeg = CameraPitchOffsetDeg;
    Out.CameraZoomAlpha = CameraZoomAlpha;
    Out.CameraGroundLiftCm = CameraGroundLiftCm;
    Out.CameraPullInFraction = CameraPullInFraction;
    Out.CameraAvoidance = FRotator(CameraAvoidancePitchDeg, CameraAvoidanceYawDeg, 0.0);
    Out.CockpitAttitude = CockpitAttitude;
    Out.bCockpitAttitudeInitialized = bCockpitAttitudeInitialized;
    // The destination is sized by CameraModeCount, four floats, and the copy runs to the end of
    // the pawn's own array, so that array must not be longer than the record's.
    std::copy(std::begin(CameraPanOffsetCm), std::end(CameraPanOffsetCm), Out.CameraPanOffsetCm.begin());
    Out.RopeZoomAlpha = RopeZoomAlpha;
    Out.SmoothedCameraArmLengthCm = SmoothedCameraArmLengthCm;
    Out.SmoothedCameraTargetOffset = SmoothedCameraTargetOffset;
    Out.SmoothedCameraRotation = SmoothedCameraRotation;
    Out.bCameraViewInitialized = bCameraViewInitialized;

    Out.bIsLanded = bIsLanded;
    Out.GroundClearanceCm = GroundClearanceCm;
    Out.ForwardObstacleDistanceCm = ForwardObstacleDistanceCm;
    Out.bCheckupArmed = bCheckupArmed;
    Out.bCheckupOpenedThisLanding = bCheckupOpenedThisLanding;

    Out.SelectedTool = static_cast<uint8>(SelectedTool);
    Out.SelectedMegaphoneMessage = static_cast<uint8>(SelectedMegaphoneMessage);
    Out.ToolCooldownSeconds = ToolCooldownSeconds;
    // The career mask and rounds are taken from EquipmentState without its debug grants, so
    // equipment handed out for debugging does not become part of the career through a save.
    Out.CareerEquipmentMask = EquipmentState.CareerEquipmentMask;
    Out.CareerTearGasRounds = EquipmentState.CareerTearGasRounds;
    Out.MegaphoneVoiceCursors.assign(MegaphoneVoiceCursors.begin(), MegaphoneVoiceCursors.end());
    Out.bWaterCannonInstalled = bWaterCannonInstalled;
    Out.BucketWaterFraction = BucketWaterFraction;
    Out.BucketWaterPounds = BucketWaterPounds;

    Out.bRopeDeployed = bRopeDeployed;
    Out.bHarnessOnHook = bHarnessOnHook;
    Out.bPersonOnHarness = bPersonOnHarness;
    Out.Winch = WinchState;
    Out.RopeStep = RopeStep;
    Out.bRopeInitialised = bRopeInitialised;
    Out.RopePoints = RopePoints;
    Out.PreviousAnchor = PreviousAnchor;
    Out.PreviousRopeEnd = PreviousRopeEnd;
    Out.PreviousRopeEndDirection = PreviousRopeEndDirection;

    Out.SpotAimPitch = SpotAimPitch;
    Out.SpotAimYaw = SpotAimYaw;
    Out.SpotDistance = SpotDistance;
    Out.bSpotlightTargetFrozen = bSpotlightTargetFrozen;
    Out.SpotlightTarget = SpotlightTarget;
    // Clears the pointer in the record's copy; the pawn's own target keeps the actor it hit.
    Out.SpotlightTarget.HitActor.Reset();
    // A pawn without a search light saves it as off.
    Out.bSearchLightVisible = SearchLightComponent && SearchLightComponent->IsVisible();

    // Out may already hold entries from an earlier use; without the clear the seats would be
    // appended to them.
    Out.Passengers.clear();
    Out.Passengers.reserve(MissionPassengerSlots.size());
    for (size_t Index = 0; Index < MissionPassengerSlots.size(); ++Index)
    {
        const FVertigyroMissionPassengerSlot& Slot = MissionPassengerSlots[Index];
        FVertigyroHelicopterPassengerRecord Entry;
        Entry.EventId = Slot.EventId;
        Entry.Kind = static_cast<uint8>(Slot.Kind);
        Entry.HeadImageIndex = Slot.HeadImageIndex;
        Entry.PortraitState = Slot.PortraitState;
        // The pending names run parallel to the seats by index but may be fewer. With three seats
        // and two names, index 2 gets null here instead of reading past the end.
        const FName* const Pending = Index < PendingPassengerNames.size() ? &PendingPassengerNames[Index] : nullptr;
        Entry.PersonName = GetPassengerSaveName(Slot, Pending).ToString();
        Out.Passengers.push_back(std::move(Entry));
    }
}

// Gathers the pawn's fields, asks the three components for their nested records, then writes the
// whole. On failure it answers false and leaves OutBytes empty, so a caller cannot store half a
// record.
bool AVertigyroHelicopterPawn::CaptureStateToBytes(std::vector<uint8>& OutBytes) const
{
    OutBytes.clear();
    FVertigyroHelicopterStateRecord Record;
    GatherStateRecord(Record);
    // The null tests come first because the same condition goes on to call through these pointers.
    // One missing component or one refused capture fails the whole record, since a read refuses an
    // empty nested record anyway.
    if (!WaterFXComponent || !TearGasPool || !VuvedePool || !WaterFXComponent->CaptureState(Record.EffectsRecord) ||
        !TearGasPool->CaptureState(Record.TearGasRecord) || !VuvedePool->CaptureState(Record.WeaponsRecord))
    {
        return false;
    }
    FMemoryWriter Writer(OutBytes, true);
    // The returned text can be ignored here: the serializer gives a reason only while loading, so
    // a failed write shows in the writer's error flag instead.
    SerializeHelicopterStateRecord(Writer, Record);
    if (Writer.IsError())
    {
        OutBytes.clear();
        return false;
    }
    return true;
}

// Turns bytes into a checked record without changing the pawn, answering an empty string on
// success or the first reason for refusal. The stages go from size to layout to values to nested
// records, each relying on the one before. After a refusal Out may be partly overwritten and must
// be discarded.
std::string AVertigyroHelicopterPawn::DecodeStateRecord(const std::vector<uint8>& Bytes,
                                                        FVertigyroHelicopterStateRecord& Out) const
{
    using namespace VertigyroHelicopterRecord;
    if (Bytes.empty())
    {
        return "HELI: empty";
    }
    // The limit itself is allowed: 1048576 bytes pass and 1048577 are refused.
    if (static_cast<int64>(Bytes.size()) > MaxBytes)
    {
        return Printf("HELI: %zu bytes, more than %lld", Bytes.size(), static_cast<long long>(MaxBytes));
    }
    GatherStateRecord(Out);
    FMemoryReader Reader(Bytes);
    const std::string Stopped = SerializeHelicopterStateRecord(Reader, Out);
    // Asked before Stopped is looked at, because the serializer returns an empty text when the
    // bytes run out and the values read by then mean nothing.
    if (Reader.IsError())
    {
        return "HELI: cut short";
    }
    if (!Stopped.empty())
    {
        return Stopped;
    }
    // The record must be used up exactly. Bytes left over mean that the writer and this reader
    // disagree about the layout, even if the fields looked plausible.
    if (!Reader.AtEnd())
    {
        return Printf("HELI: %lld bytes after the last field", static_cast<long long>(Reader.BytesLeft()));
    }
    std::string Fault = CheckHelicopterStateRecord(Out);
    if (!Fault.empty())
    {
        return Fault;
    }
    // CommitStateRecord calls through these components without a null test and ignores what their
    // restores answer, so presence, content and validity all have to be settled here.
    const auto CheckNested = [](const char* What, const auto* Component, const std::vector<uint8>& Nested)
    {
        if (!Component)
        {
            return Printf("HELI: no %s component", What);
        }
        if (Nested.empty())
        {
            return Printf("HELI: empty %s record", What);
        }
        std::string Reason;
        return Component->CheckState(Nested, Reason) ? std::string() : "HELI: " + Reason;
    };
    // The braced list runs all three checks before the loop starts; the loop then picks the first
    // refusal in the order effects, tear gas, weapons.
    for (std::string Nested : {CheckNested("effects", WaterFXComponent, Out.EffectsRecord),
                               CheckNested("tear-gas", TearGasPool, Out.TearGasRecord),
                               CheckNested("weapon pool", VuvedePool, Out.WeaponsRecord)})
    {
        if (!Nested.empty())
        {
            return Nested;
        }
    }
    return {};
}

// A dry run of RestoreStateFromBytes: it decodes into a local record that is then dropped, and
// leaves LastStateRecordError alone.
bool AVertigyroHelicopterPawn::CheckStateFromBytes(const std::vector<uint8>& Bytes, std::string& OutReason) const
{
    FVertigyroHelicopterStateRecord Record;
    OutReason = DecodeStateRecord(Bytes, Record);
    return OutReason.empty();
}

// Restores everything or nothing. The decode works on a local record, so a refusal changes no more
// of the pawn than LastStateRecordError, and a success clears that text.
bool AVertigyroHelicopterPawn::RestoreStateFromBytes(const std::vector<uint8>& Bytes)
{
    FVertigyroHelicopterStateRecord Record;
    std::string Fault = DecodeStateRecord(Bytes, Record);
    if (!Fault.empty())
    {
        LastStateRecordError = std::move(Fault);
        return false;
    }
    CommitStateRecord(Record);
    LastStateRecordError.clear();
    return true;
}

// Copies an accepted record into the pawn. It has no way to refuse, so it must be given a record
// that DecodeStateRecord passed. The record is not const because its rope points are moved out,
// which leaves it unfit for a second commit.
void AVertigyroHelicopterPawn::CommitStateRecord(FVertigyroHelicopterStateRecord& Record)
{
    // This replaces the whole struct, including the parts the record does not carry. They survive
    // because DecodeStateRecord gathered the pawn's present state before reading over it; a
    // default-built record would wipe them. The winch state below relies on the same thing.
    FlightState = Record.Flight;
    FlightVelocityCmPerSec = Record.FlightVelocityCmPerSec;
    ModelPitchDeg = Record.ModelPitchDeg;
    ModelRollDeg = Record.ModelRollDeg;
    CurrentFuelGallons = Record.CurrentFuelGallons;
    CurrentDamage = Record.CurrentDamage;
    bEngineRunning = Record.bEngineRunning;

    CameraMode = static_cast<EVertigyroCameraMode>(Record.CameraMode);
    CameraYawOffsetDeg = Record.CameraYawOffsetDeg;
    CameraPitchOffsetDeg = Record.CameraPitchOffsetDeg;
    CameraZoomAlpha = Record.CameraZoomAlpha;
    CameraGroundLiftCm = Record.CameraGroundLiftCm;
    CameraPullInFraction = Record.CameraPullInFraction;
    CameraAvoidancePitchDeg = Record.CameraAvoidance.Pitch;
    CameraAvoidanceYawDeg = Record.CameraAvoidance.Yaw;
    CockpitAttitude = Record.CockpitAttitude;
    bCockpitAttitudeInitialized = Record.bCockpitAttitudeInitialized;
    std::copy(Record.CameraPanOffsetCm.begin(), Record.CameraPanOffsetCm.end(), std::begin(CameraPanOffsetCm));
    RopeZoomAlpha = Record.RopeZoomAlpha;
    SmoothedCameraArmLengthCm = Record.SmoothedCameraArmLengthCm;
    SmoothedCameraTargetOffset = Record.SmoothedCameraTargetOffset;
    SmoothedCameraRotation = Record.SmoothedCameraRotation;
    bCameraViewInitialized = Record.bCameraViewInitialized;

    bIsLanded = Record.bIsLanded;
    GroundClearanceCm = Record.GroundClearanceCm;
    ForwardObstacleDistanceCm = Record.ForwardObstacleDistanceCm;
    bCheckupArmed = Record.bCheckupArmed;
    bCheckupOpenedThisLanding = Record.bCheckupOpenedThisLanding;

    SelectedTool = static_cast<EVertigyroHelicopterTool>(Record.SelectedTool);
    SelectedMegaphoneMessage = Record.SelectedMegaphoneMessage;
    ToolCooldownSeconds = Record.ToolCooldownSeconds;
    EquipmentState.CareerEquipmentMask = Record.CareerEquipmentMask;
    EquipmentState.CareerTearGasRounds = Record.CareerTearGasRounds;
    // The check has already insisted on exactly five cursors, so the copy writes five values; the
    // pawn's container must have room for them.
    std::copy(Record.MegaphoneVoiceCursors.begin(), Record.MegaphoneVoiceCursors.end(), MegaphoneVoiceCursors.begin());
    bWaterCannonInstalled = Record.bWaterCannonInstalled;
    // The check asks no more of the bucket fraction than that it be finite, and nothing of the
    // pounds, so the ranges are enforced here: 1.3 becomes 1.0, and -50 pounds become 0.
    BucketWaterFraction = std::clamp(Record.BucketWaterFraction, 0.0f, 1.0f);
    BucketWaterPounds = std::max(Record.BucketWaterPounds, 0);

    bRopeDeployed = Record.bRopeDeployed;
    bHarnessOnHook = Record.bHarnessOnHook;
    bPersonOnHarness = Record.bPersonOnHarness;
    WinchState = Record.Winch;
    RopeStep = Record.RopeStep;
    bRopeInitialised = Record.bRopeInitialised;
    RopePoints = std::move(Record.RopePoints);
    PreviousAnchor = Record.PreviousAnchor;
    PreviousRopeEnd = Record.PreviousRopeEnd;
    PreviousRopeEndDirection = Record.PreviousRopeEndDirection;

    SpotAimPitch = Record.SpotAimPitch;
    SpotAimYaw = Record.SpotAimYaw;
    SpotDistance = Record.SpotDistance;
    bSpotlightTargetFrozen = Record.bSpotlightTargetFrozen;
    SpotlightTarget = Record.SpotlightTarget;
    SpotlightTarget.HitActor.Reset();
    // The light is optional, unlike the three components restored below, whose absence already
    // made the decode fail.
    if (SearchLightComponent)
    {
        SearchLightComponent->SetVisibility(Record.bSearchLightVisible, true);
    }

    // Checked with the rest of the record, so none of these can refuse now.
    WaterFXComponent->RestoreState(Record.EffectsRecord);
    TearGasPool->RestoreState(Record.TearGasRecord);
    VuvedePool->RestoreState(Record.WeaponsRecord);

    // Both lists are emptied and refilled together so that index N means the same seat in each,
    // which GatherStateRecord depends on. The new slots get no Person; the name waits in
    // PendingPassengerNames.
    MissionPassengerSlots.clear();
    PendingPassengerNames.clear();
    for (const FVertigyroHelicopterPassengerRecord& Entry : Record.Passengers)
    {
        FVertigyroMissionPassengerSlot Slot;
        Slot.EventId = Entry.EventId;
        Slot.Kind = static_cast<EVertigyroMissionPassengerKind>(Entry.Kind);
        Slot.HeadImageIndex = Entry.HeadImageIndex;
        Slot.PortraitState = Entry.PortraitState;
        MissionPassengerSlots.push_back(Slot);
        PendingPassengerNames.emplace_back(Entry.PersonName);
    }
    // The count follows the restored seats and overrides the one inside the flight state. If that
    // said 3 while the record listed two passengers, the pawn ends up with 2.
    FlightState.Passengers = static_cast<int32>(MissionPassengerSlots.size());

    // Also the two engine timers, which the record carried only to keep its layout.
    ClearInputState();
    // Moves without a sweep, so obstacles between the old position and the saved one cannot stop
    // the helicopter on the way.
    SetActorTransform(Record.ActorTransform, false, nullptr, ETeleportType::TeleportPhysics);
    UpdateToolFallbackNotice();
    UpdateRopeVisuals(0.0f);
    // The selection, and with it the dashboard's seats.
    ClampPassengerSelection();
    // Comes last so that the status is refreshed once the tool, equipment, rope and passenger
    // selection are in place.
    RefreshToolStatus();
}
