/*
 * Executes a single behaviour record that is not a call and tells the interpreter how to go on.
 * The opcode selects a case, whose operands serve as literals, flags or indexes of locals in the
 * top frame; the work is done on the person's own data or handed to the host. True and False
 * choose the record's edge, while Yield and Stop end the run without following one. Counted
 * records such as Wait, Pace and Goto keep their progress in a local, so repeated runs of one
 * record form a longer action. Small helpers hold the rules for 16-bit wrapping, clamping and
 * operand bounds.
 */
#include "Ground/Behavior/VertigyroBehaviorPrimitives.h"

#include "Ground/Behavior/VertigyroBehaviorHost.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/Behavior/VertigyroBehaviorOpcode.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using EResult = EVertigyroPrimitiveResult;
namespace Attribute = VertigyroBehaviorAttribute;
namespace Opcode = EVertigyroBehaviorOpcode;

// Operand kinds of the expression, RandomLocal and Select.
constexpr int32 AttributeOperand = 3;
constexpr int32 LiteralOperand = 7;
constexpr int32 LocalOperand = 9;

// Stored as the distance when Select finds nothing, so the program's local gets a large value
// instead of a stale one.
constexpr int32 SelectNotFoundDistance = 2000;
constexpr int32 NoSelectionSeatCount = -1;
constexpr uint16 NoMedevacLimitOperand = 65535;
constexpr int32 HelicopterSelectClass = 2;
constexpr int32 NearHelicopterLimit = 24;
constexpr int32 NearSelectionLimit = 25;
constexpr float CalmBumpRadiusFactor = 3.0f;
constexpr float AgitatedBumpRadiusFactor = 1.5f;
constexpr int32 AgitationMax = 10;
constexpr const char* StandingClip = "NoMo";

// Expression operators; 5 and everything above 8 assign.
enum EExpressionOperator : uint16
{
    Greater = 0,
    Less = 1,
    Equal = 2,
    Add = 3,
    Subtract = 4,
    Assign = 5,
    Multiply = 6,
    Divide = 7,
    RandomBelowRight = 8,
};

EResult FromBool(bool bValue)
{
    return bValue ? EResult::True : EResult::False;
}

// Operands are unsigned in the record; this reads 65535 as -1.
int16 Signed(uint16 Value)
{
    return static_cast<int16>(Value);
}

// Keeps the low 16 bits, so 32767 + 1 becomes -32768 and 40000 becomes -25536.
int16 Wrap16(int32 Value)
{
    return static_cast<int16>(static_cast<uint16>(static_cast<uint32>(Value)));
}

// Values stored "clamped" are limited to 0..65535 before their low 16 bits are kept.
int16 StoreClamped(int32 Value)
{
    // Results above 32767 read back as negative: 70000 is limited to 65535 and appears as -1,
    // while -5 becomes 0.
    return Wrap16(std::clamp(Value, 0, 65535));
}

// A local named directly by an operand; indexes of 9 and more mean local 9. Without a frame
// there is no local: reads give 0 and writes go nowhere.
class FDirectLocal
{
public:
    // Slot points into the top frame, so the object must not be used after frames have been
    // pushed, popped or cleared.
    FDirectLocal(FVertigyroPersonBehavior& Behavior, uint16 Operand)
    {
        if (FVertigyroBehaviorFrame* const Frame = Behavior.TopFrame())
        {
            Slot = &Frame->Locals[std::min<std::size_t>(Operand, VertigyroBehavior::LocalCount - 1)];
        }
    }
    int16 Get() const { return Slot ? *Slot : int16(0); }
    void Set(int16 Value)
    {
        if (Slot)
        {
            *Slot = Value;
        }
    }

private:
    int16* Slot = nullptr;
};

// A value fetched by (kind, index); Writable is set only for in-range attributes and locals.
struct FOperand
{
    int16 Value = 0;
    int16* Writable = nullptr;
};

