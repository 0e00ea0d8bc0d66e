/*
 * Stands in for the game world behind a mission director: host calls are passed to the log with
 * their arguments, and questions are answered from data the test has set. Tile questions read flat
 * 128 by 128 arrays, view and pawn questions read fixed fields, and requests that can succeed or
 * fail take the next scripted answer. Demolition is the one call that acts back on the director,
 * by drawing from its random generator.
 */
#include "Fixtures/Missions/RecordingMissionHost.h"

#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{
// Tiles outside the grid (a flame of a damaged saved game, a spread past the edge) have nothing.
constexpr int32 OffGrid = -1;

// Rows follow one another: tile (5, 2) becomes 5 + 2 * 128 = 261. Callers must test for OffGrid
// before indexing, as it is negative.
int32 TileKey(int32 X, int32 Y)
{
    return X >= 0 && X < 128 && Y >= 0 && Y < 128 ? X + Y * 128 : OffGrid;
}

// Tiles must hold 128 * 128 entries, because a key inside the grid is used without a check against
// the vector's size.
template <typename ValueType> ValueType Lookup(const std::vector<ValueType>& Tiles, int32 X, int32 Y, ValueType Default)
{
    const int32 Key = TileKey(X, Y);
    return Key == OffGrid ? Default : Tiles[Key];
}

// The tile is written even when the answer is a failure, so the outputs change either way.
bool AnswerWithTile(FRecordingMissionHost::FScriptedCall& Call, int32& OutX, int32& OutY)
{
    const FRecordingMissionHost::FAnswer Answer = Call.Next();
    OutX = Answer.X;
    OutY = Answer.Y;
    return Answer.bResult;
}
} // namespace

// Queued answers are used up in order, one a call; once the queue is empty, Default is returned
// for as long as nothing new is queued.
FRecordingMissionHost::FAnswer FRecordingMissionHost::FScriptedCall::Next()
{
    if (Queue.empty())
    {
        return Default;
    }
    const FAnswer Answer = Queue.front();
    Queue.pop_front();
    return Answer;
}

// Sets the given tile alone, even for a Size above 1; the rest of a footprint needs its own calls.
void FRecordingMissionHost::SetBuilding(int32 X, int32 Y, uint8 Code, int32 Size, int32 RoofHeight)
{
    const int32 Key = TileKey(X, Y);
    if (Key == OffGrid)
    {
        return;
    }
    BuildingCodes[Key] = Code;
    BuildingSizes[Key] = Size;
    RoofHeights[Key] = RoofHeight;
}

// Clears what was recorded but not what was scripted: buildings, queued answers and defaults stay,
// so a test can set up, clear and then watch one action.
void FRecordingMissionHost::ClearLog()
{
    Calls.clear();
    Messages.clear();
    DebrisPiecesShed.clear();
    CallCount = 0;
}

void FRecordingMissionHost::LogLine(const char* Format, ...)
{
    char Buffer[256];
    va_list Arguments;
    va_start(Arguments, Format);
    // vsnprintf cuts a line at 255 characters plus the terminator, so an overlong line is
    // shortened rather than written past the buffer.
    std::vsnprintf(Buffer, sizeof(Buffer), Format, Arguments);
    va_end(Arguments);
    Calls.emplace_back(Buffer);
}

uint8 FRecordingMissionHost::GetTileBuildingCode(int32 X, int32 Y)
{
    Log("GetTileBuildingCode(%d, %d)", X, Y);
    return Lookup<uint8>(BuildingCodes, X, Y, 0);
}

int32 FRecordingMissionHost::GetBuildingSize(int32 X, int32 Y)
{
    Log("GetBuildingSize(%d, %d)", X, Y);
    // A tile off the grid counts as size 1, while its code and roof height are 0.
    return Lookup<int32>(BuildingSizes, X, Y, 1);
}

