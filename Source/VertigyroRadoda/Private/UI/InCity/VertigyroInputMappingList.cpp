/*
 * Moves key bindings between the live input settings, the default configuration text and a flat
 * list that holds actions and axes side by side. CaptureCurrentMappings and LoadDefaultMappings
 * each replace the contents of a list, and ApplyMappings makes a list the live set of bindings and
 * saves it. GetMappingLabel and IsMappingInConflict serve the display of such a list: they name an
 * entry and tell whether its key is shared with a different name.
 */
#include "UI/InCity/VertigyroInputMappingList.h"

#include "Core/Config/ConfigFile.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Utf.h"
#include "Core/Strings/WideCharacterClass.h"
#include "Input/Mappings/InputMappingText.h"
#include "Input/Mappings/InputSettings.h"

#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroControls, Log, All);

namespace
{
constexpr std::string_view ProductPrefix = "Vertigyro";

// Both ways of filling a list apply this filter, so bindings under these two names do not appear
// in it. As ApplyMappings clears the settings first, applying such a list also drops them there.
bool IsExcluded(FName Name)
{
    return Name == FName("VertigyroEngineStart") || Name == FName("VertigyroEngineShutdown");
}

// A blank before every upper-case letter that follows a character that is not one, so runs of
// capitals stay one word.
std::string SplitIntoWords(std::string_view Name)
{
    // Works on code points rather than bytes, so the upper-case test also holds for letters
    // outside ASCII. "CyclicPitch" becomes "Cyclic Pitch", while "HUDMode" stays whole because its
    // M follows another capital.
    const std::u32string Codepoints = Utf8ToCodepoints(Name);
    std::u32string Words;
    Words.reserve(Codepoints.size() * 2);
    for (std::size_t Index = 0; Index < Codepoints.size(); ++Index)
    {
        if (Index > 0 && IsWideUpper(Codepoints[Index]) && !IsWideUpper(Codepoints[Index - 1]))
        {
            Words.push_back(U' ');
        }
        Words.push_back(Codepoints[Index]);
    }
    return CodepointsToUtf8(Words);
}
} // namespace

void CaptureCurrentMappings(FVertigyroInputMappingList& OutMappings)
{
    // Cleared before the settings are checked, so without settings the caller gets an empty list
    // and not stale entries.
    OutMappings.clear();
    const UInputSettings* const Settings = UInputSettings::GetInputSettings();
    if (!Settings)
    {
        return;
    }
    OutMappings.reserve(Settings->GetActionMappings().size() + Settings->GetAxisMappings().size());
    for (const FInputActionKeyMapping& Mapping : Settings->GetActionMappings())
    {
        if (!IsExcluded(Mapping.ActionName))
        {
            // Actions have no scale; the 1.0 only fills the field, and ApplyMappings does not read
            // it for them.
            OutMappings.push_back({Mapping.ActionName, false, 1.0f, Mapping.Key});
        }
    }
    for (const FInputAxisKeyMapping& Mapping : Settings->GetAxisMappings())
    {
        if (!IsExcluded(Mapping.AxisName))
        {
            OutMappings.push_back({Mapping.AxisName, true, Mapping.Scale, Mapping.Key});
        }
    }
}

// Reads binding lines from configuration text and skips those that fail to import. One bad line
// therefore does not spoil the rest: the result is false only when the section is missing or no
// entry is left.
bool ParseDefaultMappings(std::string_view Text, FVertigyroInputMappingList& OutMappings)
{
    OutMappings.clear();
    FConfigFile File;
    File.ProcessInputFileContents(Text);
    if (!File.DoesSectionExist(UInputSettings::SectionName))
    {
        return false;
    }
    std::vector<std::string> Values;
    std::string Error;
    File.GetArray(UInputSettings::SectionName, "ActionMappings", Values);
    for (const std::string& Value : Values)
    {
        FInputActionKeyMapping Mapping;
        if (ImportActionMapping(Value, Mapping, Error) && !IsExcluded(Mapping.ActionName))
        {
            OutMappings.push_back({Mapping.ActionName, false, 1.0f, Mapping.Key});
        }
    }
    File.GetArray(UInputSettings::SectionName, "AxisMappings", Values);
    for (const std::string& Value : Values)
    {
        FInputAxisKeyMapping Mapping;
        if (ImportAxisMapping(Value, Mapping, Error) && !IsExcluded(Mapping.AxisName))
        {
            OutMappings.push_back({Mapping.AxisName, true, Mapping.Scale, Mapping.Key});
        }
    }
    return !OutMappings.empty();
}

