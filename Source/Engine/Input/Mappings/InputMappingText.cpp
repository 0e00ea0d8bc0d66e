/*
 * Turns mapping records into struct text and back. An import parses the text into named fields,
 * then runs small readers chained with ||, so the first failure ends the chain and its reason is
 * the one left in OutError. The readers fill a local record that is copied out only at the end, so
 * a failed import leaves the caller's record as it was. Names and keys must be present and
 * non-empty, while the other fields fall back to the defaults of the record types. Exports write
 * the same field names in a fixed order and check nothing.
 */
#include "Input/Mappings/InputMappingText.h"

#include "Core/Config/ConfigStructText.h"
#include "Core/Strings/Printf.h"

#include <cmath>

namespace
{
// Largest dead zone accepted: the stretch divides by one minus it.
constexpr float MaxDeadZone = 0.99f;

bool ParseFields(std::string_view Text, FConfigStructText& OutFields, std::string& OutError)
{
    std::string ParseError;
    if (!OutFields.Parse(Text, ParseError))
    {
        OutError = Printf("unparsable mapping (%s)", ParseError.c_str());
        return false;
    }
    return true;
}

// Key names match ignoring case, so "spacebar" finds SpaceBar. A missing field and an empty one
// give the same reason, and OutKey is written only once the key is known to the engine.
bool ReadKey(const FConfigStructText& Fields, std::string_view FieldName, FKey& OutKey, std::string& OutError)
{
    std::string KeyName;
    if (!Fields.GetString(FieldName, KeyName) || KeyName.empty())
    {
        OutError = "no key";
        return false;
    }
    // The braces matter: with parentheses this line would declare a function taking an FName, not
    // a key.
    const FKey Key{FName(KeyName)};
    if (!Key.IsValid())
    {
        OutError = Printf("unknown key '%s'", KeyName.c_str());
        return false;
    }
    OutKey = Key;
    return true;
}

bool ReadName(const FConfigStructText& Fields, std::string_view FieldName, FName& OutName, std::string& OutError)
{
    std::string Name;
    if (!Fields.GetString(FieldName, Name) || Name.empty())
    {
        OutError = Printf("no %s", std::string(FieldName).c_str());
        return false;
    }
    OutName = FName(Name);
    return true;
}

// A missing field keeps the default; a present one must parse and be finite.
bool ReadOptionalFloat(const FConfigStructText& Fields, std::string_view FieldName, float& InOutValue,
                       std::string& OutError)
{
    if (!Fields.FindField(FieldName))
    {
        return true;
    }
    float Value = 0.0f;
    // The finite test also guards the dead zone range check in ImportAxisConfigEntry, where NaN
    // would slip past both comparisons.
    if (!Fields.GetFloat(FieldName, Value) || !std::isfinite(Value))
    {
        OutError = Printf("%s is not a finite number", std::string(FieldName).c_str());
        return false;
    }
    InOutValue = Value;
    return true;
}

bool ReadOptionalBool(const FConfigStructText& Fields, std::string_view FieldName, bool& InOutValue,
                      std::string& OutError)
{
    // GetBool gets the caller's variable directly, with no temporary as for floats. The importers
    // pass a member of their local record, which is dropped on failure.
    if (Fields.FindField(FieldName) && !Fields.GetBool(FieldName, InOutValue))
    {
        OutError = Printf("%s is not True or False", std::string(FieldName).c_str());
        return false;
    }
    return true;
}
} // namespace

bool ImportActionMapping(std::string_view Text, FInputActionKeyMapping& OutMapping, std::string& OutError)
{
    FConfigStructText Fields;
    FInputActionKeyMapping Mapping;
    if (!ParseFields(Text, Fields, OutError) || !ReadName(Fields, "ActionName", Mapping.ActionName, OutError) ||
        !ReadKey(Fields, "Key", Mapping.Key, OutError) ||
        !ReadOptionalBool(Fields, "bShift", Mapping.bShift, OutError) ||
        !ReadOptionalBool(Fields, "bCtrl", Mapping.bCtrl, OutError) ||
        !ReadOptionalBool(Fields, "bAlt", Mapping.bAlt, OutError) ||
        !ReadOptionalBool(Fields, "bCmd", Mapping.bCmd, OutError))
    {
        return false;
    }
    OutMapping = Mapping;
    return true;
}

