// The helicopter's console commands for testing and tuning in a running city. Most forward to an
// operation that lives elsewhere; the radio's and the building visit's own rules are here.
#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Collision/CollisionChannels.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/AsciiWhitespace.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Flight/Controls/VertigyroBuildingTarget.h"
#include "Flight/Passengers/VertigyroDispatchUnits.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ExecFunctions.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroHelicopterCommands, Log, All);

namespace
{
using Self = AVertigyroHelicopterPawn;

// Tile coordinates run from 0 to 127 on both axes.
constexpr int32 LastTileIndex = 127;
// Taken from the enum's Count, so the range checks below follow when a tool is added before it.
constexpr int32 LastToolIndex = static_cast<int32>(EVertigyroHelicopterTool::Count) - 1;
// From high above any roof to below the lowest ground.
constexpr double GotoTraceAboveCm = 60000.0;
constexpr double GotoTraceBelowCm = 2000.0;
constexpr const char* NoStationsNotice = "No radio stations found under sound/radio.";

// No code refers to these objects by name; they exist for their constructors, which tie a command
// name to a pawn method and a help text. The template arguments after Self mirror that method's
// parameters, so a changed signature must be changed here as well.
const TAutoExecFunction<Self> Checkup("VyrCheckup", &Self::VyrCheckup, "Opens the check-up menu.");
const TAutoExecFunction<Self, int32> CycleHeli("VyrCycleHeli", &Self::VyrCycleHeli,
                                               "Steps through the helicopter types by Delta (0 steps by 1).");
const TAutoExecFunction<Self, int32> Dispatch("VyrDispatch", &Self::VyrDispatch,
                                              "Sends a unit (0 fire truck, 1 police, 2 ambulance) to the spotlight.");
const TAutoExecFunction<Self, int32> DispatchChase("VyrDispatchChase", &Self::VyrDispatchChase,
                                                   "Sends a unit (0..2) to follow the spotlight.");
const TAutoExecFunction<Self, int32> DispatchClear("VyrDispatchClear", &Self::VyrDispatchClear,
                                                   "Sends home the unit (0..2) at the spotlight.");
const TAutoExecFunction<Self, int32, int32, int32>
    DispatchTile("VyrDispatchTile", &Self::VyrDispatchTile,
                 "Has the stations send a unit (0..2) to tile (TileX, TileY), without chase.");
const TAutoExecFunction<Self> DumpAmbientVehicles("VyrDumpAmbientVehicles", &Self::VyrDumpAmbientVehicles,
                                                  "Logs the ambient vehicles actor.");
const TAutoExecFunction<Self> DumpDispatchState("VyrDumpDispatchState", &Self::VyrDumpDispatchState,
                                                "Logs the burning tiles and the traffic's spotlight tile.");
const TAutoExecFunction<Self> DumpHeliState("VyrDumpHeliState", &Self::VyrDumpHeliState,
                                            "Logs the registry row of the current helicopter type.");
const TAutoExecFunction<Self> ForceCarFire("VyrForceCarFire", &Self::VyrForceCarFire, "Starts a car fire.");
const TAutoExecFunction<Self> ForceFire("VyrForceFire", &Self::VyrForceFire, "Starts a building fire.");
const TAutoExecFunction<Self, int32> GotoBuilding("VyrGotoBuilding", &Self::VyrGotoBuilding,
                                                  "Moves the craft onto the nearest building of that building code.");
const TAutoExecFunction<Self, int32, int32> GrantTool("VyrGrantTool", &Self::VyrGrantTool,
                                                      "Grants (1) or revokes (0) a tool (0..6) for testing.");
// The argument is optional so that the bare command has a meaning of its own: VyrRadio treats a
// missing argument as next.
const TAutoExecFunction<Self, std::optional<std::string>>
    Radio("VyrRadio", &Self::VyrRadio, "Radio: next (the default), prev, off, on, a station number or a call sign.");
const TAutoExecFunction<Self, int32> SelectTool("VyrSelectTool", &Self::VyrSelectTool, "Selects tool 0..6.");
const TAutoExecFunction<Self, int32> StartMission("VyrStartMission", &Self::VyrStartMission,
                                                  "Starts a mission of those type flags.");
const TAutoExecFunction<Self, int32> SwitchHeli("VyrSwitchHeli", &Self::VyrSwitchHeli,
                                                "Switches to the helicopter type of that registry row.");
const TAutoExecFunction<Self> ToggleFlapCalibration("VyrToggleFlapCalibration", &Self::VyrToggleFlapCalibration,
                                                    "Shows the debug status panel, where flap calibration starts.");

// Guards the cast to uint8 in VyrDispatchTile, where -1 would otherwise become 255.
bool IsDispatchService(int32 Service)
{
    return Service >= 0 && Service < DispatchUnitCount;
}

// An optional sign, then digits with at most one decimal point among them.
bool IsNumericArgument(std::string_view Text)
{
    // Accepts "-3", "4.7" and ".5"; refuses "+", "." and "1.2.3".
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-'))
    {
        Text.remove_prefix(1);
    }
    bool bDigit = false;
    bool bPoint = false;
    for (const char Character : Text)
    {
        if (Character == '.' && !bPoint)
        {
            bPoint = true;
        }
        else if (Character >= '0' && Character <= '9')
        {
            bDigit = true;
        }
        else
        {
            return false;
        }
    }
    // A sign or a point alone is not a number, so at least one digit must have been seen.
    return bDigit;
}

// The integer part, saturated: the radio clamps it to its stations.
int32 GetIntegerPart(std::string_view Text)
{
    // The caller passes the text with its sign still on, so the sign is noted here before it is
    // cut off.
    const bool bNegative = !Text.empty() && Text.front() == '-';
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-'))
    {
        Text.remove_prefix(1);
    }
    // Expects text that IsNumericArgument has accepted, since any character other than the point
    // is taken as a digit. "-12.9" gives -12 and ".5" gives 0.
    int64 Value = 0;
    for (const char Character : Text)
    {
        if (Character == '.')
        {
            break;
        }
        // Saturating after each digit keeps the 64-bit value small however long the text is: the
        // next product is at most ten times the int32 maximum plus 9. The negated result also fits
        // in int32.
        Value = std::min<int64>(Value * 10 + (Character - '0'), std::numeric_limits<int32>::max());
    }
    return static_cast<int32>(bNegative ? -Value : Value);
}
} // namespace