// Unlike FDirectLocal, an index out of range is not moved to the last local: local 12 reads as 0
// and cannot be written. An unknown kind gives the same.
FOperand FetchOperand(FVertigyroPersonBehavior& Behavior, int32 Kind, uint16 Index)
{
    FOperand Operand;
    switch (Kind)
    {
    case AttributeOperand:
        if (Index < VertigyroBehavior::AttributeCount)
        {
            Operand.Writable = &Behavior.Attributes[Index];
        }
        break;
    case LocalOperand:
        if (FVertigyroBehaviorFrame* const Frame = Behavior.TopFrame(); Frame && Index < VertigyroBehavior::LocalCount)
        {
            Operand.Writable = &Frame->Locals[Index];
        }
        break;
    case LiteralOperand:
        // Writable stays null, so an expression with a literal on its left side changes nothing.
        Operand.Value = Signed(Index);
        return Operand;
    default:
        break;
    }
    if (Operand.Writable)
    {
        Operand.Value = *Operand.Writable;
    }
    return Operand;
}

// Used for random limits, which must not be 0. The value is taken as unsigned, so 0 becomes 1 and
// -1 becomes 65535.
uint16 AtLeastOne(int16 Value)
{
    return std::max<uint16>(static_cast<uint16>(Value), 1);
}

// Pace and PaceOnOpenGround: one pace while the local counts down.
EResult Pace(FVertigyroPersonBehavior& Behavior, uint16 LocalOperandIndex, IVertigyroBehaviorHost& Host,
             EResult WhenCountedDown)
{
    // With a count of 3, three runs each take a step and yield, and the fourth finds 0, sets the
    // standing clip and returns WhenCountedDown. A step that fails ends the pace early with the
    // false edge and leaves the remaining count in the local.
    FDirectLocal Local(Behavior, LocalOperandIndex);
    if (Local.Get() == 0)
    {
        Behavior.CurrentClip = StandingClip;
        return WhenCountedDown;
    }
    // Lowered before the host is called, so a failed step is counted too and Local is not touched
    // once the host has run.
    Local.Set(Wrap16(Local.Get() - 1));
    return Host.AnimateStep(Behavior) ? EResult::Yield : EResult::False;
}

// Goto and GotoAndBoard: one walking step toward the selection while the local counts down.
EResult GotoSelection(FVertigyroPersonBehavior& Behavior, uint16 LocalOperandIndex, IVertigyroBehaviorHost& Host,
                      bool bBoardOnArrival)
{
    // Without a selection the counter and the clip are left as they are.
    if (!Behavior.bHasSelection)
    {
        return EResult::False;
    }
    FDirectLocal Local(Behavior, LocalOperandIndex);
    // The count is a time limit: reaching 0 before arrival gives false, where Pace treats the end
    // of its count as success.
    if (Local.Get() == 0)
    {
        Behavior.CurrentClip = StandingClip;
        return EResult::False;
    }
    Local.Set(Wrap16(Local.Get() - 1));
    switch (Host.GotoSelectedObject(Behavior))
    {
    case EVertigyroGotoResult::Walking:
        return EResult::Yield;
    case EVertigyroGotoResult::Arrived:
        // Plain Goto succeeds by arriving, and the short circuit keeps it from boarding.
        // GotoAndBoard succeeds only if the boarding does.
        return FromBool(!bBoardOnArrival || Host.BoardSelection(Behavior));
    default:
        return EResult::False;
    }
}

bool IsPacingTileClass(int32 PeopleTileClass)
{
    switch (PeopleTileClass)
    {
    case -1:
    case 1:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}
} // namespace

