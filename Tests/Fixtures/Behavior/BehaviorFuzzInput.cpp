/*
 * Converts between a flat byte buffer and the person state, seed, programs and host script that
 * drive one interpreter run. Encode writes the layout that Parse reads, so seeds made from the
 * golden programs decode into working programs from which a fuzzer can start. Parse takes input of
 * any length and checks the remaining size before it reads a header or a record.
 */
#include "Fixtures/Behavior/BehaviorFuzzInput.h"

#include "Fixtures/Behavior/BehaviorGoldenSet.h"

#include <algorithm>
#include <map>

namespace
{
// Opcode 2, two targets 1 each and four operands 2 each: 2 + 1 + 1 + 8 = 12. Parse steps by this
// size, so it must change together with the fields Encode writes.
constexpr std::size_t RecordBytes = 12;

// Does no bounds check: the caller must know that At + 1 lies inside Bytes.
uint16 ReadUInt16(std::span<const uint8> Bytes, std::size_t At)
{
    return static_cast<uint16>(Bytes[At] | (Bytes[At + 1] << 8));
}

void WriteUInt16(std::vector<uint8>& Bytes, uint16 Value)
{
    Bytes.push_back(static_cast<uint8>(Value & 0xFF));
    Bytes.push_back(static_cast<uint8>(Value >> 8));
}
} // namespace

FBehaviorFuzzInput FBehaviorFuzzInput::Parse(std::span<const uint8> Bytes)
{
    FBehaviorFuzzInput Input;
    // Without a whole header the defaults stand: state 0, seed 1, no programs and an empty script.
    if (Bytes.size() < 4)
    {
        return Input;
    }
    Input.PersonState = Bytes[0];
    Input.Seed = ReadUInt16(Bytes, 1);
    const int32 ProgramCount = Bytes[3];
    std::size_t At = 4;
    for (int32 Program = 0; Program < ProgramCount && At + 3 <= Bytes.size(); ++Program)
    {
        const int32 Id = ReadUInt16(Bytes, At);
        const int32 RecordCount = Bytes[At + 2];
        At += 3;
        // An id that appears twice finds the same entry again, so its later records are appended
        // to the earlier ones.
        FBehaviorProgram& Target = Input.Programs[Id];
        Target.Id = Id;
        for (int32 Index = 0; Index < RecordCount; ++Index)
        {
            // Records read so far are kept, while HostScript stays empty because its assignment
            // below is skipped.
            if (At + RecordBytes > Bytes.size())
            {
                return Input;
            }
            FBehaviorInstruction& Record = Target.Instructions.emplace_back();
            Record.Opcode = ReadUInt16(Bytes, At);
            Record.TrueTarget = Bytes[At + 2];
            Record.FalseTarget = Bytes[At + 3];
            for (std::size_t Operand = 0; Operand < 4; ++Operand)
            {
                Record.Operands[Operand] = ReadUInt16(Bytes, At + 4 + 2 * Operand);
            }
            At += RecordBytes;
        }
    }
    // At never passes the end here, since each advance was checked first; with nothing left the
    // script is simply empty.
    Input.HostScript.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(At), Bytes.end());
    return Input;
}

std::vector<uint8> FBehaviorFuzzInput::Encode(int32 PersonState, uint16 Seed, const FBehaviorProgramSet& Programs,
                                              const std::vector<uint8>& HostScript)
{
    std::vector<uint8> Bytes;
    Bytes.push_back(static_cast<uint8>(PersonState));
    WriteUInt16(Bytes, Seed);
    // In id order, so that the seeds do not depend on the hash map's order.
    const std::map<int32, const FBehaviorProgram*> Sorted = [&Programs]()
    {
        std::map<int32, const FBehaviorProgram*> Result;
        for (const auto& Entry : Programs)
        {
            Result[Entry.first] = &Entry.second;
        }
        return Result;
    }();
    Bytes.push_back(static_cast<uint8>(std::min<std::size_t>(Sorted.size(), 255)));
    for (const auto& Entry : Sorted)
    {
        const FBehaviorProgram& Program = *Entry.second;
        WriteUInt16(Bytes, static_cast<uint16>(Program.Id));
        // The record count has one byte in the layout, so records after the 255th are left out.
        const std::size_t Count = std::min<std::size_t>(Program.Instructions.size(), 255);
        Bytes.push_back(static_cast<uint8>(Count));
        for (std::size_t Index = 0; Index < Count; ++Index)
        {
            const FBehaviorInstruction& Record = Program.Instructions[Index];
            WriteUInt16(Bytes, Record.Opcode);
            Bytes.push_back(Record.TrueTarget);
            Bytes.push_back(Record.FalseTarget);
            for (const uint16 Operand : Record.Operands)
            {
                WriteUInt16(Bytes, Operand);
            }
        }
    }
    Bytes.insert(Bytes.end(), HostScript.begin(), HostScript.end());
    return Bytes;
}

std::vector<std::pair<std::string, std::vector<uint8>>> FBehaviorFuzzInput::MakeFuzzSeeds()
{
    const std::vector<uint8> Script = {1, 0, 2, 1, 3, 0, 1, 1, 0, 7, 10, 13};
    std::vector<std::pair<std::string, std::vector<uint8>>> Seeds;
    for (const int32 State : {0, 1, 3, 6, 8, 10, 15, 16, 17})
    {
        // State 8, for example, gives the name golden-state-8 and the seed 0x123C.
        Seeds.emplace_back("golden-state-" + std::to_string(State),
                           Encode(State, static_cast<uint16>(0x1234 + State), GetGoldenBehaviorPrograms(), Script));
    }
    return Seeds;
}
