#pragma once

// Struct values as ini files hold them: (ActionName="Fire",Key=SpaceBar,bShift=False).
//
// Fields are Name=Value separated by commas inside one pair of parentheses; whitespace between
// the parts is ignored. A value is
//   "quoted"   with backslash escapes (\" \\ \n \r \t), unescaped when read;
//   (nested)   a nested struct or array, kept as its raw text, parentheses included;
//   bare       anything up to the next ',' or ')', trimmed.
// Writing quotes a value read quoted, and a bare one that could not be read back bare.

#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class EConfigStructValueKind : uint8
{
    Bare,
    Quoted,
    Nested,
};

struct FConfigStructField
{
    std::string Name;
    std::string Value;
    EConfigStructValueKind Kind = EConfigStructValueKind::Bare;

    friend bool operator==(const FConfigStructField&, const FConfigStructField&) = default;
};

// On failure OutFields is empty and OutError says what was expected and at which character
// (counted from 1).
bool ParseConfigStructText(std::string_view Text, std::vector<FConfigStructField>& OutFields, std::string& OutError);
std::string WriteConfigStructText(std::span<const FConfigStructField> Fields);

// Parsed struct text with typed access by field name (ignoring case; the first field of a name wins).
class FConfigStructText
{
public:
    bool Parse(std::string_view Text, std::string& OutError) { return ParseConfigStructText(Text, Fields, OutError); }
    std::string ToString() const { return WriteConfigStructText(Fields); }

    const std::vector<FConfigStructField>& GetFields() const { return Fields; }
    const FConfigStructField* FindField(std::string_view Name) const;

    // False, leaving the output untouched, when the field is missing or does not parse.
    bool GetString(std::string_view Name, std::string& OutValue) const;
    bool GetBool(std::string_view Name, bool& OutValue) const;
    bool GetInt(std::string_view Name, int32& OutValue) const;
    bool GetFloat(std::string_view Name, float& OutValue) const;

    // Replace the first field of the name, or append one.
    void SetString(std::string_view Name, std::string_view Value);
    void SetBare(std::string_view Name, std::string_view Value);
    void SetNested(std::string_view Name, std::string_view RawText);
    void SetBool(std::string_view Name, bool bValue);
    void SetInt(std::string_view Name, int32 Value);
    void SetFloat(std::string_view Name, float Value);

private:
    void SetField(std::string_view Name, std::string_view Value, EConfigStructValueKind Kind);

    std::vector<FConfigStructField> Fields;
};
