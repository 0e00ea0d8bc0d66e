#pragma once

#include "Core/Math/Vector.h"
#include "Core/Strings/Name.h"
#include "Object/WeakObjectPtr.h"

#include <string>
#include <vector>

class AActor;
class UPrimitiveComponent;

// What a trace, a sweep or a swept move hit.
//
// For a line trace Location equals ImpactPoint and Normal equals ImpactNormal. For a sweep,
// Location is where the shape stopped (backed off a hair so it does not touch), ImpactPoint the
// contact point, Normal the swept shape's normal there and ImpactNormal the hit surface's normal.
// A query that starts inside something reports bStartPenetrating with Time 0, and for a sweep the
// Normal that pushes the shape out by PenetrationDepth.
struct FHitResult
{
    FHitResult() = default;
    explicit FHitResult(float InTime) : Time(InTime) {}
    FHitResult(const FVector& Start, const FVector& End) : TraceStart(Start), TraceEnd(End) {}

    // Back to "nothing hit", keeping the trace ends when asked.
    void Reset(float InTime = 1.0f, bool bPreserveTraceData = true);
    void Init() { *this = FHitResult(1.0f); }
    void Init(const FVector& Start, const FVector& End) { *this = FHitResult(Start, End); }

    AActor* GetActor() const;
    UPrimitiveComponent* GetComponent() const;
    bool HasValidHitObjectHandle() const { return Actor.IsValid(); }
    // A blocking hit that did not start inside what it hit.
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }

    // The same contact seen from the other side (normals negated).
    FHitResult GetReversedHit() const;
    std::string ToString() const;

    static const FHitResult* GetFirstBlockingHit(const std::vector<FHitResult>& InHits);
    static int32 GetNumBlockingHits(const std::vector<FHitResult>& InHits);
    static int32 GetNumOverlapHits(const std::vector<FHitResult>& InHits);

    // Triangle of a triangle mesh that was hit, INDEX_NONE for other shapes.
    int32 FaceIndex = INDEX_NONE;
    // Fraction of the segment from TraceStart to TraceEnd, 1 without a hit.
    float Time = 1.0f;
    float Distance = 0.0f;
    FVector Location = FVector::ZeroVector;
    FVector ImpactPoint = FVector::ZeroVector;
    FVector Normal = FVector::ZeroVector;
    FVector ImpactNormal = FVector::ZeroVector;
    FVector TraceStart = FVector::ZeroVector;
    FVector TraceEnd = FVector::ZeroVector;
    float PenetrationDepth = 0.0f;
    // Instance of the hit component (an instanced mesh's instance index), INDEX_NONE when none.
    int32 Item = INDEX_NONE;
    // The same for the component that moved or swept, when it has instances.
    int32 MyItem = INDEX_NONE;
    FName BoneName;
    FName MyBoneName;
    bool bBlockingHit = false;
    bool bStartPenetrating = false;
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
};
