/*
 * Holds the shared default parameter objects and the code that fills and tests a query's ignore
 * lists and object-type mask. Ignored actors go through AddIgnoredActor, which drops nulls and
 * repeats, and IsIgnored later checks a candidate's owner and then the component itself.
 */
#include "Collision/Queries/CollisionQueryParams.h"

#include "Core/Strings/Printf.h"
#include "World/Actor.h"
#include "World/Components/PrimitiveComponent.h"

#include <algorithm>

// Traces complex geometry, unlike a default-constructed FCollisionQueryParams, where bTraceComplex
// is false.
const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam(FName("DefaultQueryParam"), true);
const FComponentQueryParams FComponentQueryParams::DefaultComponentQueryParams(FName("DefaultComponentQueryParams"));
const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
const FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
    : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
{
    // The member initializers have already run, so IgnoreActor is null here and a non-null actor
    // lands in it, without touching the vector.
    AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* InIgnoreActor)
{
    if (!InIgnoreActor || InIgnoreActor == IgnoreActor ||
        std::find(MoreIgnoreActors.begin(), MoreIgnoreActors.end(), InIgnoreActor) != MoreIgnoreActors.end())
    {
        return;
    }
    // The single slot fills first and the vector takes the rest: adding A, B, A leaves IgnoreActor
    // = A and MoreIgnoreActors = {B}. The vector therefore holds entries only while the slot is
    // set.
    if (!IgnoreActor)
    {
        IgnoreActor = InIgnoreActor;
        return;
    }
    MoreIgnoreActors.push_back(InIgnoreActor);
}

std::vector<const AActor*> FCollisionQueryParams::GetIgnoredActors() const
{
    std::vector<const AActor*> Actors;
    if (IgnoreActor)
    {
        Actors.push_back(IgnoreActor);
    }
    Actors.insert(Actors.end(), MoreIgnoreActors.begin(), MoreIgnoreActors.end());
    return Actors;
}

void FCollisionQueryParams::AddIgnoredActors(const std::vector<AActor*>& InIgnoreActors)
{
    for (const AActor* Actor : InIgnoreActors)
    {
        AddIgnoredActor(Actor);
    }
}

void FCollisionQueryParams::AddIgnoredActors(const std::vector<const AActor*>& InIgnoreActors)
{
    for (const AActor* Actor : InIgnoreActors)
    {
        AddIgnoredActor(Actor);
    }
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent)
{
    if (InIgnoreComponent &&
        std::find(IgnoreComponents.begin(), IgnoreComponents.end(), InIgnoreComponent) == IgnoreComponents.end())
    {
        IgnoreComponents.push_back(InIgnoreComponent);
    }
}

void FCollisionQueryParams::AddIgnoredComponents(const std::vector<UPrimitiveComponent*>& InIgnoreComponents)
{
    for (const UPrimitiveComponent* Component : InIgnoreComponents)
    {
        AddIgnoredComponent(Component);
    }
}

bool FCollisionQueryParams::IsIgnored(const UPrimitiveComponent* Component, const AActor* Owner) const
{
    // The null check matters: with no ignored actor and no owner both pointers are null, and
    // comparing them alone would ignore every ownerless component.
    if (Owner && Owner == IgnoreActor)
    {
        return true;
    }
    for (const AActor* Ignored : MoreIgnoreActors)
    {
        if (Ignored == Owner && Owner)
        {
            return true;
        }
    }
    // Reached for ownerless components too, which can be ignored only by being listed here.
    for (const UPrimitiveComponent* Ignored : IgnoreComponents)
    {
        if (Ignored == Component)
        {
            return true;
        }
    }
    return false;
}

std::string FCollisionQueryParams::ToString() const
{
    // The temporary strings live until the full expression ends, so their c_str() pointers stay
    // valid throughout the call.
    return Printf("[%s:%s] TraceComplex(%d)", OwnerTag.ToString().c_str(), TraceTag.ToString().c_str(),
                  bTraceComplex ? 1 : 0);
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType QueryType)
{
    // AllObjects sets both flags, so its mask is the union of the static and dynamic ones.
    const bool bStatic = QueryType == AllObjects || QueryType == AllStaticObjects;
    const bool bDynamic = QueryType == AllObjects || QueryType == AllDynamicObjects;
    if (bStatic)
    {
        AddObjectTypesToQuery(ECC_WorldStatic);
    }
    if (bDynamic)
    {
        AddObjectTypesToQuery(ECC_WorldDynamic);
        AddObjectTypesToQuery(ECC_Pawn);
        AddObjectTypesToQuery(ECC_PhysicsBody);
        AddObjectTypesToQuery(ECC_Vehicle);
        AddObjectTypesToQuery(ECC_Destructible);
    }
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(const std::vector<ECollisionChannel>& ObjectTypes)
{
    // Types are OR-ed into the mask, so repeats are harmless; an empty list leaves it 0, and
    // IsValid() then returns false.
    for (const ECollisionChannel Channel : ObjectTypes)
    {
        AddObjectTypesToQuery(Channel);
    }
}
