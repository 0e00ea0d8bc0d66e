/*
 * Keeps the project's key mappings in one shared object, filled from the layered input config on
 * first use and written back on request. Loading passes each config value through an import
 * function, logs and skips the ones it refuses, and lays the AxisConfig entries over built-in
 * defaults. Edits at run time change only the arrays in memory; they go to the config when
 * SaveKeyMappings runs, and a reload before that drops them. Loads, and edits unless the caller
 * opts out, raise the keymap revision.
 */
#include "Input/Mappings/InputSettings.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Config/ConfigValueParsing.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Input/Mappings/InputMappingText.h"
#include "Object/ObjectGlobals.h"

#include <algorithm>

IMPLEMENT_CLASS(UInputSettings);

DEFINE_LOG_CATEGORY_STATIC(LogInputSettings, Log, All);

namespace
{
// Only the sticks and mouse movement get an entry; triggers and the wheel have none unless the
// config adds one. Exponent and bInvert keep the struct defaults of 1 and False.
std::vector<FInputAxisConfigEntry> MakeDefaultAxisConfig()
{
    const auto Entry = [](const FKey& Key, float DeadZone, float Sensitivity)
    {
        FInputAxisConfigEntry Result;
        Result.AxisKeyName = Key.GetFName();
        Result.AxisProperties.DeadZone = DeadZone;
        Result.AxisProperties.Sensitivity = Sensitivity;
        return Result;
    };
    return {
        Entry(EKeys::Gamepad_LeftX, 0.25f, 1.0f),  Entry(EKeys::Gamepad_LeftY, 0.25f, 1.0f),
        Entry(EKeys::Gamepad_RightX, 0.25f, 1.0f), Entry(EKeys::Gamepad_RightY, 0.25f, 1.0f),
        Entry(EKeys::MouseX, 0.0f, 0.07f),         Entry(EKeys::MouseY, 0.0f, 0.07f),
    };
}

// Which of the two layered files holds a value, for warnings that send the player to the right
// one. The defaults file is read again only when there is something to warn about.
class FInputIniOrigin
{
public:
    // A value found in the defaults file is reported there even if the user's file holds it too;
    // anything else is put down to GInputIni. The returned reference may point into this object,
    // so it must not outlive it.
    const std::string& FileOf(const char* Key, const std::string& Value)
    {
        if (!bLoaded)
        {
            // Set before the read, so a defaults file that fails to load is not tried again;
            // Defaults then stays empty and each answer is GInputIni.
            bLoaded = true;
            DefaultsPath = FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultInput.ini");
            std::string Text;
            if (FFileHelper::LoadFileToString(Text, DefaultsPath))
            {
                Defaults.ProcessInputFileContents(Text);
            }
        }
        if (const FConfigSection* Section = Defaults.FindSection(UInputSettings::SectionName))
        {
            for (const std::string& DefaultValue : Section->FindValues(Key))
            {
                if (UnquoteConfigValue(DefaultValue) == Value)
                {
                    return DefaultsPath;
                }
            }
        }
        return GInputIni;
    }

private:
    FConfigFile Defaults;
    std::string DefaultsPath;
    bool bLoaded = false;
};

// TRecord has to be named by the caller, since it appears in no parameter. The result keeps the
// config's order, minus the refused values.
template <typename TRecord, typename FImport>
std::vector<TRecord> ReadRecords(const char* Key, FImport Import, FInputIniOrigin& Origin)
{
    std::vector<std::string> Values;
    GConfig->GetArray(UInputSettings::SectionName, Key, Values, GInputIni);
    std::vector<TRecord> Records;
    Records.reserve(Values.size());
    for (const std::string& Value : Values)
    {
        // A fresh record for each value, so optional fields missing from one entry start from the
        // defaults and not from the previous entry.
        TRecord Record;
        std::string Error;
        if (Import(Value, Record, Error))
        {
            Records.push_back(Record);
        }
        else
        {
            UE_LOG(LogInputSettings, Warning, "Skipped %s=%s in %s: %s", Key, Value.c_str(),
                   Origin.FileOf(Key, Value).c_str(), Error.c_str());
        }
    }
    return Records;
}
} // namespace

// Equality covers every field: Jump on SpaceBar with and without bShift are two mappings, and
// removing an axis mapping needs the exact Scale as well as the name and key.
template <typename TMapping>
void UInputSettings::ChangeMappings(std::vector<TMapping>& Mappings, const TMapping& Mapping, bool bAdd,
                                    bool bForceRebuildKeymaps)
{
    if (!bAdd)
    {
        std::erase(Mappings, Mapping);
    }
    else if (std::find(Mappings.begin(), Mappings.end(), Mapping) == Mappings.end())
    {
        Mappings.push_back(Mapping);
    }
    // The revision rises even if the arrays did not change. For a batch of edits, pass false each
    // time and call ForceRebuildKeymaps once at the end.
    if (bForceRebuildKeymaps)
    {
        ForceRebuildKeymaps();
    }
}

