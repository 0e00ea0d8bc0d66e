#pragma once

#include "Core/CoreTypes.h"
#include "OriginalData/People/PeopleDf.h"

#include <initializer_list>

// Builds behaviour program sets record by record for the people tests, fuzzing and benchmarks.
class FBehaviorProgramBuilder
{
public:
    static constexpr uint8 ReturnTrue = 254;
    static constexpr uint8 ReturnFalse = 255;
    // Operand kinds of the expression and the value operands.
    static constexpr uint16 AttributeKind = 3;
    static constexpr uint16 LiteralKind = 7;
    static constexpr uint16 LocalKind = 9;

    // Starts a program (or continues one already started) that the next records go into.
    FBehaviorProgramBuilder& Program(int32 Id);
    FBehaviorProgramBuilder& Record(uint16 Opcode, uint8 TrueTarget, uint8 FalseTarget,
                                    std::initializer_list<uint16> Operands = {});
    FBehaviorProgramBuilder& Call(int32 ProgramId, uint8 TrueTarget, uint8 FalseTarget);
    // Opcode 2: Left (kind, index) Operator Right (kind, index).
    FBehaviorProgramBuilder& Expression(uint16 LeftKind, uint16 LeftIndex, uint16 Operator, uint16 RightKind,
                                        uint16 RightIndex, uint8 TrueTarget, uint8 FalseTarget);

    const FBehaviorProgramSet& Build() const { return Programs; }

private:
    FBehaviorProgramSet Programs;
    int32 CurrentId = 0;
};
