/*
 * Answers fixed questions about people and city tiles from constant tables, and draws random
 * choices from a 16-bit state that the caller passes in. The draws advance that state through
 * StepPeopleRandom, so adding, removing or reordering a step changes the results that follow.
 * ChoosePersonKindForSpawn joins the two halves: it draws a kind and tests it against the tile
 * classes that kind may use. Behaviour classes and person states outside their tables fall back to
 * a fixed row.
 */
#include "Profile/People/VertigyroPeopleRules.h"

#include "Audio/VertigyroVoiceGroups.h"

#include <algorithm>
#include <array>

namespace
{
// --- Behaviour classes ---

struct FBehaviorClassRow
{
    const char* FigureName;
    int32 Head;
    int32 VoiceFrequencyOffsetHz;
    int32 VoiceGroup;
};

constexpr int32 FallbackBehaviorClass = 4;

// One row per class, as in the class table.
// clang-format off
constexpr FBehaviorClassRow BehaviorClassRows[BehaviorClassCount] = {
    {"Blonde", 4, 500, VertigyroVoiceGroup::Heels},
    {"Woman", 8, 400, VertigyroVoiceGroup::Heels},
    {"2woman", 6, 400, VertigyroVoiceGroup::Heels},
    {"Child", 7, 700, VertigyroVoiceGroup::Shoes},
    {"5man", 5, 0, VertigyroVoiceGroup::Shoes},
    {"fatman", 7, -700, VertigyroVoiceGroup::Shoes},
    {"SUIT", 7, -200, VertigyroVoiceGroup::Boots},
    {"SUIT", 7, -300, VertigyroVoiceGroup::Shoes},
    {"5.5man", 5, -100, VertigyroVoiceGroup::Shoes},
    {"SHADES", 5, 300, VertigyroVoiceGroup::Shoes},
    {"2DOGG", 6, 900, VertigyroVoiceGroup::Shoes},
    {"2blonde", 9, -500, VertigyroVoiceGroup::Heels},
    {"Medik", 3, -300, VertigyroVoiceGroup::Shoes},
    {"Fireman", 2, -300, VertigyroVoiceGroup::Boots},
    {"Kopp", 1, -300, VertigyroVoiceGroup::Boots},
    {"Badguy", 5, -900, VertigyroVoiceGroup::Shoes},
    {"Nessie", 4, -1000, VertigyroVoiceGroup::Shoes},
    {"Coww", 4, -1000, VertigyroVoiceGroup::Shoes},
    {"TubaExpert", 7, -1000, VertigyroVoiceGroup::Boots},
    {"pilot", 0, -1000, VertigyroVoiceGroup::Boots},
    {"Crooner", 7, -8000, VertigyroVoiceGroup::Shoes},
    {"swimmer", 5, 1000, VertigyroVoiceGroup::Shoes},
};
// clang-format on

int32 ClampBehaviorClass(int32 BehaviorClass)
{
    return BehaviorClass >= 0 && BehaviorClass < BehaviorClassCount ? BehaviorClass : FallbackBehaviorClass;
}

bool IsClass(int32 BehaviorClass, EVertigyroBehaviorClass Class)
{
    return BehaviorClass == static_cast<int32>(Class);
}

// The lists keep the original's order, although only membership matters to callers.
constexpr int32 OfficeTiles[] = {13};
constexpr int32 AnimalTiles[] = {5, 4, 3};
constexpr int32 LakeTiles[] = {4};
constexpr int32 StreetTiles[] = {12, 13, 11, 10};
constexpr int32 BareGroundTiles[] = {2};
constexpr int32 PavementTiles[] = {13, 11, 10, 12};
constexpr int32 RoadTiles[] = {7};
constexpr int32 PavementAndRoadTiles[] = {13, 11, 10, 12, 7};

// --- Person states ---

constexpr std::array<int32, PersonStateCount> InitialPrograms = {
    600, 700, 700, 850, 750, 801, 800, 1400, 1401, 805, 1300, 1301, 1302, 1303, 1402, 810, 666, 443, 444, 700, 600,
};

// --- People tile classes ---

struct FCodeRange
{
    int32 FirstCode;
    int32 LastCode;
    // The value stored for the codes: a people tile class in one table, a footprint side in the
    // other.
    int32 Class;
};

// Sorted by class rather than by code. The ranges cover each code 0..255 exactly once; a code left
// out would read as class 0, which no tile list contains.
constexpr FCodeRange TileCategoryRanges[] = {
    {5, 5, 1},      {108, 111, 1},  {198, 199, 1},  {221, 224, 1},  {246, 246, 1},  {248, 248, 1},  {0, 0, 2},
    {6, 12, 3},     {1, 4, 4},      {13, 13, 5},    {213, 213, 5},  {218, 218, 5},  {14, 28, 6},    {29, 43, 7},
    {67, 68, 7},    {73, 80, 7},    {97, 105, 7},   {81, 90, 8},    {106, 107, 8},  {44, 66, 9},    {69, 72, 9},
    {91, 96, 9},    {112, 123, 10}, {140, 147, 10}, {170, 177, 10}, {251, 255, 10}, {124, 129, 11}, {131, 131, 11},
    {148, 157, 11}, {210, 212, 11}, {214, 216, 11}, {219, 220, 11}, {240, 240, 11}, {245, 245, 11}, {178, 187, 12},
    {208, 209, 12}, {217, 217, 12}, {225, 225, 12}, {241, 241, 12}, {243, 243, 12}, {247, 247, 12}, {130, 130, 13},
    {132, 139, 13}, {158, 169, 13}, {188, 197, 13}, {200, 207, 13}, {226, 239, 13}, {242, 242, 13}, {244, 244, 13},
    {249, 250, 13},
};

// Spreads the ranges over an array indexed by code minus FirstCode; where ranges overlap, the
// later one wins. Both tables are constant expressions, so a range reaching outside the array
// stops the build.
template <std::size_t Size>
constexpr std::array<int16, Size> MakeCodeTable(std::span<const FCodeRange> Ranges, int32 FirstCode)
{
    std::array<int16, Size> Table{};
    for (const FCodeRange& Range : Ranges)
    {
        for (int32 Code = Range.FirstCode; Code <= Range.LastCode; ++Code)
        {
            Table[static_cast<std::size_t>(Code - FirstCode)] = static_cast<int16>(Range.Class);
        }
    }
    return Table;
}

constexpr std::array<int16, 256> TileCategoryTable = MakeCodeTable<256>(TileCategoryRanges, 0);

// The union of StreetTiles and AnimalTiles; a class added to either list has to be added here too
// to count as a spawn site.
constexpr int32 SpawnSiteTileClasses[] = {12, 13, 11, 10, 5, 4, 3};

constexpr int32 FirstTabledBuildingCode = 112;

// The original keeps one signed 16-bit side per code from 112 on; these are its runs.
constexpr FCodeRange TabledFootprintRanges[] = {
    {112, 139, 1}, {140, 173, 2}, {174, 197, 3}, {198, 200, 1}, {201, 207, 4}, {208, 214, 3},
    {215, 218, 4}, {219, 234, 1}, {235, 247, 2}, {248, 250, 3}, {251, 255, 4},
};

constexpr std::array<int16, 256 - FirstTabledBuildingCode> FootprintTable =
    MakeCodeTable<256 - FirstTabledBuildingCode>(TabledFootprintRanges, FirstTabledBuildingCode);

bool Contains(std::span<const int32> List, int32 Value)
{
    return std::find(List.begin(), List.end(), Value) != List.end();
}

// The low three bits give 0..7, so the draw picks among eight consecutive groups from FirstSpecial
// on.
int32 DrawSpecialVoice(uint16& State)
{
    return (StepPeopleRandom(State) & 7) + VertigyroVoiceGroup::FirstSpecial;
}
} // namespace