void AVertigyroHelicopterPawn::VyrCheckup()
{
    OpenCheckupMenu();
}

void AVertigyroHelicopterPawn::VyrCycleHeli(int32 Delta)
{
    // A delta of 0 would leave the type as it is, so it is read as one step forward. Negative
    // deltas are passed on and step the other way.
    CycleHelicopterModel(Delta == 0 ? 1 : Delta);
}

void AVertigyroHelicopterPawn::VyrDispatch(int32 Service)
{
    // The two flags are chase and clear. This command sets neither, and the two below set one
    // each, so all three share the path that the function keys use.
    RequestDispatch(Service, false, false);
}

void AVertigyroHelicopterPawn::VyrDispatchChase(int32 Service)
{
    RequestDispatch(Service, true, false);
}

void AVertigyroHelicopterPawn::VyrDispatchClear(int32 Service)
{
    RequestDispatch(Service, false, true);
}

void AVertigyroHelicopterPawn::VyrDispatchTile(int32 Service, int32 TileX, int32 TileY)
{
    AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    // The tile and the service are checked before the call, so a mistyped command is dropped
    // without a message.
    const bool bOnMap = TileX >= 0 && TileY >= 0 && TileX <= LastTileIndex && TileY <= LastTileIndex;
    if (Traffic && IsDispatchService(Service) && bOnMap)
    {
        Traffic->DispatchStationUnit(static_cast<uint8>(Service), TileX, TileY, false);
    }
}

