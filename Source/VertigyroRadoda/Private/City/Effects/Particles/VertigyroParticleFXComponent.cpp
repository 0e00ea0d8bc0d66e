/*
 * Starts particle effects in a fixed pool of slots and records outermost requests so that a replay
 * can repeat them. A spawn claims a slot through AllocateEffectSlot, which enforces the category
 * cap, and then fills it in; typed effects may add a puff, and the point and burst forms are built
 * from the simpler ones. SpawnDepth, raised by FSpawnScope, keeps nested spawns out of the record,
 * since replaying the outer call makes them again. ReplayEffectSpawn feeds a record back into the
 * same functions. The colour and shape counters are shared by the component's spawns, so spawn
 * order affects the look.
 */
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"

#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Rotator.h"
#include "Core/Strings/Printf.h"
#include "Replay/Hooks/VertigyroReplayEffectSpawn.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "World/Actor.h"

#include <algorithm>
#include <bit>
#include <cmath>

IMPLEMENT_CLASS(UVertigyroParticleFXComponent);

namespace
{
// The value is stored in a record's Form and ReplayEffectSpawn switches on it, so renumbering
// would make existing records spawn the wrong form.
enum ESpawnForm : uint8
{
    TypedForm = 0,
    PuffForm = 1,
    FlashForm = 2,
    PointForm = 3,
    DirectionalForm = 4,
    BurstForm = 5,
};

constexpr double PuffOffsetCm = 62.5;
constexpr double OriginalUnitCm = 6.25;
constexpr int32 PuffLifeFixed = 2 << 16;
constexpr float PuffSizeCm = 125.0f;
constexpr int32 MaxFlashSizeStep = 8;
constexpr int32 FlashSparkSpeedFixed = 0x140000;
constexpr double FlashLoweringCm = 200.0;
constexpr int32 ExplosionDebrisCount = 5;
constexpr int32 MaxBurstCount = 32;
constexpr float DefaultDotSizeCm = 20.0f;
constexpr float GravityTolerance = 0.01f;

// Counts the nesting of spawn calls so only the outermost one reaches the replay.
class FSpawnScope
{
public:
    // The destructor lowers the depth again on every return path. A scope must be built before any
    // nested spawn, or the inner call would see depth 1 and write a record of its own.
    explicit FSpawnScope(int32& InDepth) : Depth(InDepth) { ++Depth; }
    ~FSpawnScope() { --Depth; }
    FSpawnScope(const FSpawnScope&) = delete;
    FSpawnScope& operator=(const FSpawnScope&) = delete;
    bool IsOutermost() const { return Depth == 1; }

private:
    int32& Depth;
};

FIntPoint ResolveTile(const FVector& Location, int32 TileX, int32 TileY)
{
    // A single -1 drops both values: (12, -1) is worked out afresh from the location, X included.
    return TileX != -1 && TileY != -1 ? FIntPoint(TileX, TileY) : GetEffectTileAt(Location);
}

void StoreVector(float (&Out)[3], const FVector& Vector)
{
    Out[0] = static_cast<float>(Vector.X);
    Out[1] = static_cast<float>(Vector.Y);
    Out[2] = static_cast<float>(Vector.Z);
}

FVector LoadVector(const float (&In)[3])
{
    return FVector(In[0], In[1], In[2]);
}

FVertigyroReplayEffectSpawn MakeSpawnRecord(uint8 Form, int32 ParameterA, const FVector& Point, int32 TileX,
                                            int32 TileY)
{
    // ParameterA is the effect type, burst kind, flash size step or dot count, or 0 where the form
    // needs none. The tile is stored as passed, -1 included, so the replayed call resolves it
    // again.
    FVertigyroReplayEffectSpawn Spawn;
    Spawn.Form = Form;
    Spawn.IntA = ParameterA;
    Spawn.IntB = TileX;
    Spawn.IntC = TileY;
    StoreVector(Spawn.Location, Point);
    return Spawn;
}

// The record's last two values are floats for the dot forms; they travel in the integer fields
// bit for bit so a replayed dot lives and falls exactly as the recorded one.
void StoreDotValues(FVertigyroReplayEffectSpawn& Spawn, float SizeCm, float LifeSeconds, float GravityCmPerSec2,
                    const FLinearColor& Color)
{
    Spawn.FloatA = SizeCm;
    Spawn.IntD = std::bit_cast<int32>(LifeSeconds);
    Spawn.IntE = std::bit_cast<int32>(GravityCmPerSec2);
    Spawn.Color[0] = Color.R;
    Spawn.Color[1] = Color.G;
    Spawn.Color[2] = Color.B;
    Spawn.Color[3] = Color.A;
}

uint8 TakeSparkColor(uint8& Counter)
{
    constexpr uint8 SparkColors[4] = {115, 123, 112, 234};
    const uint8 Color = SparkColors[Counter & 3];
    ++Counter;
    return Color;
}

uint8 TakeFireColor(uint8& Counter)
{
    // Returns the value before the step: at 31 it gives 31 and leaves 16 behind. The counter is
    // returned unchecked, so it has to start within 16 to 31 for the colours to stay there.
    const uint8 Color = Counter;
    ++Counter;
    if (Counter > 31)
    {
        Counter = 16;
    }
    return Color;
}

uint8 GetDotColorIndex(const FLinearColor& Color)
{
    // Reduces a free colour to one of three palette indices: more blue than red gives 9, otherwise
    // orange (1, 0.5, 0) gives 123 and pure green gives 115.
    if (Color.R < Color.B)
    {
        return 9;
    }
    return Color.R >= Color.G ? 123 : 115;
}
} // namespace

