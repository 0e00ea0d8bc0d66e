#include "Ground/VertigyroBehaviorTrace.h"

#include "Profile/People/VertigyroPeopleRules.h"

DEFINE_LOG_CATEGORY(LogVertigyroPeople);

bool IsPeopleTraceEnabled()
{
    return false;
}

bool IsOpcodeTraceEnabled()
{
    return false;
}

bool IsPersonStateTraced(int32 PersonState)
{
    (void)PersonState;
    return false;
}

bool IsBehaviorRecordTraceWanted(int32 PersonState)
{
    return IsPeopleTraceEnabled() && IsOpcodeTraceEnabled() && IsPersonStateTraced(PersonState);
}

const char* GetPersonStateTraceName(int32 PersonState)
{
    switch (PersonState)
    {
    case EVertigyroPersonState::Ambient:
        return "ambient";
    case EVertigyroPersonState::Rescue:
        return "rescue";
    case EVertigyroPersonState::RooftopVictim:
        return "roof-victim";
    case EVertigyroPersonState::Rioter:
        return "rioter";
    case EVertigyroPersonState::TransportFare:
        return "transport";
    case EVertigyroPersonState::HospitalWorker:
        return "hospital";
    case EVertigyroPersonState::MedevacPatient:
        return "medevac";
    case EVertigyroPersonState::AerialCop:
        return "cop-air";
    case EVertigyroPersonState::FootCop:
        return "cop-foot";
    case EVertigyroPersonState::Fireman:
        return "fireman";
    case EVertigyroPersonState::Robber:
        return "robber";
    case EVertigyroPersonState::Arsonist:
        return "arsonist";
    case EVertigyroPersonState::Mugger:
        return "mugger";
    case EVertigyroPersonState::Burglar:
        return "burglar";
    case EVertigyroPersonState::BandLeader:
        return "band-leader";
    case EVertigyroPersonState::BandMember:
        return "band-member";
    default:
        return "state";
    }
}
