// The pool's 'PFXS' state record, nested in its owner's saved state.
#include "City/Effects/EffectCardView.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Strings/Printf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace
{
constexpr int32 PfxsMagic = 0x50465853;
constexpr int32 PfxsVersion = 1;

constexpr int64 PfxsHeaderBytes = 18;
constexpr int64 PfxsSlotBytes = 111;
constexpr int64 PfxsRecordBytes = PfxsHeaderBytes + PfxsSlotBytes * VertigyroEffectSlotCount;

// Cursors straight over the record's bytes, bounds checked once for the whole record: a saved game
// holds 567 slots, and an archive call or a copied image a slot was most of a restore's time.
// Little-endian hosts only, as the archives.
struct FFieldSaver
{
    uint8* At;

    template <typename T> FFieldSaver& operator<<(const T& Value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, bool>)
        {
            *At = Value ? 1 : 0;
        }
        else
        {
            std::memcpy(At, &Value, sizeof(T));
        }
        At += sizeof(T);
        return *this;
    }
    template <std::size_t Count> FFieldSaver& operator<<(const std::array<uint8, Count>& Values)
    {
        std::memcpy(At, Values.data(), Count);
        At += Count;
        return *this;
    }
    // The fields from First to Last as they lie in memory.
    template <typename TFirst, typename TLast> FFieldSaver& Block(const TFirst& First, const TLast& Last)
    {
        const auto* const From = reinterpret_cast<const uint8*>(&First);
        const std::size_t Size = static_cast<std::size_t>(reinterpret_cast<const uint8*>(&Last) + sizeof(TLast) - From);
        std::memcpy(At, From, Size);
        At += Size;
        return *this;
    }
};

struct FFieldLoader
{
    const uint8* At;

    template <typename T> FFieldLoader& operator<<(T& Value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any byte but 0 is true; copied into a bool it would not be a valid one.
            Value = *At != 0;
        }
        else
        {
            std::memcpy(&Value, At, sizeof(T));
        }
        At += sizeof(T);
        return *this;
    }
    template <std::size_t Count> FFieldLoader& operator<<(std::array<uint8, Count>& Values)
    {
        std::memcpy(Values.data(), At, Count);
        At += Count;
        return *this;
    }
    template <typename TFirst, typename TLast> FFieldLoader& Block(TFirst& First, TLast& Last)
    {
        auto* const To = reinterpret_cast<uint8*>(&First);
        const std::size_t Size = static_cast<std::size_t>(reinterpret_cast<uint8*>(&Last) + sizeof(TLast) - To);
        std::memcpy(To, At, Size);
        At += Size;
        return *this;
    }
};

// The slot holds these runs of fields packed in the record's order, so each moves as one block.
#define VERTIGYRO_SLOT_FIELD_AT(Field, First, Bytes)                                                                   \
    (offsetof(FVertigyroEffectSlot, Field) == offsetof(FVertigyroEffectSlot, First) + (Bytes))
static_assert(sizeof(FVector) == 24 && sizeof(FIntVector) == 12);
static_assert(VERTIGYRO_SLOT_FIELD_AT(Velocity, Location, 24) &&
              VERTIGYRO_SLOT_FIELD_AT(FixedDirection, Location, 48) && VERTIGYRO_SLOT_FIELD_AT(TileX, Location, 60) &&
              VERTIGYRO_SLOT_FIELD_AT(TileY, Location, 64) && VERTIGYRO_SLOT_FIELD_AT(AgeFixed, Location, 68) &&
              VERTIGYRO_SLOT_FIELD_AT(LifeFixed, Location, 72) && VERTIGYRO_SLOT_FIELD_AT(TimerFixed, Location, 76) &&
              VERTIGYRO_SLOT_FIELD_AT(SpeedFixed, Location, 80) &&
              VERTIGYRO_SLOT_FIELD_AT(WaterStepFixed, Location, 84) && VERTIGYRO_SLOT_FIELD_AT(SizeCm, Location, 88));
static_assert(VERTIGYRO_SLOT_FIELD_AT(Colors, Color, 1) && VERTIGYRO_SLOT_FIELD_AT(ColorCount, Color, 5) &&
              VERTIGYRO_SLOT_FIELD_AT(DrawStyle, Color, 6) && VERTIGYRO_SLOT_FIELD_AT(BurstKind, Color, 7) &&
              VERTIGYRO_SLOT_FIELD_AT(FlashFrame, Color, 8));
#undef VERTIGYRO_SLOT_FIELD_AT

