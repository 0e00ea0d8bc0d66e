/*
 * Keeps the process-wide registry of console variables and commands and runs typed lines against
 * it. The typed registration overloads wrap their arguments in one object kind and hand it to
 * AddConsoleObject, which takes ownership and returns a raw pointer. An input line is trimmed and
 * tokenized, its first token is looked up without regard to case, and the rest goes to the
 * variable or command found. Lines that nothing there takes are offered to the exec handlers in
 * registration order. Command lists are split first and then take the same path line by line.
 */
#include "Core/Config/ConfigValueParsing.h"
#include "Core/Console/ConsoleTokenizer.h"
#include "Core/Console/ConsoleVariable.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCategory.h"
#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <map>

DEFINE_LOG_CATEGORY(LogConsoleManager);

namespace
{
// A name has to survive as the first token of a line: the tokenizer ends tokens at whitespace and
// strips double quotes, and command lists are cut at ';' and ','. So "a.b" passes, while "a b",
// "a,b" and the empty name are refused.
bool IsValidConsoleObjectName(std::string_view Name)
{
    if (Name.empty())
    {
        return false;
    }
    return std::none_of(Name.begin(), Name.end(),
                        [](char Character)
                        {
                            return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n' ||
                                   Character == '"' || Character == ';' || Character == ',';
                        });
}

void PrintHelp(const IConsoleObject& Object, FOutputDevice& Ar)
{
    Ar.Log(Object.GetHelp().empty() ? std::string("(no help)") : Object.GetHelp());
}

// "Log <Category> [Verbosity]" and "Log list": run-time log verbosity from the console.
void ExecuteLogCommand(const std::vector<std::string>& Args, FOutputDevice& Ar)
{
    // With no arguments the command lists the categories, just as "list" does. The word is tested
    // before the lookup, so it is never taken as a category name.
    if (Args.empty() || EqualsIgnoreCase(Args[0], "list"))
    {
        FLogCategoryBase::ForEach(
            [&Ar](FLogCategoryBase& Category) {
                Ar.Logf("%s %s", Category.GetCategoryName().c_str(), ELogVerbosity::ToString(Category.GetVerbosity()));
            });
        return;
    }
    FLogCategoryBase* Category = FLogCategoryBase::Find(Args[0]);
    if (!Category)
    {
        // Errors are printed and the function returns normally, so the line still counts as
        // handled and is not passed on to the exec handlers.
        Ar.Logf(ELogVerbosity::Error, "Log: no category named \"%s\"", Args[0].c_str());
        return;
    }
    // Arguments after the second are ignored. With one argument nothing is changed and only the
    // print at the end runs.
    if (Args.size() >= 2)
    {
        ELogVerbosity::Type Verbosity = ELogVerbosity::Log;
        if (EqualsIgnoreCase(Args[1], "Default"))
        {
            Category->ResetVerbosity();
        }
        else if (ELogVerbosity::FromString(Args[1], Verbosity))
        {
            Category->SetVerbosity(Verbosity);
        }
        else
        {
            Ar.Logf(ELogVerbosity::Error, "Log: \"%s\" is not a verbosity", Args[1].c_str());
            return;
        }
    }
    // Reads the verbosity back from the category instead of echoing the argument, so after
    // "Default" the line shows the level that the reset produced.
    Ar.Logf("%s %s", Category->GetCategoryName().c_str(), ELogVerbosity::ToString(Category->GetVerbosity()));
}

class FConsoleManager final : public IConsoleManager
{
public:
    // Registering from the constructor body works because the containers are already built by then
    // and the class is final, so the virtual AddConsoleObject reaches this class's version.
    FConsoleManager()
    {
        RegisterConsoleCommand(
            "Log",
            "Log <Category> <Verbosity|Default>: sets a log category's verbosity (Fatal, Error, Warning, Display, "
            "Log, Verbose, VeryVerbose). Log <Category> prints it; Log list prints all.",
            FConsoleCommandWithArgsAndOutputDeviceDelegate::CreateStatic(&ExecuteLogCommand));
    }

