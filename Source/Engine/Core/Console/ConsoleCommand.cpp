/*
 * Runs console commands and adapts the simpler delegate forms to the single one that
 * IConsoleCommand stores. Each ToConsoleCommandExecute overload wraps its delegate in a lambda
 * with the full signature, tokens plus output device, and ignores what the delegate does not take.
 * The FAutoConsoleCommand constructors below call these overloads and pass the result to the
 * constructor in the header that registers the command.
 */
#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Console/IConsoleManager.h"

// False can mean that nothing is bound or that the bound delegate itself returned false; the
// caller cannot tell the two apart.
bool IConsoleCommand::Execute(const std::vector<std::string>& Args, FOutputDevice& Ar) const
{
    if (!ExecuteDelegate.IsBound())
    {
        return false;
    }
    return ExecuteDelegate.Execute(Args, Ar);
}

FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandDelegate& Command)
{
    // Captures the delegate by value, because the lambda is called long after the reference
    // parameter is gone. The other overloads do the same.
    return FConsoleCommandExecuteDelegate::CreateLambda([Command](const std::vector<std::string>&, FOutputDevice&)
                                                        { return Command.ExecuteIfBound(); });
}

FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandWithArgsDelegate& Command)
{
    // Passes the tokens on and drops the device, so such a command cannot print to the caller's
    // output through it.
    return FConsoleCommandExecuteDelegate::CreateLambda([Command](const std::vector<std::string>& Args, FOutputDevice&)
                                                        { return Command.ExecuteIfBound(Args); });
}

FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandWithOutputDeviceDelegate& Command)
{
    return FConsoleCommandExecuteDelegate::CreateLambda([Command](const std::vector<std::string>&, FOutputDevice& Ar)
                                                        { return Command.ExecuteIfBound(Ar); });
}

FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandWithArgsAndOutputDeviceDelegate& Command)
{
    // Nothing is dropped here; the wrapper only changes the delegate type, with the result of
    // ExecuteIfBound becoming the command's result.
    return FConsoleCommandExecuteDelegate::CreateLambda(
        [Command](const std::vector<std::string>& Args, FOutputDevice& Ar)
        { return Command.ExecuteIfBound(Args, Ar); });
}

// The converted delegate has a different type, so this selects the registering constructor and
// does not call itself again. The three below work the same way.
FAutoConsoleCommand::FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                                         const FConsoleCommandDelegate& Command, EConsoleVariableFlags Flags)
    : FAutoConsoleCommand(Name, Help, ToConsoleCommandExecute(Command), Flags)
{
}

FAutoConsoleCommand::FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                                         const FConsoleCommandWithArgsDelegate& Command, EConsoleVariableFlags Flags)
    : FAutoConsoleCommand(Name, Help, ToConsoleCommandExecute(Command), Flags)
{
}

FAutoConsoleCommand::FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                                         const FConsoleCommandWithOutputDeviceDelegate& Command,
                                         EConsoleVariableFlags Flags)
    : FAutoConsoleCommand(Name, Help, ToConsoleCommandExecute(Command), Flags)
{
}

FAutoConsoleCommand::FAutoConsoleCommand(const std::string& Name, const std::string& Help,
                                         const FConsoleCommandWithArgsAndOutputDeviceDelegate& Command,
                                         EConsoleVariableFlags Flags)
    : FAutoConsoleCommand(Name, Help, ToConsoleCommandExecute(Command), Flags)
{
}
