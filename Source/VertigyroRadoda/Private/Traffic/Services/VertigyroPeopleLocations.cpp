#include "Traffic/Services/VertigyroPeopleLocations.h"

#include "Ground/Agent/VertigyroAgentCapsuleComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/Components/SceneComponent.h"

#include <cstring>
#include <type_traits>

// The list is compared with the keys as raw memory.
static_assert(sizeof(TWeakObjectPtr<AVertigyroGroundAgent>) == sizeof(FWeakObjectPtr) &&
              std::is_trivially_copyable_v<FWeakObjectPtr>);

FVector FVertigyroPeopleLocations::ReadLocation(const TWeakObjectPtr<AVertigyroGroundAgent>& Person)
{
    const AVertigyroGroundAgent* const Agent = Person.Get();
    const USceneComponent* const Root = Agent ? Agent->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}

void FVertigyroPeopleLocations::Refresh(const FPeople& People, const AActor* Keeper)
{
    const std::size_t Count = People.size();
    if (Keys.size() == Count &&
        (Count == 0 || std::memcmp(Keys.data(), People.data(), Count * sizeof(FWeakObjectPtr)) == 0))
    {
        return;
    }
    // A changed list is read afresh whole: entries kept only where the person now stands in it.
    Keys.resize(Count);
    Locations.resize(Count);
    bKept.assign(Count, 0);
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        Keys[Index] = People[Index].GetWeakPtr();
        Locations[Index] = ReadLocation(People[Index]);
        AVertigyroGroundAgent* const Person = People[Index].Get();
        // Only a person whose moves reach this copy is kept, and only once: a second listing of
        // the same person reads its root.
        if (Person && Keeper && Person->GetOwner() == Keeper &&
            Cast<UVertigyroAgentCapsuleComponent>(Person->GetRootComponent()) && FindKeptEntry(*Person) < 0)
        {
            bKept[Index] = 1;
            Person->PeopleLocationEntry = static_cast<int32>(Index);
        }
    }
}

int32 FVertigyroPeopleLocations::FindKeptEntry(const AVertigyroGroundAgent& Person) const
{
    const int32 Index = Person.PeopleLocationEntry;
    if (Index < 0 || static_cast<std::size_t>(Index) >= Keys.size())
    {
        return -1;
    }
    const std::size_t Entry = static_cast<std::size_t>(Index);
    return bKept[Entry] != 0 && Keys[Entry] == FWeakObjectPtr(&Person) ? Index : -1;
}

void FVertigyroPeopleLocations::NoteMoved(const AVertigyroGroundAgent& Person, const FVector& Location)
{
    const int32 Entry = FindKeptEntry(Person);
    if (Entry >= 0)
    {
        Locations[static_cast<std::size_t>(Entry)] = Location;
    }
}

void FVertigyroPeopleLocations::Forget(const AVertigyroGroundAgent& Person)
{
    const int32 Entry = FindKeptEntry(Person);
    if (Entry >= 0)
    {
        bKept[static_cast<std::size_t>(Entry)] = 0;
    }
}