FIntPoint GetEffectTileAt(const FVector& Location)
{
    // X = 900 gives 4.5 - 0.5 = 4, which is then passed to HalveToInt32. Under the default
    // rounding mode nearbyint takes ties to the even number, so X = 1000, at 4.5, also gives 4.
    return FIntPoint(FMath::HalveToInt32(std::nearbyint(Location.X * 0.005 - 0.5)),
                     FMath::HalveToInt32(std::nearbyint(Location.Y * 0.005 - 0.5)));
}

bool IsBelowWaterDropLimit(float HeightCm, int32 Value)
{
    // Both comparisons are strict, so a height of exactly 125 or a value of exactly 18350080 gives
    // false.
    return HeightCm < 125.0f && Value > 18350080;
}

int32 UVertigyroParticleFXComponent::AllocateEffectSlot(int32 Category)
{
    // A category outside 0 to 8 has a cap of 0 and is refused here too.
    if (CountLiveEffects(Category) >= GetEffectCategoryCap(Category))
    {
        return -1;
    }
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        FVertigyroEffectSlot& Slot = Slots[Index];
        if (Slot.bLive == 0)
        {
            // A free slot may still hold its last effect, so it is reset first; the spawn
            // functions rely on this and leave fields they don't need at their defaults. Marking
            // it live at once keeps a nested puff from claiming the same slot.
            Slot = FVertigyroEffectSlot();
            Slot.bLive = 1;
            Slot.Category = static_cast<uint8>(Category);
            return Index;
        }
    }
    return -1;
}

int32 UVertigyroParticleFXComponent::CountLiveEffects(int32 Category) const
{
    return static_cast<int32>(std::count_if(Slots.begin(), Slots.end(),
                                            [Category](const FVertigyroEffectSlot& Slot)
                                            { return Slot.bLive != 0 && Slot.Category == Category; }));
}

const std::string& UVertigyroParticleFXComponent::GetStableId()
{
    // Built at first use and then kept, so a later rename of the owner doesn't change the id used
    // for its records.
    if (StableId.empty())
    {
        // The owner's object name, not its class: two helicopters keep their pools apart.
        const AActor* const Owner = GetOwner();
        StableId = Printf("%s.%s", Owner ? Owner->GetName().c_str() : "None", GetName().c_str());
    }
    return StableId;
}

void UVertigyroParticleFXComponent::RecordSpawn(FVertigyroReplayEffectSpawn& Spawn)
{
    if (GVertigyroReplayRecording)
    {
        RecordReplayEffectSpawn(GetStableId(), Spawn);
    }
}

