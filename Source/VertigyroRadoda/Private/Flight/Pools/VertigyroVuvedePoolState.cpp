// The weapon pool record (magic 0x41504143), nested in the helicopter's saved state.
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Serialization/RecordImage.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <array>
#include <cmath>

using namespace VertigyroVuvedePool;

namespace
{
// One layout for writing and reading, so the two cannot drift apart, moved a slot at a time. The
// flag travels as a byte so that a value other than 0 or 1 can be refused.
constexpr int64 SlotBytes = 63;

// Serves both directions, as the archive decides whether the fields are read or written. The order
// is the format: two single bytes, 48 for the two vectors, 12 for speed, life and mesh index, and
// one for the colour make 63. On reading, bActive is left alone and the caller sets it from the
// flag.
void SerializeSlot(FArchive& Ar, uint8& ActiveFlag, FVertigyroVuvedeProjectile& Slot)
{
    FRecordImage<SlotBytes> Image(Ar);
    Image << ActiveFlag << Slot.Kind << Slot.Location.X << Slot.Location.Y << Slot.Location.Z << Slot.Direction.X
          << Slot.Direction.Y << Slot.Direction.Z << Slot.Speed << Slot.LifeRemaining << Slot.MeshIndex
          << Slot.ColorIndex;
}

bool IsTracerColor(uint8 Color)
{
    return Color >= FirstTracerColor && Color <= LastTracerColor;
}

bool IsFinite(const FVector& Vector)
{
    return std::isfinite(Vector.X) && std::isfinite(Vector.Y) && std::isfinite(Vector.Z);
}

// Empty when the slot may stand in the pool, else why not.
std::string CheckSlot(int32 Index, uint8 ActiveFlag, const FVertigyroVuvedeProjectile& Slot)
{
    if (ActiveFlag > 1)
    {
        return Printf("weapon pool record: slot %d has a flag other than 0 or 1", Index);
    }
    if (Slot.Kind > RoundKind)
    {
        return Printf("weapon pool record: slot %d holds an unknown kind", Index);
    }
    // Only a flying slot must match its range. An idle slot may hold either kind, since a slot
    // never used has the default kind 0 even among the rounds.
    if (ActiveFlag == 1 && Slot.Kind == MissileKind && !IsMissileSlot(Index))
    {
        return Printf("weapon pool record: slot %d flies a missile", Index);
    }
    if (ActiveFlag == 1 && Slot.Kind == RoundKind && IsMissileSlot(Index))
    {
        return Printf("weapon pool record: slot %d flies a round", Index);
    }
    // Checked for missiles and idle slots too; the default colour 16 passes.
    if (!IsTracerColor(Slot.ColorIndex))
    {
        return Printf("weapon pool record: slot %d has a tracer colour outside 16..31", Index);
    }
    // Slot 3 may hold -1 or 3, while slot 12 may hold only -1, as rounds have no mesh of their
    // own.
    if (Slot.MeshIndex != -1 && !(IsMissileSlot(Index) && Slot.MeshIndex == Index))
    {
        return Printf("weapon pool record: slot %d names another slot's mesh", Index);
    }
    // Idle slots must be finite as well, so no NaN or infinity enters the pool through a record.
    if (!IsFinite(Slot.Location) || !IsFinite(Slot.Direction) || !std::isfinite(Slot.Speed))
    {
        return Printf("weapon pool record: slot %d is not finite", Index);
    }
    return {};
}
} // namespace

// Writes a header of 17 bytes and then all 80 slots, idle ones included, so a record is always
// 5057 bytes. DecodeRecord reads the same order; a change here needs the same change there.
bool UVertigyroVuvedePoolComponent::CaptureState(std::vector<uint8>& OutBytes) const
{
    OutBytes.clear();
    OutBytes.reserve(static_cast<std::size_t>(RecordBytes));
    FMemoryWriter Writer(OutBytes, true);
    // Header values go through local variables because the archive operator takes references it
    // could also write to, which constants and the members of a const method cannot give.
    int32 Magic = RecordMagic;
    int32 Version = RecordVersion;
    int32 Accumulator = StepAccumulator;
    uint8 TracerColor = NextTracerColor;
    int32 Count = SlotCount;
    Writer << Magic << Version << Accumulator << TracerColor << Count;
    // Taken by value for the same reason: SerializeSlot needs a slot it may change.
    for (FVertigyroVuvedeProjectile Slot : Projectiles)
    {
        uint8 ActiveFlag = Slot.bActive ? 1 : 0;
        SerializeSlot(Writer, ActiveFlag, Slot);
    }
    if (Writer.IsError())
    {
        // A failed write leaves the output empty, never a partial record.
        OutBytes.clear();
        return false;
    }
    return true;
}

