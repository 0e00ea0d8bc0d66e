/*
 * Stands in for the mission system that the ambient vehicles report to. Calls that would change
 * missions become text lines in Calls, in the order they arrive, and questions are answered from
 * fields the test sets. The fixture's constructor hands this class to the city, starts play and
 * then keeps typed pointers to the mission system and its ambient vehicles actor.
 */
#include "Fixtures/Traffic/AmbientVehiclesCity.h"

#include "Core/Strings/Printf.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

IMPLEMENT_CLASS(ARecordingAmbientMissions);

bool ARecordingAmbientMissions::GetPlayerPawnTile(int32& OutX, int32& OutY)
{
    // The tile is written even when the answer is false, so a caller has to go by the return
    // value.
    OutX = PlayerTile.X;
    OutY = PlayerTile.Y;
    return bHasPlayerTile;
}

void ARecordingAmbientMissions::NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward)
{
    Calls.push_back(Printf("notify %d %d %d %d", Code, EventId, Count, bNoReward ? 1 : 0));
}

void ARecordingAmbientMissions::ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count,
                                                 bool bNoReward)
{
    Calls.push_back(Printf("notice %d %d %d %d %d %d", Code, EventId, X, Y, Count, bNoReward ? 1 : 0));
}

int32 ARecordingAmbientMissions::CreateEvent(int32 X, int32 Y, int32 TypeFlags)
{
    Calls.push_back(Printf("create %d %d 0x%x", X, Y, TypeFlags));
    // The same id comes back until the test changes NextEventId, so two events created in a row
    // share it.
    return NextEventId;
}

void ARecordingAmbientMissions::AddFireAtWorldPoint(const FVector& Location, int32 EventId)
{
    (void)Location;
    Calls.push_back(Printf("fire %d", EventId));
}

bool ARecordingAmbientMissions::IsTileFreeForEvent(int32 X, int32 Y)
{
    (void)X, (void)Y;
    return bTileFree;
}

void ARecordingAmbientMissions::AddEventFlags(int32 EventId, int32 Flags)
{
    Calls.push_back(Printf("flags %d 0x%x", EventId, Flags));
}

void ARecordingAmbientMissions::RemoveMissionAgents(int32 EventId)
{
    Calls.push_back(Printf("remove %d", EventId));
}

FAmbientVehiclesCity::FAmbientVehiclesCity(const FCityFileWriter* CityFile)
    : City(ARecordingAmbientMissions::StaticClass(), nullptr, CityFile)
{
    City.BeginPlay();
    // The cast is unchecked and relies on the class passed to City in the initialiser.
    Missions = static_cast<ARecordingAmbientMissions*>(City.Missions);
    Ambient = City.Missions->GetAmbientVehiclesActor();
}
