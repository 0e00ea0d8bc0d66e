#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"
#include "OriginalData/People/PeopleDf.h"

#include <array>
#include <string>
#include <vector>

// One person's behaviour machine state, held by value by its ground agent and saved with it.

// One 12-byte instruction of a behaviour program. A target byte is read unsigned: 0..127 jumps
// within the program, 254 returns true to the caller, anything else returns false.
using FVertigyroBehaviorRecord = FBehaviorInstruction;

namespace VertigyroBehavior
{
constexpr int32 AttributeCount = 48;
constexpr int32 LocalCount = 10;
constexpr int32 MaxFrames = 12;
// The first opcode that calls the program of that id instead of being a primitive.
constexpr int32 FirstCallOpcode = 256;
constexpr int32 LastJumpTarget = 127;
constexpr int32 ReturnTrueTarget = 254;
constexpr int32 ReturnFalseTarget = 255;
} // namespace VertigyroBehavior

// The attributes that the interpreter, the reset and the host know by meaning; the others belong
// to the programs.
namespace VertigyroBehaviorAttribute
{
constexpr int32 Facing = 0; // 8-way direction code 0..7
constexpr int32 BehaviorClass = 3;
constexpr int32 PersonState = 4;
constexpr int32 PersonStateGroup = 5;
constexpr int32 Agitation = 8; // 0..10
constexpr int32 Present = 9;
// Non-zero: only the reactions a restricted push allows.
constexpr int32 RestrictedReactions = 14;
constexpr int32 PreviousAgitation = 10;
constexpr int32 WrittenOffOrDead = 15;
constexpr int32 TriesAllDirections = 21;
// Non-zero keeps a criminal out of the criminals a person looks for.
constexpr int32 UnseenAsCriminal = 23;
constexpr int32 VoiceFrequencyOffsetHz = 28;
constexpr int32 StateProgram = 29;
constexpr int32 MedevacCondition = 34;
constexpr int32 VoiceGroup = 38;
constexpr int32 Head = 39;
} // namespace VertigyroBehaviorAttribute

struct FVertigyroBehaviorFrame
{
    int32 ProgramId = 0;
    int32 RecordIndex = 0;
    std::array<int16, VertigyroBehavior::LocalCount> Locals{};
};

struct FVertigyroPersonBehavior
{
    // The last frame runs; never more than 12.
    std::vector<FVertigyroBehaviorFrame> Frames;
    std::array<int16, VertigyroBehavior::AttributeCount> Attributes{};
    // The person's own people random generator.
    uint16 Random = 0;
    // Four-character clip code such as "NoMo".
    std::string CurrentClip;
    bool bEnded = false;
    // Set by the host's write-off and consumed once by the stepping.
    bool bWrittenOff = false;
    FWeakObjectPtr SelectedActor; // empty for a location-only selection
    FVector SelectedLocation{0.0, 0.0, 0.0};
    bool bHasSelection = false;
    // The selection is the end of a helicopter's rescue rope rather than the actor itself.
    bool bSelectionIsRopeEnd = false;
    int32 CurrentReaction = -1;

    uint16 RandomBelow(uint16 N);
    // Pushes a reaction program on top unless it is refused or already running.
    bool PushReaction(int32 ProgramId, bool bRestricted);
    void ClearSelection();

    FVertigyroBehaviorFrame* TopFrame() { return Frames.empty() ? nullptr : &Frames.back(); }
    // A fresh frame at record 0 with zeroed locals. The stack's storage is made once for the
    // deepest call, so later pushes do not allocate.
    void PushFrame(int32 ProgramId);
};

// A restricted push takes only the escape reactions, and none while one of them runs.
bool IsReactionAllowed(int32 ProgramId, int32 CurrentReaction, bool bRestricted);
// The reaction program of a tool or event mode 0..19, or -1.
int32 GetReactionProgramForMode(int32 Mode);