// Shifts the state left and, when the bit shifted out was 1, folds in the feedback; the new state
// is the old one XOR that output. State 1 answers 2 and becomes 3; state 0x8000 answers 0x1BF5 and
// becomes 0x9BF5. From state 0 every answer is 0, so callers need a non-zero seed.
uint16 StepPeopleRandom(uint16& State)
{
    const uint16 Old = State;
    uint16 Output = static_cast<uint16>(Old << 1);
    if ((Old & 0x8000) != 0)
    {
        Output ^= 0x1BF5;
    }
    State = static_cast<uint16>(Old ^ Output);
    return Output;
}

uint16 RandomBelow(uint16& State, uint16 N)
{
    if (N == 0)
    {
        return 0;
    }
    return static_cast<uint16>(StepPeopleRandom(State) % N);
}

// One output is folded into a lopsided range: for N = 32 the modulus is 62, so the answer runs
// from 31 - 61 = -30 up to 31.
int32 RandomSpread(int32 N, uint16& State)
{
    if (N <= 1)
    {
        return 0;
    }
    const uint16 Output = StepPeopleRandom(State);
    // The original takes 2N - 2 as a 16-bit number; for N = 32769 that is 0, read here as 65536
    // rather than dividing by zero.
    const uint16 Modulus16 = static_cast<uint16>(2 * static_cast<uint32>(N) - 2);
    const int32 Modulus = Modulus16 == 0 ? 65536 : Modulus16;
    return N - 1 - static_cast<int32>(Output % Modulus);
}

