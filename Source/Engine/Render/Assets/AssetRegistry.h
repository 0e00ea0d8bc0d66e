#pragma once

#include "Object/ObjectGlobals.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Makes the asset ObjectName inside Package; null when it cannot.
using FAssetFactory = std::function<UObject*(UObject* Package, std::string_view ObjectName)>;

// The assets the engine can load by path. There are no asset files: every asset is built in code
// (materials as built-in shading models, the basic shapes, parameter collections) and registered
// under the path the game asks for. An asset is made on its first load and the same object is
// returned afterwards; one that was destroyed is made again. Paths ignore letter case.
//
// Object paths are "/Root/Folders/Package.Object"; "/Root/Folders/Package" alone names the object
// of the same name, and the quoted form "Class'/Root/...'" is accepted too.
class FAssetRegistry
{
public:
    static FAssetRegistry& Get();

    // False for a path that is not of the forms above. A later registration of the same path
    // replaces the earlier one for loads that follow.
    bool RegisterAsset(std::string_view ObjectPath, const UClass* Class, FAssetFactory Factory);
    void UnregisterAsset(std::string_view ObjectPath);
    bool IsRegistered(std::string_view ObjectPath) const;

    // Null for a path nobody registered or whose factory failed.
    UObject* LoadAsset(std::string_view ObjectPath);
    // True when some asset is registered inside that package ("/Game/Generated/CityAtlas/X").
    bool DoesPackageExist(std::string_view PackagePath) const;

    // Every registered object path, sorted, as registered.
    std::vector<std::string> GetRegisteredObjectPaths() const;

    FAssetRegistry(const FAssetRegistry&) = delete;
    FAssetRegistry& operator=(const FAssetRegistry&) = delete;

private:
    FAssetRegistry();

    struct FEntry
    {
        std::string ObjectPath;
        std::string PackagePath;
        std::string ObjectName;
        const UClass* Class = nullptr;
        FAssetFactory Factory;
        FWeakObjectPtr Loaded;
    };

    // Folded "package.object" to its entry.
    std::map<std::string, FEntry> Entries;
};

// The object at Name if it is of Class (or derived from it), else null. InOuter is not used: every
// path here is a full object path.
UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, std::string_view Name);

template <typename T> T* LoadObject(UObject* Outer, std::string_view Name)
{
    return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name));
}

struct FPackageName
{
    static bool DoesPackageExist(std::string_view LongPackageName)
    {
        return FAssetRegistry::Get().DoesPackageExist(LongPackageName);
    }
};

namespace ConstructorHelpers
{
// Finds an asset once, for constructors that keep it in a function-level static.
template <typename T> struct FObjectFinder
{
    explicit FObjectFinder(std::string_view ObjectToFind) : Object(LoadObject<T>(nullptr, ObjectToFind)) {}
    bool Succeeded() const { return Object != nullptr; }
    T* Object = nullptr;
};
} // namespace ConstructorHelpers
