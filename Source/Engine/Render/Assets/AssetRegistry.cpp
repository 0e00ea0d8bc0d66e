/*
 * Maps object paths to factories and makes each object when it is first asked for. ParseObjectPath
 * and MakeKey reduce the accepted spellings of a path to one lower case key, shared by
 * registering, removing, checking and loading. LoadAsset returns the object remembered in the
 * entry if there is one, and otherwise runs the factory with the package as outer.
 * StaticLoadObject adds a class check on top.
 */
#include "Render/Assets/AssetRegistry.h"

#include "Core/Strings/CaseRules.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Assets/Package.h"

#include <optional>

namespace
{
struct FParsedPath
{
    std::string PackagePath;
    std::string ObjectName;
};

// "/A/B/Pkg.Obj", "/A/B/Pkg" (object named as the package) or "Class'/A/B/Pkg.Obj'".
std::optional<FParsedPath> ParseObjectPath(std::string_view Path)
{
    const std::size_t Quote = Path.find('\'');
    if (Quote != std::string_view::npos)
    {
        // A lone quote at the end fails the size test, which also keeps the subtraction below from
        // wrapping. For M'/A/B' the quote is at 1 and the size is 7, so 4 characters remain: /A/B.
        if (Path.size() < Quote + 2 || Path.back() != '\'')
        {
            return std::nullopt;
        }
        Path = Path.substr(Quote + 1, Path.size() - Quote - 2);
    }
    if (Path.size() < 2 || Path.front() != '/' || Path.back() == '/' || Path.back() == '.')
    {
        return std::nullopt;
    }
    const std::size_t LastSlash = Path.rfind('/');
    // Searching from the last slash ignores dots in folder names: /A.x/Pkg has no object part and
    // names Pkg twice.
    const std::size_t Dot = Path.find('.', LastSlash);
    FParsedPath Parsed;
    Parsed.PackagePath = std::string(Path.substr(0, Dot));
    Parsed.ObjectName =
        Dot == std::string_view::npos ? std::string(Path.substr(LastSlash + 1)) : std::string(Path.substr(Dot + 1));
    // Turns away a second dot, as in /A/P.B.C, and an empty package name, as in /A/.Obj.
    if (Parsed.ObjectName.empty() || Parsed.ObjectName.find_first_of("./") != std::string::npos ||
        Parsed.PackagePath.size() <= LastSlash + 1)
    {
        return std::nullopt;
    }
    return Parsed;
}

std::string MakeKey(const FParsedPath& Parsed)
{
    return ToLowerAscii(Parsed.PackagePath + "." + Parsed.ObjectName);
}
} // namespace

FAssetRegistry& FAssetRegistry::Get()
{
    static FAssetRegistry Registry;
    return Registry;
}

// The registry passes itself because Get may not be entered again while its static is still being
// constructed.
FAssetRegistry::FAssetRegistry()
{
    RegisterBuiltInMaterials(*this);
    RegisterBasicShapes(*this);
    RegisterBuiltInParameterCollections(*this);
}

bool FAssetRegistry::RegisterAsset(std::string_view ObjectPath, const UClass* Class, FAssetFactory Factory)
{
    const std::optional<FParsedPath> Parsed = ParseObjectPath(ObjectPath);
    if (!Parsed || !Class || !Factory)
    {
        return false;
    }
    FEntry& Entry = Entries[MakeKey(*Parsed)];
    Entry.ObjectPath = Parsed->PackagePath + "." + Parsed->ObjectName;
    Entry.PackagePath = Parsed->PackagePath;
    Entry.ObjectName = Parsed->ObjectName;
    Entry.Class = Class;
    Entry.Factory = std::move(Factory);
    // Registering a path again replaces the entry; forgetting the old object makes the next load
    // use the new factory.
    Entry.Loaded.Reset();
    return true;
}

void FAssetRegistry::UnregisterAsset(std::string_view ObjectPath)
{
    if (const std::optional<FParsedPath> Parsed = ParseObjectPath(ObjectPath))
    {
        Entries.erase(MakeKey(*Parsed));
    }
}

bool FAssetRegistry::IsRegistered(std::string_view ObjectPath) const
{
    const std::optional<FParsedPath> Parsed = ParseObjectPath(ObjectPath);
    return Parsed && Entries.contains(MakeKey(*Parsed));
}

UObject* FAssetRegistry::LoadAsset(std::string_view ObjectPath)
{
    const std::optional<FParsedPath> Parsed = ParseObjectPath(ObjectPath);
    if (!Parsed)
    {
        return nullptr;
    }
    const auto Found = Entries.find(MakeKey(*Parsed));
    if (Found == Entries.end())
    {
        return nullptr;
    }
    FEntry& Entry = Found->second;
    if (UObject* const Loaded = Entry.Loaded.Get())
    {
        return Loaded;
    }
    UObject* Package = FindObjectFast<UPackage>(nullptr, Entry.PackagePath);
    // Assets with the same package path share one package object, made by the first load that
    // needs it.
    if (!IsValid(Package))
    {
        Package = NewObject<UPackage>(nullptr, Entry.PackagePath);
    }
    // A factory may not make what was registered; such an object is not handed out.
    UObject* const Made = Package ? Entry.Factory(Package, Entry.ObjectName) : nullptr;
    if (!Made || !Made->IsA(Entry.Class))
    {
        if (Made)
        {
            Made->ConditionalBeginDestroy();
        }
        return nullptr;
    }
    // Only a success is remembered, so a failed load runs the factory again next time.
    Entry.Loaded = Made;
    return Made;
}

// Scans the entries, since their keys include the object name. The path is compared as given,
// without parsing.
bool FAssetRegistry::DoesPackageExist(std::string_view PackagePath) const
{
    for (const auto& [Key, Entry] : Entries)
    {
        if (EqualsIgnoreCase(Entry.PackagePath, PackagePath))
        {
            return true;
        }
    }
    return false;
}

std::vector<std::string> FAssetRegistry::GetRegisteredObjectPaths() const
{
    std::vector<std::string> Paths;
    Paths.reserve(Entries.size());
    for (const auto& [Key, Entry] : Entries)
    {
        Paths.push_back(Entry.ObjectPath);
    }
    return Paths;
}

// The class is checked after loading, so on a mismatch the caller gets null while the object stays
// loaded in the registry.
UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, std::string_view Name)
{
    (void)InOuter;
    UObject* const Object = FAssetRegistry::Get().LoadAsset(Name);
    return Object && Class && Object->IsA(Class) ? Object : nullptr;
}
