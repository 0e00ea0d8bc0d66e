#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class UObject;

// Run-time description of an object class: its name, its parent and how to make one. Filled by
// static registration (DECLARE_CLASS in the class body, IMPLEMENT_CLASS in one source file), so
// every class is known by name before main runs.
class UClass
{
public:
    using FFactory = UObject* (*)();

    UClass(const char* InCppName, UClass* InSuperClass, FFactory InFactory, bool bInAbstract);
    UClass(const UClass&) = delete;
    UClass& operator=(const UClass&) = delete;

    // The name without the C++ prefix letter ("Actor" for AActor), as object names are built from.
    const std::string& GetName() const { return Name; }
    // The C++ spelling ("AActor").
    const std::string& GetCppName() const { return CppName; }
    UClass* GetSuperClass() const { return SuperClass; }

    bool IsChildOf(const UClass* Other) const
    {
        return Other && Other->Depth <= Depth && Ancestry[Other->Depth] == Other;
    }
    template <typename T> bool IsChildOf() const { return IsChildOf(T::StaticClass()); }

    // Abstract classes (C++ abstract or registered with IMPLEMENT_ABSTRACT_CLASS) are never
    // instantiated: subsystem discovery and NewObject skip them.
    bool IsAbstract() const { return bAbstract; }
    bool CanCreateInstance() const { return !bAbstract && Factory; }

    // Makes a bare instance with the caller's construction parameters; use NewObject instead.
    UObject* CreateInstance() const;

    // The class's default object: made on first use, lives until PurgeClassDefaultObjects.
    UObject* GetDefaultObject() const;

    // Lookup by either spelling ("Actor" or "AActor"), ignoring letter case.
    static UClass* FindClass(std::string_view Name);
    // Every registered class, in registration order.
    static const std::vector<UClass*>& GetAllClasses();
    // Every non-abstract class derived from Base (Base included when it qualifies), sorted by name
    // so that discovery order does not depend on link order.
    static std::vector<UClass*> GetDerivedClasses(const UClass* Base, bool bIncludeAbstract = false);

    // Registers a class with the registry; called by IMPLEMENT_CLASS at static initialisation.
    static void Register(UClass* Class);

    static void PurgeClassDefaultObjects();

private:
    std::string CppName;
    std::string Name;
    UClass* SuperClass = nullptr;
    FFactory Factory = nullptr;
    bool bAbstract = false;
    int32 Depth = 0;
    // Ancestry[d] is this class's ancestor at depth d; IsChildOf is one comparison.
    std::vector<const UClass*> Ancestry;
    mutable UObject* DefaultObject = nullptr;
};

namespace ClassDetail
{
template <typename T> UObject* Factory()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    {
        return nullptr;
    }
    else
    {
        return new T();
    }
}

struct FClassRegistrar
{
    explicit FClassRegistrar(UClass* Class) { UClass::Register(Class); }
};
} // namespace ClassDetail

// Inside the class body: DECLARE_CLASS(AMyActor, AActor). Leaves the body in public access.
#define DECLARE_CLASS(TClass, TSuperClass)                                                                             \
public:                                                                                                                \
    using Super = TSuperClass;                                                                                         \
    using ThisClass = TClass;                                                                                          \
    static UClass* StaticClass();                                                                                      \
    UClass* GetClassVirtual() const override                                                                           \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }                                                                                                                  \
                                                                                                                       \
public:

// In exactly one source file per class.
#define IMPLEMENT_CLASS_WITH_FLAGS(TClass, bForceAbstract)                                                             \
    UClass* TClass::StaticClass()                                                                                      \
    {                                                                                                                  \
        static UClass Class(#TClass, TClass::Super::StaticClass(), &ClassDetail::Factory<TClass>,                      \
                            (bForceAbstract) || std::is_abstract_v<TClass>);                                           \
        return &Class;                                                                                                 \
    }                                                                                                                  \
    static const ClassDetail::FClassRegistrar TClass##_Registrar(TClass::StaticClass())

#define IMPLEMENT_CLASS(TClass) IMPLEMENT_CLASS_WITH_FLAGS(TClass, false)
// For base classes that may be instantiated in C++ but must never be discovered (subsystem bases).
#define IMPLEMENT_ABSTRACT_CLASS(TClass) IMPLEMENT_CLASS_WITH_FLAGS(TClass, true)
