/*
 * Decodes the BHAV resources of a resource container into a map of programs by id. ReadPeopleDf
 * only loads the bytes and passes them to ParsePeopleDf, which finds the resources through
 * FDfResourceFile and reads each payload as a 2-byte count followed by that many 12-byte
 * instructions. Programs gather in a local map that is moved out at the very end, so a fault in a
 * late resource does not leave the caller with half a set.
 */
#include "OriginalData/People/PeopleDf.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Install/DfFileCandidates.h"
#include "OriginalData/Install/DfResourceFile.h"

namespace
{
constexpr const char* PeopleDfCandidates[] = {"X/people.df", "X/People.df", "X/PEOPLE.DF"};
constexpr int64 InstructionBytes = 12;
constexpr int64 InstructionCountBytes = 2;
} // namespace

std::string FindPeopleDfPath(const std::string& Root)
{
    return FindFirstExistingCandidate(Root, PeopleDfCandidates);
}

bool ReadPeopleDf(const std::string& Path, FBehaviorProgramSet& OutPrograms, std::string& OutError)
{
    // Needed here as well as in ParsePeopleDf, which is not reached when the file cannot be
    // loaded.
    OutPrograms.clear();
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        OutError = Printf("Failed to read '%s'.", Path.c_str());
        return false;
    }
    return ParsePeopleDf(Bytes, OutPrograms, OutError);
}

bool ParsePeopleDf(std::span<const uint8> Bytes, FBehaviorProgramSet& OutPrograms, std::string& OutError)
{
    OutPrograms.clear();
    FDfResourceFile Container;
    if (!FDfResourceFile::Parse(Bytes, Container, OutError))
    {
        return false;
    }
    const FDfResourceType* const Programs = Container.FindType("BHAV");
    if (!Programs || Programs->Resources.empty())
    {
        OutError = "No BHAV section found (is this people.df?).";
        return false;
    }
    const FDfBytes Data(Bytes);
    FBehaviorProgramSet Result;
    for (const FDfResource& Resource : Programs->Resources)
    {
        // Payload is an offset from the start of Bytes, which is why Data spans the whole file and
        // not one resource.
        int64 Payload = 0;
        uint32 Length = 0;
        if (!FDfResourceFile::GetResourcePayload(Bytes, Container, Resource, Payload, Length, OutError))
        {
            return false;
        }
        // A resource too short to hold its count is skipped without an error, whereas one too
        // short for its declared instructions ends the parse.
        if (Length < InstructionCountBytes)
        {
            continue;
        }
        const int32 Count = Data.UInt16(Payload);
        // Three instructions need 12 * 3 + 2 = 38 bytes, so a length of 37 fails; bytes beyond the
        // need are ignored. This check keeps the reads below inside the payload. A count of 0
        // passes and stores a program without instructions.
        if (int64(Length) < InstructionBytes * Count + InstructionCountBytes)
        {
            OutError =
                Printf("BHAV %s declares %d records but chunk is %u bytes.", Resource.Name.c_str(), Count, Length);
            return false;
        }
        FBehaviorProgram Program;
        Program.Id = Resource.Id;
        Program.Name = Resource.Name;
        Program.Instructions.resize(static_cast<std::size_t>(Count));
        for (int32 Index = 0; Index < Count; ++Index)
        {
            // With the payload at 100, instruction 2 starts at 100 + 2 + 24 = 126: opcode at 126,
            // targets at 128 and 129, operands at 130, 132, 134 and 136.
            const int64 At = Payload + InstructionCountBytes + Index * InstructionBytes;
            FBehaviorInstruction& Instruction = Program.Instructions[static_cast<std::size_t>(Index)];
            Instruction.Opcode = Data.UInt16(At);
            Instruction.TrueTarget = Data.Byte(At + 2);
            Instruction.FalseTarget = Data.Byte(At + 3);
            for (int32 Operand = 0; Operand < 4; ++Operand)
            {
                Instruction.Operands[static_cast<std::size_t>(Operand)] = Data.UInt16(At + 4 + 2 * Operand);
            }
        }
        Result.insert_or_assign(Program.Id, std::move(Program));
    }
    // An empty resource list was refused above, so this is reached when every resource was too
    // short to hold a count.
    if (Result.empty())
    {
        OutError = "people.df contained no behavior programs.";
        return false;
    }
    OutPrograms = std::move(Result);
    return true;
}
