/*
 * Declares the callbacks through which behaviour primitives query and act on the world, with the
 * two small types used to hand results back. Queries answer by return value or fill out
 * parameters. The bool of an action usually picks the record's true or false edge, but for a few
 * it decides whether the run yields. The executor calls these methods while one record is running
 * and passes the person's behaviour wherever the selection or the frames may be involved.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"

#include <string>

// Everything the behaviour interpreter needs of the world goes through this interface; the ground
// agent implements it for its own person. The slot order is fixed (slot 0 is the destructor).

struct FVertigyroPlayerTileMotion
{
    // These coordinates are compared with the agent's own tile only after both tile queries have
    // answered true, so the -1 defaults never decide a match.
    int32 TileX = -1;
    int32 TileY = -1;
    int16 SpeedLevel = 0; // 0..10
    int16 Direction = 0;  // 8-way direction code from the person to the player
};

// Walking yields the run, so the same record asks again next time. Arrived leads to the true edge,
// or to boarding first for GotoAndBoard. Failed and Blocked both take the false edge, so a program
// cannot tell them apart.
enum class EVertigyroGotoResult : int32
{
    Failed = 0,
    Walking = 1,
    Arrived = 2,
    Blocked = 3,
};

// The number after each method is its virtual slot, so inserting or reordering methods shifts
// those that follow.
class IVertigyroBehaviorHost
{
public:
    virtual ~IVertigyroBehaviorHost() = default;

    // The answer may be -1, which the pacing test accepts as a class of its own, so keep it
    // signed.
    virtual int32 GetPeopleTileClassHere() = 0;                                            // 1
    // When this answers false the outputs are ignored: ReadTileX and ReadTileY then leave their
    // local as it was.
    virtual bool GetAgentTile(int32& OutTileX, int32& OutTileY) = 0;                       // 2
    virtual bool IsExtraWalkableTileClass(int32 BehaviorClass, int32 PeopleTileClass) = 0; // 3
    // True yields until the next run and false takes the false edge; the pace counter has already
    // been lowered by then.
    virtual bool AnimateStep(FVertigyroPersonBehavior& Behavior) = 0;                      // 4
    virtual bool IsPlayerNearby() = 0;                                                     // 5
    virtual bool GetPlayerTileSpeedAndDirection(FVertigyroPersonBehavior& Behavior,
                                                FVertigyroPlayerTileMotion& OutMotion) = 0; // 6
    // The trace prints OutLabel and drops the returned string, so an implementation has to fill
    // the parameter.
    virtual std::string GetTraceLabel(std::string& OutLabel) = 0;                           // 7
    // On true the object is expected to be the person's selection already, because the callers
    // clear the selection again when it proves too far away.
    virtual bool SelectNearestObject(FVertigyroPersonBehavior& Behavior, int32 ObjectClass,
                                     int32& OutDistanceTiles) = 0;                                 // 8
    virtual bool TestHelicopterCondition(FVertigyroPersonBehavior& Behavior, int32 Condition) = 0; // 9
    virtual bool FaceSelection(FVertigyroPersonBehavior& Behavior) = 0;                            // 10
    virtual bool FaceAwayFromSelection(FVertigyroPersonBehavior& Behavior) = 0;                    // 11
    virtual bool FaceReactionSource(FVertigyroPersonBehavior& Behavior, bool bToward) = 0;         // 12
    virtual void ChatWithReactionSource(FVertigyroPersonBehavior& Behavior) = 0;                   // 13
    virtual bool ProbeRiotCensus(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles, int32& OutDirection,
                                 int32& OutMeanAgitation, int32& OutCount) = 0; // 14
    virtual void SetBumpRadiusFactor(float Factor) = 0;                         // 15
    virtual bool JoinActiveRiot(FVertigyroPersonBehavior& Behavior) = 0;        // 16
    // OutDistanceTiles is stored in a local even when the answer is false; the caller starts it at
    // 0.
    virtual bool LocateNearestFire(FVertigyroPersonBehavior& Behavior, int32 RadiusTiles,
                                   int32& OutDistanceTiles) = 0;                                // 17
    virtual int32 CountActiveMedevacEvents() = 0;                                               // 18
    virtual bool BecomeMedevacPatient(FVertigyroPersonBehavior& Behavior) = 0;                  // 19
    // An answer of -1 means there is no count, and the program's local then keeps its old value.
    virtual int32 GetSelectionSeatCount(FVertigyroPersonBehavior& Behavior) = 0;                // 20
    // True yields, while false goes on along the true edge, so this step never leads to the false
    // edge.
    virtual bool StepTowardFollowTarget(FVertigyroPersonBehavior& Behavior) = 0;                // 21
    virtual int32 GetBehaviorRunCount() = 0;                                                    // 22
    virtual EVertigyroGotoResult GotoSelectedObject(FVertigyroPersonBehavior& Behavior) = 0;    // 23
    virtual bool PushBehaviorProgram(FVertigyroPersonBehavior& Behavior, uint16 ProgramId) = 0; // 24
    virtual int32 GetBuildingCodeHere() = 0;                                                    // 25
    virtual bool IsOnListedTileClass() = 0;                                                     // 26
    virtual bool IsHeldByCarrier(FVertigyroPersonBehavior& Behavior) = 0;                       // 27
    virtual bool CanAlightHere() = 0;                                                           // 28
    virtual bool AlightHere() = 0;                                                              // 29
    virtual bool BoardSelection(FVertigyroPersonBehavior& Behavior) = 0;                        // 30
    virtual bool PickUpSelection(FVertigyroPersonBehavior& Behavior) = 0;                       // 31
    virtual bool UnloadSelection(FVertigyroPersonBehavior& Behavior) = 0;                       // 32
    // bRelease false hands the carried person to the selection, true lets it go.
    virtual bool ReleaseCarriedPerson(FVertigyroPersonBehavior& Behavior, bool bRelease) = 0;          // 33
    virtual bool IsCarryingPerson() = 0;                                                               // 34
    virtual bool CompleteBoarding(FVertigyroPersonBehavior& Behavior) = 0;                             // 35
    virtual bool IsAboardHelicopter() = 0;                                                             // 36
    virtual bool IsBoarding() = 0;                                                                     // 37
    virtual bool IsOnHomeTile() = 0;                                                                   // 38
    virtual bool SelectRescuedPassenger(FVertigyroPersonBehavior& Behavior) = 0;                       // 39
    virtual void SetPassengerPortrait(int32 PortraitState) = 0;                                        // 40
    virtual void PlayVoice(int32 VoiceGroup, bool bAllocate, bool bPlain, bool bForce) = 0;            // 41
    virtual void StopVoice() = 0;                                                                      // 42
    virtual int32 GetHelicopterFigure() = 0;                                                           // 43
    virtual void ReportStationUnitReturned(int32 Code) = 0;                                            // 44
    // Three opcodes share this call: Throw sets neither flag, FaceAndThrow sets only bFaceFirst
    // and ThrowFirebomb sets only bFirebomb.
    virtual void ThrowObject(FVertigyroPersonBehavior& Behavior, bool bFaceFirst, bool bFirebomb) = 0; // 45
    // The answer is not used: the executor marks the behaviour as ended and stops the run either
    // way.
    virtual bool Die(FVertigyroPersonBehavior& Behavior) = 0;                                          // 46
    virtual void WriteOff(FVertigyroPersonBehavior& Behavior) = 0;                                     // 47
    virtual bool SelectPostTarget(FVertigyroPersonBehavior& Behavior) = 0;                             // 48
    virtual bool IsSelectionHelicopter(FVertigyroPersonBehavior& Behavior) = 0;                        // 49
    virtual bool IsNearSelection(FVertigyroPersonBehavior& Behavior, int32 Limit) = 0;                 // 50
    virtual int32 GetCityTier() = 0;                                                                   // 51
    virtual bool AnyPersonInState(int32 PersonState) = 0;                                              // 52
    virtual void ReportBehaviorOutcome(FVertigyroPersonBehavior& Behavior, int32 Outcome) = 0;         // 53
    // Receives a primitive opcode that has no case in the executor; the run then continues along
    // the record's false edge.
    virtual void RecordUnknownOpcode(int32 Opcode) = 0;                                                // 54
};
