#pragma once

// One ini file in memory: ordered sections of ordered key/value pairs. A key may repeat, which is
// how arrays are kept. Section and key names compare ignoring case.
//
// Text form, line by line (CR LF or LF):
//   [Section]          starts a section (text after the closing bracket is ignored)
//   Key=Value          sets Key: replaces every entry of Key with this one
//   +Key=Value         adds an entry unless Key already holds exactly this value
//   .Key=Value         adds an entry even if it repeats
//   -Key=Value         removes the first entry of Key with exactly this value
//   !Key               removes every entry of Key ("!Key=..." too)
//   ; text, # text     comments (dropped; not written back)
// Whitespace around keys and values is trimmed; values are otherwise kept as written, quotes
// included. Lines before the first section, and lines that fit none of the forms, are skipped.
//
// Typed getters read "..." values unquoted (see UnquoteConfigValue) and return false, leaving the
// output untouched, when the key is missing or its value does not parse.

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <vector>

struct FConfigPair
{
    std::string Key;
    // As written in the file.
    std::string Value;

    friend bool operator==(const FConfigPair&, const FConfigPair&) = default;
};

class FConfigSection
{
public:
    FConfigSection() = default;
    explicit FConfigSection(std::string InName) : Name(std::move(InName)) {}

    const std::string& GetName() const { return Name; }
    const std::vector<FConfigPair>& GetPairs() const { return Pairs; }
    bool IsEmpty() const { return Pairs.empty(); }

    // The first raw value of Key, or nullptr.
    const std::string* FindValue(std::string_view Key) const;
    std::vector<std::string> FindValues(std::string_view Key) const;
    bool ContainsKey(std::string_view Key) const { return FindValue(Key) != nullptr; }

    // Each returns true when the section changed.
    bool SetValue(std::string_view Key, std::string_view RawValue);
    bool SetValues(std::string_view Key, const std::vector<std::string>& RawValues);
    bool AddValue(std::string_view Key, std::string_view RawValue);
    bool AddUniqueValue(std::string_view Key, std::string_view RawValue);
    bool RemoveValue(std::string_view Key, std::string_view RawValue);
    bool RemoveKey(std::string_view Key);
    bool Empty();

private:
    std::string Name;
    std::vector<FConfigPair> Pairs;
};

class FConfigFile
{
public:
    // Applies text on top of what the file holds (so a defaults file can be read first).
    void ProcessInputFileContents(std::string_view Text);

    // Sections in order, blank line between them. Each key's first entry is written "Key=Value",
    // its later ones ".Key=Value", so reading the text back gives the same pairs. Given the
    // defaults this file is layered over, keys the defaults have and this file lost are written
    // "!Key" so they stay gone.
    std::string WriteToString(const FConfigFile* Defaults = nullptr) const;

    const std::vector<FConfigSection>& GetSections() const { return Sections; }
    const FConfigSection* FindSection(std::string_view SectionName) const;
    FConfigSection* FindSection(std::string_view SectionName);
    FConfigSection& FindOrAddSection(std::string_view SectionName);
    bool DoesSectionExist(std::string_view SectionName) const { return FindSection(SectionName) != nullptr; }
    std::vector<std::string> GetSectionNames() const;
    void Empty();

    bool GetString(std::string_view Section, std::string_view Key, std::string& OutValue) const;
    bool GetInt(std::string_view Section, std::string_view Key, int32& OutValue) const;
    bool GetFloat(std::string_view Section, std::string_view Key, float& OutValue) const;
    bool GetDouble(std::string_view Section, std::string_view Key, double& OutValue) const;
    bool GetBool(std::string_view Section, std::string_view Key, bool& OutValue) const;
    // Every entry of Key, unquoted; false (OutValues emptied) when there is none.
    bool GetArray(std::string_view Section, std::string_view Key, std::vector<std::string>& OutValues) const;

    // Setters mark the file dirty only when they change it.
    void SetString(std::string_view Section, std::string_view Key, std::string_view Value);
    void SetInt(std::string_view Section, std::string_view Key, int32 Value);
    void SetFloat(std::string_view Section, std::string_view Key, float Value);
    void SetDouble(std::string_view Section, std::string_view Key, double Value);
    void SetBool(std::string_view Section, std::string_view Key, bool bValue);
    void SetArray(std::string_view Section, std::string_view Key, const std::vector<std::string>& Values);
    bool RemoveKey(std::string_view Section, std::string_view Key);
    // Keeps the section, without keys.
    void EmptySection(std::string_view Section);

    // Set by every change since the file was loaded or written.
    bool bDirty = false;

private:
    std::vector<FConfigSection> Sections;
};
