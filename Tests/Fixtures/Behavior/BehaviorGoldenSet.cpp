/*
 * Supplies the fixed data and the deterministic helpers of the golden behaviour runs. A run takes
 * a person from the table, starts it with MakeGoldenBehavior on the shared program set, lets
 * GoldenHostAnswer play the world and folds the resulting state into a hash with HashBehavior. The
 * persons and the expected hashes are parallel tables, matched by position. Nothing here depends
 * on time or on earlier calls, so a run can be repeated exactly.
 */
#include "Fixtures/Behavior/BehaviorGoldenSet.h"

#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <cstring>

namespace
{
using FBuilder = FBehaviorProgramBuilder;
// One-letter aliases keep the program tables below narrow. T and F stand in the target columns, A,
// L and V in the operand kind columns.
constexpr uint8 T = FBuilder::ReturnTrue;
constexpr uint8 F = FBuilder::ReturnFalse;
constexpr uint16 A = FBuilder::AttributeKind;
constexpr uint16 L = FBuilder::LiteralKind;
constexpr uint16 V = FBuilder::LocalKind;
// Expression operators.
constexpr uint16 Greater = 0;
// The operator travels as the third operand of an expression record.
constexpr uint16 Less = 1;
constexpr uint16 Equal = 2;
constexpr uint16 Add = 3;
constexpr uint16 Subtract = 4;
constexpr uint16 Assign = 5;
constexpr uint16 DrawBelow = 8;

// Targets are record numbers counted from zero within the same program, so inserting a record
// means renumbering the targets that point past it. Negative literals are written as 16-bit two's
// complement: 0xFFEC is -20. A change to a program that the golden persons run can change their
// expected hashes.
FBehaviorProgramSet BuildPrograms()
{
    FBuilder B;
    // Ambient: draw, pace, wait, walk to something, talk, get agitated, start over.
    B.Program(600)
        .Record(7, 1, 1, {0, 6, L})
        .Expression(V, 1, Assign, L, 4, 2, 2)
        .Record(4, 3, 5, {1})
        .Expression(V, 0, Greater, L, 2, 4, 6)
        .Call(601, 7, 0)
        .Record(34, 0, 6, {1})
        .Record(0, 0, 0, {0})
        .Record(57, 8, 8, {14, 1, 0, 0})
        .Record(23, 9, 9, {3})
        .Expression(A, 8, Greater, L, 5, 10, 0)
        .Record(27, 11, 11)
        .Record(26, 0, 0);
    // Walk to the nearest person and board it.
    B.Program(601)
        .Record(15, 1, F, {5, 6, L, 3})
        .Expression(V, 0, Assign, L, 5, 2, 2)
        .Record(38, 3, 5, {0})
        .Record(48, T, 4)
        .Record(72, F, F)
        .Record(18, 6, 6)
        .Record(80, T, T);
    // Rescue: walk, report, wait, sometimes push a reaction onto the selection.
    B.Program(700)
        .Call(601, 1, 2)
        .Record(13, 2, 2, {3})
        .Expression(V, 2, Assign, L, 3, 3, 3)
        .Record(0, 4, 4, {2})
        .Record(7, 5, 5, {4, 3, L})
        .Expression(V, 4, Equal, L, 0, 6, 0)
        .Record(39, 0, 0, {910});
    // Rioter: census, agitation up or down, join, face the crowd, pace.
    B.Program(850)
        .Expression(V, 0, Assign, L, 3, 1, 1)
        .Record(24, 2, 5, {0, 1, 2, 3})
        .Expression(V, 2, Greater, A, 8, 3, 4)
        .Record(23, 6, 6, {1})
        .Record(23, 6, 6, {0xFFFF})
        .Record(28, 6, 6)
        .Record(29, 7, 7, {1})
        .Record(4, 0, 0, {0});
    // Foot cop: select a criminal, walk and board, look at the player, then a sub-program.
    B.Program(1401)
        .Record(15, 1, 4, {6, 10, L, 3})
        .Expression(V, 0, Assign, L, 8, 2, 2)
        .Record(12, 3, 4, {0})
        .Record(13, 4, 4, {7})
        .Record(22, 5, 6, {1, 2})
        .Record(0, 6, 6, {1})
        .Call(1402, 0, 0);
    // The last record compares local 1 with the literal 3 and leaves through T when it is greater,
    // otherwise through F.
    B.Program(1402).Record(79, 1, 1, {0}).Expression(V, 1, DrawBelow, V, 0, 2, 2).Expression(V, 1, Greater, L, 3, T, F);
    // Medevac patient: maybe become one, else lose condition and die below -20.
    B.Program(800)
        .Record(35, 1, 2, {0xFFFF})
        .Record(16, T, F)
        .Expression(A, 34, Subtract, L, 1, 3, 3)
        .Expression(A, 34, Less, L, 0xFFEC, 4, 5)
        .Record(66, T, F)
        .Expression(V, 0, Assign, L, 2, 6, 6)
        .Record(0, 0, 0, {0});
    // Robber: a clip, a pace, following, an opcode nobody knows, restart.
    B.Program(1300)
        .Record(1, 1, 1, {0x3157, 0x616C})
        .Expression(V, 0, Assign, L, 6, 2, 2)
        .Record(4, 3, 3, {0})
        .Record(78, 4, 4)
        .Record(88, 0, 5)
        .Record(26, 0, 0);
    // Band leader: voices, a throw, seats, the helicopter, a short wait, sometimes the end.
    B.Program(443)
        .Record(57, 1, 1, {7, 0, 1, 0})
        .Record(30, 2, 2)
        .Record(50, 3, 3, {0})
        .Record(53, 4, 5)
        .Record(58, T, 5)
        .Record(7, 6, 6, {1, 4, L})
        .Expression(V, 2, Assign, L, 2, 7, 7)
        .Record(0, 8, 8, {2})
        .Expression(V, 1, Equal, L, 0, 9, 0)
        .Record(16, T, F);
    // Too deep: every call goes one frame further until the stack is full.
    B.Program(810).Expression(A, 40, Add, L, 1, 1, 1).Call(810, T, T);
    // To the budget: a program the set lacks.
    B.Program(666).Call(999, T, F);
    // Reactions.
    B.Program(910).Record(33, 1, 1).Expression(V, 0, Assign, L, 4, 2, 2).Record(4, T, T, {0});
    B.Program(903).Record(32, 1, 1).Expression(V, 0, Assign, L, 2, 2, 2).Record(0, T, T, {0});
    // Build hands out a reference into B, so returning by value copies the set before B goes out
    // of scope.
    return B.Build();
}

// Columns are person state, behaviour class and seed. The position is the person's identity: it
// selects the expected hash, so new persons belong at the end. State 8 with class 14 appears twice
// to run the same programs from two seeds.
constexpr FGoldenPerson GoldenPersons[] = {
    {0, 0, 0x0001},  {0, 4, 0x8000},   {0, 10, 0x1234}, {1, 7, 0x4321},   {3, 15, 0x0F0F},
    {3, 9, 0x7777},  {8, 14, 0x2468},  {8, 14, 0x1357}, {6, 12, 0x5A5A},  {10, 15, 0x0042},
    {10, 8, 0x0101}, {17, 18, 0x3C3C}, {0, 16, 0x6001}, {1, 2, 0x0777},   {3, 5, 0x1111},
    {15, 3, 0x2222}, {16, 1, 0x3333},  {6, 11, 0x4444}, {10, 20, 0x5555}, {0, 21, 0xFFFF},
};

// Entry N belongs to GoldenPersons[N]; reordering one table alone breaks the pairing.
constexpr uint64 GoldenHashes[] = {
    0x5AF9CD5B2ADE227Bull, 0x2545DF9060EA4C8Cull, 0xA5518D020B21DFD4ull, 0x903EA0A40E66A299ull, 0x7DF3DBA3FB8DDE0Full,
    0x5CA8DCFD1A3FBB52ull, 0xE39D0D385FB0AAFDull, 0x083C5F652EC42CB6ull, 0x405B449EEFC6F1BDull, 0x18672F15B6FD286Eull,
    0xB9A0984DCA8ED3CEull, 0x8316274763C7B768ull, 0x8A49A461096A2031ull, 0x03E85067B1812A00ull, 0x80EC4CC7B09790F7ull,
    0xC9D027D27C3E5679ull, 0x4B2CFE3D40F710C5ull, 0x996502E240BB092Bull, 0xD9F40701AB51A350ull, 0xABD79E9B3CF054B2ull,
};
// Catches a person added without its hash, or the reverse, at compile time.
static_assert(std::size(GoldenHashes) == std::size(GoldenPersons));

// Takes the running hash as a parameter so that calls can be chained. Each byte is mixed in before
// the multiplication, which makes the result depend on byte order; a size of zero returns the hash
// unchanged.
uint64 HashBytes(const void* Data, std::size_t Size, uint64 Hash)
{
    const uint8* const Bytes = static_cast<const uint8*>(Data);
    for (std::size_t Index = 0; Index < Size; ++Index)
    {
        Hash = (Hash ^ Bytes[Index]) * 0x100000001B3ull;
    }
    return Hash;
}

// Hashes the bytes of the object as they lie in memory, so the type must have no padding, and its
// width and byte order are part of the result.
template <typename TValue> uint64 HashValue(const TValue& Value, uint64 Hash)
{
    return HashBytes(&Value, sizeof(Value), Hash);
}
} // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const FBehaviorProgramSet& GetGoldenBehaviorPrograms()
{
    static const FBehaviorProgramSet Programs = BuildPrograms();
    return Programs;
}

