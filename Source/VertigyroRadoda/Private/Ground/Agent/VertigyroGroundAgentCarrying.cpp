// Carried agents and the setters the spawning code calls.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "World/SceneComponent.h"

#include <algorithm>

namespace
{
constexpr int32 MaxFigureVariant = 13;
} // namespace

bool AVertigyroGroundAgent::AttachToCarrier(AActor* NewCarrier, int32 Mode, bool bSkipClearance, bool bAsBody)
{
    (void)Mode, (void)bSkipClearance, (void)bAsBody;
    Carrier = NewCarrier;
    bCarried = NewCarrier != nullptr;
    return bCarried;
}

void AVertigyroGroundAgent::DetachFromCarrier(bool bSetDown)
{
    (void)bSetDown;
    if (GetAttachParentActor())
    {
        DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    }
    Carrier.Reset();
    bCarried = false;
}

void AVertigyroGroundAgent::HoldClip(const std::string& Clip, bool bDeadFlag)
{
    (void)bDeadFlag;
    Person.CurrentClip = Clip;
}

bool AVertigyroGroundAgent::ReactToEvent(const FVertigyroReactionEvent& Event)
{
    (void)Event;
    return false;
}

bool AVertigyroGroundAgent::IsRioterWithMissionEvent() const
{
    return AgentKind == EVertigyroGroundAgentKind::Pedestrian && MissionEventId != -1 &&
           Person.Attributes[VertigyroBehaviorAttribute::PersonState] == EVertigyroPersonState::Rioter;
}

void AVertigyroGroundAgent::UpdateWhileAboard() {}

void AVertigyroGroundAgent::KillPerson() {}

void AVertigyroGroundAgent::SetInitialBehaviorClass(int32 NewInitialBehaviorClass)
{
    InitialBehaviorClass = std::clamp(NewInitialBehaviorClass, 0, BehaviorClassCount - 1);
    PedestrianFigureName = GetPersonFigureName(InitialBehaviorClass);
    if (bBehaviorRunning)
    {
        Person.Attributes[VertigyroBehaviorAttribute::BehaviorClass] = static_cast<int16>(InitialBehaviorClass);
    }
}

void AVertigyroGroundAgent::SetForcedBehaviorProgram(int32 ProgramId)
{
    ForcedBehaviorProgram = ProgramId < 1 ? -1 : ProgramId;
    if (bBehaviorRunning)
    {
        RestartForcedProgram();
    }
}

void AVertigyroGroundAgent::SetFigureVariant(int32 NewHeadVariant)
{
    HeadVariant = std::clamp(NewHeadVariant, 0, MaxFigureVariant);
    ForcedHeadVariant = HeadVariant;
    if (bFigureBuilt)
    {
        PlayClipByName(CurrentClip.empty() ? "NoMo" : CurrentClip);
    }
}

void AVertigyroGroundAgent::SetHospitalPost(const FVector& Centre, float RadiusCm)
{
    bHospitalPost = true;
    PostCentre = Centre;
    PostRadiusCm = std::max(RadiusCm, 0.0f);
    bPostActive = RadiusCm > 0.0f;
}

void AVertigyroGroundAgent::BecomeMedevacCasualty()
{
    bDead = 0;
    bMotionFrozen = true;
    Velocity = FVector::ZeroVector;
    PendingDisplacement = FVector::ZeroVector;
    DesiredClip = "Dead";
}

void AVertigyroGroundAgent::ResetCarriedState()
{
    bSpawnedForEvent = false;
    bMotionFrozen = false;
    bDead = 0;
    bHeldAsBody = false;
    Person.Attributes[VertigyroBehaviorAttribute::Present] = 1;
    bSnapToGround = true;
    DesiredClip.clear();
    SetActorEnableCollision(true);
    if (VisualRoot)
    {
        VisualRoot->SetRelativeRotation(FRotator::ZeroRotator);
    }
    SetVisualOffset(FVector::ZeroVector);
}

void AVertigyroGroundAgent::StartTrackedFall(int32 EventId, float ToleranceCm)
{
    bFallTracked = true;
    bFallStartRecorded = false;
    InjuryEventId = EventId;
    const USceneComponent* const Root = GetRootComponent();
    FallStartZ = Root ? static_cast<float>(Root->GetComponentLocation().Z) : 0.0f;
    InjuryFallToleranceCm = std::max(ToleranceCm, 1.0f);
    bMotionFrozen = false;
    bHeldAsBody = false;
    bSnapToGround = true;
    DesiredClip = "Inju";
}
