#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Name.h"
#include "Object/Class.h"

#include <functional>
#include <string>
#include <vector>

class FArchive;
class UWorld;

enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_ClassDefaultObject = 1u << 0,
    // Set the moment destruction starts; the memory goes at the next PurgeDestroyedObjects.
    RF_BeginDestroyed = 1u << 1,
    RF_Transient = 1u << 2,
};

inline EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
    return static_cast<EObjectFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}

// The root of every engine object. An object has a name unique within its outer, an outer that
// owns it and a class. There is no garbage collector: an object lives until it is destroyed, and
// destroying an object destroys everything it is the outer of. Destruction takes effect at once
// (weak pointers and IsValid turn false) while the memory is kept until the next purge, so raw
// pointers held through the rest of a frame stay readable.
//
// Objects are made with NewObject, never with new or on the stack.
class UObject
{
public:
    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    static UClass* StaticClass();
    virtual UClass* GetClassVirtual() const { return StaticClass(); }

    UClass* GetClass() const { return ClassPrivate; }
    const std::string& GetName() const { return NamePrivate; }
    FName GetFName() const { return FName(NamePrivate); }
    UObject* GetOuter() const { return OuterPrivate; }
    // "Outer.Name" down from the outermost object.
    std::string GetPathName() const;
    // The C++ name of the class followed by the object's path, for messages.
    std::string GetFullName() const;

    template <typename T> T* GetTypedOuter() const
    {
        for (UObject* Outer = OuterPrivate; Outer; Outer = Outer->OuterPrivate)
        {
            if (Outer->IsA(T::StaticClass()))
            {
                return static_cast<T*>(Outer);
            }
        }
        return nullptr;
    }

    bool IsA(const UClass* Class) const { return ClassPrivate->IsChildOf(Class); }
    template <typename T> bool IsA() const { return IsA(T::StaticClass()); }

    // The world this object belongs to, found through its outers.
    virtual UWorld* GetWorld() const;

    // Saves or loads the object's own fields; subclasses call Super::Serialize first.
    virtual void Serialize(FArchive& Ar);

    EObjectFlags GetFlags() const { return Flags; }
    bool HasAnyFlags(EObjectFlags Mask) const { return (Flags & Mask) != 0; }
    void SetFlags(EObjectFlags Mask) { Flags = Flags | Mask; }

    // Destroys the object and everything it is the outer of. Idempotent.
    void ConditionalBeginDestroy();
    bool IsBeingDestroyed() const { return HasAnyFlags(RF_BeginDestroyed); }

    // Objects whose outer is this object, in no particular order.
    const std::vector<UObject*>& GetInnerObjects() const { return Inners; }

    // Position in the global object table (used by weak pointers).
    int32 GetUniqueIndex() const { return InternalIndex; }

protected:
    // Called once when destruction starts, while inner objects are still alive.
    virtual void BeginDestroy() {}

private:
    friend class FObjectRegistry;

    std::string NamePrivate;
    UObject* OuterPrivate = nullptr;
    UClass* ClassPrivate = nullptr;
    EObjectFlags Flags = RF_NoFlags;
    int32 InternalIndex = INDEX_NONE;
    int32 IndexInOuter = INDEX_NONE;
    std::vector<UObject*> Inners;
};

// True for a live object: not null and not being destroyed.
inline bool IsValid(const UObject* Object)
{
    return Object && !Object->IsBeingDestroyed();
}

// Frees the memory of every object destroyed since the last purge. The engine calls it once a
// frame after late destruction; tests may call it directly.
void PurgeDestroyedObjects();

// Weak binding of delegates to objects: a call through a delegate bound to a destroyed object is
// skipped. Found by argument-dependent lookup from the delegate templates.
std::function<bool()> MakeDelegateLivenessCheck(const UObject* Object);
