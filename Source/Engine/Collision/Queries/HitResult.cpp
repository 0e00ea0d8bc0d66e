/*
 * Resets, mirrors, prints and counts query hits; the list helpers look only at bBlockingHit, so a
 * blocking hit that started in penetration counts too.
 */
#include "Collision/Queries/HitResult.h"

#include "Core/Strings/Printf.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"

void FHitResult::Reset(float InTime, bool bPreserveTraceData)
{
    // Saved first because the assignment below replaces the whole struct, trace ends included.
    const FVector SavedStart = TraceStart;
    const FVector SavedEnd = TraceEnd;
    *this = FHitResult(InTime);
    if (bPreserveTraceData)
    {
        TraceStart = SavedStart;
        TraceEnd = SavedEnd;
    }
}

AActor* FHitResult::GetActor() const
{
    return Actor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
    return Component.Get();
}

// Works on a copy, so this hit stays as it is. Actor and Component carry over unchanged, while the
// item and bone pairs trade places.
FHitResult FHitResult::GetReversedHit() const
{
    FHitResult Result(*this);
    Result.Normal = -Result.Normal;
    Result.ImpactNormal = -Result.ImpactNormal;
    std::swap(Result.Item, Result.MyItem);
    std::swap(Result.BoneName, Result.MyBoneName);
    return Result;
}

std::string FHitResult::ToString() const
{
    const UPrimitiveComponent* HitComponent = GetComponent();
    const AActor* HitActor = GetActor();
    // The temporary strings behind the c_str() calls live until the full expression ends, so they
    // outlast the Printf call.
    return Printf("bBlockingHit:%s bStartPenetrating:%s Time:%f Location:%s ImpactPoint:%s Normal:%s ImpactNormal:%s "
                  "TraceStart:%s TraceEnd:%s PenetrationDepth:%f Item:%d FaceIndex:%d Actor:%s Component:%s",
                  bBlockingHit ? "True" : "False", bStartPenetrating ? "True" : "False", Time,
                  Location.ToString().c_str(), ImpactPoint.ToString().c_str(), Normal.ToString().c_str(),
                  ImpactNormal.ToString().c_str(), TraceStart.ToString().c_str(), TraceEnd.ToString().c_str(),
                  PenetrationDepth, Item, FaceIndex, HitActor ? HitActor->GetName().c_str() : "None",
                  HitComponent ? HitComponent->GetName().c_str() : "None");
}

// Goes by list order, so the result is the earliest hit only if InHits is sorted by time. The
// pointer refers into InHits and dangles once that vector is reallocated or destroyed.
const FHitResult* FHitResult::GetFirstBlockingHit(const std::vector<FHitResult>& InHits)
{
    for (const FHitResult& Hit : InHits)
    {
        if (Hit.bBlockingHit)
        {
            return &Hit;
        }
    }
    return nullptr;
}

int32 FHitResult::GetNumBlockingHits(const std::vector<FHitResult>& InHits)
{
    int32 Count = 0;
    for (const FHitResult& Hit : InHits)
    {
        Count += Hit.bBlockingHit ? 1 : 0;
    }
    return Count;
}

int32 FHitResult::GetNumOverlapHits(const std::vector<FHitResult>& InHits)
{
    // Whatever does not block counts as an overlap: 5 hits with 2 blocking give 3.
    return static_cast<int32>(InHits.size()) - GetNumBlockingHits(InHits);
}