    // Takes ownership in every case and returns the same pointer, even when the name is refused,
    // so the code that registered an object can go on using it. Null in gives null out. The
    // pointer stays valid until the object is unregistered or the manager is destroyed.
    IConsoleObject* AddConsoleObject(std::unique_ptr<IConsoleObject> Object) override
    {
        IConsoleObject* const Added = Object.get();
        if (!Added)
        {
            return nullptr;
        }
        const std::string& Name = Added->GetName();
        if (!IsValidConsoleObjectName(Name))
        {
            UE_LOG(LogConsoleManager, Error,
                   "Console object name \"%s\" is empty or holds separators; the console "
                   "cannot reach it",
                   Name.c_str());
            Unlisted.push_back(std::move(Object));
        }
        else if (Objects.contains(Name))
        {
            // The duplicate test uses the map's case-folding order, so "Foo" and "foo" collide.
            // The second object is kept alive in Unlisted, where lookups by name do not find it.
            UE_LOG(LogConsoleManager, Error, "Console object \"%s\" is registered twice; the console keeps the first",
                   Name.c_str());
            Unlisted.push_back(std::move(Object));
        }
        else
        {
            // Name refers to the string inside the object. The map copies it as its key and the
            // object itself does not move when its unique_ptr does, so Added remains good for the
            // return.
            Objects.emplace(Name, std::move(Object));
        }
        return Added;
    }

    // Destroys the object, so the caller's pointer dangles afterwards. The object must still be
    // alive on entry, because its name is read for the lookup.
    void UnregisterConsoleObject(IConsoleObject* Object) override
    {
        if (!Object)
        {
            return;
        }
        const auto Found = Objects.find(Object->GetName());
        // The pointer is compared as well as the name: a refused duplicate shares its name with
        // the listed object, and erasing by name alone would destroy the wrong one.
        if (Found != Objects.end() && Found->second.get() == Object)
        {
            Objects.erase(Found);
            return;
        }
        std::erase_if(Unlisted,
                      [Object](const std::unique_ptr<IConsoleObject>& Entry) { return Entry.get() == Object; });
    }

    // Reaches listed objects only. An object in Unlisted can be removed by pointer alone.
    void UnregisterConsoleObject(std::string_view Name) override
    {
        const auto Found = Objects.find(Name);
        if (Found != Objects.end())
        {
            Objects.erase(Found);
        }
    }

    IConsoleObject* FindConsoleObject(std::string_view Name) const override
    {
        const auto Found = Objects.find(Name);
        return Found == Objects.end() ? nullptr : Found->second.get();
    }

    void ForEachConsoleObjectThatStartsWith(const FConsoleObjectVisitor& Visitor,
                                            std::string_view Prefix) const override
    {
        VisitMatching(Visitor, [Prefix](const std::string& Name) { return StartsWithIgnoreCase(Name, Prefix); });
    }

    void ForEachConsoleObjectThatContains(const FConsoleObjectVisitor& Visitor,
                                          std::string_view Substring) const override
    {
        VisitMatching(Visitor, [Substring](const std::string& Name) { return ContainsIgnoreCase(Name, Substring); });
    }

    // Returns true when something took the line, not when it succeeded: a variable that rejects
    // its value has still handled it. An empty or blank line returns false and prints nothing.
    bool ProcessUserConsoleInput(const std::string& Line, FOutputDevice& Ar) override
    {
        const std::string_view Trimmed = TrimConfigWhitespace(Line);
        const std::vector<std::string> Tokens = TokenizeConsoleLine(Trimmed);
        if (Tokens.empty())
        {
            return false;
        }
        if (IConsoleObject* Object = FindConsoleObject(Tokens[0]))
        {
            const std::vector<std::string> Args(Tokens.begin() + 1, Tokens.end());
            // The help request is a single "?" and nothing else. "Cmd ? x" runs the command with
            // two arguments. Variables make the same test themselves in ProcessVariableInput.
            const bool bAsksForHelp = Args.size() == 1 && Args[0] == "?";
            if (IConsoleVariable* Variable = Object->AsVariable())
            {
                ProcessVariableInput(*Variable, Args, Trimmed, Ar);
                return true;
            }
            if (IConsoleCommand* Command = Object->AsCommand())
            {
                if (bAsksForHelp)
                {
                    PrintHelp(*Command, Ar);
                    return true;
                }
                // False means that the command's target is gone. The line then falls through to
                // the exec handlers, and is reported as not recognized if none of them takes it.
                if (Command->Execute(Args, Ar))
                {
                    return true;
                }
            }
        }
        const std::string WholeLine(Trimmed);
        // A copy: handlers may register or unregister handlers while they run.
        const std::vector<FExecHandlerEntry> Handlers = ExecHandlers;
        for (const FExecHandlerEntry& Entry : Handlers)
        {
            // The first handler that returns true ends the search, so earlier registrations win.
            // Unbound handlers are skipped. Because the loop walks a copy, a handler unregistered
            // during this line can still be called for it.
            if (Entry.Handler.IsBound() && Entry.Handler.Execute(WholeLine, Tokens, Ar))
            {
                return true;
            }
        }
        Ar.Logf(ELogVerbosity::Warning, "Command not recognized: %s", WholeLine.c_str());
        return false;
    }