// The fourth operand packs both kinds, the left one in its high byte and the right one in its low
// byte. Operands 2, 5, 3, 0x0907 mean local 2, literal 5 and Add, so a local holding 10 becomes 15
// and the result is true.
bool EvaluateBehaviorExpression(FVertigyroPersonBehavior& Behavior, const FVertigyroBehaviorRecord& Record)
{
    const uint16 Kinds = Record.Operands[3];
    const FOperand Left = FetchOperand(Behavior, Kinds >> 8, Record.Operands[0]);
    const FOperand Right = FetchOperand(Behavior, Kinds & 0xFF, Record.Operands[1]);
    const uint16 Operator = Record.Operands[2];
    // Comparisons come first because they need no writable left side; they compare signed 16-bit
    // values and are the only operators that can give false.
    switch (Operator)
    {
    case Greater:
        return Left.Value > Right.Value;
    case Less:
        return Left.Value < Right.Value;
    case Equal:
        return Left.Value == Right.Value;
    default:
        break;
    }
    // With nothing to write to, the record still succeeds, and no random number is drawn.
    if (!Left.Writable)
    {
        return true;
    }
    int16& Destination = *Left.Writable;
    switch (Operator)
    {
    case Add:
        Destination = Wrap16(Left.Value + Right.Value);
        break;
    case Subtract:
        Destination = Wrap16(Left.Value - Right.Value);
        break;
    case Multiply:
        // The product of two 16-bit values fits in 32 bits before it wraps: 300 * 300 is 90000 and
        // is stored as 24464.
        Destination = Wrap16(Left.Value * Right.Value);
        break;
    // A zero divisor leaves the destination unchanged and the result true. Quotients are cut
    // toward zero, so -7 / 2 gives -3.
    case Divide:
        // In 32 bits, so -32768 / -1 gives 32768 and wraps back to -32768.
        if (Right.Value != 0)
        {
            Destination = Wrap16(Left.Value / Right.Value);
        }
        break;
    case RandomBelowRight:
        Destination = Wrap16(Behavior.RandomBelow(AtLeastOne(Right.Value)));
        break;
    default:
        Destination = Right.Value;
        break;
    }
    return true;
}

