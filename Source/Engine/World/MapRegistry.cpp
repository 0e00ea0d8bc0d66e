/*
 * Keeps the registered maps in one process-wide list and looks them up by name. A lookup drops the
 * options, tries the full path, then falls back to the short name.
 */
#include "World/MapRegistry.h"

#include "Core/Strings/CaseRules.h"
#include "World/GameFramework/GameModeBase.h"

#include <algorithm>

namespace
{
std::string_view StripOptions(std::string_view MapName)
{
    const std::size_t Options = MapName.find('?');
    return Options == std::string_view::npos ? MapName : MapName.substr(0, Options);
}

std::string_view ShortName(std::string_view Path)
{
    const std::size_t Slash = Path.find_last_of('/');
    std::string_view Name = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
    // "/Game/Maps/CityRender.CityRender" names the same map.
    const std::size_t Dot = Name.find('.');
    return Dot == std::string_view::npos ? Name : Name.substr(0, Dot);
}
} // namespace

std::string FMapDefinition::GetShortName() const
{
    return std::string(ShortName(Path));
}

FMapRegistry& FMapRegistry::Get()
{
    // Built on first use, so static initialisers can register maps in any order, and never
    // deleted, so it outlives static destruction.
    static FMapRegistry* Registry = new FMapRegistry();
    return *Registry;
}

void FMapRegistry::Register(FMapDefinition Definition)
{
    // Removing the old entry first keeps paths unique, ignoring case.
    Unregister(Definition.Path);
    Maps.push_back(std::move(Definition));
}

void FMapRegistry::Unregister(std::string_view Path)
{
    std::erase_if(Maps, [Path](const FMapDefinition& Map) { return EqualsIgnoreCase(Map.Path, Path); });
}

// The result points into Maps, so a later Register or Unregister can invalidate it.
const FMapDefinition* FMapRegistry::Find(std::string_view MapName) const
{
    const std::string_view Name = StripOptions(MapName);
    if (Name.empty())
    {
        return nullptr;
    }
    for (const FMapDefinition& Map : Maps)
    {
        if (EqualsIgnoreCase(Map.Path, Name))
        {
            return &Map;
        }
    }
    // Runs second so that an exact path beats an earlier map sharing its short name.
    for (const FMapDefinition& Map : Maps)
    {
        if (EqualsIgnoreCase(ShortName(Map.Path), ShortName(Name)))
        {
            return &Map;
        }
    }
    return nullptr;
}
