// The host slots that act for the person.
#include "Ground/Agent/VertigyroGroundAgent.h"

bool AVertigyroGroundAgent::AnimateStep(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::TestHelicopterCondition(FVertigyroPersonBehavior& Behavior, int32 Condition)
{
    (void)Behavior, (void)Condition;
    return false;
}

void AVertigyroGroundAgent::ChatWithReactionSource(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
}

bool AVertigyroGroundAgent::JoinActiveRiot(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

int32 AVertigyroGroundAgent::CountActiveMedevacEvents()
{
    return 0;
}

bool AVertigyroGroundAgent::BecomeMedevacPatient(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

int32 AVertigyroGroundAgent::GetSelectionSeatCount(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return 0;
}

bool AVertigyroGroundAgent::StepTowardFollowTarget(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::PushBehaviorProgram(FVertigyroPersonBehavior& Behavior, uint16 ProgramId)
{
    (void)Behavior, (void)ProgramId;
    return false;
}

int32 AVertigyroGroundAgent::GetBuildingCodeHere()
{
    return -1;
}

bool AVertigyroGroundAgent::IsOnListedTileClass()
{
    return false;
}

bool AVertigyroGroundAgent::IsHeldByCarrier(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::CanAlightHere()
{
    return false;
}

bool AVertigyroGroundAgent::AlightHere()
{
    return false;
}

bool AVertigyroGroundAgent::BoardSelection(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::PickUpSelection(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::UnloadSelection(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::ReleaseCarriedPerson(FVertigyroPersonBehavior& Behavior, bool bRelease)
{
    (void)Behavior, (void)bRelease;
    return false;
}

bool AVertigyroGroundAgent::IsCarryingPerson()
{
    return false;
}

bool AVertigyroGroundAgent::CompleteBoarding(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::IsAboardHelicopter()
{
    return false;
}

bool AVertigyroGroundAgent::IsBoarding()
{
    return false;
}

bool AVertigyroGroundAgent::IsOnHomeTile()
{
    return false;
}

bool AVertigyroGroundAgent::SelectRescuedPassenger(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

void AVertigyroGroundAgent::SetPassengerPortrait(int32 NewPortraitState)
{
    PortraitState = NewPortraitState;
}

void AVertigyroGroundAgent::PlayVoice(int32 VoiceGroup, bool bAllocate, bool bPlain, bool bForce)
{
    (void)VoiceGroup, (void)bAllocate, (void)bPlain, (void)bForce;
}

void AVertigyroGroundAgent::StopVoice()
{
    VoiceSlot = -1;
    VoiceGroupInSlot = -1;
}

int32 AVertigyroGroundAgent::GetHelicopterFigure()
{
    return 0;
}

void AVertigyroGroundAgent::ReportStationUnitReturned(int32 Code)
{
    (void)Code;
}

void AVertigyroGroundAgent::ThrowObject(FVertigyroPersonBehavior& Behavior, bool bFaceFirst, bool bFirebomb)
{
    (void)Behavior, (void)bFaceFirst, (void)bFirebomb;
}

bool AVertigyroGroundAgent::Die(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

void AVertigyroGroundAgent::WriteOff(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
}

bool AVertigyroGroundAgent::SelectPostTarget(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::IsSelectionHelicopter(FVertigyroPersonBehavior& Behavior)
{
    (void)Behavior;
    return false;
}

bool AVertigyroGroundAgent::IsNearSelection(FVertigyroPersonBehavior& Behavior, int32 Limit)
{
    (void)Behavior, (void)Limit;
    return false;
}

int32 AVertigyroGroundAgent::GetCityTier()
{
    return 0;
}

bool AVertigyroGroundAgent::AnyPersonInState(int32 PersonState)
{
    (void)PersonState;
    return false;
}

void AVertigyroGroundAgent::ReportBehaviorOutcome(FVertigyroPersonBehavior& Behavior, int32 Outcome)
{
    (void)Behavior, (void)Outcome;
}

void AVertigyroGroundAgent::RecordUnknownOpcode(int32 Opcode)
{
    (void)Opcode;
}