EVertigyroPrimitiveResult ExecuteBehaviorPrimitive(FVertigyroPersonBehavior& Behavior,
                                                   const FVertigyroBehaviorRecord& Record, IVertigyroBehaviorHost& Host)
{
    const std::array<uint16, 4>& Op = Record.Operands;
    std::array<int16, VertigyroBehavior::AttributeCount>& Attributes = Behavior.Attributes;
    switch (Record.Opcode)
    {
    case Opcode::Wait:
    {
        // A count of 3 yields three times and lets the fourth run pass. Only 0 ends the wait, so a
        // count of -1 lasts 65535 turns as it wraps down to 0.
        FDirectLocal Wait(Behavior, Op[0]);
        if (Wait.Get() == 0)
        {
            return EResult::True;
        }
        Wait.Set(Wrap16(Wait.Get() - 1));
        return EResult::Yield;
    }
    case Opcode::SetClip:
    {
        // Each operand holds two characters, high byte first: 0x4E6F and 0x4D6F give "NoMo". The
        // array has no terminator, so the length has to be passed to assign.
        const char Clip[4] = {static_cast<char>(Op[0] >> 8), static_cast<char>(Op[0] & 0xFF),
                              static_cast<char>(Op[1] >> 8), static_cast<char>(Op[1] & 0xFF)};
        Behavior.CurrentClip.assign(Clip, 4);
        return EResult::True;
    }
    case Opcode::Expression:
        return FromBool(EvaluateBehaviorExpression(Behavior, Record));
    case Opcode::Pace:
        return Pace(Behavior, Op[0], Host, EResult::True);
    case Opcode::NoOperation:
    case Opcode::NoOperation67:
    case Opcode::NoOperation68:
    case Opcode::NoOperation70:
        return EResult::True;
    case Opcode::RandomLocal:
    {
        // The second operand is read according to the kind in the third: operands 1, 6, 7 draw
        // with a limit of literal 6 into local 1.
        const FOperand Limit = FetchOperand(Behavior, Op[2], Op[1]);
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Behavior.RandomBelow(AtLeastOne(Limit.Value))));
        return EResult::True;
    }
    case Opcode::GotoAndBoard:
        return GotoSelection(Behavior, Op[0], Host, true);
    case Opcode::ReportOutcome:
        Host.ReportBehaviorOutcome(Behavior, Signed(Op[0]));
        return EResult::True;
    case Opcode::TestHelicopterCondition:
        return FromBool(Host.TestHelicopterCondition(Behavior, Signed(Op[0])));
    case Opcode::Select:
    {
        // Read before the distance is stored, because the limit and the result may be the same
        // local.
        const int16 MaxDistance = FetchOperand(Behavior, Op[2], Op[1]).Value;
        int32 Distance = 0;
        const bool bFound = Host.SelectNearestObject(Behavior, Signed(Op[0]), Distance);
        FDirectLocal(Behavior, Op[3]).Set(StoreClamped(bFound ? Distance : SelectNotFoundDistance));
        // The limit itself is already too far: with a limit of 10, an object at 10 leaves 10 in
        // the local, but the selection is cleared and the result is false.
        if (bFound && Distance < MaxDistance)
        {
            return EResult::True;
        }
        Behavior.ClearSelection();
        return EResult::False;
    }
    case Opcode::End:
    case Opcode::End40:
        Behavior.bEnded = true;
        return EResult::Stop;
    case Opcode::AlightHere:
        return FromBool(Host.AlightHere());
    case Opcode::FaceSelection:
        // Having nothing to face counts as success, and the host is not asked.
        if (!Behavior.bHasSelection)
        {
            return EResult::True;
        }
        return FromBool(Host.FaceSelection(Behavior));
    case Opcode::IsTileClass:
        return FromBool(Host.GetPeopleTileClassHere() == static_cast<int32>(Op[0]));
    case Opcode::IsOnAllowedTileClass:
        return FromBool(IsAllowedTileClass(Attributes[Attribute::BehaviorClass], Host.GetPeopleTileClassHere()));
    case Opcode::CanAlightHere:
        return FromBool(Host.CanAlightHere());
    case Opcode::ReadPlayerMotionOnMyTile:
    {
        int32 TileX = 0;
        int32 TileY = 0;
        FVertigyroPlayerTileMotion Player;
        const bool bMine = Host.GetAgentTile(TileX, TileY);
        const bool bPlayer = Host.GetPlayerTileSpeedAndDirection(Behavior, Player);
        // Unless both tiles are known and equal, the two locals keep their old values.
        if (!bMine || !bPlayer || TileX != Player.TileX || TileY != Player.TileY)
        {
            return EResult::False;
        }
        FDirectLocal(Behavior, Op[0]).Set(Player.SpeedLevel);
        FDirectLocal(Behavior, Op[1]).Set(Player.Direction);
        return EResult::True;
    }
    case Opcode::ChangeAgitation:
        // The old value has to be saved before the change. The sum is then held to 0..10, so 8
        // plus 5 gives 10 and 3 minus 4 gives 0.
        Attributes[Attribute::PreviousAgitation] = Attributes[Attribute::Agitation];
        Attributes[Attribute::Agitation] =
            static_cast<int16>(std::clamp(Attributes[Attribute::Agitation] + Signed(Op[0]), 0, AgitationMax));
        return EResult::True;
    case Opcode::Probe:
    {
        int32 Direction = 0;
        int32 MeanAgitation = 0;
        int32 Count = 0;
        // The radius comes from a local, not from the operand itself. When the probe fails, the
        // three result locals stay untouched.
        if (!Host.ProbeRiotCensus(Behavior, FDirectLocal(Behavior, Op[0]).Get(), Direction, MeanAgitation, Count))
        {
            return EResult::False;
        }
        FDirectLocal(Behavior, Op[1]).Set(static_cast<int16>(Direction & 7));
        FDirectLocal(Behavior, Op[2]).Set(StoreClamped(MeanAgitation));
        FDirectLocal(Behavior, Op[3]).Set(StoreClamped(Count));
        return EResult::True;
    }
    case Opcode::IsBuildingCode:
        return FromBool(Host.GetBuildingCodeHere() == Signed(Op[0]));
    case Opcode::RestartStateProgram:
        // Yielding after a push keeps FollowEdge from moving the new frame off its first record.
        // If the state program is already on top, nothing was pushed and the true edge is
        // followed.
        return RestartStateProgram(Behavior) ? EResult::Yield : EResult::True;
    case Opcode::SetBumpRadiusByAgitation:
        // An agitation of 5 still gets the calm factor 3.0; 6 and above get 1.5.
        Host.SetBumpRadiusFactor(Attributes[Attribute::Agitation] > 5 ? AgitatedBumpRadiusFactor
                                                                      : CalmBumpRadiusFactor);
        return EResult::True;
    case Opcode::JoinActiveRiot:
        // Success yields, so no edge is followed from the frame that the host leaves on top.
        return Host.JoinActiveRiot(Behavior) ? EResult::Yield : EResult::False;
    case Opcode::SetFacing:
        // The mask keeps the direction in 0..7: 9 becomes 1 and -1 becomes 7.
        Attributes[Attribute::Facing] = static_cast<int16>(FDirectLocal(Behavior, Op[0]).Get() & 7);
        return EResult::True;
    case Opcode::Throw:
        Host.ThrowObject(Behavior, false, false);
        return EResult::True;
    case Opcode::FaceAwayFromSelection:
        return FromBool(Host.FaceAwayFromSelection(Behavior));
    case Opcode::FaceAwayFromReactionSource:
        return FromBool(Host.FaceReactionSource(Behavior, false));
    case Opcode::FaceReactionSource:
        return FromBool(Host.FaceReactionSource(Behavior, true));
    case Opcode::PaceOnOpenGround:
        // The results are the reverse of Pace: true means the person stands on a class outside the
        // pacing list, while a used-up count or a failed step gives false. The test runs first, so
        // the counter is not lowered there.
        if (!IsPacingTileClass(Host.GetPeopleTileClassHere()))
        {
            return EResult::True;
        }
        return Pace(Behavior, Op[0], Host, EResult::False);
    case Opcode::BecomeMedevacPatient:
        // The local holds the highest number of active events, and reaching it refuses: with a
        // limit of 2, one active event lets the person through and two do not. The operand 65535
        // skips this test.
        if (Op[0] != NoMedevacLimitOperand && FDirectLocal(Behavior, Op[0]).Get() <= Host.CountActiveMedevacEvents())
        {
            return EResult::False;
        }
        return Host.BecomeMedevacPatient(Behavior) ? EResult::Yield : EResult::False;
    case Opcode::LocateNearestFire:
    {
        int32 Distance = 0;
        const bool bFound = Host.LocateNearestFire(Behavior, Signed(Op[0]), Distance);
        // Stored whether or not a fire was found, so the program should rely on the outcome before
        // using the local.
        FDirectLocal(Behavior, Op[1]).Set(StoreClamped(Distance));
        return FromBool(bFound);
    }
    case Opcode::WriteOff:
        // Unlike End and Die, this case does not set bEnded itself.
        Host.WriteOff(Behavior);
        return EResult::Stop;
    case Opcode::Goto:
        return GotoSelection(Behavior, Op[0], Host, false);
    case Opcode::PushProgram:
        Host.PushBehaviorProgram(Behavior, Op[0]);
        return EResult::True;
    case Opcode::PickUpSelection:
        Host.PickUpSelection(Behavior);
        return EResult::True;
    case Opcode::HandOverCarriedPerson:
        return FromBool(Host.ReleaseCarriedPerson(Behavior, false));
    case Opcode::UnloadSelection:
        return FromBool(Host.UnloadSelection(Behavior));
    case Opcode::BoardSelection:
        return FromBool(Host.BoardSelection(Behavior));
    case Opcode::ReadSelectionSeatCount:
    {
        const int32 Seats = Host.GetSelectionSeatCount(Behavior);
        if (Seats != NoSelectionSeatCount)
        {
            FDirectLocal(Behavior, Op[0]).Set(StoreClamped(Seats));
        }
        return EResult::True;
    }
    case Opcode::ReleaseCarriedPerson:
        return FromBool(Host.ReleaseCarriedPerson(Behavior, true));
    case Opcode::SelectNearHelicopter:
    {
        int32 Distance = 0;
        // The object must be selected first, because IsNearSelection measures against the
        // selection. One that is not near is cleared again, so that later records do not act on
        // it.
        if (!Host.SelectNearestObject(Behavior, HelicopterSelectClass, Distance))
        {
            return EResult::False;
        }
        if (Host.IsNearSelection(Behavior, NearHelicopterLimit))
        {
            return EResult::True;
        }
        Behavior.ClearSelection();
        return EResult::False;
    }
    case Opcode::SetPassengerPortrait:
        Host.SetPassengerPortrait(Signed(Op[0]));
        return EResult::True;
    case Opcode::ReadHelicopterFigure:
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Host.GetHelicopterFigure()));
        return EResult::True;
    case Opcode::IsOnListedTileClass:
        return FromBool(Host.IsOnListedTileClass());
    case Opcode::PlayVoice:
        Host.PlayVoice(Signed(Op[0]), Op[1] != 0, Op[2] != 0, Op[3] != 0);
        return EResult::True;
    case Opcode::CompleteBoarding:
        return FromBool(Host.CompleteBoarding(Behavior));
    case Opcode::IsAboardHelicopter:
        return FromBool(Host.IsAboardHelicopter());
    case Opcode::ThrowFirebomb:
        Host.ThrowObject(Behavior, false, true);
        return EResult::True;
    case Opcode::ReportStationUnitReturned:
        Host.ReportStationUnitReturned(Signed(Op[0]));
        return EResult::True;
    case Opcode::SelectPostTarget:
        Host.SelectPostTarget(Behavior);
        return EResult::True;
    case Opcode::IsHeldByCarrier:
        return FromBool(Host.IsHeldByCarrier(Behavior));
    case Opcode::Die:
        Host.Die(Behavior);
        // Set here whatever Die answers, so the behaviour is marked as ended in either case.
        Behavior.bEnded = true;
        return EResult::Stop;
    case Opcode::IsSelectionHelicopter:
        return FromBool(Host.IsSelectionHelicopter(Behavior));
    case Opcode::IsCarryingPerson:
        return FromBool(Host.IsCarryingPerson());
    case Opcode::ClearSelection:
        Behavior.ClearSelection();
        return EResult::True;
    case Opcode::AnyHospitalWorker:
        return FromBool(Host.AnyPersonInState(EVertigyroPersonState::HospitalWorker));
    case Opcode::ReadCityTier:
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Host.GetCityTier()));
        return EResult::True;
    case Opcode::ReadTileX:
    case Opcode::ReadTileY:
    {
        int32 TileX = 0;
        int32 TileY = 0;
        // One case serves both axes, and the opcode picks the coordinate. An unknown tile leaves
        // the local unchanged but still takes the true edge.
        if (Host.GetAgentTile(TileX, TileY))
        {
            FDirectLocal(Behavior, Op[0]).Set(Wrap16(Record.Opcode == Opcode::ReadTileX ? TileX : TileY));
        }
        return EResult::True;
    }
    case Opcode::AbsoluteLocal:
    {
        FDirectLocal Local(Behavior, Op[0]);
        // The absolute value is formed in 32 bits, so -32768 becomes 32768 and wraps back to
        // -32768 when stored.
        Local.Set(Wrap16(std::abs(static_cast<int32>(Local.Get()))));
        return EResult::True;
    }
    case Opcode::StepTowardFollowTarget:
        // Yields for as long as the host reports a step; once it reports none, the program moves
        // on along the true edge.
        return Host.StepTowardFollowTarget(Behavior) ? EResult::Yield : EResult::True;
    case Opcode::ReadBehaviorRunCount:
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Host.GetBehaviorRunCount()));
        return EResult::True;
    case Opcode::ChatWithReactionSource:
        Host.ChatWithReactionSource(Behavior);
        return EResult::True;
    case Opcode::IsNearSelection:
        // Leaves the selection in place when it is not near, unlike SelectNearHelicopter, and uses
        // a limit of 25 instead of 24.
        return FromBool(Host.IsNearSelection(Behavior, NearSelectionLimit));
    case Opcode::FaceAndThrow:
        Host.ThrowObject(Behavior, true, false);
        return EResult::True;
    case Opcode::SelectRescuedPassenger:
        return FromBool(Host.SelectRescuedPassenger(Behavior));
    case Opcode::StopVoice:
        Host.StopVoice();
        return EResult::True;
    case Opcode::IsBoarding:
        return FromBool(Host.IsBoarding());
    case Opcode::IsOnHomeTile:
        return FromBool(Host.IsOnHomeTile());
    default:
        // The opcode is reported to the host and the false edge is taken, so an unknown record
        // does not end the run by itself.
        Host.RecordUnknownOpcode(Record.Opcode);
        return EResult::False;
    }
}
