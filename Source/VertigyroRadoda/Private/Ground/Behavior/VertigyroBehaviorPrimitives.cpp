#include "Ground/Behavior/VertigyroBehaviorPrimitives.h"

#include "Ground/Behavior/VertigyroBehaviorHost.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/VertigyroPeopleRules.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using EResult = EVertigyroPrimitiveResult;
namespace Attribute = VertigyroBehaviorAttribute;

// Operand kinds of opcodes 2, 7 and 15.
constexpr int32 AttributeOperand = 3;
constexpr int32 LiteralOperand = 7;
constexpr int32 LocalOperand = 9;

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

int16 Signed(uint16 Value)
{
    return static_cast<int16>(Value);
}

int16 Wrap16(int32 Value)
{
    return static_cast<int16>(static_cast<uint16>(static_cast<uint32>(Value)));
}

// Values stored "clamped" are limited to 0..65535 before their low 16 bits are kept.
int16 StoreClamped(int32 Value)
{
    return Wrap16(std::clamp(Value, 0, 65535));
}

// A local named directly by an operand; indexes of 9 and more mean local 9. Without a frame
// there is no local: reads give 0 and writes go nowhere.
class FDirectLocal
{
public:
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

uint16 AtLeastOne(int16 Value)
{
    return std::max<uint16>(static_cast<uint16>(Value), 1);
}

// Opcodes 4 and 34: one pace while the local counts down.
EResult Pace(FVertigyroPersonBehavior& Behavior, uint16 LocalOperandIndex, IVertigyroBehaviorHost& Host,
             EResult WhenCountedDown)
{
    FDirectLocal Local(Behavior, LocalOperandIndex);
    if (Local.Get() == 0)
    {
        Behavior.CurrentClip = StandingClip;
        return WhenCountedDown;
    }
    Local.Set(Wrap16(Local.Get() - 1));
    return Host.AnimateStep(Behavior) ? EResult::Yield : EResult::False;
}

// Opcodes 12 and 38: one walking step toward the selection while the local counts down.
EResult GotoSelection(FVertigyroPersonBehavior& Behavior, uint16 LocalOperandIndex, IVertigyroBehaviorHost& Host,
                      bool bBoardOnArrival)
{
    if (!Behavior.bHasSelection)
    {
        return EResult::False;
    }
    FDirectLocal Local(Behavior, LocalOperandIndex);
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

bool EvaluateBehaviorExpression(FVertigyroPersonBehavior& Behavior, const FVertigyroBehaviorRecord& Record)
{
    const uint16 Kinds = Record.Operands[3];
    const FOperand Left = FetchOperand(Behavior, Kinds >> 8, Record.Operands[0]);
    const FOperand Right = FetchOperand(Behavior, Kinds & 0xFF, Record.Operands[1]);
    const uint16 Operator = Record.Operands[2];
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
        Destination = Wrap16(Left.Value * Right.Value);
        break;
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
    case 0:
    {
        FDirectLocal Wait(Behavior, Op[0]);
        if (Wait.Get() == 0)
        {
            return EResult::True;
        }
        Wait.Set(Wrap16(Wait.Get() - 1));
        return EResult::Yield;
    }
    case 1:
    {
        const char Clip[4] = {static_cast<char>(Op[0] >> 8), static_cast<char>(Op[0] & 0xFF),
                              static_cast<char>(Op[1] >> 8), static_cast<char>(Op[1] & 0xFF)};
        Behavior.CurrentClip.assign(Clip, 4);
        return EResult::True;
    }
    case 2:
        return FromBool(EvaluateBehaviorExpression(Behavior, Record));
    case 4:
        return Pace(Behavior, Op[0], Host, EResult::True);
    case 6:
    case 67:
    case 68:
    case 70:
        return EResult::True;
    case 7:
    {
        const FOperand Limit = FetchOperand(Behavior, Op[2], Op[1]);
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Behavior.RandomBelow(AtLeastOne(Limit.Value))));
        return EResult::True;
    }
    case 12:
        return GotoSelection(Behavior, Op[0], Host, true);
    case 13:
        Host.ReportBehaviorOutcome(Behavior, Signed(Op[0]));
        return EResult::True;
    case 14:
        return FromBool(Host.TestHelicopterCondition(Behavior, Signed(Op[0])));
    case 15:
    {
        const int16 MaxDistance = FetchOperand(Behavior, Op[2], Op[1]).Value;
        int32 Distance = 0;
        const bool bFound = Host.SelectNearestObject(Behavior, Signed(Op[0]), Distance);
        FDirectLocal(Behavior, Op[3]).Set(StoreClamped(bFound ? Distance : SelectNotFoundDistance));
        if (bFound && Distance < MaxDistance)
        {
            return EResult::True;
        }
        Behavior.ClearSelection();
        return EResult::False;
    }
    case 16:
    case 40:
        Behavior.bEnded = true;
        return EResult::Stop;
    case 17:
        return FromBool(Host.AlightHere());
    case 18:
        if (!Behavior.bHasSelection)
        {
            return EResult::True;
        }
        return FromBool(Host.FaceSelection(Behavior));
    case 19:
        return FromBool(Host.GetPeopleTileClassHere() == static_cast<int32>(Op[0]));
    case 20:
        return FromBool(IsAllowedTileClass(Attributes[Attribute::BehaviorClass], Host.GetPeopleTileClassHere()));
    case 21:
        return FromBool(Host.CanAlightHere());
    case 22:
    {
        int32 TileX = 0;
        int32 TileY = 0;
        FVertigyroPlayerTileMotion Player;
        const bool bMine = Host.GetAgentTile(TileX, TileY);
        const bool bPlayer = Host.GetPlayerTileSpeedAndDirection(Behavior, Player);
        if (!bMine || !bPlayer || TileX != Player.TileX || TileY != Player.TileY)
        {
            return EResult::False;
        }
        FDirectLocal(Behavior, Op[0]).Set(Player.SpeedLevel);
        FDirectLocal(Behavior, Op[1]).Set(Player.Direction);
        return EResult::True;
    }
    case 23:
        Attributes[Attribute::PreviousAgitation] = Attributes[Attribute::Agitation];
        Attributes[Attribute::Agitation] =
            static_cast<int16>(std::clamp(Attributes[Attribute::Agitation] + Signed(Op[0]), 0, AgitationMax));
        return EResult::True;
    case 24:
    {
        int32 Direction = 0;
        int32 MeanAgitation = 0;
        int32 Count = 0;
        if (!Host.ProbeRiotCensus(Behavior, FDirectLocal(Behavior, Op[0]).Get(), Direction, MeanAgitation, Count))
        {
            return EResult::False;
        }
        FDirectLocal(Behavior, Op[1]).Set(static_cast<int16>(Direction & 7));
        FDirectLocal(Behavior, Op[2]).Set(StoreClamped(MeanAgitation));
        FDirectLocal(Behavior, Op[3]).Set(StoreClamped(Count));
        return EResult::True;
    }
    case 25:
        return FromBool(Host.GetBuildingCodeHere() == Signed(Op[0]));
    case 26:
        return RestartStateProgram(Behavior) ? EResult::Yield : EResult::True;
    case 27:
        Host.SetBumpRadiusFactor(Attributes[Attribute::Agitation] > 5 ? AgitatedBumpRadiusFactor
                                                                      : CalmBumpRadiusFactor);
        return EResult::True;
    case 28:
        return Host.JoinActiveRiot(Behavior) ? EResult::Yield : EResult::False;
    case 29:
        Attributes[Attribute::Facing] = static_cast<int16>(FDirectLocal(Behavior, Op[0]).Get() & 7);
        return EResult::True;
    case 30:
        Host.ThrowObject(Behavior, false, false);
        return EResult::True;
    case 31:
        return FromBool(Host.FaceAwayFromSelection(Behavior));
    case 32:
        return FromBool(Host.FaceReactionSource(Behavior, false));
    case 33:
        return FromBool(Host.FaceReactionSource(Behavior, true));
    case 34:
        if (!IsPacingTileClass(Host.GetPeopleTileClassHere()))
        {
            return EResult::True;
        }
        return Pace(Behavior, Op[0], Host, EResult::False);
    case 35:
        if (Op[0] != NoMedevacLimitOperand && FDirectLocal(Behavior, Op[0]).Get() <= Host.CountActiveMedevacEvents())
        {
            return EResult::False;
        }
        return Host.BecomeMedevacPatient(Behavior) ? EResult::Yield : EResult::False;
    case 36:
    {
        int32 Distance = 0;
        const bool bFound = Host.LocateNearestFire(Behavior, Signed(Op[0]), Distance);
        FDirectLocal(Behavior, Op[1]).Set(StoreClamped(Distance));
        return FromBool(bFound);
    }
    case 37:
        Host.WriteOff(Behavior);
        return EResult::Stop;
    case 38:
        return GotoSelection(Behavior, Op[0], Host, false);
    case 39:
        Host.PushBehaviorProgram(Behavior, Op[0]);
        return EResult::True;
    case 44:
        Host.PickUpSelection(Behavior);
        return EResult::True;
    case 46:
        return FromBool(Host.ReleaseCarriedPerson(Behavior, false));
    case 47:
        return FromBool(Host.UnloadSelection(Behavior));
    case 48:
        return FromBool(Host.BoardSelection(Behavior));
    case 50:
    {
        const int32 Seats = Host.GetSelectionSeatCount(Behavior);
        if (Seats != NoSelectionSeatCount)
        {
            FDirectLocal(Behavior, Op[0]).Set(StoreClamped(Seats));
        }
        return EResult::True;
    }
    case 51:
        return FromBool(Host.ReleaseCarriedPerson(Behavior, true));
    case 53:
    {
        int32 Distance = 0;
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
    case 54:
        Host.SetPassengerPortrait(Signed(Op[0]));
        return EResult::True;
    case 55:
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Host.GetHelicopterFigure()));
        return EResult::True;
    case 56:
        return FromBool(Host.IsOnListedTileClass());
    case 57:
        Host.PlayVoice(Signed(Op[0]), Op[1] != 0, Op[2] != 0, Op[3] != 0);
        return EResult::True;
    case 58:
        return FromBool(Host.CompleteBoarding(Behavior));
    case 59:
        return FromBool(Host.IsAboardHelicopter());
    case 60:
        Host.ThrowObject(Behavior, false, true);
        return EResult::True;
    case 61:
        Host.ReportStationUnitReturned(Signed(Op[0]));
        return EResult::True;
    case 62:
        Host.SelectPostTarget(Behavior);
        return EResult::True;
    case 63:
        return FromBool(Host.IsHeldByCarrier(Behavior));
    case 66:
        Host.Die(Behavior);
        Behavior.bEnded = true;
        return EResult::Stop;
    case 69:
        return FromBool(Host.IsSelectionHelicopter(Behavior));
    case 71:
        return FromBool(Host.IsCarryingPerson());
    case 72:
        Behavior.ClearSelection();
        return EResult::True;
    case 73:
        return FromBool(Host.AnyPersonInState(EVertigyroPersonState::HospitalWorker));
    case 74:
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Host.GetCityTier()));
        return EResult::True;
    case 75:
    case 76:
    {
        int32 TileX = 0;
        int32 TileY = 0;
        if (Host.GetAgentTile(TileX, TileY))
        {
            FDirectLocal(Behavior, Op[0]).Set(Wrap16(Record.Opcode == 75 ? TileX : TileY));
        }
        return EResult::True;
    }
    case 77:
    {
        FDirectLocal Local(Behavior, Op[0]);
        Local.Set(Wrap16(std::abs(static_cast<int32>(Local.Get()))));
        return EResult::True;
    }
    case 78:
        return Host.StepTowardFollowTarget(Behavior) ? EResult::Yield : EResult::True;
    case 79:
        FDirectLocal(Behavior, Op[0]).Set(Wrap16(Host.GetBehaviorRunCount()));
        return EResult::True;
    case 80:
        Host.ChatWithReactionSource(Behavior);
        return EResult::True;
    case 82:
        return FromBool(Host.IsNearSelection(Behavior, NearSelectionLimit));
    case 83:
        Host.ThrowObject(Behavior, true, false);
        return EResult::True;
    case 84:
        return FromBool(Host.SelectRescuedPassenger(Behavior));
    case 85:
        Host.StopVoice();
        return EResult::True;
    case 86:
        return FromBool(Host.IsBoarding());
    case 87:
        return FromBool(Host.IsOnHomeTile());
    default:
        Host.RecordUnknownOpcode(Record.Opcode);
        return EResult::False;
    }
}
