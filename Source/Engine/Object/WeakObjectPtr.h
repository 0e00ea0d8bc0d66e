#pragma once

#include "Core/CoreTypes.h"
#include "Object/Object.h"

#include <cstddef>
#include <functional>
#include <type_traits>

// A reference that does not own its object: the object's slot in the global table plus the
// serial number the slot had when the pointer was made. It reads as null the moment the object
// is destroyed, and keeps comparing and hashing the same, so it is usable as a map key.
class FWeakObjectPtr
{
public:
    FWeakObjectPtr() = default;
    FWeakObjectPtr(std::nullptr_t) {}
    FWeakObjectPtr(const UObject* Object);

    UObject* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    // True when it once pointed at an object that is now gone.
    bool IsStale() const { return SerialNumber != 0 && Get() == nullptr; }
    void Reset()
    {
        ObjectIndex = INDEX_NONE;
        SerialNumber = 0;
    }

    bool operator==(const FWeakObjectPtr& Other) const
    {
        return ObjectIndex == Other.ObjectIndex && SerialNumber == Other.SerialNumber;
    }
    bool operator!=(const FWeakObjectPtr& Other) const { return !(*this == Other); }
    std::size_t GetHash() const
    {
        return std::hash<uint64>()((static_cast<uint64>(static_cast<uint32>(ObjectIndex)) << 32) |
                                   static_cast<uint32>(SerialNumber));
    }

private:
    int32 ObjectIndex = INDEX_NONE;
    int32 SerialNumber = 0;
};

template <typename T> class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(U* Object) : Weak(static_cast<const T*>(Object))
    {
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Weak(Other.GetWeakPtr())
    {
    }

    T* Get() const { return static_cast<T*>(Weak.Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool IsValid() const { return Weak.IsValid(); }
    bool IsStale() const { return Weak.IsStale(); }
    explicit operator bool() const { return IsValid(); }
    void Reset() { Weak.Reset(); }

    const FWeakObjectPtr& GetWeakPtr() const { return Weak; }

    template <typename U> bool operator==(const TWeakObjectPtr<U>& Other) const { return Weak == Other.GetWeakPtr(); }
    bool operator==(const T* Object) const { return Get() == Object; }
    bool operator==(std::nullptr_t) const { return !IsValid(); }

private:
    FWeakObjectPtr Weak;
};

template <typename T> TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
    return TWeakObjectPtr<T>(Object);
}

template <> struct std::hash<FWeakObjectPtr>
{
    std::size_t operator()(const FWeakObjectPtr& Ptr) const { return Ptr.GetHash(); }
};

template <typename T> struct std::hash<TWeakObjectPtr<T>>
{
    std::size_t operator()(const TWeakObjectPtr<T>& Ptr) const { return Ptr.GetWeakPtr().GetHash(); }
};
