#pragma once

#include "Object/Class.h"

#include <cstddef>

// A class reference restricted to T and its subclasses: assigning any other class leaves it null.
template <typename T> class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(std::nullptr_t) {}
    TSubclassOf(UClass* InClass) : Class(InClass && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    TSubclassOf(const TSubclassOf<U>& Other) : Class(Other.Get())
    {
    }

    UClass* Get() const { return Class; }
    UClass* operator*() const { return Class; }
    UClass* operator->() const { return Class; }
    operator UClass*() const { return Class; }

    const T* GetDefaultObject() const { return Class ? static_cast<const T*>(Class->GetDefaultObject()) : nullptr; }

private:
    UClass* Class = nullptr;
};
