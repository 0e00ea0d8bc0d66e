// The mission system actor's sessions: free roam, city jobs and single missions.
#include "Core/Strings/Printf.h"
#include "Missions/Faces/VertigyroMissionGameFlow.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>

// Starts each kind of session through one routine, StartSession, which picks the city, sets its
// job weights, resets the score and the session fields and tells the game flow, if there is one.
// City jobs and user city jobs arrive through StartScheduledJobs and keep their weights; free roam
// and single missions have them zeroed. Starting an event comes after StartSession, since that
// call replaces the city record the director works from.
void AVertigyroMissionSystemActor::StartSession(EVertigyroMissionSessionMode Mode, int32 CareerCityIndex,
                                                bool bKeepJobs)
{
    // The index is clamped: with 5 cities, 9 selects city 4 and -1 selects city 0. With no cities
    // the active parameters stay as they are.
    if (!Director.CareerCities.empty())
    {
        const int32 Last = static_cast<int32>(Director.CareerCities.size()) - 1;
        Director.SelectCareerCity(std::clamp(CareerCityIndex, 0, Last));
    }
    // Builds on ActiveParams, so it has to follow the city selection.
    if (Mode == EVertigyroMissionSessionMode::UserCityJobs)
    {
        Director.SetActiveCityRecord(FVertigyroMissionDirector::MakeUserCityParams(Director.ActiveParams));
    }
    if (!bKeepJobs)
    {
        // No category weight: the scheduler starts nothing by itself.
        FVertigyroCareerCityParams Quiet = Director.ActiveParams;
        Quiet.Ctrl1 = Quiet.Ctrl2 = Quiet.Ctrl3 = Quiet.Ctrl4 = Quiet.Ctrl5 = Quiet.Ctrl6 = Quiet.Ctrl7 = 0.0f;
        Director.SetActiveCityRecord(Quiet);
    }
    IVertigyroMissionGameFlow* const GameFlow = UWorld::FindSubsystemFace<IVertigyroMissionGameFlow>(this);
    const FVertigyroCareerCityTransfer* const Transfer = GameFlow ? GameFlow->GetPendingCityTransfer() : nullptr;
    // Cash is carried over into city jobs alone; other modes reset the score even while a transfer
    // is pending.
    const bool bTransfer = Transfer && Mode == EVertigyroMissionSessionMode::CityJobs && Transfer->bValid;
    if (bTransfer)
    {
        Director.ResetScoreWithMoney(Transfer->Cash);
    }
    else
    {
        Director.ResetScore();
    }
    SessionMode = Mode;
    bHoldPending = 0;
    ElapsedSeconds = 0.0f;
    // The session itself is already set up by now; without a game flow only the career session and
    // its log entry are left out.
    if (!GameFlow)
    {
        return;
    }
    GameFlow->StartCareerSession(FindOriginalGameRoot(), bTransfer);
    GameFlow->AddCareerLogEntry(EVertigyroCareerLogKind::EnteredCity,
                                Printf("Entered City: City%d, tier %d", Director.ActiveCityIndex, Director.Tier), 0,
                                0.0f);
}

// Sets the mode and the hold alone; score, elapsed time and director stay until StartSession
// resets them.
void AVertigyroMissionSystemActor::ResetSessionToPending()
{
    SessionMode = EVertigyroMissionSessionMode::Pending;
    bHoldPending = 1;
}

void AVertigyroMissionSystemActor::StartCityJobs(int32 CareerCityIndex, bool bStartAtOnce)
{
    StartScheduledJobs(EVertigyroMissionSessionMode::CityJobs, CareerCityIndex, bStartAtOnce);
}

void AVertigyroMissionSystemActor::StartUserCityJobs(int32 CareerCityIndex, bool bStartAtOnce)
{
    StartScheduledJobs(EVertigyroMissionSessionMode::UserCityJobs, CareerCityIndex, bStartAtOnce);
}

void AVertigyroMissionSystemActor::StartScheduledJobs(EVertigyroMissionSessionMode Mode, int32 CareerCityIndex,
                                                      bool bStartAtOnce)
{
    StartSession(Mode, CareerCityIndex, true);
    if (bStartAtOnce)
    {
        Director.ScheduleEventNow();
        ReleaseUnkeptRioters();
    }
}

void AVertigyroMissionSystemActor::StartFreeRoam(int32 CareerCityIndex)
{
    StartSession(EVertigyroMissionSessionMode::FreeRoam, CareerCityIndex, false);
}

int32 AVertigyroMissionSystemActor::StartSingleMission(int32 CareerCityIndex, int32 MissionTypeFlags)
{
    StartSession(EVertigyroMissionSessionMode::SingleMission, CareerCityIndex, false);
    return StartMissionOfType(MissionTypeFlags);
}

// The rioters are released whatever id the director returns, and that id is passed on unchanged.
int32 AVertigyroMissionSystemActor::StartMissionOfType(int32 MissionTypeFlags)
{
    const int32 Id = Director.TryStartEventOfType(MissionTypeFlags);
    ReleaseUnkeptRioters();
    return Id;
}
