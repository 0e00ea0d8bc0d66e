/*
 * Creates, looks up and tears down the subsystems of one owner. Initialize walks the registered
 * subclasses, and a subsystem can pull in others from its own Initialize through
 * InitializeDependency, which recurses into AddAndInitialize. ByClass knows a subsystem as soon as
 * it exists, InitializedOrder only once it has finished.
 */
#include "World/Subsystems/Subsystem.h"

IMPLEMENT_ABSTRACT_CLASS(USubsystem);

void FSubsystemCollectionBase::Initialize(UObject* InOuter)
{
    // A repeated call does nothing until Deinitialize resets Outer.
    if (Outer)
    {
        return;
    }
    Outer = InOuter;
    bPopulating = true;
    for (UClass* Class : UClass::GetDerivedClasses(BaseClass))
    {
        AddAndInitialize(Class);
    }
    bPopulating = false;
}

USubsystem* FSubsystemCollectionBase::AddAndInitialize(const UClass* SubsystemClass)
{
    if (const auto Found = ByClass.find(SubsystemClass); Found != ByClass.end())
    {
        return Found->second;
    }
    if (!SubsystemClass->IsChildOf(BaseClass) || !SubsystemClass->CanCreateInstance())
    {
        return nullptr;
    }
    // The class default object answers, so a declined class is never instantiated.
    const USubsystem* Defaults = static_cast<const USubsystem*>(SubsystemClass->GetDefaultObject());
    if (!Defaults || !Defaults->ShouldCreateSubsystem(Outer))
    {
        return nullptr;
    }
    USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass, SubsystemClass->GetName());
    if (!Subsystem)
    {
        return nullptr;
    }
    // Recorded before Initialize so that a cycle ends: if A needs B and B needs A, B gets the
    // existing A.
    ByClass.emplace(SubsystemClass, Subsystem);
    Subsystem->Initialize(*this);
    Subsystem->bInitialized = true;
    // Added after Initialize returns, which puts dependencies ahead of their users.
    InitializedOrder.push_back(Subsystem);
    // Cached misses must go too, as the new subsystem may implement that face.
    FaceCache.clear();
    return Subsystem;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(const UClass* SubsystemClass)
{
    if (!bPopulating || !SubsystemClass)
    {
        return GetSubsystem(SubsystemClass);
    }
    return AddAndInitialize(SubsystemClass);
}

void FSubsystemCollectionBase::Deinitialize()
{
    for (auto It = InitializedOrder.rbegin(); It != InitializedOrder.rend(); ++It)
    {
        (*It)->Deinitialize();
        (*It)->bInitialized = false;
    }
    // A separate pass, so every subsystem is still alive while the others deinitialise.
    for (auto It = InitializedOrder.rbegin(); It != InitializedOrder.rend(); ++It)
    {
        (*It)->ConditionalBeginDestroy();
    }
    InitializedOrder.clear();
    ByClass.clear();
    FaceCache.clear();
    Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystem(const UClass* SubsystemClass) const
{
    if (!SubsystemClass)
    {
        return nullptr;
    }
    if (const auto Found = ByClass.find(SubsystemClass); Found != ByClass.end())
    {
        return Found->second;
    }
    for (USubsystem* Subsystem : InitializedOrder)
    {
        if (Subsystem->IsA(SubsystemClass))
        {
            return Subsystem;
        }
    }
    return nullptr;
}
