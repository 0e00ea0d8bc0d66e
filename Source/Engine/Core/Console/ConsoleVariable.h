/*
 * Implements typed console variables on top of the ranking and notification logic of the base
 * class. Reads and writes go through one pointer, which leads either to the object's own value or
 * to a variable elsewhere, so both kinds share all code. The base class first tests text with
 * AcceptsString and then writes it with StoreFromString; both use the same parser, so they cannot
 * disagree.
 */
#pragma once

#include "Core/Config/ConfigValueParsing.h"
#include "Core/Console/IConsoleManager.h"

#include <string>
#include <type_traits>

// The concrete console variable of type int32, float, bool or std::string. It owns its value, or
// reads and writes one it was given by reference.
template <typename T> class TConsoleVariable final : public IConsoleVariable
{
    static_assert(std::is_same_v<T, int32> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string>,
                  "Console variables are int32, float, bool or std::string");

public:
    // The source bits of InFlags are cleared, so a new variable starts at the lowest rank,
    // Constructor, and any source can set it.
    TConsoleVariable(std::string InName, const T& DefaultValue, std::string InHelp, EConsoleVariableFlags InFlags)
        : IConsoleVariable(std::move(InName), std::move(InHelp), InFlags & ~ECVF_SetByMask), OwnedValue(DefaultValue),
          Storage(&OwnedValue)
    {
    }

    // An empty tag. Without it, a default value passed as a non-const variable would pick the
    // reference constructor and bind to it.
    struct FByReference
    {
    };
    TConsoleVariable(FByReference, std::string InName, T& Ref, std::string InHelp, EConsoleVariableFlags InFlags)
        : IConsoleVariable(std::move(InName), std::move(InHelp), InFlags & ~ECVF_SetByMask), Storage(&Ref)
    {
    }

    const T& GetValue() const { return *Storage; }

    // A string is tried as a number first and then as a boolean word, so "12" gives 12 and text
    // that is neither gives 0. A float loses its fraction: 2.9 gives 2.
    int32 GetInt() const override
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            int32 Value = 0;
            bool bValue = false;
            if (ParseConfigInt32(*Storage, Value))
            {
                return Value;
            }
            return ParseConfigBool(*Storage, bValue) && bValue ? 1 : 0;
        }
        else
        {
            return static_cast<int32>(*Storage);
        }
    }

    float GetFloat() const override
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            float Value = 0.0f;
            return ParseConfigFloat(*Storage, Value) ? Value : 0.0f;
        }
        else
        {
            return static_cast<float>(*Storage);
        }
    }

    // Any nonzero number is true, so a float of 0.5 is true here although GetInt gives 0 for it.
    bool GetBool() const override
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            bool bValue = false;
            return ParseConfigBool(*Storage, bValue) && bValue;
        }
        else
        {
            return *Storage != T(0);
        }
    }

    std::string GetString() const override
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            return *Storage;
        }
        else if constexpr (std::is_same_v<T, bool>)
        {
            return *Storage ? "true" : "false";
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            // Uses the same formatter as Set(float), so a value set from code and the text read
            // back have the same form.
            return FormatConfigFloat(*Storage);
        }
        else
        {
            return std::to_string(*Storage);
        }
    }

    const char* GetTypeName() const override
    {
        if constexpr (std::is_same_v<T, int32>)
        {
            return "int32";
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            return "float";
        }
        else if constexpr (std::is_same_v<T, bool>)
        {
            return "bool";
        }
        else
        {
            return "string";
        }
    }

protected:
    bool StoreFromString(std::string_view Text) override { return ParseInto(Text, *Storage); }
    bool AcceptsString(std::string_view Text) const override
    {
        // Parses into a scratch value, so a test never touches the storage.
        T Parsed{};
        return ParseInto(Text, Parsed);
    }

private:
    // Strings accept any text, the empty one included.
    static bool ParseInto(std::string_view Text, T& Out)
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            Out = std::string(Text);
            return true;
        }
        else if constexpr (std::is_same_v<T, bool>)
        {
            return ParseConfigBool(Text, Out);
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            return ParseConfigFloat(Text, Out);
        }
        else
        {
            // Integers also take the boolean words, so "Vertigyro.Foo on" works for 0/1 switches.
            bool bValue = false;
            // The number is tried first, so digits keep their numeric value and only other text is
            // read as a boolean word.
            if (ParseConfigInt32(Text, Out))
            {
                return true;
            }
            if (ParseConfigBool(Text, bValue))
            {
                Out = bValue ? 1 : 0;
                return true;
            }
            return false;
        }
    }

    // Left at its default and unused when the variable is bound by reference.
    T OwnedValue{};
    // Never null. It may point into this same object, which therefore has to stay at one address.
    T* Storage;
};
