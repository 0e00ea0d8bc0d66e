#pragma once

#include "Input/Mappings/InputMappings.h"
#include "Object/Object.h"

#include <cstdint>
#include <string>
#include <vector>

// The project's action and axis mappings and the axis configuration, read in file order from
// GInputIni (the user's Input.ini over Config/DefaultInput.ini). Mappings can be added and removed
// while the game runs; player inputs see the change at the next key-map rebuild.
class UInputSettings : public UObject
{
    DECLARE_CLASS(UInputSettings, UObject)

    // The settings object, read from the config on first use.
    static UInputSettings* GetInputSettings();

    // Reads the mappings and axis configuration again (tests, after pointing the config elsewhere).
    // Entries that do not import are skipped with one warning each naming the entry and the file.
    void LoadFromConfig();

    const std::vector<FInputActionKeyMapping>& GetActionMappings() const { return ActionMappings; }
    const std::vector<FInputAxisKeyMapping>& GetAxisMappings() const { return AxisMappings; }
    void GetActionMappingByName(FName ActionName, std::vector<FInputActionKeyMapping>& OutMappings) const;
    void GetAxisMappingByName(FName AxisName, std::vector<FInputAxisKeyMapping>& OutMappings) const;

    // Adding a mapping that is already there does nothing; removing takes every equal one.
    void AddActionMapping(const FInputActionKeyMapping& Mapping, bool bForceRebuildKeymaps = true);
    void RemoveActionMapping(const FInputActionKeyMapping& Mapping, bool bForceRebuildKeymaps = true);
    void AddAxisMapping(const FInputAxisKeyMapping& Mapping, bool bForceRebuildKeymaps = true);
    void RemoveAxisMapping(const FInputAxisKeyMapping& Mapping, bool bForceRebuildKeymaps = true);

    // Every player input rebuilds its key maps from these settings before its next use.
    void ForceRebuildKeymaps() { ++KeymapRevision; }
    uint64 GetKeymapRevision() const { return KeymapRevision; }

    // Sorts both mapping arrays (by name, then key) and writes them with the axis configuration
    // to the user's Input.ini, atomically; from then on the user's arrays replace the defaults'.
    // False with the reason (quoting the path) when the file cannot be written.
    bool SaveKeyMappings(std::string* OutError = nullptr);

    // Per analog key; the engine's defaults (sticks: dead zone 0.25; mouse: sensitivity 0.07)
    // unless the config names the key.
    std::vector<FInputAxisConfigEntry> AxisConfig;

    static constexpr const char* SectionName = "/Script/Engine.InputSettings";

private:
    void LoadIfNeeded();
    template <typename TMapping>
    void ChangeMappings(std::vector<TMapping>& Mappings, const TMapping& Mapping, bool bAdd, bool bForceRebuildKeymaps);

    std::vector<FInputActionKeyMapping> ActionMappings;
    std::vector<FInputAxisKeyMapping> AxisMappings;
    uint64 KeymapRevision = 1;
    bool bLoaded = false;
};
