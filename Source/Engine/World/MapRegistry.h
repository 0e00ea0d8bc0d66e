#pragma once

#include "Core/Math/Transform.h"
#include "Object/SubclassOf.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AActor;
class AGameModeBase;

// An actor a map places: made before play begins, without the construction step, with Setup
// standing in for the per-instance properties a map would store.
struct FMapPlacedActor
{
    UClass* Class = nullptr;
    FTransform Transform;
    std::string Name;
    std::function<void(AActor*)> Setup;
};

// A map is registered in code: its path, its game mode and its placed actors.
struct FMapDefinition
{
    // "/Game/CityRender".
    std::string Path;
    TSubclassOf<AGameModeBase> GameMode;
    std::vector<FMapPlacedActor> PlacedActors;

    // "CityRender".
    std::string GetShortName() const;
};

class FMapRegistry
{
public:
    static FMapRegistry& Get();

    // A later registration of the same path replaces the earlier one.
    void Register(FMapDefinition Definition);
    void Unregister(std::string_view Path);
    // By full path or short name, ignoring letter case; options after '?' are ignored.
    const FMapDefinition* Find(std::string_view MapName) const;
    const std::vector<FMapDefinition>& GetMaps() const { return Maps; }

private:
    std::vector<FMapDefinition> Maps;
};

// Registers a map from a static initialiser. The builder runs at once; classes it names are
// resolved through their StaticClass, which works at static initialisation.
struct FAutoRegisterMap
{
    explicit FAutoRegisterMap(const std::function<FMapDefinition()>& Build) { FMapRegistry::Get().Register(Build()); }
};
