#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <utility>

// The original game's fixed rules about people and the city tiles they use. Everything is a pure
// function; a people random generator state always belongs to the caller.

// The kind of person: figure, spawn tiles, voice. Lookups take any class outside 0..21 as 4.
enum class EVertigyroBehaviorClass : int32
{
    Blonde = 0,
    Woman,
    TwoWoman,
    Child,
    Man,
    FatMan,
    SuitOfficeOnly,
    Suit,
    TallMan,
    Shades,
    Dog,
    TwoBlonde,
    Medic,
    Fireman,
    Cop,
    BadGuy,
    Nessie,
    Cow,
    TubaExpert,
    Pilot,
    Crooner,
    Swimmer,
};
constexpr int32 BehaviorClassCount = 22;

// The person's role (behaviour attribute 4): initial behaviour program and group. Lookups take any
// state outside 0..20 as 0 (program 600) and group -2. The values travel as int32 through behaviour
// attributes, host calls and saved games, hence an unscoped enum.
namespace EVertigyroPersonState
{
enum Type : int32
{
    Ambient = 0,
    Rescue = 1,
    RooftopVictim = 2,
    Rioter = 3,
    TransportFare = 4,
    HospitalWorker = 5,
    MedevacPatient = 6,
    AerialCop = 7,
    FootCop = 8,
    Fireman = 9,
    Robber = 10,
    Arsonist = 11,
    Mugger = 12,
    Burglar = 13,
    BandLeader = 17,
    BandMember = 18,
    // Riding the burning train's roof.
    TrainFireRider = 19,
};
} // namespace EVertigyroPersonState
constexpr int32 PersonStateCount = 21;
constexpr int32 LastPersonState = PersonStateCount - 1;
// The head image a medevac patient wears instead of its class's.
constexpr int32 MedevacPatientHeadValue = 10;

constexpr int32 CriminalGroup = 0;
constexpr int32 PoliceGroup = 1;
constexpr int32 CivilianGroup = -2;

// --- People random generator (16-bit shift register, feedback 0x1BF5) ---

// One step; answers the step's output, which is not the new state. 0 is a fixed point.
uint16 StepPeopleRandom(uint16& State);
// 0 without a step for N 0, else one step's output modulo N.
uint16 RandomBelow(uint16& State, uint16 N);
// For N above 1, one step and a value in -(N - 2)..N - 1; else 0 without a step.
int32 RandomSpread(int32 N, uint16& State);

// --- Draws (the number and order of steps match the original) ---

// Always two steps: 0..9, or rarely 11 or 20.
int32 DrawPersonKindIndex(uint16& State);
// A behaviour class allowed on that people tile class, or -1 after five tries.
int32 ChoosePersonKindForSpawn(int32 PeopleTileClass, uint16& State);
// Offsets (first: local x, second: local y) in original units around a spawn site's centre.
std::pair<int32, int32> GetSpawnJitter(int32 FootprintEdge, int32 JitterMode, uint16& State);
int32 PickPersonVoiceGroup(int32 BehaviorClass, uint16& State);

// --- Behaviour class table ---

const char* GetPersonFigureName(int32 BehaviorClass);
int32 GetPersonHeadValue(int32 BehaviorClass);
int32 GetPersonVoiceFrequencyOffsetHz(int32 BehaviorClass);
int32 GetPersonDefaultVoiceGroup(int32 BehaviorClass);
// People tile classes on which the person may spawn and stand.
std::span<const int32> GetAllowedTileClasses(int32 BehaviorClass);
// Further people tile classes the person may step onto while walking.
std::span<const int32> GetExtraWalkableTileClasses(int32 BehaviorClass);
bool IsAllowedTileClass(int32 BehaviorClass, int32 PeopleTileClass);

// --- Person state table ---

int32 GetPersonStateGroup(int32 PersonState);
// The initial behaviour program of each of the 21 person states.
std::span<const int32> GetInitialProgramTable();
int32 GetInitialProgramForState(int32 PersonState);

// --- City tiles ---

// People tile class 1..13 of a building code (-1 is used by callers for outside the city).
int32 GetTileCodeCategory(uint8 BuildingCode);
// Side in tiles (1..4) of the square footprint of a building with this code.
int32 GetBuildingCodeClass(uint8 BuildingCode);
// 1 (anywhere in the square) for bare ground, dog and cow ground and roads; 0 (on the border) else.
int32 GetSpawnJitterMode(int32 PeopleTileClass);
bool IsPeopleSpawnSiteTileClass(int32 PeopleTileClass);