// One layout for writing and reading, so the two cannot drift apart. The cursor is taken and given
// back by value: held in a register, it is not reloaded after every byte stored, which a byte may
// alias.
template <typename TCursor, typename TSlot>
[[nodiscard, gnu::always_inline]] inline TCursor VisitSlot(TCursor Image, TSlot& Slot)
{
    Image << Slot.bLive << Slot.EffectType << Slot.Category;
    // Location, velocity, fixed direction, tile x and y, age, life, timer, speed, water step, size.
    Image.Block(Slot.Location, Slot.SizeCm);
    // Colour, the four point colours, their count, draw style, burst kind, flash frame.
    Image.Block(Slot.Color, Slot.FlashFrame);
    Image << Slot.PrimitiveKey << Slot.bTrail << Slot.bGravity << Slot.bSpawnedChildren;
    return Image;
}

struct FPoolHeader
{
    int32 Magic = 0;
    int32 Version = 0;
    uint8 FireCounter = 0;
    uint8 SparkCounter = 0;
    int32 DebrisCounter = 0;
    int32 SlotCount = 0;
};

template <typename TCursor, typename THeader> [[nodiscard]] TCursor VisitHeader(TCursor Image, THeader& Header)
{
    Image << Header.Magic << Header.Version << Header.FireCounter << Header.SparkCounter << Header.DebrisCounter
          << Header.SlotCount;
    return Image;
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

// Empty when the record is sound, else its first fault. Nothing is kept but the header: the slots
// are decoded again straight into the pool once the whole record has passed, so a bad one leaves
// the pool as it was without a staged copy of it.
std::string CheckRecord(std::span<const uint8> Bytes, FPoolHeader& OutHeader)
{
    if (Bytes.empty())
    {
        return "effects record: empty";
    }
    if (static_cast<int64>(Bytes.size()) < PfxsHeaderBytes)
    {
        return "effects record: not a version 1 record of 567 slots";
    }
    FFieldLoader Loader{Bytes.data()};
    Loader = VisitHeader(Loader, OutHeader);
    if (OutHeader.Magic != PfxsMagic || OutHeader.Version != PfxsVersion ||
        OutHeader.SlotCount != VertigyroEffectSlotCount)
    {
        return "effects record: not a version 1 record of 567 slots";
    }
    const int64 WholeSlots =
        std::min<int64>((static_cast<int64>(Bytes.size()) - PfxsHeaderBytes) / PfxsSlotBytes, VertigyroEffectSlotCount);
    for (int64 Index = 0; Index < WholeSlots; ++Index)
    {
        FVertigyroEffectSlot Slot;
        Loader = VisitSlot(Loader, Slot);
        if (!IsSoundSlot(Slot))
        {
            return Printf("effects record: slot %d is out of range", static_cast<int32>(Index));
        }
    }
    if (WholeSlots < VertigyroEffectSlotCount)
    {
        return Printf("effects record: cut short in slot %d", static_cast<int32>(WholeSlots));
    }
    if (static_cast<int64>(Bytes.size()) > PfxsRecordBytes)
    {
        return Printf("effects record: %lld bytes after the last slot",
                      static_cast<long long>(static_cast<int64>(Bytes.size()) - PfxsRecordBytes));
    }
    return {};
}
} // namespace

bool UVertigyroParticleFXComponent::CaptureState(std::vector<uint8>& OutBytes) const
{
    // Every byte is written below, so a buffer kept from an earlier capture is not cleared first.
    OutBytes.resize(static_cast<std::size_t>(PfxsRecordBytes));
    FFieldSaver Saver{OutBytes.data()};
    const FPoolHeader Header{PfxsMagic,         PfxsVersion,        FireColorCounter,
                             SparkColorCounter, DebrisShapeCounter, VertigyroEffectSlotCount};
    Saver = VisitHeader(Saver, Header);
    for (const FVertigyroEffectSlot& Slot : Slots)
    {
        Saver = VisitSlot(Saver, Slot);
    }
    return true;
}

bool UVertigyroParticleFXComponent::CheckState(std::span<const uint8> Bytes, std::string& OutReason) const
{
    FPoolHeader Header;
    OutReason = CheckRecord(Bytes, Header);
    return OutReason.empty();
}

bool UVertigyroParticleFXComponent::RestoreState(std::span<const uint8> Bytes)
{
    FPoolHeader Header;
    if (!CheckRecord(Bytes, Header).empty())
    {
        return false;
    }
    FFieldLoader Loader{Bytes.data() + PfxsHeaderBytes};
    for (FVertigyroEffectSlot& Slot : Slots)
    {
        Loader = VisitSlot(Loader, Slot);
        Slot.bLive = Slot.bLive != 0 ? 1 : 0;
        // The record carries no gravity, so a restored slot that falls takes the default pull.
        Slot.GravityCmPerSec2 = FVertigyroEffectSlot().GravityCmPerSec2;
    }
    FireColorCounter = Header.FireCounter;
    SparkColorCounter = Header.SparkCounter;
    DebrisShapeCounter = Header.DebrisCounter;
    RebuildCardMesh(GetEffectViewLocation(*this));
    return true;
}
