/*
 * Borrows the one shared settings object: copies its mappings and axis configuration, empties the
 * mappings, and writes the copies back at the end. Single changes pass false and one
 * ForceRebuildKeymaps follows them all, so the keymaps match the lists again only after that call.
 */
#pragma once

#include "Input/Mappings/InputSettings.h"

#include <vector>

// Empties the input settings' mappings for one test and puts the previous ones back afterwards.
class FScopedInputSettings
{
public:
    FScopedInputSettings()
        : Settings(*UInputSettings::GetInputSettings()), SavedActions(Settings.GetActionMappings()),
          SavedAxes(Settings.GetAxisMappings()), SavedAxisConfig(Settings.AxisConfig)
    {
        Clear();
    }
    ~FScopedInputSettings()
    {
        // Removes what the test added, which would otherwise stay beside the restored mappings.
        Clear();
        for (const FInputActionKeyMapping& Mapping : SavedActions)
        {
            Settings.AddActionMapping(Mapping, false);
        }
        for (const FInputAxisKeyMapping& Mapping : SavedAxes)
        {
            Settings.AddAxisMapping(Mapping, false);
        }
        // Clear leaves the axis configuration alone, so a test starts with the existing entries
        // and only its changes are undone here.
        Settings.AxisConfig = SavedAxisConfig;
        Settings.ForceRebuildKeymaps();
    }
    FScopedInputSettings(const FScopedInputSettings&) = delete;
    FScopedInputSettings& operator=(const FScopedInputSettings&) = delete;

    // Declared before the saved lists because their initialisers read from it.
    UInputSettings& Settings;

private:
    void Clear()
    {
        // Walks a copy, as each removal changes the settings' own list.
        for (const FInputActionKeyMapping& Mapping : std::vector(Settings.GetActionMappings()))
        {
            Settings.RemoveActionMapping(Mapping, false);
        }
        for (const FInputAxisKeyMapping& Mapping : std::vector(Settings.GetAxisMappings()))
        {
            Settings.RemoveAxisMapping(Mapping, false);
        }
        Settings.ForceRebuildKeymaps();
    }

    std::vector<FInputActionKeyMapping> SavedActions;
    std::vector<FInputAxisKeyMapping> SavedAxes;
    std::vector<FInputAxisConfigEntry> SavedAxisConfig;
};
