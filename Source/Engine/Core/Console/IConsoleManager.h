#pragma once

// The console: variables and commands registered by name (looked up ignoring case), and the line
// processor behind the in-game console, -ExecCmds= and tests.
//
// Sections: [objects] IConsoleObject, IConsoleVariable, IConsoleCommand; [manager] IConsoleManager.

#include "Core/Console/ConsoleDelegates.h"
#include "Core/Console/ConsoleVariableFlags.h"
#include "Core/Console/TypedConsoleCommand.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Logging/OutputDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// [objects]
class IConsoleObject
{
public:
    IConsoleObject(std::string InName, std::string InHelp, EConsoleVariableFlags InFlags)
        : Name(std::move(InName)), Help(std::move(InHelp)), Flags(InFlags)
    {
    }
    virtual ~IConsoleObject() = default;

    IConsoleObject(const IConsoleObject&) = delete;
    IConsoleObject& operator=(const IConsoleObject&) = delete;

    const std::string& GetName() const { return Name; }
    const std::string& GetHelp() const { return Help; }
    void SetHelp(std::string NewHelp) { Help = std::move(NewHelp); }
    EConsoleVariableFlags GetFlags() const { return Flags; }
    void SetFlags(EConsoleVariableFlags NewFlags) { Flags = NewFlags; }
    bool TestFlags(EConsoleVariableFlags Mask) const { return (Flags & Mask) != 0; }

    virtual IConsoleVariable* AsVariable() { return nullptr; }
    virtual IConsoleCommand* AsCommand() { return nullptr; }

private:
    std::string Name;
    std::string Help;

protected:
    EConsoleVariableFlags Flags;
};

class IConsoleVariable : public IConsoleObject
{
public:
    using IConsoleObject::IConsoleObject;

    IConsoleVariable* AsVariable() override { return this; }

    // Applies Value unless SetBy ranks below the source of the current value, the variable is
    // read-only (or a cheat in shipping) and SetBy is the console, or Value does not parse for the
    // variable's type. Returns false with a reason when the value was not applied. Each source
    // keeps its own value, so an outranked one is remembered for when the higher ones are unset.
    bool TrySet(std::string_view Value, EConsoleVariableFlags SetBy = ECVF_SetByCode, std::string* OutError = nullptr);

    // Withdraws the value SetBy gave; when it was the live one, the highest source still holding a
    // value (in the end the constructor's) takes over and the change callbacks run. False when
    // SetBy held no value. The constructor's value cannot be withdrawn.
    //
    // A value that code wrote straight into a by-reference variable's storage counts, from the next
    // TrySet or Unset on, as set by code: withdrawing a higher source gives it back, not an older one.
    bool Unset(EConsoleVariableFlags SetBy);

    // As TrySet; a refused value is logged (lower-priority sets only at Verbose: they are routine).
    void Set(const char* Value, EConsoleVariableFlags SetBy = ECVF_SetByCode);
    void Set(const std::string& Value, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(Value.c_str(), SetBy); }
    void Set(bool bValue, EConsoleVariableFlags SetBy = ECVF_SetByCode);
    void Set(int32 Value, EConsoleVariableFlags SetBy = ECVF_SetByCode);
    void Set(float Value, EConsoleVariableFlags SetBy = ECVF_SetByCode);

    virtual int32 GetInt() const = 0;
    virtual float GetFloat() const = 0;
    virtual bool GetBool() const = 0;
    virtual std::string GetString() const = 0;
    // "int32", "float", "bool" or "string".
    virtual const char* GetTypeName() const = 0;

    EConsoleVariableFlags GetLastSetBy() const { return Flags & ECVF_SetByMask; }

    // Called after every applied set, changed value or not: first the single callback, then the
    // multicast.
    void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) { OnChangedCallback = Callback; }
    FConsoleVariableMulticastDelegate& OnChangedDelegate() { return OnChanged; }

protected:
    // Parses and stores Text; false (value untouched) when it does not fit the type.
    virtual bool StoreFromString(std::string_view Text) = 0;
    // Whether StoreFromString would take Text; stores nothing.
    virtual bool AcceptsString(std::string_view Text) const = 0;

private:
    void RememberValue(EConsoleVariableFlags SetBy, std::string_view Value);
    void AdoptValueWrittenByCode();
    void NotifyChanged();

    // The value of each source that set one, lowest source first; empty until the first set.
    std::vector<std::pair<EConsoleVariableFlags, std::string>> ValuesBySource;
    // GetString() as the variable itself last left its storage; a difference was written by code.
    std::string StoredText;
    FConsoleVariableDelegate OnChangedCallback;
    FConsoleVariableMulticastDelegate OnChanged;
};

class IConsoleCommand : public IConsoleObject
{
public:
    IConsoleCommand(std::string InName, std::string InHelp, EConsoleVariableFlags InFlags,
                    FConsoleCommandExecuteDelegate InExecute)
        : IConsoleObject(std::move(InName), std::move(InHelp), InFlags), ExecuteDelegate(std::move(InExecute))
    {
    }

    IConsoleCommand* AsCommand() override { return this; }

    // False when the command's target is gone.
    bool Execute(const std::vector<std::string>& Args, FOutputDevice& Ar) const;

private:
    FConsoleCommandExecuteDelegate ExecuteDelegate;
};

