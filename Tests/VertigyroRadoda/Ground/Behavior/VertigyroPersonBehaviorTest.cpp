/*
 * Checks how a person's stack of program frames is rebuilt on a state change and how reaction
 * programs are put on top of it. A reset throws the stack away and leaves one frame chosen by
 * state. A reaction passes a permission check first, then joins the stack, replaces its top or
 * finds itself already there; a refused one changes nothing. The last test pins the table from
 * modes to those programs.
 */
#include "Ground/Behavior/VertigyroPersonBehavior.h"

#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;

// Lists program ids from the bottom of the stack to the top, so one comparison covers both depth
// and order.
std::vector<int32> ProgramsOf(const FVertigyroPersonBehavior& Behavior)
{
    std::vector<int32> Programs;
    for (const FVertigyroBehaviorFrame& Frame : Behavior.Frames)
    {
        Programs.push_back(Frame.ProgramId);
    }
    return Programs;
}
} // namespace

TEST(VertigyroPersonBehavior, ResetStartsTheStateProgramAlone)
{
    const struct
    {
        int32 State;
        int32 Group;
        int32 Program;
        // The value starts as 4 in each case. Of these states only 6 sets it to 10; the others
        // must leave it.
        int16 Head;
    } Cases[] = {{6, -2, 800, 10}, {3, 0, 850, 4}, {8, 1, 1401, 4}, {21, -2, 600, 4}, {-1, -2, 600, 4}};
    for (const auto& Case : Cases)
    {
        FVertigyroPersonBehavior Behavior;
        Behavior.Attributes[Attribute::Head] = 4;
        Behavior.PushFrame(1);
        Behavior.PushFrame(2);
        // A leftover that must not survive: local 3 of the new frame has to be 0.
        Behavior.Frames.back().Locals[3] = 9;
        // States 21 and -1 both get program 600 and group -2, yet the state itself is stored as
        // given.
        ResetPersonForState(Behavior, Case.State);
        EXPECT_EQ(Behavior.Attributes[Attribute::PersonState], Case.State);
        EXPECT_EQ(Behavior.Attributes[Attribute::PersonStateGroup], Case.Group);
        EXPECT_EQ(Behavior.Attributes[Attribute::StateProgram], Case.Program);
        EXPECT_EQ(Behavior.Attributes[Attribute::Head], Case.Head);
        ASSERT_EQ(ProgramsOf(Behavior), std::vector<int32>{Case.Program}) << Case.State;
        EXPECT_EQ(Behavior.Frames[0].RecordIndex, 0);
        EXPECT_EQ(Behavior.Frames[0].Locals[3], 0);
    }
}

TEST(VertigyroPersonBehavior, ReactionPushes)
{
    const struct
    {
        const char* Name;
        int32 Program;
        // When set, only escape programs get through, and not while another escape is current: 909
        // is refused during 912 but accepted during 910.
        bool bRestricted;
        int32 CurrentReaction;
        int32 FrameCount; // frames 600, 601, ... before the push
        bool bExpected;
        int32 ExpectedReaction;
        int32 ExpectedFrames;
    } Cases[] = {
        {"no program", -1, false, -1, 1, false, -1, 1},
        {"unrestricted", 910, false, 903, 1, true, 910, 2},
        {"restricted takes only escapes", 910, true, -1, 1, false, -1, 1},
        {"restricted escape", 903, true, -1, 1, true, 903, 2},
        {"restricted escape again", 903, true, 903, 1, false, 903, 1},
        {"restricted escape during another escape", 909, true, 912, 1, false, 912, 1},
        {"restricted escape during an ordinary reaction", 909, true, 910, 1, true, 909, 2},
        {"ten frames grow to eleven", 910, false, -1, 10, true, 910, 11},
        {"from eleven frames the top goes first", 910, false, -1, 11, true, 910, 11},
        {"already running on top", 600, false, -1, 1, true, 600, 1},
    };
    for (const auto& Case : Cases)
    {
        FVertigyroPersonBehavior Behavior;
        Behavior.CurrentReaction = Case.CurrentReaction;
        for (int32 Index = 0; Index < Case.FrameCount; ++Index)
        {
            Behavior.PushFrame(600 + Index);
        }
        if (Case.Program == 600)
        {
            Behavior.Frames.back().ProgramId = 600;
            // Marks progress in the program already on top. Pushing it again must keep record 4
            // rather than start over at 0 or add a frame.
            Behavior.Frames.back().RecordIndex = 4;
        }
        EXPECT_EQ(Behavior.PushReaction(Case.Program, Case.bRestricted), Case.bExpected) << Case.Name;
        EXPECT_EQ(Behavior.CurrentReaction, Case.ExpectedReaction) << Case.Name;
        ASSERT_EQ(static_cast<int32>(Behavior.Frames.size()), Case.ExpectedFrames) << Case.Name;
        if (Case.bExpected)
        {
            EXPECT_EQ(Behavior.Frames.back().ProgramId, Case.Program) << Case.Name;
            EXPECT_EQ(Behavior.Frames.back().RecordIndex, Case.Program == 600 ? 4 : 0) << Case.Name;
        }
        // Eleven frames hold 600 to 610. The push drops 610 for 910, so the depth stays 11 and
        // index 9 must still be 609.
        if (Case.FrameCount == 11)
        {
            EXPECT_EQ(Behavior.Frames[9].ProgramId, 609);
        }
    }
}

TEST(VertigyroPersonBehavior, ReactionProgramsByMode)
{
    // Indexed by mode. The last three modes have no reaction and give -1, the same answer as modes
    // outside 0 to 19.
    const int32 Expected[] = {910, 900, 901, 915, 908, 907, 913, 915, 911, 912,
                              912, 912, 912, 914, 910, 913, 909, -1,  -1,  -1};
    for (int32 Mode = 0; Mode < 20; ++Mode)
    {
        EXPECT_EQ(GetReactionProgramForMode(Mode), Expected[Mode]) << Mode;
    }
    EXPECT_EQ(GetReactionProgramForMode(-1), -1);
    EXPECT_EQ(GetReactionProgramForMode(20), -1);
    EXPECT_FALSE(IsReactionAllowed(-1, -1, false));
    // 915 gets in despite the restriction because the current 910 is no escape.
    EXPECT_TRUE(IsReactionAllowed(915, 910, true));
}
