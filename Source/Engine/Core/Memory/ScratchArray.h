#pragma once

#include "Core/CoreTypes.h"

#include <memory>
#include <vector>

// An empty std::vector lent from a per-thread pool for the length of a scope, so code that runs
// every frame reuses the capacity earlier calls grew instead of allocating again. Each live
// scratch has its own array, so a call that re-enters itself (an event handler making another
// query) gets a second one. Handed back cleared; its capacity stays with the pool.
template <typename ElementType> class TScratchArray
{
public:
    TScratchArray() : Array(Borrow()) {}
    ~TScratchArray()
    {
        // Once the thread's pool is gone (a destructor running at exit), the array is just freed.
        if (PoolState == EPoolState::Alive)
        {
            Array->clear();
            GetPool().Free.push_back(std::move(Array));
        }
    }
    TScratchArray(const TScratchArray&) = delete;
    TScratchArray& operator=(const TScratchArray&) = delete;

    std::vector<ElementType>& operator*() const { return *Array; }
    std::vector<ElementType>* operator->() const { return Array.get(); }

private:
    enum class EPoolState : uint8
    {
        NotYetMade,
        Alive,
        Gone,
    };

    struct FPool
    {
        FPool() { PoolState = EPoolState::Alive; }
        ~FPool() { PoolState = EPoolState::Gone; }
        std::vector<std::unique_ptr<std::vector<ElementType>>> Free;
    };

    static FPool& GetPool()
    {
        thread_local FPool Pool;
        return Pool;
    }

    static std::unique_ptr<std::vector<ElementType>> Borrow()
    {
        if (PoolState == EPoolState::Gone || GetPool().Free.empty())
        {
            auto Made = std::make_unique<std::vector<ElementType>>();
            // Room for a busy query from the start, so a rare busier one later seldom grows it.
            Made->reserve(InitialCapacity);
            return Made;
        }
        std::vector<std::unique_ptr<std::vector<ElementType>>>& Free = GetPool().Free;
        std::unique_ptr<std::vector<ElementType>> Borrowed = std::move(Free.back());
        Free.pop_back();
        return Borrowed;
    }

    static constexpr std::size_t InitialCapacity = 16;
    // Trivially destructible, so it can still be read after the pool itself is destroyed.
    static inline thread_local EPoolState PoolState = EPoolState::NotYetMade;

    std::unique_ptr<std::vector<ElementType>> Array;
};