namespace
{
// The whole record decoded aside, so that a refused one leaves the pool as it was.
struct FStagedPool
{
    int32 Accumulator = 0;
    uint8 TracerColor = 0;
    std::array<FVertigyroVuvedeProjectile, SlotCount> Projectiles;
};

// Empty when the record is sound, else its first fault.
std::string DecodeRecord(const std::vector<uint8>& Bytes, FStagedPool& Out)
{
    if (Bytes.empty())
    {
        return "weapon pool record: empty";
    }
    // Only too many bytes are refused here; a short record shows up as a reader error below, which
    // can name the place where it ends.
    if (Bytes.size() > static_cast<std::size_t>(RecordBytes))
    {
        return Printf("weapon pool record: %zu bytes, more than %d", Bytes.size(), RecordBytes);
    }
    FMemoryReader Reader(Bytes);
    int32 Magic = 0;
    int32 Version = 0;
    int32 Count = 0;
    Reader << Magic << Version << Out.Accumulator << Out.TracerColor << Count;
    // Tested before the values, so a short header is reported as cut short and not as a wrong
    // magic.
    if (Reader.IsError())
    {
        return "weapon pool record: cut short in its header";
    }
    if (Magic != RecordMagic)
    {
        return "weapon pool record: wrong magic";
    }
    if (Version != RecordVersion)
    {
        return Printf("weapon pool record: not version %d", RecordVersion);
    }
    if (Count != SlotCount)
    {
        return Printf("weapon pool record: not %d slots", SlotCount);
    }
    if (!IsTracerColor(Out.TracerColor))
    {
        return "weapon pool record: next tracer colour outside 16..31";
    }
    for (int32 Index = 0; Index < SlotCount; ++Index)
    {
        FVertigyroVuvedeProjectile& Slot = Out.Projectiles[Index];
        uint8 ActiveFlag = 0;
        SerializeSlot(Reader, ActiveFlag, Slot);
        if (Reader.IsError())
        {
            return Printf("weapon pool record: cut short in slot %d", Index);
        }
        std::string Fault = CheckSlot(Index, ActiveFlag, Slot);
        if (!Fault.empty())
        {
            return Fault;
        }
        Slot.bActive = ActiveFlag == 1;
    }
    if (!Reader.AtEnd())
    {
        return Printf("weapon pool record: %lld bytes after the last slot", static_cast<long long>(Reader.BytesLeft()));
    }
    return {};
}
} // namespace

// A dry run of RestoreState: it decodes into a local copy and changes neither the pool nor
// LastRecordError.
bool UVertigyroVuvedePoolComponent::CheckState(const std::vector<uint8>& Bytes, std::string& OutReason) const
{
    FStagedPool Staged;
    OutReason = DecodeRecord(Bytes, Staged);
    return OutReason.empty();
}

bool UVertigyroVuvedePoolComponent::RestoreState(const std::vector<uint8>& Bytes)
{
    FStagedPool Staged;
    std::string Fault = DecodeRecord(Bytes, Staged);
    if (!Fault.empty())
    {
        // On refusal only the error text changes; the slots, the accumulator and the meshes stay
        // as they were.
        LastRecordError = std::move(Fault);
        return false;
    }
    for (int32 Slot = 0; Slot < MissileSlotCount; ++Slot)
    {
        // Hidden while the old pool still stands, because a slot that was flying but is idle in
        // the record would otherwise keep its mesh on screen.
        ShowMissileMesh(Slot, false);
    }
    Projectiles = Staged.Projectiles;
    StepAccumulator = Staged.Accumulator;
    NextTracerColor = Staged.TracerColor;
    for (int32 Slot = 0; Slot < MissileSlotCount; ++Slot)
    {
        if (Projectiles[Slot].bActive)
        {
            // Must follow the copy of the slots, since ShowMissileMesh takes the pose from
            // Projectiles.
            ShowMissileMesh(Slot, true);
        }
    }
    LastRecordError.clear();
    // Draws the restored rounds at once, in place of the squares of the replaced ones.
    RebuildTracers();
    return true;
}
