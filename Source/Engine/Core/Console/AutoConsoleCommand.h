/*
 * Ties a console command to the lifetime of a C++ object. The FAutoConsoleCommand constructors
 * narrow down to one: callables are wrapped in a delegate, delegates are adapted to
 * FConsoleCommandExecuteDelegate, and that last form is registered as an IConsoleCommand.
 * TAutoConsoleTypedCommand registers directly, with a delegate made by MakeTypedConsoleCommand.
 * Removal is left to the destructor of FAutoConsoleObject.
 */
#pragma once

// Console commands registered for the lifetime of a (usually static) object:
//
//   static FAutoConsoleCommand CmdVyrRefuel("VyrRefuel", "Fills the tank.",
//       FConsoleCommandDelegate::CreateStatic(&Refuel));
//   static FAutoConsoleCommand CmdVyrSay("VyrSay", "Prints its arguments.",
//       [](const std::vector<std::string>& Args) { ... });
//   static TAutoConsoleTypedCommand<int32, std::optional<float>> CmdVyrWarp("VyrWarp", "Usage: VyrWarp <Tile>
//   [Height]",
//       [](int32 Tile, std::optional<float> Height) { ... });

#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Console/TypedConsoleCommand.h"

#include <concepts>
#include <memory>
#include <string>
#include <vector>

// The overload follows from the delegate type or from the arguments a callable accepts. A callable
// that fits several forms, such as a lambda taking auto&&..., makes the call ambiguous and has to
// be wrapped in a delegate first.
class FAutoConsoleCommand : public FAutoConsoleObject
{
public:
    // The other constructors end here. Command receives both the tokens and the output device, and
    // its result is what IConsoleCommand::Execute returns.
    FAutoConsoleCommand(const std::string& Name, const std::string& Help, const FConsoleCommandExecuteDelegate& Command,
                        EConsoleVariableFlags Flags = ECVF_Default)
    {
        Register(std::make_unique<IConsoleCommand>(Name, Help, Flags, Command));
    }
    // For commands without parameters: tokens typed after the name are dropped by the adapter, not
    // rejected.
    FAutoConsoleCommand(const std::string& Name, const std::string& Help, const FConsoleCommandDelegate& Command,
                        EConsoleVariableFlags Flags = ECVF_Default);
    FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                        const FConsoleCommandWithArgsDelegate& Command, EConsoleVariableFlags Flags = ECVF_Default);
    // The adapter passes on the output device and drops the tokens.
    FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                        const FConsoleCommandWithOutputDeviceDelegate& Command,
                        EConsoleVariableFlags Flags = ECVF_Default);
    FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                        const FConsoleCommandWithArgsAndOutputDeviceDelegate& Command,
                        EConsoleVariableFlags Flags = ECVF_Default);

    // A plain callable taking the argument tokens.
    template <typename FunctorType>
    requires std::invocable < FunctorType&, const std::vector<std::string>
    & > FAutoConsoleCommand(const std::string& Name, const std::string& Help, FunctorType&& Functor,
                            EConsoleVariableFlags Flags = ECVF_Default)
        : FAutoConsoleCommand(Name, Help,
                              FConsoleCommandWithArgsDelegate::CreateLambda(std::forward<FunctorType>(Functor)), Flags)
    {
    }

    // A plain callable taking the argument tokens and the device to print to.
    template <typename FunctorType>
    requires std::invocable < FunctorType&, const std::vector<std::string>
    &, FOutputDevice& > FAutoConsoleCommand(const std::string& Name, const std::string& Help, FunctorType&& Functor,
                                            EConsoleVariableFlags Flags = ECVF_Default)
        : FAutoConsoleCommand(
              Name, Help,
              FConsoleCommandWithArgsAndOutputDeviceDelegate::CreateLambda(std::forward<FunctorType>(Functor)), Flags)
    {
    }

    // A plain callable taking nothing.
    template <typename FunctorType>
    requires std::invocable<FunctorType&> FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                                                              FunctorType&& Functor,
                                                              EConsoleVariableFlags Flags = ECVF_Default)
        : FAutoConsoleCommand(Name, Help, FConsoleCommandDelegate::CreateLambda(std::forward<FunctorType>(Functor)),
                              Flags)
    {
    }

    // The command belongs to the console manager and is unregistered when this object is
    // destroyed, so the pointer must not be kept longer.
    IConsoleCommand* AsCommand() const { return AsConsoleObject()->AsCommand(); }
};

// ParamTypes have to be spelled out, as they are not deduced from the callable. They are the types
// handed to MakeTypedConsoleCommand for turning tokens into arguments.
template <typename... ParamTypes> class TAutoConsoleTypedCommand : public FAutoConsoleObject
{
public:
    template <typename FunctorType>
    TAutoConsoleTypedCommand(const std::string& Name, const std::string& Help, FunctorType&& Functor,
                             EConsoleVariableFlags Flags = ECVF_Default)
    {
        // Name is used twice: once to register the command and once for the typed wrapper around
        // the callable.
        Register(std::make_unique<IConsoleCommand>(
            Name, Help, Flags, MakeTypedConsoleCommand<ParamTypes...>(Name, std::forward<FunctorType>(Functor))));
    }

    IConsoleCommand* AsCommand() const { return AsConsoleObject()->AsCommand(); }
};