std::span<const FGoldenPerson> GetGoldenPersons()
{
    return GoldenPersons;
}

// The order matters: the random state is seeded before the voice group is picked from it, and the
// reset for the person state runs last, on top of the attributes set here.
FVertigyroPersonBehavior MakeGoldenBehavior(const FGoldenPerson& Person)
{
    namespace Attribute = VertigyroBehaviorAttribute;
    FVertigyroPersonBehavior Behavior;
    Behavior.Random = Person.Seed;
    // The low three bits give a value from 0 to 7; seed 0x1234 gives 4.
    Behavior.Attributes[Attribute::Facing] = static_cast<int16>(Person.Seed & 7);
    Behavior.Attributes[Attribute::TriesAllDirections] = 1;
    Behavior.Attributes[Attribute::Present] = 1;
    Behavior.Attributes[Attribute::BehaviorClass] = static_cast<int16>(Person.BehaviorClass);
    Behavior.Attributes[Attribute::Head] = static_cast<int16>(GetPersonHeadValue(Person.BehaviorClass));
    Behavior.Attributes[Attribute::VoiceFrequencyOffsetHz] =
        static_cast<int16>(GetPersonVoiceFrequencyOffsetHz(Person.BehaviorClass));
    Behavior.Attributes[Attribute::VoiceGroup] =
        static_cast<int16>(PickPersonVoiceGroup(Person.BehaviorClass, Behavior.Random));
    ResetPersonForState(Behavior, Person.PersonState);
    return Behavior;
}

