#pragma once

// Commands with typed arguments. Each console token after the command name fills one parameter,
// in order: int32, float, double and bool (parsed by the ini rules, so "True"/"off"/"1" work for
// bool) or std::string (taken as typed; quote it to hold spaces). A parameter written
// std::optional<T> may be left out, and then arrives empty; there are no other defaults.
//
// A missing, unparsable or surplus argument does not run the command; it prints, at Error:
//   VyrFoo: argument 2 ("abc") is not a valid float. Usage: VyrFoo <int32> <float>
// The callable takes the parameters, optionally preceded by the FOutputDevice& to print to.

#include "Core/Config/ConfigValueParsing.h"
#include "Core/Console/ConsoleDelegates.h"

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T> struct TConsoleArgument;

template <> struct TConsoleArgument<int32>
{
    static constexpr const char* TypeName = "int32";
    static bool Parse(const std::string& Text, int32& OutValue) { return ParseConfigInt32(Text, OutValue); }
};

template <> struct TConsoleArgument<float>
{
    static constexpr const char* TypeName = "float";
    static bool Parse(const std::string& Text, float& OutValue) { return ParseConfigFloat(Text, OutValue); }
};

template <> struct TConsoleArgument<double>
{
    static constexpr const char* TypeName = "double";
    static bool Parse(const std::string& Text, double& OutValue) { return ParseConfigDouble(Text, OutValue); }
};

template <> struct TConsoleArgument<bool>
{
    static constexpr const char* TypeName = "bool";
    static bool Parse(const std::string& Text, bool& OutValue) { return ParseConfigBool(Text, OutValue); }
};

template <> struct TConsoleArgument<std::string>
{
    static constexpr const char* TypeName = "string";
    static bool Parse(const std::string& Text, std::string& OutValue)
    {
        OutValue = Text;
        return true;
    }
};

namespace ConsoleArgumentDetail
{
template <typename T> struct TIsOptional : std::false_type
{
    using ValueType = T;
};

template <typename T> struct TIsOptional<std::optional<T>> : std::true_type
{
    using ValueType = T;
};

template <typename ParamType> std::string UsagePart()
{
    using FTraits = TIsOptional<ParamType>;
    const std::string Name = TConsoleArgument<typename FTraits::ValueType>::TypeName;
    return FTraits::value ? " [" + Name + "]" : " <" + Name + ">";
}

template <typename ParamType>
bool ParseOne(const std::vector<std::string>& Args, size_t Index, ParamType& OutValue, std::string& OutError)
{
    using FTraits = TIsOptional<ParamType>;
    using FValueType = typename FTraits::ValueType;
    const std::string Position = std::to_string(Index + 1);
    if (Index >= Args.size())
    {
        if constexpr (FTraits::value)
        {
            OutValue.reset();
            return true;
        }
        OutError = "missing argument " + Position + " (" + TConsoleArgument<FValueType>::TypeName + ")";
        return false;
    }
    FValueType Value{};
    if (!TConsoleArgument<FValueType>::Parse(Args[Index], Value))
    {
        OutError = "argument " + Position + " (\"" + Args[Index] + "\") is not a valid " +
                   TConsoleArgument<FValueType>::TypeName;
        return false;
    }
    OutValue = std::move(Value);
    return true;
}

template <typename... ParamTypes, size_t... Indices>
bool ParseAll(const std::vector<std::string>& Args, std::tuple<ParamTypes...>& OutValues, std::string& OutError,
              std::index_sequence<Indices...>)
{
    bool bParsed = true;
    ((bParsed = bParsed && ParseOne(Args, Indices, std::get<Indices>(OutValues), OutError)), ...);
    if (bParsed && Args.size() > sizeof...(ParamTypes))
    {
        OutError = "too many arguments (" + std::to_string(Args.size()) + " given, at most " +
                   std::to_string(sizeof...(ParamTypes)) + ")";
        return false;
    }
    return bParsed;
}
} // namespace ConsoleArgumentDetail

// "Usage: VyrFoo <int32> [float]".
template <typename... ParamTypes> std::string MakeTypedConsoleCommandUsage(const std::string& Name)
{
    return "Usage: " + Name + (std::string() + ... + ConsoleArgumentDetail::UsagePart<ParamTypes>());
}

template <typename... ParamTypes, typename FunctorType>
FConsoleCommandExecuteDelegate MakeTypedConsoleCommand(const std::string& Name, FunctorType&& Functor)
{
    using FValues = std::tuple<std::decay_t<ParamTypes>...>;
    return FConsoleCommandExecuteDelegate::CreateLambda(
        [Name, Usage = MakeTypedConsoleCommandUsage<std::decay_t<ParamTypes>...>(Name),
         Callable = std::forward<FunctorType>(Functor)](const std::vector<std::string>& Args,
                                                        FOutputDevice& Ar) mutable -> bool
        {
            FValues Values;
            std::string Error;
            if (!ConsoleArgumentDetail::ParseAll(Args, Values, Error, std::index_sequence_for<ParamTypes...>()))
            {
                Ar.Log(ELogVerbosity::Error, Name + ": " + Error + ". " + Usage);
                return true;
            }
            std::apply(
                [&](auto&... Unpacked)
                {
                    if constexpr (std::is_invocable_v<decltype(Callable)&, FOutputDevice&, decltype(Unpacked)...>)
                    {
                        Callable(Ar, Unpacked...);
                    }
                    else
                    {
                        Callable(Unpacked...);
                    }
                },
                Values);
            return true;
        });
}
