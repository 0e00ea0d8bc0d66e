/*
 * Assembles a program set through chained calls. Program chooses the target, and Record appends to
 * it; Call and Expression only translate their arguments into a Record.
 */
#include "Fixtures/Behavior/BehaviorProgramBuilder.h"

#include <algorithm>

FBehaviorProgramBuilder& FBehaviorProgramBuilder::Program(int32 Id)
{
    // Later records go to this id until the next call.
    CurrentId = Id;
    Programs[Id].Id = Id;
    return *this;
}

FBehaviorProgramBuilder& FBehaviorProgramBuilder::Record(uint16 Opcode, uint8 TrueTarget, uint8 FalseTarget,
                                                         std::initializer_list<uint16> Operands)
{
    FBehaviorInstruction Instruction;
    Instruction.Opcode = Opcode;
    Instruction.TrueTarget = TrueTarget;
    Instruction.FalseTarget = FalseTarget;
    // Operands after the fourth are dropped; with fewer, the remaining ones keep their defaults.
    std::copy_n(Operands.begin(), std::min<std::size_t>(Operands.size(), 4), Instruction.Operands.begin());
    Programs[CurrentId].Instructions.push_back(Instruction);
    return *this;
}

// A call has no opcode of its own: the program id takes that place.
FBehaviorProgramBuilder& FBehaviorProgramBuilder::Call(int32 ProgramId, uint8 TrueTarget, uint8 FalseTarget)
{
    return Record(static_cast<uint16>(ProgramId), TrueTarget, FalseTarget);
}

FBehaviorProgramBuilder& FBehaviorProgramBuilder::Expression(uint16 LeftKind, uint16 LeftIndex, uint16 Operator,
                                                             uint16 RightKind, uint16 RightIndex, uint8 TrueTarget,
                                                             uint8 FalseTarget)
{
    // Both kinds share the fourth operand, left in the high byte: local 9 and literal 7 give
    // 0x0907.
    return Record(2, TrueTarget, FalseTarget,
                  {LeftIndex, RightIndex, Operator, static_cast<uint16>((LeftKind << 8) | RightKind)});
}