UInputSettings* UInputSettings::GetInputSettings()
{
    // GetDefault returns the class's default object as const; the cast lets all callers edit that
    // one shared instance.
    UInputSettings* Settings = const_cast<UInputSettings*>(GetDefault<UInputSettings>());
    Settings->LoadIfNeeded();
    return Settings;
}

void UInputSettings::LoadIfNeeded()
{
    if (!bLoaded)
    {
        LoadFromConfig();
    }
}

void UInputSettings::LoadFromConfig()
{
    // Set first, so an explicit load also counts as the first use and a later GetInputSettings
    // does not read the config again and discard edits.
    bLoaded = true;
    // Shared by the three reads below, so the defaults file is loaded at most once per call
    // however many entries are refused.
    FInputIniOrigin Origin;
    ActionMappings = ReadRecords<FInputActionKeyMapping>("ActionMappings", ImportActionMapping, Origin);
    AxisMappings = ReadRecords<FInputAxisKeyMapping>("AxisMappings", ImportAxisMapping, Origin);
    AxisConfig = MakeDefaultAxisConfig();
    for (const FInputAxisConfigEntry& Entry :
         ReadRecords<FInputAxisConfigEntry>("AxisConfig", ImportAxisConfigEntry, Origin))
    {
        // A configured entry replaces the built-in one whole, not field by field. An entry for
        // Gamepad_LeftX that sets only Sensitivity=2 ends with the struct's dead zone of 0.2, not
        // the built-in 0.25. If a key is listed twice, the later entry wins.
        const auto Existing = std::find_if(AxisConfig.begin(), AxisConfig.end(),
                                           [&Entry](const FInputAxisConfigEntry& Other)
                                           { return Other.AxisKeyName == Entry.AxisKeyName; });
        if (Existing != AxisConfig.end())
        {
            *Existing = Entry;
        }
        else
        {
            AxisConfig.push_back(Entry);
        }
    }
    ForceRebuildKeymaps();
}

// Matches come back in the array's current order, which is config order until SaveKeyMappings
// sorts it. An unknown name gives an empty list.
void UInputSettings::GetActionMappingByName(FName ActionName, std::vector<FInputActionKeyMapping>& OutMappings) const
{
    OutMappings.clear();
    for (const FInputActionKeyMapping& Mapping : ActionMappings)
    {
        if (Mapping.ActionName == ActionName)
        {
            OutMappings.push_back(Mapping);
        }
    }
}

void UInputSettings::GetAxisMappingByName(FName AxisName, std::vector<FInputAxisKeyMapping>& OutMappings) const
{
    OutMappings.clear();
    for (const FInputAxisKeyMapping& Mapping : AxisMappings)
    {
        if (Mapping.AxisName == AxisName)
        {
            OutMappings.push_back(Mapping);
        }
    }
}

void UInputSettings::AddActionMapping(const FInputActionKeyMapping& Mapping, bool bForceRebuildKeymaps)
{
    ChangeMappings(ActionMappings, Mapping, true, bForceRebuildKeymaps);
}

void UInputSettings::RemoveActionMapping(const FInputActionKeyMapping& Mapping, bool bForceRebuildKeymaps)
{
    ChangeMappings(ActionMappings, Mapping, false, bForceRebuildKeymaps);
}

void UInputSettings::AddAxisMapping(const FInputAxisKeyMapping& Mapping, bool bForceRebuildKeymaps)
{
    ChangeMappings(AxisMappings, Mapping, true, bForceRebuildKeymaps);
}

void UInputSettings::RemoveAxisMapping(const FInputAxisKeyMapping& Mapping, bool bForceRebuildKeymaps)
{
    ChangeMappings(AxisMappings, Mapping, false, bForceRebuildKeymaps);
}

bool UInputSettings::SaveKeyMappings(std::string* OutError)
{
    // The sort reorders the live arrays too. Mappings that differ only in modifiers or scale tie
    // in operator<, and the stable sort keeps their relative order, so repeated saves write the
    // same sequence.
    std::stable_sort(ActionMappings.begin(), ActionMappings.end());
    std::stable_sort(AxisMappings.begin(), AxisMappings.end());
    std::vector<std::string> Values;
    Values.reserve(std::max(ActionMappings.size(), AxisMappings.size()));
    for (const FInputActionKeyMapping& Mapping : ActionMappings)
    {
        Values.push_back(ExportActionMapping(Mapping));
    }
    GConfig->SetArray(SectionName, "ActionMappings", Values, GInputIni);
    // The buffer is reused, so the action lines must be cleared or they would be written under
    // AxisMappings as well.
    Values.clear();
    for (const FInputAxisKeyMapping& Mapping : AxisMappings)
    {
        Values.push_back(ExportAxisMapping(Mapping));
    }
    GConfig->SetArray(SectionName, "AxisMappings", Values, GInputIni);
    std::string Error;
    // SetArray only hands the values to GConfig; this call writes the file. A failure does not
    // undo the sort or the edits, so the session goes on with its current mappings and the save
    // can be tried again.
    if (!GConfig->Flush(false, GInputIni, &Error))
    {
        UE_LOG(LogInputSettings, Error, "Key bindings not saved: %s", Error.c_str());
        if (OutError)
        {
            *OutError = Error;
        }
        return false;
    }
    return true;
}