    // Returns true only if every command was handled. A list with no commands in it also returns
    // true.
    bool ExecuteCommandList(const std::string& Commands, FOutputDevice& Ar) override
    {
        bool bAllHandled = true;
        for (const std::string& Command : SplitConsoleCommandList(Commands))
        {
            // The call stands left of && on purpose: the other way round, the first unhandled
            // command would short-circuit the rest and they would never run.
            bAllHandled = ProcessUserConsoleInput(Command, Ar) && bAllHandled;
        }
        return bAllHandled;
    }

    // The returned handle is the only way to remove the handler again. Registering the same
    // delegate twice makes two entries with separate handles.
    FDelegateHandle RegisterExecHandler(const FConsoleExecHandler& Handler) override
    {
        FExecHandlerEntry Entry{FDelegateHandle(FDelegateHandle::GenerateNewHandle), Handler};
        ExecHandlers.push_back(Entry);
        return Entry.Handle;
    }

    bool UnregisterExecHandler(FDelegateHandle Handle) override
    {
        // An invalid handle matches nothing, so unregistering with a default or already reset
        // handle returns false and leaves the list alone.
        return std::erase_if(ExecHandlers, [Handle](const FExecHandlerEntry& Entry)
                             { return Handle.IsValid() && Entry.Handle == Handle; }) > 0;
    }

private:
    struct FExecHandlerEntry
    {
        FDelegateHandle Handle;
        FConsoleExecHandler Handler;
    };

    // Without arguments it prints the value, its source and the help; a lone "?" prints the help;
    // otherwise it sets the value. For example, Name "b c" has one argument and stores b c without
    // quotes, while Name a "b c" has two and stores a "b c" with the quotes as typed. A lone "?"
    // cannot be set from here, since the tokenizer drops the quotes of "?" too.
    static void ProcessVariableInput(IConsoleVariable& Variable, const std::vector<std::string>& Args,
                                     std::string_view Line, FOutputDevice& Ar)
    {
        if (Args.empty())
        {
            Ar.Logf("%s = \"%s\"  LastSetBy: %s", Variable.GetName().c_str(), Variable.GetString().c_str(),
                    GetConsoleVariableSetByName(Variable.GetLastSetBy()));
            PrintHelp(Variable, Ar);
            return;
        }
        if (Args.size() == 1 && Args[0] == "?")
        {
            PrintHelp(Variable, Ar);
            return;
        }
        // One token is the value unquoted; more are the rest of the line as typed, so a string
        // variable can take spaces without quotes.
        const std::string Value = Args.size() == 1 ? Args[0] : std::string(GetConsoleLineRemainder(Line));
        std::string Error;
        // Sets with the console's rank, the highest there is, so only the read-only and cheat
        // checks or text that does not parse can refuse it.
        if (Variable.TrySet(Value, ECVF_SetByConsole, &Error))
        {
            // Prints the value read back from the variable, which may be spelled differently from
            // the input: an int32 set with a true boolean word shows 1.
            Ar.Logf("%s = \"%s\"", Variable.GetName().c_str(), Variable.GetString().c_str());
        }
        else
        {
            Ar.Log(ELogVerbosity::Error, Error);
        }
    }

    // Visits matches in the map's case-folded name order. Objects that a visitor registers during
    // the walk are not visited.
    template <typename PredicateType>
    void VisitMatching(const FConsoleObjectVisitor& Visitor, const PredicateType& Predicate) const
    {
        // Names first: a visitor may unregister objects.
        std::vector<std::string> Names;
        for (const auto& [Name, Object] : Objects)
        {
            if (Predicate(Name))
            {
                Names.push_back(Name);
            }
        }
        for (const std::string& Name : Names)
        {
            // Each name is looked up again because an earlier visit may have removed the object.
            // The collected name is a copy, so it stays valid even if the visitor unregisters the
            // object it was given.
            if (IConsoleObject* Object = FindConsoleObject(Name))
            {
                Visitor(Name, Object);
            }
        }
    }

