/*
 * Collects objects through Keep and Make, then destroys them in the order they were added and
 * purges once after the last. Keep returns its argument, so it can wrap the expression that
 * creates an object.
 */
#pragma once

#include "Object/ObjectGlobals.h"

#include <vector>

// Destroys the objects a test made without an outer, whatever the outcome, and frees them.
class FRootObjectScope
{
public:
    FRootObjectScope() = default;
    FRootObjectScope(const FRootObjectScope&) = delete;
    FRootObjectScope& operator=(const FRootObjectScope&) = delete;
    ~FRootObjectScope()
    {
        for (UObject* const Root : Roots)
        {
            // Skips null entries and objects the test has already destroyed.
            if (IsValid(Root))
            {
                Root->ConditionalBeginDestroy();
            }
        }
        PurgeDestroyedObjects();
    }

    template <typename T> T* Keep(T* Object)
    {
        Roots.push_back(Object);
        return Object;
    }

    template <typename T> T* Make(std::string_view Name = {}) { return Keep(NewObject<T>(nullptr, Name)); }

private:
    std::vector<UObject*> Roots;
};