// Fills a slot that AllocateEffectSlot has just reset; bLive and Category are already set and are
// left alone. It advances the shape and colour counters, so it runs once per spawn and after a
// slot was found, which keeps a refused spawn from using up a turn.
void UVertigyroParticleFXComponent::InitEffectSlot(FVertigyroEffectSlot& Slot, uint8 EffectType,
                                                   const FVector& Location, const FVector& VelocityCmPerSec,
                                                   float SizeCm, const FIntPoint& Tile)
{
    const FVertigyroEffectTypeInfo& Info = GetEffectTypeInfo(EffectType);
    Slot.EffectType = EffectType;
    Slot.Location = Location;
    Slot.Velocity = VelocityCmPerSec;
    Slot.FixedDirection = ToFixedUnitVector(VelocityCmPerSec);
    Slot.TileX = Tile.X;
    Slot.TileY = Tile.Y;
    Slot.LifeFixed = Info.LifeFixed;
    Slot.TimerFixed = Info.TimerFixed;
    // cm per second to 16.16 original units per second.
    Slot.SpeedFixed = FMath::RoundToInt(VelocityCmPerSec.Size() * (65536.0 / OriginalUnitCm));
    Slot.ColorCount = Info.PointCount;
    Slot.DrawStyle = Info.DrawStyle;
    Slot.bTrail = Info.DrawStyle != 0;
    Slot.bGravity = true;
    Slot.SizeCm = SizeCm > 0.0f ? SizeCm : Info.DefaultSizeCm;
    switch (Info.ShapeSource)
    {
    case EVertigyroEffectShapeSource::Fixed:
        Slot.PrimitiveKey = Info.ShapeKey;
        break;
    case EVertigyroEffectShapeSource::DebrisCounter:
    {
        // A restored counter may hold anything; it still names one of the three shapes.
        const int32 Turn = (DebrisShapeCounter % 3 + 3) % 3;
        // A counter of -1 gives turn 2, so key 331, and the counter goes on at 0.
        Slot.PrimitiveKey = VertigyroDebrisFirstShapeKey + Turn;
        DebrisShapeCounter = (Turn + 1) % 3;
    }
    break;
    case EVertigyroEffectShapeSource::None:
        break;
    }
    switch (Info.ColorSource)
    {
    case EVertigyroEffectColorSource::FireCounter:
        Slot.Color = TakeFireColor(FireColorCounter);
        break;
    case EVertigyroEffectColorSource::SparkCounter:
        Slot.Color = TakeSparkColor(SparkColorCounter);
        break;
    case EVertigyroEffectColorSource::Fixed:
        Slot.Color = Info.Color;
        break;
    }
    // Colors has room for four, so a table entry's PointCount must not exceed 4; type 13 uses all
    // of them.
    std::fill_n(Slot.Colors.begin(), Slot.ColorCount, Slot.Color);
}

bool UVertigyroParticleFXComponent::SpawnTypedEffect(uint8 EffectType, const FVector& Location,
                                                     const FVector& VelocityCmPerSec, float SizeCm, int32 TileX,
                                                     int32 TileY)
{
    return SpawnTypedEffectSlot(EffectType, Location, VelocityCmPerSec, SizeCm, TileX, TileY) >= 0;
}