// Both rolls are taken before either is used, so the state moves by the same two steps on the rare
// path and the common one.
int32 DrawPersonKindIndex(uint16& State)
{
    const uint16 RareRoll = StepPeopleRandom(State);
    const uint16 KindRoll = StepPeopleRandom(State);
    // Holds for the outputs 0, 16250, 32500, 48750 and 65000. KindRoll then picks 11 for 8 of its
    // 20 remainders and 20 for the other 12.
    if (RareRoll % 16250 == 0)
    {
        return KindRoll % 20 >= 12 ? static_cast<int32>(EVertigyroBehaviorClass::TwoBlonde)
                                   : static_cast<int32>(EVertigyroBehaviorClass::Crooner);
    }
    return KindRoll % 10;
}

// A try costs one step for a dog or cow and three for another kind. On classes 3, 4 and 5 only a
// roll of 0 or 1 can succeed, so -1 is a common answer there and callers must handle it.
int32 ChoosePersonKindForSpawn(int32 PeopleTileClass, uint16& State)
{
    constexpr int32 Tries = 5;
    for (int32 Try = 0; Try < Tries; ++Try)
    {
        const int32 Roll = StepPeopleRandom(State) % 20;
        int32 Kind = 0;
        if (Roll == 0)
        {
            Kind = static_cast<int32>(EVertigyroBehaviorClass::Dog);
        }
        else if (Roll == 1)
        {
            Kind = static_cast<int32>(EVertigyroBehaviorClass::Cow);
        }
        else
        {
            Kind = DrawPersonKindIndex(State);
        }
        if (IsAllowedTileClass(Kind, PeopleTileClass))
        {
            return Kind;
        }
    }
    return -1;
}

// Span is 32 units per tile of edge. An edge of 2 gives 64: mode 0 puts one coordinate at 63 or
// -63 and the other in -62..63, modes 1 and 3 draw both in -62..63, and mode 2 halves Span, giving
// -30..31. An edge of zero or less, or another mode, answers 0, 0 without a step.
std::pair<int32, int32> GetSpawnJitter(int32 FootprintEdge, int32 JitterMode, uint16& State)
{
    // Unsigned so that an absurd edge wraps instead of overflowing; real edges are 1..4.
    int32 Span = static_cast<int32>(static_cast<uint32>(std::max(FootprintEdge, 0)) * 32u);
    if (Span == 0)
    {
        return {0, 0};
    }
    switch (JitterMode)
    {
    case 0:
    {
        const int32 Along = RandomSpread(Span, State);
        const int32 Edge = (StepPeopleRandom(State) & 1) != 0 ? Span - 1 : 1 - Span;
        if ((StepPeopleRandom(State) & 1) != 0)
        {
            return {Along, Edge};
        }
        return {Edge, Along};
    }
    case 2:
        Span >>= 1;
        [[fallthrough]];
    case 1:
    case 3:
    {
        const int32 First = RandomSpread(Span, State);
        const int32 Second = RandomSpread(Span, State);
        return {First, Second};
    }
    default:
        return {0, 0};
    }
}

// Starts from the class's own group and lets rolls replace it: Nessie and Crooner draw a special
// voice each time, dogs and cows about once in 200. The last roll is taken for every class and can
// replace even a special voice. Steps run from one for an ordinary person to four for a dog or
// cow.
int32 PickPersonVoiceGroup(int32 BehaviorClass, uint16& State)
{
    int32 Voice = GetPersonDefaultVoiceGroup(BehaviorClass);
    if (IsClass(BehaviorClass, EVertigyroBehaviorClass::Dog) || IsClass(BehaviorClass, EVertigyroBehaviorClass::Cow))
    {
        if (StepPeopleRandom(State) % 200 == 0)
        {
            Voice = DrawSpecialVoice(State);
        }
    }
    else if (IsClass(BehaviorClass, EVertigyroBehaviorClass::Nessie) ||
             IsClass(BehaviorClass, EVertigyroBehaviorClass::Crooner))
    {
        Voice = DrawSpecialVoice(State);
    }
    if (StepPeopleRandom(State) % 65000 == 0)
    {
        return DrawSpecialVoice(State);
    }
    return Voice;
}