    // Owns the listed objects. The comparer folds case, which makes every lookup by name
    // case-insensitive.
    std::map<std::string, std::unique_ptr<IConsoleObject>, FCaseFoldLess> Objects;
    // Objects whose names were refused: alive for their owners, invisible to the console.
    std::vector<std::unique_ptr<IConsoleObject>> Unlisted;
    // Kept in registration order, which is also the order in which handlers are asked.
    std::vector<FExecHandlerEntry> ExecHandlers;
};

// The result can be dereferenced unchecked: AddConsoleObject returns null only for a null object,
// and make_unique never gives one.
template <typename T>
IConsoleVariable* AddVariable(IConsoleManager& Manager, const std::string& Name, const T& DefaultValue,
                              const std::string& Help, EConsoleVariableFlags Flags)
{
    return Manager.AddConsoleObject(std::make_unique<TConsoleVariable<T>>(Name, DefaultValue, Help, Flags))
        ->AsVariable();
}

// The variable keeps a pointer to Ref and no copy, so Ref must outlive it. The tag argument picks
// the constructor that binds to outside storage.
template <typename T>
IConsoleVariable* AddVariableRef(IConsoleManager& Manager, const std::string& Name, T& Ref, const std::string& Help,
                                 EConsoleVariableFlags Flags)
{
    return Manager
        .AddConsoleObject(
            std::make_unique<TConsoleVariable<T>>(typename TConsoleVariable<T>::FByReference{}, Name, Ref, Help, Flags))
        ->AsVariable();
}

IConsoleCommand* AddCommand(IConsoleManager& Manager, const std::string& Name, const std::string& Help,
                            const FConsoleCommandExecuteDelegate& Command, EConsoleVariableFlags Flags)
{
    return Manager.AddConsoleObject(std::make_unique<IConsoleCommand>(Name, Help, Flags, Command))->AsCommand();
}
} // namespace

// The manager is built on the first call, so static objects in other source files can register
// during start-up whatever their initialization order.
IConsoleManager& IConsoleManager::Get()
{
    static FConsoleManager Manager;
    return Manager;
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const std::string& Name, int32 DefaultValue,
                                                           const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariable(*this, Name, DefaultValue, Help, Flags);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const std::string& Name, float DefaultValue,
                                                           const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariable(*this, Name, DefaultValue, Help, Flags);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const std::string& Name, bool bDefaultValue,
                                                           const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariable(*this, Name, bDefaultValue, Help, Flags);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const std::string& Name, const std::string& DefaultValue,
                                                           const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariable(*this, Name, DefaultValue, Help, Flags);
}

// The variable starts with whatever Ref holds. Code may go on writing Ref directly; the variable
// notices the change at its next set or unset.
IConsoleVariable* IConsoleManager::RegisterConsoleVariableRef(const std::string& Name, int32& Ref,
                                                              const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariableRef(*this, Name, Ref, Help, Flags);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariableRef(const std::string& Name, float& Ref,
                                                              const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariableRef(*this, Name, Ref, Help, Flags);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariableRef(const std::string& Name, bool& Ref,
                                                              const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariableRef(*this, Name, Ref, Help, Flags);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariableRef(const std::string& Name, std::string& Ref,
                                                              const std::string& Help, EConsoleVariableFlags Flags)
{
    return AddVariableRef(*this, Name, Ref, Help, Flags);
}

// The other command overloads convert their delegate to this kind first, so the console has a
// single way to run a command.
IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                                         const FConsoleCommandExecuteDelegate& Command,
                                                         EConsoleVariableFlags Flags)
{
    return AddCommand(*this, Name, Help, Command, Flags);
}

IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                                         const FConsoleCommandDelegate& Command,
                                                         EConsoleVariableFlags Flags)
{
    return AddCommand(*this, Name, Help, ToConsoleCommandExecute(Command), Flags);
}

IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                                         const FConsoleCommandWithArgsDelegate& Command,
                                                         EConsoleVariableFlags Flags)
{
    return AddCommand(*this, Name, Help, ToConsoleCommandExecute(Command), Flags);
}

IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                                         const FConsoleCommandWithOutputDeviceDelegate& Command,
                                                         EConsoleVariableFlags Flags)
{
    return AddCommand(*this, Name, Help, ToConsoleCommandExecute(Command), Flags);
}

IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const std::string& Name, const std::string& Help,
                                                         const FConsoleCommandWithArgsAndOutputDeviceDelegate& Command,
                                                         EConsoleVariableFlags Flags)
{
    return AddCommand(*this, Name, Help, ToConsoleCommandExecute(Command), Flags);
}

// Returns null both for an unknown name and for a name that belongs to a command.
IConsoleVariable* IConsoleManager::FindConsoleVariable(std::string_view Name) const
{
    IConsoleObject* Object = FindConsoleObject(Name);
    return Object ? Object->AsVariable() : nullptr;
}

// Collects the output in a string instead of a log. OutText is replaced, not appended to, and is
// also written when the line was not handled.
bool IConsoleManager::ProcessUserConsoleInput(const std::string& Line, std::string& OutText)
{
    FStringOutputDevice Output;
    const bool bHandled = ProcessUserConsoleInput(Line, Output);
    OutText = Output.GetText();
    return bHandled;
}

// Sends the output of the commands to the global log redirector.
bool IConsoleManager::ExecuteCommandList(const std::string& Commands)
{
    return ExecuteCommandList(Commands, FOutputDeviceRedirector::Get());
}
