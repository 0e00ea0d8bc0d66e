// How a person answers the helicopter's tools and weapons, the water, vehicles and other people:
// by pushing one of its reaction programs.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

constexpr int32 RandomReactionMode = 1;
// One draw in this many, the one giving 0, starts RandomReactionProgram.
constexpr int32 RandomReactionOdds = 4;
constexpr int32 RandomReactionProgram = 950;
constexpr int32 OneTimeReactionMode = 12;
} // namespace

// Rejects events the person cannot answer, chooses a reaction program from the event's mode and
// value, and offers it to Person.PushReaction. Returns true only if the program was accepted, and
// only then is the event remembered.
bool AVertigyroGroundAgent::ReactToEvent(const FVertigyroReactionEvent& Event)
{
    const auto& Attributes = Person.Attributes;
    const bool bRioter = IsRioterWithMissionEvent();
    const IVertigyroAgentMissions* const Missions = bRioter ? FindMissionSystem() : nullptr;
    const FVertigyroTraceGate Gate = GetLogOnlyTraceGate(Missions && Missions->AreRiotLogsEnabled());
    if (Gate.IsOpen())
    {
        // This only words the trace line; the refusals themselves are made by the tests further
        // down, so a change to one needs a matching change to the other. The person's own events,
        // riding in the player's craft and medevac patients are refused without a reason here.
        const char* const Reason = !bBehaviorRunning                              ? "behaviour VM is OFF"
                                   : bHeldAsBody                                  ? "carried"
                                   : bMotionFrozen                                ? "mission-stationary"
                                   : bFallTracked                                 ? "mid-fall"
                                   : Attributes[Attribute::WrittenOffOrDead] != 0 ? "written off"
                                                                                  : nullptr;
        if (Reason)
        {
            WritePeopleTraceLine(Gate, "REACT  event %d rioter '%s' mode %d DROPPED before the reaction table: %s",
                                 MissionEventId, GetName().c_str(), Event.Mode, Reason);
        }
    }

    if (AgentKind == EVertigyroGroundAgentKind::Vehicle || !bBehaviorRunning || Event.Source == this || bHeldAsBody ||
        bMotionFrozen || bFallTracked)
    {
        return false;
    }
    // Aboard the player's own craft a person only rides.
    AActor* const Ride = Carrier.Get();
    if (IsValid(Ride) && Ride == FindNearestHelicopter())
    {
        return false;
    }
    if (Attributes[Attribute::WrittenOffOrDead] != 0 ||
        Attributes[Attribute::PersonState] == EVertigyroPersonState::MedevacPatient)
    {
        return false;
    }

    int32 ProgramId = -1;
    if (Event.Mode == RandomReactionMode)
    {
        ProgramId = Person.RandomBelow(RandomReactionOdds) == 0 ? RandomReactionProgram : -1;
    }
    else if (Event.Mode == EVertigyroReactionMode::Bumped && Event.Value != 0)
    {
        ProgramId = Event.Value;
    }
    else
    {
        ProgramId = GetReactionProgramForMode(Event.Mode);
    }
    // -1 stands for no reaction, and a program the person does not have is dropped here before it
    // can be pushed.
    if (ProgramId == -1 || !HasBehaviorProgram(ProgramId))
    {
        return false;
    }

    // A passenger aboard is limited in the same way as a person whose attribute restricts its
    // reactions.
    const bool bRestricted = Attributes[Attribute::RestrictedReactions] != 0 || bAboardAsPassenger;
    const bool bAccepted = Person.PushReaction(ProgramId, bRestricted);
    if (Gate.IsOpen())
    {
        WritePeopleTraceLine(Gate, "REACT  event %d rioter '%s' mode %d -> BHAV %d %s (agitation %d)", MissionEventId,
                             GetName().c_str(), Event.Mode, ProgramId, bAccepted ? "accepted" : "REFUSED",
                             static_cast<int32>(Attributes[Attribute::Agitation]));
    }
    if (!bAccepted)
    {
        return false;
    }
    // Stored after acceptance, so a refused event does not replace the value and source belonging
    // to the earlier reaction.
    LastReactionValue = Event.Value;
    ReactionSource = Event.Source;
    if (Event.Mode == EVertigyroReactionMode::Megaphone)
    {
        // Kept apart from LastReactionValue, which the next accepted event of another mode
        // overwrites.
        LastMegaphoneMessage = Event.Value;
    }
    return true;
}

bool AVertigyroGroundAgent::TriggerOneTimeReaction(AActor* Source)
{
    if (bReactedOnce)
    {
        return false;
    }
    FVertigyroReactionEvent Event;
    Event.Mode = OneTimeReactionMode;
    Event.Source = Source;
    Event.Location = GetActorLocation();
    const bool bReacted = ReactToEvent(Event);
    // Set from the result, so a refused attempt does not use up the single reaction and a later
    // call can try again.
    bReactedOnce = bReacted;
    return bReacted;
}