const char* GetPersonFigureName(int32 BehaviorClass)
{
    return BehaviorClassRows[ClampBehaviorClass(BehaviorClass)].FigureName;
}

int32 GetPersonHeadValue(int32 BehaviorClass)
{
    return BehaviorClassRows[ClampBehaviorClass(BehaviorClass)].Head;
}

int32 GetPersonVoiceFrequencyOffsetHz(int32 BehaviorClass)
{
    return BehaviorClassRows[ClampBehaviorClass(BehaviorClass)].VoiceFrequencyOffsetHz;
}

int32 GetPersonDefaultVoiceGroup(int32 BehaviorClass)
{
    return BehaviorClassRows[ClampBehaviorClass(BehaviorClass)].VoiceGroup;
}

// The class is clamped before the cast, so 99 is answered as class 4 with StreetTiles. The span
// views a constant array that lives as long as the program.
std::span<const int32> GetAllowedTileClasses(int32 BehaviorClass)
{
    switch (static_cast<EVertigyroBehaviorClass>(ClampBehaviorClass(BehaviorClass)))
    {
    case EVertigyroBehaviorClass::SuitOfficeOnly:
        return OfficeTiles;
    case EVertigyroBehaviorClass::Dog:
    case EVertigyroBehaviorClass::Cow:
        return AnimalTiles;
    case EVertigyroBehaviorClass::Nessie:
        return LakeTiles;
    default:
        return StreetTiles;
    }
}

// These come on top of the allowed classes: class 6 may stand only on 13 but can walk over 10, 11,
// 12 and 7 as well.
std::span<const int32> GetExtraWalkableTileClasses(int32 BehaviorClass)
{
    switch (static_cast<EVertigyroBehaviorClass>(ClampBehaviorClass(BehaviorClass)))
    {
    case EVertigyroBehaviorClass::Woman:
    case EVertigyroBehaviorClass::BadGuy:
        return BareGroundTiles;
    case EVertigyroBehaviorClass::TwoWoman:
        return PavementTiles;
    case EVertigyroBehaviorClass::Child:
        return RoadTiles;
    default:
        return PavementAndRoadTiles;
    }
}

// -1, used for outside the city, is in no list and is refused for every class.
bool IsAllowedTileClass(int32 BehaviorClass, int32 PeopleTileClass)
{
    return Contains(GetAllowedTileClasses(BehaviorClass), PeopleTileClass);
}

int32 GetPersonStateGroup(int32 PersonState)
{
    switch (PersonState)
    {
    case EVertigyroPersonState::Rioter:
    case EVertigyroPersonState::Robber:
    case EVertigyroPersonState::Arsonist:
    case EVertigyroPersonState::Mugger:
    case EVertigyroPersonState::Burglar:
        return CriminalGroup;
    case EVertigyroPersonState::AerialCop:
    case EVertigyroPersonState::FootCop:
        return PoliceGroup;
    default:
        return CivilianGroup;
    }
}

std::span<const int32> GetInitialProgramTable()
{
    return InitialPrograms;
}

int32 GetInitialProgramForState(int32 PersonState)
{
    // Checked while still signed; cast first, -1 would become a huge index.
    const bool bKnown = PersonState >= 0 && PersonState < PersonStateCount;
    return InitialPrograms[static_cast<std::size_t>(bKnown ? PersonState : 0)];
}

int32 GetTileCodeCategory(uint8 BuildingCode)
{
    return TileCategoryTable[BuildingCode];
}

// Codes from 112 up are looked up, lower ones follow the rule below: 80 gives 2, 81 gives 1 and
// 201 gives 4.
int32 GetBuildingCodeClass(uint8 BuildingCode)
{
    if (BuildingCode >= FirstTabledBuildingCode)
    {
        return FootprintTable[BuildingCode - FirstTabledBuildingCode];
    }
    const bool bTwoByTwo = (BuildingCode >= 73 && BuildingCode <= 80) || (BuildingCode >= 97 && BuildingCode <= 107);
    return bTwoByTwo ? 2 : 1;
}

// Answers only 0 or 1; modes 2 and 3 of GetSpawnJitter are never chosen here.
int32 GetSpawnJitterMode(int32 PeopleTileClass)
{
    switch (PeopleTileClass)
    {
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return 1;
    default:
        return 0;
    }
}

bool IsPeopleSpawnSiteTileClass(int32 PeopleTileClass)
{
    return Contains(SpawnSiteTileClasses, PeopleTileClass);
}