void AVertigyroHelicopterPawn::VyrDumpAmbientVehicles()
{
    AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    // Ambient is null both without a mission system and when that system has no such actor.
    const AActor* const Ambient = Missions ? Missions->GetAmbientVehiclesActor() : nullptr;
    if (!Ambient)
    {
        UE_LOG(LogVertigyroHelicopterCommands, Log, "Ambient vehicles: none (no mission system).");
        return;
    }
    // The location is asked for only when there is a root component; otherwise the log shows the
    // origin.
    const FVector Location = Ambient->GetRootComponent() ? Ambient->GetActorLocation() : FVector::ZeroVector;
    UE_LOG(LogVertigyroHelicopterCommands, Log, "Ambient vehicles: %s at (%.0f, %.0f, %.0f).",
           Ambient->GetName().c_str(), Location.X, Location.Y, Location.Z);
}

void AVertigyroHelicopterPawn::VyrDumpDispatchState()
{
    const AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor();
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    // Stays empty without a mission system, so the log then reports 0 burning tiles and the loop
    // below prints nothing.
    std::vector<FVertigyroFlameTileCount> Counts;
    if (Missions)
    {
        Missions->CollectFlameTileCounts(Counts);
    }
    // Without a traffic system the line still appears, with "none" and the tile (-1,-1).
    UE_LOG(LogVertigyroHelicopterCommands, Log,
           "Dispatch state: traffic %s, spotlight tile (%d,%d), %d burning tile(s).",
           Traffic ? Traffic->GetName().c_str() : "none", Traffic ? Traffic->SpotlightTile.X : -1,
           Traffic ? Traffic->SpotlightTile.Y : -1, static_cast<int32>(Counts.size()));
    for (const FVertigyroFlameTileCount& Count : Counts)
    {
        UE_LOG(LogVertigyroHelicopterCommands, Log, "  tile (%d,%d): %d flame(s)", Count.X, Count.Y, Count.Count);
    }
}

void AVertigyroHelicopterPawn::VyrDumpHeliState()
{
    // The active type may have no row in the registry. The index and name held by the pawn are
    // logged then, which shows what the lookup was made for.
    const FVertigyroHelicopterDefinition* const Row = GetCurrentHelicopterDefinition();
    if (!Row)
    {
        UE_LOG(LogVertigyroHelicopterCommands, Log, "Helicopter type %d ('%s'): no registry row.",
               ActiveHelicopterTypeIndex, HelicopterTypeName.c_str());
        return;
    }
    UE_LOG(LogVertigyroHelicopterCommands, Log,
           "Helicopter type %d '%s' (tweak section '%s'): body %d '%s', rotor %d '%s', %d seats, tail rotor %s, "
           "armed %s, engine loop '%s', catalogue %d.",
           Row->InternalTypeIndex, Row->DisplayName.c_str(), Row->TweakSection.c_str(), Row->BodyObjectId,
           Row->BodyObjectName.c_str(), Row->MainRotorObjectId, Row->MainRotorObjectName.c_str(), Row->PassengerSeats,
           Row->bNoTailRotor ? "no" : "yes", Row->bVuvedeArmament ? "yes" : "no", Row->EngineLoopSound.c_str(),
           Row->CatalogIndex);
}

void AVertigyroHelicopterPawn::VyrForceCarFire()
{
    if (AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor())
    {
        Missions->ForceCarFire();
    }
}

void AVertigyroHelicopterPawn::VyrForceFire()
{
    if (AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor())
    {
        Missions->ForceBuildingFire();
    }
}

// Aims at the middle of the building, then looks for the surface there by a trace straight down,
// so that the craft is put on the roof and not at the tile's own height.
void AVertigyroHelicopterPawn::VyrGotoBuilding(int32 XbldId)
{
    const AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    UWorld* const World = GetWorld();
    FVector Target;
    // The order matters: the traffic pointer is dereferenced for the search only after it is known
    // to be valid. A code that is out of range or not on the map leaves the craft where it is.
    if (!Traffic || !World || !FindNearestBuildingTarget(*Traffic, XbldId, GetActorLocation(), Target))
    {
        return;
    }
    // The craft itself is handed over as the actor to ignore, as it may be hovering over the very
    // spot being traced.
    const FCollisionQueryParams Params(FName("VyrGotoBuilding"), false, this);
    FHitResult Hit;
    // The trace runs from 600 m above the target to 20 m below it. Without a blocking hit the
    // target keeps the height that came with the tile position.
    if (World->LineTraceSingleByChannel(Hit, Target + FVector(0.0, 0.0, GotoTraceAboveCm),
                                        Target - FVector(0.0, 0.0, GotoTraceBelowCm), ECC_Camera, Params) &&
        Hit.bBlockingHit)
    {
        Target = Hit.Location;
    }
    // Only the yaw is carried over, so the craft keeps its heading.
    TeleportTo(Target, static_cast<float>(GetActorRotation().Yaw));
}