// Returns the slot index so that SpawnDirectionalEffect can adjust the slot afterwards, or -1 when
// the type or its category is refused.
int32 UVertigyroParticleFXComponent::SpawnTypedEffectSlot(uint8 EffectType, const FVector& Location,
                                                          const FVector& VelocityCmPerSec, float SizeCm, int32 TileX,
                                                          int32 TileY)
{
    const FSpawnScope Scope(SpawnDepth);
    // A type the saved record could not hold again is refused, so every saved pool restores.
    if (EffectType < 1 || EffectType > VertigyroLastEffectType)
    {
        return -1;
    }
    const FVertigyroEffectTypeInfo& Info = GetEffectTypeInfo(EffectType);
    const int32 Index = AllocateEffectSlot(Info.Category);
    if (Index < 0)
    {
        return -1;
    }
    // Recorded once a slot is claimed, so a refused spawn leaves no record.
    if (Scope.IsOutermost())
    {
        FVertigyroReplayEffectSpawn Spawn = MakeSpawnRecord(TypedForm, EffectType, Location, TileX, TileY);
        StoreVector(Spawn.Direction, VelocityCmPerSec);
        Spawn.FloatA = SizeCm;
        RecordSpawn(Spawn);
    }
    const FIntPoint Tile = ResolveTile(Location, TileX, TileY);
    FVertigyroEffectSlot& Slot = Slots[Index];
    InitEffectSlot(Slot, EffectType, Location, VelocityCmPerSec, SizeCm, Tile);
    if (Info.PuffKind >= 0)
    {
        // Debris picks the kind by its own speed, so InitEffectSlot must have set SpeedFixed: 18
        // cm a second is 2.88 units and gives kind 4, while 18.75 is 3.0 units and gives kind 1.
        const uint8 PuffKind =
            Info.bSlowPuffIsKind4 ? GetDebrisPuffKind(Slot.SpeedFixed) : static_cast<uint8>(Info.PuffKind);
        // The puff starts 62.5 cm ahead along the motion, or at the location itself when the
        // velocity is near zero, as GetSafeNormal then returns a zero vector. A refused puff does
        // not undo the effect.
        SpawnCategory8Effect(Location + VelocityCmPerSec.GetSafeNormal(1e-8) * PuffOffsetCm, PuffKind, Tile.X, Tile.Y);
    }
    return Index;
}

bool UVertigyroParticleFXComponent::SpawnCategory8Effect(const FVector& Location, uint8 BurstKind, int32 TileX,
                                                         int32 TileY)
{
    const FSpawnScope Scope(SpawnDepth);
    const int32 Index = AllocateEffectSlot(VertigyroPuffCategory);
    if (Index < 0)
    {
        return false;
    }
    if (Scope.IsOutermost())
    {
        FVertigyroReplayEffectSpawn Spawn = MakeSpawnRecord(PuffForm, BurstKind, Location, TileX, TileY);
        RecordSpawn(Spawn);
    }
    const FIntPoint Tile = ResolveTile(Location, TileX, TileY);
    FVertigyroEffectSlot& Slot = Slots[Index];
    // The slot is filled without InitEffectSlot, so type 1 brings none of its table values: the
    // puff has its own 2 second life and size, and gravity stays off.
    Slot.EffectType = 1;
    Slot.Location = Location;
    Slot.TileX = Tile.X;
    Slot.TileY = Tile.Y;
    Slot.LifeFixed = PuffLifeFixed;
    Slot.Velocity = FVector(0.0, 0.0, GetPuffRiseUnitsPerSecond(BurstKind) * OriginalUnitCm);
    Slot.SizeCm = PuffSizeCm;
    Slot.BurstKind = BurstKind;
    // With draw style 26 the colour fields hold a burst kind, not a palette index.
    Slot.Color = BurstKind;
    Slot.Colors[0] = BurstKind;
    Slot.PrimitiveKey = VertigyroPuffShapeKey;
    Slot.ColorCount = 1;
    Slot.DrawStyle = 26;
    return true;
}

bool UVertigyroParticleFXComponent::SpawnCategory7Effect(const FVector& Location, int32 SizeStep, int32 TileX,
                                                         int32 TileY, bool bLowered)
{
    const FSpawnScope Scope(SpawnDepth);
    const int32 Index = AllocateEffectSlot(VertigyroFlashCategory);
    if (Index < 0)
    {
        return false;
    }
    if (Scope.IsOutermost())
    {
        // The step is stored unclamped and the location unlowered, because the replayed call
        // applies both changes itself.
        FVertigyroReplayEffectSpawn Spawn = MakeSpawnRecord(FlashForm, SizeStep, Location, TileX, TileY);
        Spawn.FlagByte = bLowered ? 1 : 0;
        RecordSpawn(Spawn);
    }
    const FIntPoint Tile = ResolveTile(Location, TileX, TileY);
    // Keeps both shifts below in range. Step 4 gives 4 << 4 = 64 units, or 400 cm, and a speed of
    // 20 * 16 = 320 units a second; at step 8 the size is 6400 cm and the speed still fits in 32
    // bits.
    const int32 Step = std::clamp(SizeStep, 0, MaxFlashSizeStep);
    FVertigyroEffectSlot& Slot = Slots[Index];
    Slot.EffectType = VertigyroFlashSparkEffectType;
    Slot.Location = bLowered ? Location - FVector(0.0, 0.0, FlashLoweringCm) : Location;
    Slot.TileX = Tile.X;
    Slot.TileY = Tile.Y;
    Slot.SizeCm = static_cast<float>((4 << Step) * OriginalUnitCm);
    Slot.SpeedFixed = FlashSparkSpeedFixed << Step;
    Slot.FlashFrame = -1;
    Slot.PrimitiveKey = VertigyroPuffShapeKey;
    return true;
}

