// The tear-gas pool record 'TGAS' (magic 0x54474153), nested in the helicopter's saved state.
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"

#include <array>
#include <cmath>

using namespace VertigyroTearGasPool;

namespace
{
// One layout for writing and reading, so the two cannot drift apart.
void SerializeCanister(FArchive& Ar, FVertigyroTearGasCanister& Canister)
{
    // The order below is the record's layout. Moving, adding or retyping a field makes older
    // records decode into the wrong fields, unless RecordVersion changes with it so that
    // DecodeRecord refuses them; RecordBytes must keep matching the size too.
    FVertigyroFixedProjectile& Projectile = Canister.Projectile;
    Ar << Canister.bActive << Projectile.Direction.X << Projectile.Direction.Y << Projectile.Direction.Z
       << Projectile.Speed << Projectile.Fuse << Projectile.PuffTimer << Projectile.bLanded << Canister.Location.X
       << Canister.Location.Y << Canister.Location.Z << Canister.Tag << Canister.SpinDeg;
}

// Both ends are allowed, so a heading straight along an axis, with one component at exactly
// UnitFixed or -UnitFixed, passes.
bool IsUnitComponent(int32 Component)
{
    return Component >= -UnitFixed && Component <= UnitFixed;
}

// Empty when the canister may stand in the pool, else why not. Our writer makes none of these.
std::string CheckCanister(int32 Index, const FVertigyroTearGasCanister& Canister)
{
    const FVertigyroFixedProjectile& Projectile = Canister.Projectile;
    if (Canister.bActive > 1 || Projectile.bLanded > 1)
    {
        return Printf("tear-gas record: slot %d has a flag other than 0 or 1", Index);
    }
    const FVector& Location = Canister.Location;
    // A NaN or an infinity would go straight into the mesh transform through ShowCanisterMesh, and
    // adding further movement or spin would never make it finite again.
    if (!std::isfinite(Location.X) || !std::isfinite(Location.Y) || !std::isfinite(Location.Z) ||
        !std::isfinite(Canister.SpinDeg))
    {
        return Printf("tear-gas record: slot %d is not finite", Index);
    }
    if (!IsUnitComponent(Projectile.Direction.X) || !IsUnitComponent(Projectile.Direction.Y) ||
        !IsUnitComponent(Projectile.Direction.Z))
    {
        return Printf("tear-gas record: slot %d has a direction longer than one", Index);
    }
    if (Projectile.Speed < 0)
    {
        return Printf("tear-gas record: slot %d has a negative speed", Index);
    }
    return {};
}
} // namespace

bool UVertigyroTearGasPoolComponent::CaptureState(std::vector<uint8>& OutBytes) const
{
    OutBytes.clear();
    FMemoryWriter Writer(OutBytes, true);
    // The header goes through locals because the archive's operator also serves reading and so
    // wants a variable it could write to, which a constant or a member of a const method is not.
    int32 Magic = RecordMagic;
    int32 Version = RecordVersion;
    int32 Accumulator = StepAccumulator;
    int32 Count = SlotCount;
    Writer << Magic << Version << Accumulator << Count;
    // Copied slot by slot for the same reason: SerializeCanister takes a canister it may change,
    // and this method is const.
    for (FVertigyroTearGasCanister Canister : Canisters)
    {
        SerializeCanister(Writer, Canister);
    }
    if (Writer.IsError())
    {
        // A failed write leaves an empty buffer, which DecodeRecord refuses, rather than half a
        // record.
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
    std::array<FVertigyroTearGasCanister, SlotCount> Canisters;
};

// Empty when the record is sound, else its first fault.
std::string DecodeRecord(const std::vector<uint8>& Bytes, FStagedPool& Out)
{
    if (Bytes.empty())
    {
        return "tear-gas record: empty";
    }
    // Only the upper bound is tested here. A record that is too short goes on to the reader, whose
    // error tells whether the header or which slot was cut.
    if (Bytes.size() > static_cast<std::size_t>(RecordBytes))
    {
        return Printf("tear-gas record: %zu bytes, more than %d", Bytes.size(), RecordBytes);
    }
    FMemoryReader Reader(Bytes);
    int32 Magic = 0;
    int32 Version = 0;
    int32 Count = 0;
    Reader << Magic << Version << Out.Accumulator << Count;
    // Tested before the values are judged, so that a cut header is reported as such and not as a
    // wrong magic.
    if (Reader.IsError())
    {
        return "tear-gas record: cut short in its header";
    }
    if (Magic != RecordMagic)
    {
        return "tear-gas record: wrong magic";
    }
    if (Version != RecordVersion)
    {
        return Printf("tear-gas record: not version %d", RecordVersion);
    }
    // The count must match exactly, since the loop below runs to SlotCount; a number from the
    // record never becomes an array bound.
    if (Count != SlotCount)
    {
        return Printf("tear-gas record: not %d slots", SlotCount);
    }
    for (int32 Index = 0; Index < SlotCount; ++Index)
    {
        SerializeCanister(Reader, Out.Canisters[Index]);
        // Comes before CheckCanister so that a partly read canister is not blamed for a bad field.
        if (Reader.IsError())
        {
            return Printf("tear-gas record: cut short in slot %d", Index);
        }
        std::string Fault = CheckCanister(Index, Out.Canisters[Index]);
        if (!Fault.empty())
        {
            return Fault;
        }
    }
    if (!Reader.AtEnd())
    {
        return Printf("tear-gas record: %lld bytes after the last slot", static_cast<long long>(Reader.BytesLeft()));
    }
    return {};
}
} // namespace

bool UVertigyroTearGasPoolComponent::CheckState(const std::vector<uint8>& Bytes, std::string& OutReason) const
{
    // Decoded into a local that is dropped on return, so asking changes neither the pool nor
    // LastRecordError.
    FStagedPool Staged;
    OutReason = DecodeRecord(Bytes, Staged);
    return OutReason.empty();
}

bool UVertigyroTearGasPoolComponent::RestoreState(const std::vector<uint8>& Bytes)
{
    FStagedPool Staged;
    std::string Fault = DecodeRecord(Bytes, Staged);
    if (!Fault.empty())
    {
        LastRecordError = std::move(Fault);
        return false;
    }
    // From here on nothing can refuse the record; up to this point the pool has not been touched.
    StepAccumulator = Staged.Accumulator;
    // Must come before the copy: it hides the meshes of canisters flying until now, and after the
    // copy it would free the restored slots again.
    ClearAllCanisters();
    Canisters = Staged.Canisters;
    for (int32 Slot = 0; Slot < SlotCount; ++Slot)
    {
        // Only canisters still in the air get their mesh back; a landed one stays active without
        // one.
        if (Canisters[Slot].bActive != 0 && Canisters[Slot].Projectile.bLanded == 0)
        {
            ShowCanisterMesh(Slot);
        }
    }
    LastRecordError.clear();
    return true;
}