// [manager]
class IConsoleManager
{
public:
    // Created on first use, so static initialisers may register.
    static IConsoleManager& Get();

    virtual ~IConsoleManager() = default;

    // Takes ownership. A name already taken (or one with whitespace, or empty) is an error: the
    // object stays usable by its registrant but the console cannot reach it.
    virtual IConsoleObject* AddConsoleObject(std::unique_ptr<IConsoleObject> Object) = 0;
    // Destroys the object.
    virtual void UnregisterConsoleObject(IConsoleObject* Object) = 0;
    virtual void UnregisterConsoleObject(std::string_view Name) = 0;

    IConsoleVariable* RegisterConsoleVariable(const std::string& Name, int32 DefaultValue, const std::string& Help,
                                              EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariable(const std::string& Name, float DefaultValue, const std::string& Help,
                                              EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariable(const std::string& Name, bool bDefaultValue, const std::string& Help,
                                              EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariable(const std::string& Name, const std::string& DefaultValue,
                                              const std::string& Help, EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariable(const std::string& Name, const char* DefaultValue,
                                              const std::string& Help, EConsoleVariableFlags Flags = ECVF_Default)
    {
        return RegisterConsoleVariable(Name, std::string(DefaultValue), Help, Flags);
    }
    // The variable reads and writes Ref, which must outlive the registration.
    IConsoleVariable* RegisterConsoleVariableRef(const std::string& Name, int32& Ref, const std::string& Help,
                                                 EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariableRef(const std::string& Name, float& Ref, const std::string& Help,
                                                 EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariableRef(const std::string& Name, bool& Ref, const std::string& Help,
                                                 EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariableRef(const std::string& Name, std::string& Ref, const std::string& Help,
                                                 EConsoleVariableFlags Flags = ECVF_Default);

    IConsoleCommand* RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                            const FConsoleCommandExecuteDelegate& Command,
                                            EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                            const FConsoleCommandDelegate& Command,
                                            EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                            const FConsoleCommandWithArgsDelegate& Command,
                                            EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                            const FConsoleCommandWithOutputDeviceDelegate& Command,
                                            EConsoleVariableFlags Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                            const FConsoleCommandWithArgsAndOutputDeviceDelegate& Command,
                                            EConsoleVariableFlags Flags = ECVF_Default);

    // A command whose arguments are parsed into the listed types (see TypedConsoleCommand.h), e.g.
    // RegisterTypedCommand<int32, float>("VyrFoo", "help", [](int32 A, float B) { ... }).
    template <typename... ParamTypes, typename FunctorType>
    IConsoleCommand* RegisterTypedCommand(const std::string& Name, const std::string& Help, FunctorType&& Functor,
                                          EConsoleVariableFlags Flags = ECVF_Default);

    virtual IConsoleObject* FindConsoleObject(std::string_view Name) const = 0;
    IConsoleVariable* FindConsoleVariable(std::string_view Name) const;

    // Visits registered objects in name order (ignoring case).
    virtual void ForEachConsoleObjectThatStartsWith(const FConsoleObjectVisitor& Visitor,
                                                    std::string_view Prefix = {}) const = 0;
    virtual void ForEachConsoleObjectThatContains(const FConsoleObjectVisitor& Visitor,
                                                  std::string_view Substring) const = 0;
    void ForEachConsoleObject(const FConsoleObjectVisitor& Visitor) const
    {
        ForEachConsoleObjectThatStartsWith(Visitor, {});
    }

    // Runs one console line; returns true when something handled it. The line is split into
    // tokens on whitespace, double quotes grouping (and removed). The first token names:
    //   a variable: "Name" prints its value, source and help; "Name ?" prints the help;
    //               "Name Value" sets it with ECVF_SetByConsole (several tokens after the name
    //               are taken as the rest of the line, as typed);
    //   a command:  "Name ?" prints the help; otherwise the command runs with the other tokens.
    // Anything else goes to the exec handlers in the order they were registered, after the
    // registered objects; the first to return true wins. An unhandled line prints
    // "Command not recognized: <line>".
    virtual bool ProcessUserConsoleInput(const std::string& Line, FOutputDevice& Ar) = 0;
    bool ProcessUserConsoleInput(const std::string& Line, std::string& OutText);

    // Runs a list of commands as -ExecCmds= gives it: split on ';' and on ',' (neither splits
    // inside double quotes or parentheses, so struct text survives), each part trimmed, empty
    // parts skipped. Returns true when every command was handled; unhandled ones log a warning.
    virtual bool ExecuteCommandList(const std::string& Commands, FOutputDevice& Ar) = 0;
    bool ExecuteCommandList(const std::string& Commands);

    virtual FDelegateHandle RegisterExecHandler(const FConsoleExecHandler& Handler) = 0;
    virtual bool UnregisterExecHandler(FDelegateHandle Handle) = 0;
};

template <typename... ParamTypes, typename FunctorType>
IConsoleCommand* IConsoleManager::RegisterTypedCommand(const std::string& Name, const std::string& Help,
                                                       FunctorType&& Functor, EConsoleVariableFlags Flags)
{
    return RegisterConsoleCommand(
        Name, Help, MakeTypedConsoleCommand<ParamTypes...>(Name, std::forward<FunctorType>(Functor)), Flags);
}

DECLARE_LOG_CATEGORY_EXTERN(LogConsoleManager, Log, All);