void UVertigyroParticleFXComponent::SpawnPointEffect(const FVector& Location, int32 TileX, int32 TileY)
{
    const FSpawnScope Scope(SpawnDepth);
    if (Scope.IsOutermost())
    {
        FVertigyroReplayEffectSpawn Spawn = MakeSpawnRecord(PointForm, 0, Location, TileX, TileY);
        RecordSpawn(Spawn);
    }
    SpawnCategory8Effect(Location, 1, TileX, TileY);
    for (int32 Piece = 0; Piece < ExplosionDebrisCount; ++Piece)
    {
        // Separate statements fix the order of the draws, and they are made even if the piece is
        // then refused. The record doesn't hold them, so a replay draws anew and gets the same
        // pieces only from the same random state.
        const int32 YawDraw = FMath::Rand() & 0x7FFF;
        const int32 PitchDraw = FMath::Rand() & 0x7FFF;
        const int32 SpeedDraw = FMath::Rand() & 0x7FFF;
        // Draws run from 0 to 32767, giving a yaw of 0 to about 359.9 degrees, a pitch of 65 to
        // 84.9 and a speed of 312.5 to 931.25 cm a second, so pieces fly steeply upwards to all
        // sides.
        const double Yaw = YawDraw * 0.010983611;
        const double Pitch = PitchDraw * 0.00060731836 + 65.0;
        const double Speed = SpeedDraw * 0.018883327 + 312.5;
        const FVector Direction = FRotator(Pitch, Yaw, 0.0).RotateVector(FVector(1.0, 0.0, 0.0));
        SpawnTypedEffect(4, Location, Direction * Speed, 0.0f, TileX, TileY);
    }
    SpawnCategory7Effect(Location, 4, TileX, TileY, true);
}

void UVertigyroParticleFXComponent::SpawnDirectionalEffect(const FVector& Location, const FVector& VelocityCmPerSec,
                                                           float SizeCm, const FLinearColor& Color, float LifeSeconds,
                                                           float GravityCmPerSec2)
{
    const FSpawnScope Scope(SpawnDepth);
    if (Scope.IsOutermost())
    {
        FVertigyroReplayEffectSpawn Spawn = MakeSpawnRecord(DirectionalForm, 0, Location, -1, -1);
        StoreVector(Spawn.Direction, VelocityCmPerSec);
        StoreDotValues(Spawn, SizeCm, LifeSeconds, GravityCmPerSec2, Color);
        RecordSpawn(Spawn);
    }
    // Type 8 has no follow-up puff and a single point, which is why setting Colors[0] below is
    // enough.
    const int32 Index = SpawnTypedEffectSlot(VertigyroDotEffectType, Location, VelocityCmPerSec, 0.0f, -1, -1);
    if (Index < 0)
    {
        return;
    }
    FVertigyroEffectSlot& Slot = Slots[Index];
    // These lines replace what InitEffectSlot set, so they must follow the spawn. A life of 1.5
    // seconds becomes 98304 in place of the table's 6 seconds.
    Slot.LifeFixed = FMath::RoundToInt(LifeSeconds * 65536.0f);
    Slot.SizeCm = SizeCm > 0.0f ? SizeCm : DefaultDotSizeCm;
    Slot.GravityCmPerSec2 = GravityCmPerSec2;
    // InitEffectSlot turned gravity on. It has to go off for values near zero, because the slot
    // treats so small a GravityCmPerSec2 as 250.
    Slot.bGravity = std::fabs(GravityCmPerSec2) > GravityTolerance;
    Slot.Color = GetDotColorIndex(Color);
    Slot.Colors[0] = Slot.Color;
}