bool LoadDefaultMappings(FVertigyroInputMappingList& OutMappings)
{
    // Needed in addition to the clear in ParseDefaultMappings, which is not reached when the file
    // cannot be read.
    OutMappings.clear();
    const std::string Path = FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultInput.ini");
    std::string Text;
    std::string Error;
    if (!FFileHelper::LoadFileToString(Text, Path, &Error, VertigyroInputMappings::MaxDefaultInputBytes))
    {
        UE_LOG(LogVertigyroControls, Warning, "No default key bindings: %s", Error.c_str());
        return false;
    }
    return ParseDefaultMappings(Text, OutMappings);
}

// Replaces the whole set of bindings and does not merge. An empty list, such as a failed
// LoadDefaultMappings leaves behind, would unbind everything and save that, so check the load's
// result before passing its list on.
void ApplyMappings(const FVertigyroInputMappingList& Mappings)
{
    UInputSettings* const Settings = UInputSettings::GetInputSettings();
    if (!Settings)
    {
        return;
    }
    // Iterates over a copy, because removing a mapping changes the settings' own list during the
    // loop. The false argument puts off rebuilding the key maps, so it happens once at the end and
    // not for every entry.
    for (const FInputActionKeyMapping& Mapping : std::vector(Settings->GetActionMappings()))
    {
        Settings->RemoveActionMapping(Mapping, false);
    }
    for (const FInputAxisKeyMapping& Mapping : std::vector(Settings->GetAxisMappings()))
    {
        Settings->RemoveAxisMapping(Mapping, false);
    }
    for (const FVertigyroInputMappingEntry& Entry : Mappings)
    {
        if (Entry.bIsAxis)
        {
            Settings->AddAxisMapping(FInputAxisKeyMapping(Entry.Name, Entry.Key, Entry.Scale), false);
        }
        else
        {
            Settings->AddActionMapping(FInputActionKeyMapping(Entry.Name, Entry.Key), false);
        }
    }
    Settings->ForceRebuildKeymaps();
    // A failed save logs its reason; the bindings stay live for the session.
    Settings->SaveKeyMappings();
}

FText GetMappingLabel(FName Name, bool bIsAxis, float Scale)
{
    // This axis gets hand-written labels, chosen by the sign of its scale; an action of the same
    // name would take the general path below.
    if (bIsAxis && Name == FName("VertigyroCollective"))
    {
        return Scale >= 0.0f ? NSLOCTEXT("VertigyroControlSettings", "CollectiveUp", "Collective Up / Start Engine")
                             : NSLOCTEXT("VertigyroControlSettings", "CollectiveDown", "Collective Down / Stop Engine");
    }
    std::string Text = Name.ToString();
    // The prefix goes before the words are split, or it would remain as a first word. An axis
    // "VertigyroCyclicPitch" with scale -1 ends up as "Cyclic Pitch (-)", and a scale of 0 counts
    // as positive.
    if (StartsWithIgnoreCase(Text, ProductPrefix))
    {
        Text.erase(0, ProductPrefix.size());
    }
    const std::string Words = SplitIntoWords(Text);
    if (!bIsAxis)
    {
        return FText::AsCultureInvariant(Words);
    }
    const FText Sign = Scale >= 0.0f ? NSLOCTEXT("VertigyroControlSettings", "AxisPositive", "+")
                                     : NSLOCTEXT("VertigyroControlSettings", "AxisNegative", "-");
    return FText::Format(NSLOCTEXT("VertigyroControlSettings", "AxisFormat", "{0} ({1})"),
                         FText::AsCultureInvariant(Words), Sign);
}

bool IsMappingInConflict(const FVertigyroInputMappingList& Mappings, int32 Index)
{
    if (Index < 0 || Index >= static_cast<int32>(Mappings.size()))
    {
        return false;
    }
    const FVertigyroInputMappingEntry& Entry = Mappings[static_cast<std::size_t>(Index)];
    for (std::size_t Other = 0; Other < Mappings.size(); ++Other)
    {
        // The same name twice on one key is no conflict, for instance one axis with two scales. If
        // Fire and Jump share a key, both entries report a conflict, while a second Fire entry on
        // a key of its own does not.
        if (static_cast<int32>(Other) != Index && Mappings[Other].Key.GetFName() == Entry.Key.GetFName() &&
            Mappings[Other].Name != Entry.Name)
        {
            return true;
        }
    }
    return false;
}