void AVertigyroHelicopterPawn::VyrGrantTool(int32 ToolIndex, int32 bGranted)
{
    // The range is checked first, because the cast would turn any integer into an enum value
    // without complaint.
    if (ToolIndex >= 0 && ToolIndex <= LastToolIndex)
    {
        SetDebugToolGrant(static_cast<EVertigyroHelicopterTool>(ToolIndex), bGranted != 0);
    }
}

// The argument is tried as a keyword, then as a number, then as a call sign. A station whose call
// sign is a keyword or all digits therefore cannot be picked by that name. The outcome is reported
// through ToolNotice.
void AVertigyroHelicopterPawn::VyrRadio(std::optional<std::string> Command)
{
    UVertigyroRadioSubsystem* const Radio = UVertigyroRadioSubsystem::Get(this);
    // Leaving here when there are no stations means that the code below can count on at least one.
    if (!Radio || Radio->GetNumStations() == 0)
    {
        ToolNotice = NoStationsNotice;
        return;
    }
    // Held as a string of its own, because the result of value_or is a temporary that is gone
    // after this statement.
    const std::string Argument(TrimAsciiWhitespace(Command.value_or(std::string())));
    if (Argument.empty() || EqualsIgnoreCase(Argument, "next"))
    {
        Radio->CycleStation(1);
    }
    else if (EqualsIgnoreCase(Argument, "prev"))
    {
        Radio->CycleStation(-1);
    }
    else if (EqualsIgnoreCase(Argument, "off"))
    {
        Radio->SetEnabled(false);
    }
    else if (EqualsIgnoreCase(Argument, "on"))
    {
        Radio->SetEnabled(true);
    }
    else if (IsNumericArgument(Argument))
    {
        Radio->SetStation(GetIntegerPart(Argument));
    }
    else
    {
        const std::vector<FVertigyroRadioStation>& Stations = Radio->GetStations();
        // If two stations share a call sign, the first in the list is taken.
        const auto Found = std::find_if(Stations.begin(), Stations.end(),
                                        [&Argument](const FVertigyroRadioStation& S)
                                        { return EqualsIgnoreCase(S.CallSign, Argument); });
        if (Found == Stations.end())
        {
            ToolNotice = Printf("Unknown station '%s'.", Argument.c_str());
            // Returns at once so that the status line at the end does not overwrite this notice.
            return;
        }
        Radio->SetStation(static_cast<int32>(Found - Stations.begin()));
    }
    // Read back from the radio after the change, so the notice shows the state it ended up in. The
    // index counts from 0 and the notice from 1: index 2 of 8 stations reads 3/8.
    ToolNotice = Printf("Radio %s, station %d/%d (%s).", Radio->IsEnabled() ? "on" : "off",
                        Radio->GetStationIndex() + 1, Radio->GetNumStations(), Radio->GetCurrentStationName().c_str());
}

void AVertigyroHelicopterPawn::VyrSelectTool(int32 ToolIndex)
{
    if (ToolIndex >= 0 && ToolIndex <= LastToolIndex)
    {
        SetSelectedTool(static_cast<EVertigyroHelicopterTool>(ToolIndex));
    }
}

void AVertigyroHelicopterPawn::VyrStartMission(int32 TypeMask)
{
    if (AVertigyroMissionSystemActor* const Missions = FindMissionSystemActor())
    {
        // The mask is handed on unchanged; no check of the flags is made here.
        Missions->StartMissionOfType(TypeMask);
    }
}

void AVertigyroHelicopterPawn::VyrSwitchHeli(int32 TypeIndex)
{
    SwitchHelicopterModel(TypeIndex);
}
