/*
 * Builds the run-time class descriptions and keeps the registry that finds them by name or by base
 * class. Each UClass copies its parent's ancestry and adds itself, so the parent must be
 * constructed first; Register then files it under both spellings and in the ordered list. Default
 * objects are made on request and cached in their class until the purge.
 */
#include "Object/Class.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Strings/CaseRules.h"
#include "Object/ObjectGlobals.h"

#include <algorithm>
#include <unordered_map>

namespace
{
struct FClassRegistry
{
    std::vector<UClass*> Classes;
    std::unordered_map<std::string, UClass*, FCaseFoldHash, FCaseFoldEqual> ByName;
};

// Never destroyed: classes register from static initialisers in any order and are read until exit.
FClassRegistry& GetRegistry()
{
    static FClassRegistry* Registry = new FClassRegistry();
    return *Registry;
}

// "UMediaPlayer" becomes "MediaPlayer", while "Actor" stays whole because a small letter follows
// its A.
std::string StripPrefix(const char* CppName)
{
    const std::string Name(CppName);
    // The engine's prefixes: U objects, A actors, plus a capital letter must follow.
    if (Name.size() > 1 && (Name[0] == 'U' || Name[0] == 'A') && Name[1] >= 'A' && Name[1] <= 'Z')
    {
        return Name.substr(1);
    }
    return Name;
}
} // namespace

UClass::UClass(const char* InCppName, UClass* InSuperClass, FFactory InFactory, bool bInAbstract)
    : CppName(InCppName), Name(StripPrefix(InCppName)), SuperClass(InSuperClass), Factory(InFactory),
      bAbstract(bInAbstract)
{
    // A root has depth 0 and an ancestry of just itself; its child has depth 1 and holds root,
    // then child. Ancestry[Depth] is therefore the class itself, which IsChildOf relies on.
    if (SuperClass)
    {
        Ancestry = SuperClass->Ancestry;
        Depth = SuperClass->Depth + 1;
    }
    Ancestry.push_back(this);
}

UObject* UClass::CreateInstance() const
{
    return Factory ? Factory() : nullptr;
}

UObject* UClass::GetDefaultObject() const
{
    // A class that cannot be instantiated gives null, and nothing is cached for it.
    if (!DefaultObject && CanCreateInstance())
    {
        DefaultObject = StaticConstructObject(this, nullptr, "Default__" + Name, RF_ClassDefaultObject);
    }
    return DefaultObject;
}

UClass* UClass::FindClass(std::string_view InName)
{
    FClassRegistry& Registry = GetRegistry();
    const auto Found = Registry.ByName.find(std::string(InName));
    return Found != Registry.ByName.end() ? Found->second : nullptr;
}

const std::vector<UClass*>& UClass::GetAllClasses()
{
    return GetRegistry().Classes;
}

std::vector<UClass*> UClass::GetDerivedClasses(const UClass* Base, bool bIncludeAbstract)
{
    std::vector<UClass*> Result;
    for (UClass* Class : GetRegistry().Classes)
    {
        if (Class->IsChildOf(Base) && (bIncludeAbstract || !Class->IsAbstract()))
        {
            Result.push_back(Class);
        }
    }
    std::sort(Result.begin(), Result.end(),
              [](const UClass* A, const UClass* B) { return CompareIgnoreCase(A->GetName(), B->GetName()) < 0; });
    return Result;
}

void UClass::Register(UClass* Class)
{
    FClassRegistry& Registry = GetRegistry();
    // Registering the same class again does nothing, which keeps the list free of duplicates.
    if (std::find(Registry.Classes.begin(), Registry.Classes.end(), Class) != Registry.Classes.end())
    {
        return;
    }
    // When no prefix was stripped both keys are equal, and the second emplace finds this same
    // class, which is no clash. A class that loses a name to an earlier one is still added to the
    // list below.
    for (const std::string& Key : {Class->GetCppName(), Class->GetName()})
    {
        const auto [It, bInserted] = Registry.ByName.emplace(Key, Class);
        if (!bInserted && It->second != Class)
        {
            UE_LOG(LogTemp, Error, "Two classes are registered as %s; the first is kept", Key.c_str());
        }
    }
    Registry.Classes.push_back(Class);
}

void UClass::PurgeClassDefaultObjects()
{
    for (UClass* Class : GetRegistry().Classes)
    {
        if (Class->DefaultObject)
        {
            Class->DefaultObject->ConditionalBeginDestroy();
            // Clearing the pointer lets a later GetDefaultObject build a new object instead of
            // returning the destroyed one.
            Class->DefaultObject = nullptr;
        }
    }
    PurgeDestroyedObjects();
}
