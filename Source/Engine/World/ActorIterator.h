#pragma once

#include "World/Actor.h"
#include "World/World.h"

// Walks the world's live actors of class T (or of a given subclass) in spawn order. Actors spawned
// while iterating are visited; destroyed ones are skipped.
template <typename T> class TActorIterator
{
public:
    explicit TActorIterator(const UWorld* InWorld, const UClass* InClass = T::StaticClass())
        : World(InWorld), Class(InClass ? InClass : T::StaticClass())
    {
        Advance(0);
    }

    explicit operator bool() const { return Current != nullptr; }
    T* operator*() const { return Current; }
    T* operator->() const { return Current; }
    TActorIterator& operator++()
    {
        Advance(Index + 1);
        return *this;
    }

private:
    void Advance(std::size_t From)
    {
        Current = nullptr;
        if (!World)
        {
            return;
        }
        const std::vector<AActor*>& Actors = World->GetActors();
        for (Index = From; Index < Actors.size(); ++Index)
        {
            AActor* Actor = Actors[Index];
            if (Actor && !Actor->IsActorBeingDestroyed() && Actor->IsA(Class))
            {
                Current = static_cast<T*>(Actor);
                return;
            }
        }
    }

    const UWorld* World;
    const UClass* Class;
    std::size_t Index = 0;
    T* Current = nullptr;
};

// Every live actor of the class, in spawn order.
template <typename T> std::vector<T*> GetAllActorsOfClass(const UWorld* World, const UClass* Class = T::StaticClass())
{
    std::vector<T*> Result;
    for (TActorIterator<T> It(World, Class); It; ++It)
    {
        Result.push_back(*It);
    }
    return Result;
}