// Without a Scale field the mapping gets 1.0. Zero and negative scales are accepted, so Scale=-1
// imports unchanged.
bool ImportAxisMapping(std::string_view Text, FInputAxisKeyMapping& OutMapping, std::string& OutError)
{
    FConfigStructText Fields;
    FInputAxisKeyMapping Mapping;
    if (!ParseFields(Text, Fields, OutError) || !ReadName(Fields, "AxisName", Mapping.AxisName, OutError) ||
        !ReadKey(Fields, "Key", Mapping.Key, OutError) || !ReadOptionalFloat(Fields, "Scale", Mapping.Scale, OutError))
    {
        return false;
    }
    OutMapping = Mapping;
    return true;
}

bool ImportAxisConfigEntry(std::string_view Text, FInputAxisConfigEntry& OutEntry, std::string& OutError)
{
    FConfigStructText Fields;
    FInputAxisConfigEntry Entry;
    FKey Key;
    if (!ParseFields(Text, Fields, OutError) || !ReadKey(Fields, "AxisKeyName", Key, OutError))
    {
        return false;
    }
    Entry.AxisKeyName = Key.GetFName();
    // An entry without AxisProperties is valid and keeps the struct defaults, such as a dead zone
    // of 0.2.
    if (const FConfigStructField* Properties = Fields.FindField("AxisProperties"))
    {
        FConfigStructText PropertyFields;
        FInputAxisProperties& Props = Entry.AxisProperties;
        // The field's value is itself struct text, so it takes a second parse into its own field
        // set.
        if (!ParseFields(Properties->Value, PropertyFields, OutError) ||
            !ReadOptionalFloat(PropertyFields, "DeadZone", Props.DeadZone, OutError) ||
            !ReadOptionalFloat(PropertyFields, "Sensitivity", Props.Sensitivity, OutError) ||
            !ReadOptionalFloat(PropertyFields, "Exponent", Props.Exponent, OutError) ||
            !ReadOptionalBool(PropertyFields, "bInvert", Props.bInvert, OutError))
        {
            return false;
        }
        // At 0.99 the stretch divides by 0.01, a factor of 100; at 1 it would divide by zero. A
        // value of 1.5 or -0.1 rejects the whole entry rather than being clamped.
        if (Props.DeadZone < 0.0f || Props.DeadZone > MaxDeadZone)
        {
            OutError = Printf("dead zone %g is outside 0..0.99", Props.DeadZone);
            return false;
        }
    }
    OutEntry = Entry;
    return true;
}

std::string ExportActionMapping(const FInputActionKeyMapping& Mapping)
{
    FConfigStructText Fields;
    Fields.SetString("ActionName", Mapping.ActionName.ToString());
    Fields.SetBool("bShift", Mapping.bShift);
    Fields.SetBool("bCtrl", Mapping.bCtrl);
    Fields.SetBool("bAlt", Mapping.bAlt);
    Fields.SetBool("bCmd", Mapping.bCmd);
    // The key goes out through SetBare and the name through SetString, giving Key=SpaceBar beside
    // ActionName="Jump".
    Fields.SetBare("Key", Mapping.Key.ToString());
    return Fields.ToString();
}

std::string ExportAxisMapping(const FInputAxisKeyMapping& Mapping)
{
    FConfigStructText Fields;
    Fields.SetString("AxisName", Mapping.AxisName.ToString());
    Fields.SetFloat("Scale", Mapping.Scale);
    Fields.SetBare("Key", Mapping.Key.ToString());
    return Fields.ToString();
}

std::string ExportAxisConfigEntry(const FInputAxisConfigEntry& Entry)
{
    // The inner struct has to be complete first, because the outer one takes it as finished text.
    FConfigStructText Properties;
    Properties.SetFloat("DeadZone", Entry.AxisProperties.DeadZone);
    Properties.SetFloat("Sensitivity", Entry.AxisProperties.Sensitivity);
    Properties.SetFloat("Exponent", Entry.AxisProperties.Exponent);
    Properties.SetBool("bInvert", Entry.AxisProperties.bInvert);
    FConfigStructText Fields;
    Fields.SetBare("AxisKeyName", Entry.AxisKeyName.ToString());
    Fields.SetNested("AxisProperties", Properties.ToString());
    return Fields.ToString();
}
