/*
 * Keeps a person's stack of behaviour frames and decides which reactions may go on top of it.
 * PushReaction asks IsReactionAllowed first, then records the program in CurrentReaction, and only
 * after that changes the stack, through PushFrame. A mode without a reaction yields -1, which the
 * push refuses.
 */
#include "Ground/Behavior/VertigyroPersonBehavior.h"

#include "Profile/People/VertigyroPeopleRules.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int32 EscapeReactions[] = {903, 909, 912, 915};
constexpr int32 ReactionReplacesTopFrom = 11;

// Indexed by mode: 9 to 12 share program 912, and 17 to 19 hold -1.
constexpr std::array<int32, 20> ReactionProgramByMode = {
    910, 900, 901, 915, 908, 907, 913, 915, 911, 912, 912, 912, 912, 914, 910, 913, 909, -1, -1, -1,
};

bool IsEscapeReaction(int32 ProgramId)
{
    return std::find(std::begin(EscapeReactions), std::end(EscapeReactions), ProgramId) != std::end(EscapeReactions);
}
} // namespace

uint16 FVertigyroPersonBehavior::RandomBelow(uint16 N)
{
    return ::RandomBelow(Random, N);
}

bool FVertigyroPersonBehavior::PushReaction(int32 ProgramId, bool bRestricted)
{
    if (ProgramId == -1 || !IsReactionAllowed(ProgramId, CurrentReaction, bRestricted))
    {
        return false;
    }
    CurrentReaction = ProgramId;
    // A program already on top keeps its record and locals instead of restarting, and the push
    // still counts as taken.
    if (!Frames.empty() && Frames.back().ProgramId == ProgramId)
    {
        return true;
    }
    // At 11 frames the top one gives way and the depth stays 11, so reactions alone never fill the
    // twelfth.
    if (static_cast<int32>(Frames.size()) >= ReactionReplacesTopFrom)
    {
        Frames.pop_back();
    }
    PushFrame(ProgramId);
    return true;
}

void FVertigyroPersonBehavior::ClearSelection()
{
    SelectedActor.Reset();
    SelectedLocation = FVector(0.0, 0.0, 0.0);
    bHasSelection = false;
    bSelectionIsRopeEnd = false;
}

void FVertigyroPersonBehavior::PushFrame(int32 ProgramId)
{
    if (Frames.capacity() < static_cast<std::size_t>(VertigyroBehavior::MaxFrames))
    {
        Frames.reserve(VertigyroBehavior::MaxFrames);
    }
    FVertigyroBehaviorFrame& Frame = Frames.emplace_back();
    Frame.ProgramId = ProgramId;
}

bool IsReactionAllowed(int32 ProgramId, int32 CurrentReaction, bool bRestricted)
{
    if (ProgramId == -1)
    {
        return false;
    }
    if (!bRestricted)
    {
        return true;
    }
    // With 903 as the current reaction 909 is refused; with 900 it passes.
    return IsEscapeReaction(ProgramId) && ProgramId != CurrentReaction &&
           (CurrentReaction == -1 || !IsEscapeReaction(CurrentReaction));
}

int32 GetReactionProgramForMode(int32 Mode)
{
    if (Mode < 0 || Mode >= static_cast<int32>(ReactionProgramByMode.size()))
    {
        return -1;
    }
    return ReactionProgramByMode[static_cast<std::size_t>(Mode)];
}
