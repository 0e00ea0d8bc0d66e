#pragma once

#include "Core/Logging/AssertionMacros.h"
#include "Object/Object.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

// Makes an object of Class (which must be T or derived from it) inside Outer. An empty name
// gets MakeUniqueObjectName; a name already taken inside Outer is made unique the same way.
// Returns null for an abstract class or one that is not a T.
UObject* StaticConstructObject(const UClass* Class, UObject* Outer, std::string_view Name,
                               EObjectFlags Flags = RF_NoFlags);

template <typename T>
T* NewObject(UObject* Outer = nullptr, std::string_view Name = {}, EObjectFlags Flags = RF_NoFlags)
{
    return static_cast<T*>(StaticConstructObject(T::StaticClass(), Outer, Name, Flags));
}

template <typename T>
T* NewObject(UObject* Outer, const UClass* Class, std::string_view Name = {}, EObjectFlags Flags = RF_NoFlags)
{
    if (!Class || !Class->IsChildOf(T::StaticClass()))
    {
        return nullptr;
    }
    return static_cast<T*>(StaticConstructObject(Class, Outer, Name, Flags));
}

// "Base_N" with the smallest N counted per base name that is free inside Outer. Base defaults to
// the class name without its prefix ("Actor_0", "Actor_1" ...).
std::string MakeUniqueObjectName(const UObject* Outer, const UClass* Class, std::string_view BaseName = {});
// Every base name counts on from FirstSuffix (names already taken are still skipped). The counts
// are process-wide, so two worlds built one after the other name their objects alike only when
// each starts from the same count.
void RestartObjectNameSuffixes(int32 FirstSuffix);

// The object named Name (ignoring letter case) directly inside Outer, or null.
UObject* StaticFindObjectFast(const UObject* Outer, std::string_view Name);

template <typename T> T* FindObjectFast(const UObject* Outer, std::string_view Name)
{
    UObject* Found = StaticFindObjectFast(Outer, Name);
    return Found && Found->IsA(T::StaticClass()) ? static_cast<T*>(Found) : nullptr;
}

// Engine classes are cast by their registered class; interfaces (plain abstract classes) by
// dynamic_cast.
template <typename T, typename U> T* Cast(U* Object)
{
    if (!Object)
    {
        return nullptr;
    }
    using FTarget = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<UObject, FTarget> && std::is_base_of_v<UObject, std::remove_const_t<U>>)
    {
        return Object->IsA(FTarget::StaticClass()) ? static_cast<T*>(Object) : nullptr;
    }
    else
    {
        return dynamic_cast<T*>(Object);
    }
}

template <typename T, typename U> T* CastChecked(U* Object)
{
    T* Result = Cast<T>(Object);
    checkf(Result, "CastChecked to %s failed", typeid(T).name());
    return Result;
}

template <typename T> const T* GetDefault()
{
    return static_cast<const T*>(T::StaticClass()->GetDefaultObject());
}

template <typename T> const T* GetDefault(const UClass* Class)
{
    return Class && Class->IsChildOf(T::StaticClass()) ? static_cast<const T*>(Class->GetDefaultObject()) : nullptr;
}

// Number of live objects, for tests and statistics.
int32 GetNumLiveObjects();