int32 FRecordingMissionHost::GetRoofHeight(int32 X, int32 Y)
{
    Log("GetRoofHeight(%d, %d)", X, Y);
    return Lookup<int32>(RoofHeights, X, Y, 0);
}

// The answer comes from a field, not a queue, so repeated calls agree until the test changes
// ViewTile.
bool FRecordingMissionHost::GetPlayerViewTile(int32& OutX, int32& OutY)
{
    Log("GetPlayerViewTile()");
    OutX = ViewTile.X;
    OutY = ViewTile.Y;
    return ViewTile.bResult;
}

bool FRecordingMissionHost::GetPlayerPawnTile(int32& OutX, int32& OutY)
{
    Log("GetPlayerPawnTile()");
    OutX = PawnTile.X;
    OutY = PawnTile.Y;
    return PawnTile.bResult;
}

bool FRecordingMissionHost::IsPlayerOnFoot()
{
    Log("IsPlayerOnFoot()");
    return bPlayerOnFoot;
}

bool FRecordingMissionHost::IsHangarMenuOpen()
{
    Log("IsHangarMenuOpen()");
    return bHangarMenuOpen;
}

void FRecordingMissionHost::OnBuildingFireStarted(int32 X, int32 Y, int32 EventId)
{
    Log("OnBuildingFireStarted(%d, %d, %d)", X, Y, EventId);
}

bool FRecordingMissionHost::StartPlaneCrash(int32 EventId)
{
    Log("StartPlaneCrash(%d)", EventId);
    // The tile in the scripted answer is ignored here, as the caller receives success or failure
    // alone.
    return PlaneCrash.Next().bResult;
}

bool FRecordingMissionHost::StartTrainCrash(int32 EventId)
{
    Log("StartTrainCrash(%d)", EventId);
    return TrainCrash.Next().bResult;
}

// X and Y are the tile asked for and go into the log; the tile handed back comes from the script
// and need not be near it.
bool FRecordingMissionHost::StartBoatRescue(int32 EventId, int32 RescueTime, int32 X, int32 Y, int32& OutX, int32& OutY)
{
    Log("StartBoatRescue(%d, %d, %d, %d)", EventId, RescueTime, X, Y);
    return AnswerWithTile(BoatRescue, OutX, OutY);
}

bool FRecordingMissionHost::StartTrainRescue(int32 EventId, int32 RescueTime, int32& OutX, int32& OutY)
{
    Log("StartTrainRescue(%d, %d)", EventId, RescueTime);
    return AnswerWithTile(TrainRescue, OutX, OutY);
}

bool FRecordingMissionHost::SpawnRobberCar(int32 EventId, int32 X, int32 Y, int32 Value)
{
    Log("SpawnRobberCar(%d, %d, %d, %d)", EventId, X, Y, Value);
    return RobberCar.Next().bResult;
}

bool FRecordingMissionHost::ClaimJamVehicle(int32 EventId, int32& OutX, int32& OutY)
{
    Log("ClaimJamVehicle(%d)", EventId);
    return AnswerWithTile(JamVehicle, OutX, OutY);
}

void FRecordingMissionHost::ReleaseEventVehicles(int32 EventId)
{
    Log("ReleaseEventVehicles(%d)", EventId);
}

bool FRecordingMissionHost::PickCarFireVehicle(int32 EventId, int32& OutX, int32& OutY)
{
    Log("PickCarFireVehicle(%d)", EventId);
    return AnswerWithTile(CarFireVehicle, OutX, OutY);
}

bool FRecordingMissionHost::FindFreeTileNear(int32 X, int32 Y, int32& OutX, int32& OutY)
{
    Log("FindFreeTileNear(%d, %d)", X, Y);
    const FAnswer Answer = FreeTile.Next();
    // A negative coordinate in the script means the one asked for, decided for each axis: asked
    // for (10, 20), an answer of (-1, 7) gives (10, 7).
    OutX = Answer.X < 0 ? X : Answer.X;
    OutY = Answer.Y < 0 ? Y : Answer.Y;
    return Answer.bResult;
}

