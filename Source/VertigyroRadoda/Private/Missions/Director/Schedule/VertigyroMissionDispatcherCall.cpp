#include "Core/Math/MathUtility.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>
#include <array>
#include <iterator>

// The dispatcher's call: the opening, a word for the kind of event, a word for the part of the city
// and a closing, queued one after another. Which draws are taken is behaviour: the closings that
// use the director's generator move every later event of a saved game.

namespace
{
namespace Type = EVertigyroMissionEventType;

constexpr int32 OpeningWord = 47;
constexpr int32 FirstWordArgument = 150;
constexpr int32 LaterWordArgument = 50;
constexpr int32 GridSize = 128;
constexpr int32 SmallBuildingWord = 48;
constexpr int32 LargeBuildingWord = 49;
constexpr int32 FirstLargeBuildingCode = 112;
constexpr int32 LastLargeBuildingCode = 217;
constexpr int32 EvenRiotWord = 62;
constexpr int32 OddRiotWord = 63;

constexpr std::array<int32, 6> RandomClosings = {75, 77, 78, 81, 85, 93};
constexpr int32 RandomClosing = -1; // in a closing list: one draw picks from RandomClosings

enum class EWord : uint8
{
    Fixed,
    ByBuildingCode, // the small or the large building word
    ByRiotDraw,     // d even or odd
};

enum class EClosing : uint8
{
    Fixed,      // ByValue[0]
    ByGeneral,  // ByValue[R], R from the engine's general stream
    ByDirector, // ByValue[d mod 5]
    Random,
};

struct FDispatcherRule
{
    int32 AnyOf; // matches with any of these bits...
    int32 AllOf; // ...or, when AnyOf is 0, with all of these
    EWord WordSource;
    int32 Word;
    EClosing ClosingSource;
    std::array<int32, 5> ByValue;
};

constexpr int32 Rnd = RandomClosing;

// First match, top to bottom; the last rule takes every event.
constexpr FDispatcherRule Rules[] = {
    {Type::CarFire | Type::Debris, 0, EWord::Fixed, 51, EClosing::ByGeneral, {87, Rnd, 91, 94, 87}},
    {Type::Arsonist, 0, EWord::Fixed, 56, EClosing::ByDirector, {82, Rnd, 87, 79, 82}},
    {Type::Burglar, 0, EWord::Fixed, 54, EClosing::ByDirector, {80, Rnd, 88, 80, 80}},
    {Type::PlaneCrash, 0, EWord::Fixed, 64, EClosing::ByGeneral, {87, Rnd, 94, 87, 87}},
    {Type::Ufo, 0, EWord::Fixed, 131, EClosing::Random, {}},
    {Type::BuildingFire, 0, EWord::ByBuildingCode, 0, EClosing::ByGeneral, {87, Rnd, 94, 87, 87}},
    {Type::MedEvac, 0, EWord::Fixed, 60, EClosing::ByGeneral, {91, Rnd, 92, 94, 91}},
    {Type::Transport, 0, EWord::Fixed, 53, EClosing::Random, {}},
    {0, Type::BoatRescue, EWord::Fixed, 65, EClosing::ByGeneral, {84, Rnd, 89, 84, 84}},
    {Type::Train, 0, EWord::Fixed, 64, EClosing::ByGeneral, {84, Rnd, 89, 84, 84}},
    {Type::Rescue, 0, EWord::Fixed, 64, EClosing::Fixed, {83}},
    {Type::Robber, 0, EWord::Fixed, 54, EClosing::ByDirector, {79, Rnd, 88, 90, 79}},
    {Type::Mugger, 0, EWord::Fixed, 57, EClosing::ByDirector, {79, Rnd, 88, 90, 79}},
    {Type::TrafficJam, 0, EWord::Fixed, 61, EClosing::ByGeneral, {88, Rnd, 88, 88, 88}},
    {Type::Riot, 0, EWord::ByRiotDraw, 0, EClosing::Random, {}},
    // One draw picks the closing, as a random closing does.
    {0, 0, EWord::Fixed, SmallBuildingWord, EClosing::Random, {}},
};

bool Matches(const FDispatcherRule& Rule, int32 TypeFlags)
{
    return Rule.AnyOf != 0 ? (TypeFlags & Rule.AnyOf) != 0 : (TypeFlags & Rule.AllOf) == Rule.AllOf;
}

// 0, 1 or 2 for the thirds 0..42, 43..84 and 85..127.
int32 RegionBand(int32 Coordinate)
{
    return Coordinate <= 42 ? 0 : (Coordinate <= 84 ? 1 : 2);
}
} // namespace

void FVertigyroMissionDirector::PlayDispatcherCall(const FVertigyroMissionEvent& Event)
{
    if (Host == nullptr)
    {
        return;
    }
    const FDispatcherRule& Rule =
        *std::find_if(std::begin(Rules), std::end(Rules),
                      [&Event](const FDispatcherRule& Candidate) { return Matches(Candidate, Event.TypeFlags); });

    // Each word is chosen as it is queued: the draws come in the order of the words.
    Host->QueueSound(OpeningWord, FirstWordArgument);

    int32 Word = Rule.Word;
    if (Rule.WordSource == EWord::ByBuildingCode)
    {
        const int32 Code = TileCode(Event.TileX, Event.TileY);
        const bool bLarge = Code >= FirstLargeBuildingCode && Code <= LastLargeBuildingCode;
        Word = bLarge ? LargeBuildingWord : SmallBuildingWord;
    }
    else if (Rule.WordSource == EWord::ByRiotDraw)
    {
        Word = DrawRandom() % 2 == 0 ? EvenRiotWord : OddRiotWord;
    }
    Host->QueueSound(Word, LaterWordArgument);

    const bool bOnGrid = Event.TileX >= 0 && Event.TileX < GridSize && Event.TileY >= 0 && Event.TileY < GridSize;
    if (bOnGrid)
    {
        // x picks the row of the original's table, y the column.
        Host->QueueSound(68 - RegionBand(Event.TileX) + 3 * RegionBand(Event.TileY), LaterWordArgument);
    }

    int32 Closing = RandomClosing;
    switch (Rule.ClosingSource)
    {
    case EClosing::Fixed:
        Closing = Rule.ByValue[0];
        break;
    case EClosing::ByGeneral:
        Closing = Rule.ByValue[FMath::RandRange(0, 4)];
        break;
    case EClosing::ByDirector:
        Closing = Rule.ByValue[DrawRandom() % 5];
        break;
    case EClosing::Random:
        break;
    }
    if (Closing == RandomClosing)
    {
        Closing = RandomClosings[DrawRandom() % static_cast<int32>(RandomClosings.size())];
    }
    Host->QueueSound(Closing, LaterWordArgument);
}
