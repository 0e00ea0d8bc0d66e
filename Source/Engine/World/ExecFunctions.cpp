/*
 * Keeps a table of console functions per class and runs a typed line on the first live object
 * whose class chain holds its name. Registration fills the table; dispatch offers the line to the
 * player controller, its pawn, the game mode and the game instance, and each offer walks from the
 * object's class up through its parents. Names match without regard to case.
 */
#include "World/ExecFunctions.h"

#include "Core/Strings/CaseRules.h"
#include "World/GameFramework/GameModeBase.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <unordered_map>

namespace
{
struct FExecFunction
{
    std::string Help;
    FExecFunctionRegistry::FInvoker Invoker;
};

using FClassFunctions = std::unordered_map<std::string, FExecFunction, FCaseFoldHash, FCaseFoldEqual>;

std::unordered_map<const UClass*, FClassFunctions>& GetFunctions()
{
    // Built on first use, so registrations made by static objects in other source files work
    // whatever their start-up order. It is never deleted, so it also outlives static destruction.
    static auto* Functions = new std::unordered_map<const UClass*, FClassFunctions>();
    return *Functions;
}
} // namespace

void FExecFunctionRegistry::Register(const UClass* Class, const std::string& Name, const std::string& Help,
                                     FInvoker Invoker)
{
    // A second registration of the same name on the same class replaces the first.
    GetFunctions()[Class][Name] = FExecFunction{Help, std::move(Invoker)};
}

bool FExecFunctionRegistry::IsRegistered(const UClass* Class, std::string_view Name)
{
    for (const UClass* Each = Class; Each; Each = Each->GetSuperClass())
    {
        const auto Found = GetFunctions().find(Each);
        if (Found != GetFunctions().end() && Found->second.contains(std::string(Name)))
        {
            return true;
        }
    }
    return false;
}

bool FExecFunctionRegistry::CallOn(UObject* Target, const std::vector<std::string>& Tokens, FOutputDevice& Ar)
{
    if (!IsValid(Target) || Tokens.empty())
    {
        return false;
    }
    for (const UClass* Each = Target->GetClass(); Each; Each = Each->GetSuperClass())
    {
        const auto Found = GetFunctions().find(Each);
        if (Found == GetFunctions().end())
        {
            continue;
        }
        const auto Function = Found->second.find(Tokens[0]);
        if (Function != Found->second.end())
        {
            // The function name is dropped, so invokers see arguments only.
            const std::vector<std::string> Args(Tokens.begin() + 1, Tokens.end());
            if (Args.size() == 1 && Args[0] == "?")
            {
                Ar.Log(Function->second.Help);
                return true;
            }
            // The most derived match decides: if its invoker returns false, parent classes are not
            // tried, though Dispatch still goes on to its next target.
            return Function->second.Invoker(Target, Args, Ar);
        }
    }
    return false;
}

bool FExecFunctionRegistry::Dispatch(UWorld* World, const std::vector<std::string>& Tokens, FOutputDevice& Ar)
{
    if (!World || Tokens.empty())
    {
        return false;
    }
    APlayerController* Controller = World->GetFirstPlayerController();
    UObject* const Targets[] = {
        Controller,
        Controller ? Controller->GetPawn() : nullptr,
        World->GetAuthGameMode(),
        World->GetGameInstance(),
    };
    for (UObject* Target : Targets)
    {
        if (CallOn(Target, Tokens, Ar))
        {
            return true;
        }
    }
    return false;
}