bool FRecordingMissionHost::SpawnEventPerson(int32 Role, int32 BehaviorClass, int32 X, int32 Y, int32 EventId)
{
    Log("SpawnEventPerson(%d, %d, %d, %d, %d)", Role, BehaviorClass, X, Y, EventId);
    return EventPerson.Next().bResult;
}

bool FRecordingMissionHost::FindRiotCentre(int32 EventId, int32& InOutX, int32& InOutY)
{
    // Logged before the answer is taken, so the line shows the tile the caller passed in.
    Log("FindRiotCentre(%d, %d, %d)", EventId, InOutX, InOutY);
    const FAnswer Answer = RiotCentre.Next();
    // A failure leaves the caller's tile as it was, unlike the calls that go through
    // AnswerWithTile, but it still uses up a queued answer.
    if (Answer.bResult)
    {
        InOutX = Answer.X;
        InOutY = Answer.Y;
    }
    return Answer.bResult;
}

void FRecordingMissionHost::ReservedHook()
{
    Log("ReservedHook()");
}

void FRecordingMissionHost::OnFlameAdded(const FVertigyroMissionFlame& /*Flame*/, int32 FlameIndex)
{
    Log("OnFlameAdded(%d)", FlameIndex);
}

void FRecordingMissionHost::OnFlameRemoved(int32 FlameIndex)
{
    Log("OnFlameRemoved(%d)", FlameIndex);
}

void FRecordingMissionHost::OnFlameClimbed(const FVertigyroMissionFlame& /*Flame*/, int32 FlameIndex)
{
    Log("OnFlameClimbed(%d)", FlameIndex);
}

void FRecordingMissionHost::DemolishBuilding(int32 X, int32 Y, int32 BuildingSize)
{
    Log("DemolishBuilding(%d, %d, %d)", X, Y, BuildingSize);
    // As the actor: nothing happens on a tile without a building; otherwise the building goes and
    // its debris draws come from the director (one for the count, three per piece).
    const int32 Key = TileKey(X, Y);
    // Without a director the building stays too, since the code is cleared after this check.
    if (Key == OffGrid || BuildingCodes[Key] == 0 || Director == nullptr)
    {
        return;
    }
    // With the code at 0, a second demolition of the same tile stops at the check above and draws
    // nothing; size and roof height keep their values.
    BuildingCodes[Key] = 0;
    // The maximum with 1 prevents a remainder by zero. A size of 4 and a draw of 10 give 3 + 10 %
    // 4 = 5 pieces, so 15 further draws follow.
    const int32 Pieces = 3 + Director->DrawRandom() % std::max(BuildingSize, 1);
    for (int32 Piece = 0; Piece < Pieces * 3; ++Piece)
    {
        // The value is dropped; the draw is made to move the generator on, so that later draws by
        // the director come out in step.
        Director->DrawRandom();
    }
    DebrisPiecesShed.push_back(Pieces);
}

void FRecordingMissionHost::OnFlamePulse(const FVertigyroMissionFlame& /*Flame*/, int32 EventId)
{
    Log("OnFlamePulse(%d)", EventId);
}

void FRecordingMissionHost::PostMessage(const FVertigyroMissionMessage& Message)
{
    Log("PostMessage(%d, %d, %d, %d, %d)", Message.Kind, Message.EventId, Message.Code, Message.Value, Message.Value2);
    // bQuiet keeps the message out of Messages, while the Log call above is made in both cases.
    if (!bQuiet)
    {
        Messages.push_back(Message);
    }
}

void FRecordingMissionHost::QueueSound(int32 Slot, int32 Unused)
{
    Log("QueueSound(%d, %d)", Slot, Unused);
}

void FRecordingMissionHost::PlaySound(int32 Slot)
{
    Log("PlaySound(%d)", Slot);
}
