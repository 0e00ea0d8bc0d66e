#pragma once

#include "Object/ObjectGlobals.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

class FSubsystemCollectionBase;

// An object made automatically with its owner (a game instance or a world), one per concrete
// subclass found in the class registry, and torn down with it.
class USubsystem : public UObject
{
    DECLARE_CLASS(USubsystem, UObject)

    // False keeps this class from being made for that owner.
    virtual bool ShouldCreateSubsystem(UObject* Outer) const
    {
        (void)Outer;
        return true;
    }
    // Other subsystems this one needs are made first through Collection.InitializeDependency.
    virtual void Initialize(FSubsystemCollectionBase& Collection) { (void)Collection; }
    virtual void Deinitialize() {}

    bool IsInitialized() const { return bInitialized; }

private:
    friend class FSubsystemCollectionBase;
    bool bInitialized = false;
};

// The subsystems of one owner. Initialisation follows dependencies; deinitialisation runs in the
// reverse order of completed initialisations, so a subsystem goes before the ones it depends on.
class FSubsystemCollectionBase
{
public:
    explicit FSubsystemCollectionBase(const UClass* InBaseClass) : BaseClass(InBaseClass) {}
    FSubsystemCollectionBase(const FSubsystemCollectionBase&) = delete;
    FSubsystemCollectionBase& operator=(const FSubsystemCollectionBase&) = delete;

    void Initialize(UObject* InOuter);
    void Deinitialize();
    bool IsInitialized() const { return Outer != nullptr; }

    // Makes and initialises the subsystem of that class now (during Initialize only). Null when the
    // class is not one of this collection's or declines to be made; a dependency cycle is broken
    // by returning the half-initialised subsystem.
    USubsystem* InitializeDependency(const UClass* SubsystemClass);
    template <typename T> T* InitializeDependency() { return Cast<T>(InitializeDependency(T::StaticClass())); }

    // The subsystem of exactly that class, else the first (in initialisation order) derived from it.
    USubsystem* GetSubsystem(const UClass* SubsystemClass) const;
    template <typename T> T* GetSubsystem() const { return static_cast<T*>(GetSubsystem(T::StaticClass())); }

    // Initialised subsystems in initialisation order.
    const std::vector<USubsystem*>& GetSubsystems() const { return InitializedOrder; }

    // The first subsystem, in initialisation order, that implements TFace: an interface declared on
    // a lower floor of the game than the subsystem, so its callers need not see the subsystem's class.
    // Asked every frame by some callers, so each face is looked for once while the set stands.
    template <typename TFace> TFace* FindSubsystemFace() const
    {
        const std::type_index Key(typeid(TFace));
        if (const auto Found = FaceCache.find(Key); Found != FaceCache.end())
        {
            return static_cast<TFace*>(Found->second);
        }
        TFace* Face = nullptr;
        for (USubsystem* const Subsystem : InitializedOrder)
        {
            if ((Face = dynamic_cast<TFace*>(Subsystem)) != nullptr)
            {
                break;
            }
        }
        FaceCache.emplace(Key, Face);
        return Face;
    }

private:
    USubsystem* AddAndInitialize(const UClass* SubsystemClass);

    const UClass* BaseClass;
    UObject* Outer = nullptr;
    bool bPopulating = false;
    std::unordered_map<const UClass*, USubsystem*> ByClass;
    std::vector<USubsystem*> InitializedOrder;
    // Faces found so far, null for none; emptied whenever the set changes.
    mutable std::unordered_map<std::type_index, void*> FaceCache;
};