void UVertigyroParticleFXComponent::SpawnBurstEffect(const FVector& Location, int32 Count, float RadialSpeed,
                                                     float UpwardSpeed, float SizeCm, const FLinearColor& Color,
                                                     float LifeSeconds, float GravityCmPerSec2)
{
    const FSpawnScope Scope(SpawnDepth);
    if (Scope.IsOutermost())
    {
        FVertigyroReplayEffectSpawn Spawn = MakeSpawnRecord(BurstForm, Count, Location, -1, -1);
        // Direction holds no direction in this form: X carries the radial speed and Y the upward
        // speed, and ReplayEffectSpawn unpacks them in that order.
        StoreVector(Spawn.Direction, FVector(RadialSpeed, UpwardSpeed, 0.0));
        StoreDotValues(Spawn, SizeCm, LifeSeconds, GravityCmPerSec2, Color);
        RecordSpawn(Spawn);
    }
    // Spacing follows the requested count, not the number spawned: 8 gives eight dots 45 degrees
    // apart, while 40 gives 32 dots 9 degrees apart, the last at 279 degrees.
    const int32 Spawned = std::clamp(Count, 1, MaxBurstCount);
    // A count below 1 spreads over the one dot it spawns rather than dividing by zero or less.
    const float Divisor = static_cast<float>(Count >= 1 ? Count : Spawned);
    for (int32 Index = 0; Index < Spawned; ++Index)
    {
        const float Angle = static_cast<float>(Index) * 6.2831855f / Divisor;
        const FVector Velocity(RadialSpeed * std::cos(Angle), RadialSpeed * std::sin(Angle), UpwardSpeed);
        SpawnDirectionalEffect(Location, Velocity, SizeCm, Color, LifeSeconds, GravityCmPerSec2);
    }
}

bool UVertigyroParticleFXComponent::ReplayEffectSpawn(const FVertigyroReplayEffectSpawn& Spawn)
{
    const FVector Location = LoadVector(Spawn.Location);
    const FVector Direction = LoadVector(Spawn.Direction);
    const FLinearColor Color(Spawn.Color[0], Spawn.Color[1], Spawn.Color[2], Spawn.Color[3]);
    const float LifeSeconds = std::bit_cast<float>(Spawn.IntD);
    const float GravityCmPerSec2 = std::bit_cast<float>(Spawn.IntE);
    // Each case reads the fields its form stored. The result tells whether the form was known, not
    // whether a slot was free. A spawn started from here counts as outermost, so it is recorded in
    // turn if recording is on.
    switch (Spawn.Form)
    {
    case TypedForm:
        SpawnTypedEffect(static_cast<uint8>(Spawn.IntA), Location, Direction, Spawn.FloatA, Spawn.IntB, Spawn.IntC);
        return true;
    case PuffForm:
        SpawnCategory8Effect(Location, static_cast<uint8>(Spawn.IntA), Spawn.IntB, Spawn.IntC);
        return true;
    case FlashForm:
        SpawnCategory7Effect(Location, Spawn.IntA, Spawn.IntB, Spawn.IntC, (Spawn.FlagByte & 1) != 0);
        return true;
    case PointForm:
        SpawnPointEffect(Location, Spawn.IntB, Spawn.IntC);
        return true;
    case DirectionalForm:
        SpawnDirectionalEffect(Location, Direction, Spawn.FloatA, Color, LifeSeconds, GravityCmPerSec2);
        return true;
    case BurstForm:
        SpawnBurstEffect(Location, Spawn.IntA, static_cast<float>(Direction.X), static_cast<float>(Direction.Y),
                         Spawn.FloatA, Color, LifeSeconds, GravityCmPerSec2);
        return true;
    default:
        return false;
    }
}
