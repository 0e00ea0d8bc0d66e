#pragma once

#include "Core/Console/TypedConsoleCommand.h"
#include "Core/Logging/OutputDevice.h"
#include "Object/ObjectGlobals.h"

#include <functional>
#include <string>
#include <vector>

class UWorld;

// Console commands that run on a live object of the class declaring them, as the engine's exec
// functions do: a line is offered to the world's first player controller, its pawn, the game mode
// and the game instance, in that order, and runs on the first whose class (or a parent class)
// declares a function of that name (ignoring case).
//
//   static const TAutoExecFunction<AVertigyroGameMode, int32> VyrCityJobs(
//       "VyrCityJobs", &AVertigyroGameMode::VyrCityJobs, "Starts city jobs for a career city.");
class FExecFunctionRegistry
{
public:
    using FInvoker = std::function<bool(UObject* Target, const std::vector<std::string>& Args, FOutputDevice& Ar)>;

    static void Register(const UClass* Class, const std::string& Name, const std::string& Help, FInvoker Invoker);
    // True when some object of the world handled the line (Tokens[0] names the function).
    static bool Dispatch(UWorld* World, const std::vector<std::string>& Tokens, FOutputDevice& Ar);
    // True when Target's class declares the function; runs it on Target.
    static bool CallOn(UObject* Target, const std::vector<std::string>& Tokens, FOutputDevice& Ar);
    static bool IsRegistered(const UClass* Class, std::string_view Name);
};

template <typename TClass, typename... ParamTypes> class TAutoExecFunction
{
public:
    TAutoExecFunction(const char* Name, void (TClass::*Method)(ParamTypes...), const char* Help = "")
    {
        FExecFunctionRegistry::Register(
            TClass::StaticClass(), Name, Help,
            [CommandName = std::string(Name), Method](UObject* Target, const std::vector<std::string>& Args,
                                                      FOutputDevice& Ar)
            {
                TClass* Typed = Cast<TClass>(Target);
                const FConsoleCommandExecuteDelegate Command = MakeTypedConsoleCommand<ParamTypes...>(
                    CommandName, [Typed, Method](ParamTypes... Values) { (Typed->*Method)(Values...); });
                return Command.Execute(Args, Ar);
            });
    }
};