// A pure function of its three arguments, so the same question gets the same answer in each run.
// The remainders below bring the mixed value into a range that suits the slot.
int32 GoldenHostAnswer(int32 PersonIndex, int32 Slot, int32 CallIndex)
{
    // Unsigned arithmetic wraps on overflow by definition, where signed would be undefined. Each
    // argument has its own multiplier, so swapping two of them normally changes the result.
    uint32 Mixed = static_cast<uint32>(PersonIndex) * 0x9E3779B1u ^ static_cast<uint32>(Slot) * 0x85EBCA77u ^
                   static_cast<uint32>(CallIndex) * 0xC2B2AE3Du;
    Mixed ^= Mixed >> 15;
    Mixed *= 0x2C1B3C6Du;
    Mixed ^= Mixed >> 12;
    switch (Slot)
    {
    case 1: // the tile class here
    {
        constexpr int32 Classes[] = {10, 13, 7, 2, 12, -1, 11, 1};
        return Classes[Mixed % 8];
    }
    case 18: // medevac events
        return static_cast<int32>(Mixed % 3);
    case 20: // seats
        // Ranges from -1 to 3, where -1 means no seat count.
        return static_cast<int32>(Mixed % 5) - 1;
    case 22:
    case 43:
        return static_cast<int32>(Mixed % 100);
    case 23: // goto: walking most of the time
        // Half of the values give 1 directly and the others fall through to a remainder from 0 to
        // 3, which is 1 again for a third of them. Over twelve consecutive values 1 comes up eight
        // times.
        return static_cast<int32>(Mixed % 6 < 3 ? 1 : Mixed % 4);
    case 25:
        return static_cast<int32>(Mixed % 256) - 1;
    case 51:
        return 1 + static_cast<int32>(Mixed % 4);
    default:
        // Bit 3 alone decides, giving 0 or 1 for the yes-or-no slots.
        return static_cast<int32>((Mixed >> 3) & 1);
    }
}

// The order of these steps is part of the expected values: moving, adding or dropping one changes
// the hashes.
uint64 HashBehavior(const FVertigyroPersonBehavior& Behavior, uint64 Hash)
{
    // The depth goes in first, so that stacks of different depth start from different hashes.
    Hash = HashValue(Behavior.Frames.size(), Hash);
    for (const FVertigyroBehaviorFrame& Frame : Behavior.Frames)
    {
        Hash = HashValue(Frame.ProgramId, Hash);
        Hash = HashValue(Frame.RecordIndex, Hash);
        Hash = HashBytes(Frame.Locals.data(), sizeof(Frame.Locals), Hash);
    }
    Hash = HashBytes(Behavior.Attributes.data(), sizeof(Behavior.Attributes), Hash);
    Hash = HashValue(Behavior.Random, Hash);
    Hash = HashBytes(Behavior.CurrentClip.data(), Behavior.CurrentClip.size(), Hash);
    // Four flags share one byte, one bit each: ended together with a selection gives 1 + 4 = 5.
    const uint8 Flags = static_cast<uint8>(Behavior.bEnded | Behavior.bWrittenOff << 1 | Behavior.bHasSelection << 2 |
                                           Behavior.bSelectionIsRopeEnd << 3);
    Hash = HashValue(Flags, Hash);
    Hash = HashValue(Behavior.CurrentReaction, Hash);
    return Hash;
}

std::span<const uint64> GetGoldenBehaviorHashes()
{
    return GoldenHashes;
}
