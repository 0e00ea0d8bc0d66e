// The pool's 'PFXS' state record, nested in its owner's saved state.
#include "City/Effects/EffectCardView.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int32 PfxsMagic = 0x50465853;
constexpr int32 PfxsVersion = 1;

// One layout for writing and reading, so the two cannot drift apart.
void SerializeSlot(FArchive& Ar, FVertigyroEffectSlot& Slot)
{
    Ar << Slot.bLive << Slot.EffectType << Slot.Category;
    Ar << Slot.Location << Slot.Velocity;
    Ar << Slot.FixedDirection.X << Slot.FixedDirection.Y << Slot.FixedDirection.Z;
    Ar << Slot.TileX << Slot.TileY << Slot.AgeFixed << Slot.LifeFixed << Slot.TimerFixed << Slot.SpeedFixed
       << Slot.WaterStepFixed;
    Ar << Slot.SizeCm << Slot.Color;
    for (uint8& Color : Slot.Colors)
    {
        Ar << Color;
    }
    Ar << Slot.ColorCount << Slot.DrawStyle << Slot.BurstKind << Slot.FlashFrame << Slot.PrimitiveKey;
    Ar << Slot.bTrail << Slot.bGravity << Slot.bSpawnedChildren;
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

bool UVertigyroParticleFXComponent::RestoreState(const std::vector<uint8>& Bytes)
{
    if (Bytes.empty())
    {
        return false;
    }
    FMemoryReader Reader(Bytes);
    int32 Magic = 0;
    int32 Version = 0;
    uint8 FireCounter = 0;
    uint8 SparkCounter = 0;
    int32 DebrisCounter = 0;
    int32 SlotCount = 0;
    Reader << Magic << Version << FireCounter << SparkCounter << DebrisCounter << SlotCount;
    if (Reader.IsError() || Magic != PfxsMagic || Version != PfxsVersion || SlotCount != VertigyroEffectSlotCount)
    {
        return false;
    }
    // Decoded aside and committed only whole: a bad record leaves the pool as it was. The record
    // carries no gravity, so a restored slot that falls takes the default pull.
    const auto Restored = std::make_unique<std::array<FVertigyroEffectSlot, VertigyroEffectSlotCount>>();
    for (FVertigyroEffectSlot& Slot : *Restored)
    {
        SerializeSlot(Reader, Slot);
        Slot.bLive = Slot.bLive != 0 ? 1 : 0;
        if (Reader.IsError() || !IsSoundSlot(Slot))
        {
            return false;
        }
    }
    if (Reader.IsError() || !Reader.AtEnd())
    {
        return false;
    }
    Slots = *Restored;
    FireColorCounter = FireCounter;
    SparkColorCounter = SparkCounter;
    DebrisShapeCounter = DebrisCounter;
    RebuildCardMesh(GetEffectViewLocation(*this));
    return true;
}
