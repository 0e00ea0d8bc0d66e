// The pool's 'PFXS' state record, nested in its owner's saved state.
#include "City/Effects/EffectCardView.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Serialization/RecordImage.h"
#include "Core/Strings/Printf.h"

#include <array>
#include <cmath>
#include <memory>

namespace
{
constexpr int32 PfxsMagic = 0x50465853;
constexpr int32 PfxsVersion = 1;

constexpr int64 PfxsHeaderBytes = 18;
constexpr int64 PfxsSlotBytes = 111;

// One layout for writing and reading, so the two cannot drift apart. A saved game holds 567 of
// these; one archive call a slot, not one a field.
void SerializeSlot(FArchive& Ar, FVertigyroEffectSlot& Slot)
{
    FRecordImage<PfxsSlotBytes> Image(Ar);
    uint8 Trail = Slot.bTrail ? 1 : 0;
    uint8 Gravity = Slot.bGravity ? 1 : 0;
    uint8 SpawnedChildren = Slot.bSpawnedChildren ? 1 : 0;
    Image << Slot.bLive << Slot.EffectType << Slot.Category;
    Image << Slot.Location.X << Slot.Location.Y << Slot.Location.Z;
    Image << Slot.Velocity.X << Slot.Velocity.Y << Slot.Velocity.Z;
    Image << Slot.FixedDirection.X << Slot.FixedDirection.Y << Slot.FixedDirection.Z;
    Image << Slot.TileX << Slot.TileY << Slot.AgeFixed << Slot.LifeFixed << Slot.TimerFixed << Slot.SpeedFixed
          << Slot.WaterStepFixed;
    Image << Slot.SizeCm << Slot.Color;
    for (uint8& Color : Slot.Colors)
    {
        Image << Color;
    }
    Image << Slot.ColorCount << Slot.DrawStyle << Slot.BurstKind << Slot.FlashFrame << Slot.PrimitiveKey;
    Image << Trail << Gravity << SpawnedChildren;
    if (Ar.IsLoading())
    {
        Slot.bTrail = Trail != 0;
        Slot.bGravity = Gravity != 0;
        Slot.bSpawnedChildren = SpawnedChildren != 0;
    }
}

bool IsFinite(const FVector& Vector)
{
    return std::isfinite(Vector.X) && std::isfinite(Vector.Y) && std::isfinite(Vector.Z);
}

bool IsSoundSlot(const FVertigyroEffectSlot& Slot)
{
    return Slot.EffectType >= 1 && Slot.EffectType <= VertigyroLastEffectType &&
           Slot.Category < VertigyroEffectCategoryCount && Slot.ColorCount <= VertigyroEffectMaxColorCount &&
           IsFinite(Slot.Location) && IsFinite(Slot.Velocity) && std::isfinite(Slot.SizeCm);
}
} // namespace

bool UVertigyroParticleFXComponent::CaptureState(std::vector<uint8>& OutBytes) const
{
    OutBytes.clear();
    OutBytes.reserve(static_cast<std::size_t>(PfxsHeaderBytes + PfxsSlotBytes * VertigyroEffectSlotCount));
    FMemoryWriter Writer(OutBytes, true);
    int32 Magic = PfxsMagic;
    int32 Version = PfxsVersion;
    uint8 FireCounter = FireColorCounter;
    uint8 SparkCounter = SparkColorCounter;
    int32 DebrisCounter = DebrisShapeCounter;
    int32 SlotCount = VertigyroEffectSlotCount;
    Writer << Magic << Version << FireCounter << SparkCounter << DebrisCounter << SlotCount;
    for (FVertigyroEffectSlot Slot : Slots)
    {
        SerializeSlot(Writer, Slot);
    }
    if (Writer.IsError())
    {
        OutBytes.clear();
        return false;
    }
    return true;
}

namespace
{
using FPoolSlots = std::array<FVertigyroEffectSlot, VertigyroEffectSlotCount>;

// The whole record decoded aside, so that a bad one leaves the pool as it was.
struct FStagedPool
{
    explicit FStagedPool(FPoolSlots& InSlots) : Slots(InSlots) {}
    uint8 FireCounter = 0;
    uint8 SparkCounter = 0;
    int32 DebrisCounter = 0;
    FPoolSlots& Slots;
};

// Empty when the record is sound, else its first fault.
std::string DecodeRecord(const std::vector<uint8>& Bytes, FStagedPool& Out)
{
    if (Bytes.empty())
    {
        return "effects record: empty";
    }
    FMemoryReader Reader(Bytes);
    int32 Magic = 0;
    int32 Version = 0;
    int32 SlotCount = 0;
    Reader << Magic << Version << Out.FireCounter << Out.SparkCounter << Out.DebrisCounter << SlotCount;
    if (Reader.IsError() || Magic != PfxsMagic || Version != PfxsVersion || SlotCount != VertigyroEffectSlotCount)
    {
        return "effects record: not a version 1 record of 567 slots";
    }
    // The record carries no gravity, so a restored slot that falls takes the default pull.
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        FVertigyroEffectSlot& Slot = Out.Slots[Index];
        SerializeSlot(Reader, Slot);
        // The staging is reused: the one field the record lacks is set, not left from before.
        Slot.GravityCmPerSec2 = FVertigyroEffectSlot().GravityCmPerSec2;
        Slot.bLive = Slot.bLive != 0 ? 1 : 0;
        if (Reader.IsError())
        {
            return Printf("effects record: cut short in slot %d", Index);
        }
        if (!IsSoundSlot(Slot))
        {
            return Printf("effects record: slot %d is out of range", Index);
        }
    }
    if (!Reader.AtEnd())
    {
        return Printf("effects record: %lld bytes after the last slot", static_cast<long long>(Reader.BytesLeft()));
    }
    return {};
}
} // namespace

bool UVertigyroParticleFXComponent::CheckState(const std::vector<uint8>& Bytes, std::string& OutReason) const
{
    const auto Slots = std::make_unique<FPoolSlots>();
    FStagedPool Staged(*Slots);
    OutReason = DecodeRecord(Bytes, Staged);
    return OutReason.empty();
}

bool UVertigyroParticleFXComponent::RestoreState(const std::vector<uint8>& Bytes)
{
    FStagedPool Staged(RestoreSlots);
    if (!DecodeRecord(Bytes, Staged).empty())
    {
        return false;
    }
    Slots = RestoreSlots;
    FireColorCounter = Staged.FireCounter;
    SparkColorCounter = Staged.SparkCounter;
    DebrisShapeCounter = Staged.DebrisCounter;
    RebuildCardMesh(GetEffectViewLocation(*this));
    return true;
}
