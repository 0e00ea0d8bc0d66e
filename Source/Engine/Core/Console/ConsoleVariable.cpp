#include "Core/Console/ConsoleVariable.h"

#include "Core/Strings/Printf.h"

namespace
{
constexpr bool bIsShippingBuild =
#if defined(VERTIGYRO_SHIPPING) && VERTIGYRO_SHIPPING
    true;
#else
    false;
#endif

bool SetError(std::string* OutError, std::string Message)
{
    if (OutError)
    {
        *OutError = std::move(Message);
    }
    return false;
}
} // namespace

bool IConsoleVariable::TrySet(std::string_view Value, EConsoleVariableFlags SetBy, std::string* OutError)
{
    const EConsoleVariableFlags NewSetBy = SetBy & ECVF_SetByMask;
    if (NewSetBy < GetLastSetBy())
    {
        return SetError(OutError, Printf("Setting %s by %s was ignored: it was last set by %s, which ranks higher",
                                         GetName().c_str(), GetConsoleVariableSetByName(NewSetBy),
                                         GetConsoleVariableSetByName(GetLastSetBy())));
    }
    if (NewSetBy == ECVF_SetByConsole && TestFlags(ECVF_ReadOnly))
    {
        return SetError(OutError, Printf("%s is read only", GetName().c_str()));
    }
    if (bIsShippingBuild && NewSetBy == ECVF_SetByConsole && TestFlags(ECVF_Cheat))
    {
        return SetError(OutError, Printf("%s is a cheat and cannot be changed in this build", GetName().c_str()));
    }
    if (!StoreFromString(Value))
    {
        return SetError(OutError, Printf("%s: \"%.*s\" is not a valid %s", GetName().c_str(),
                                         static_cast<int>(Value.size()), Value.data(), GetTypeName()));
    }
    Flags = (Flags & ~ECVF_SetByMask) | NewSetBy;
    OnChangedCallback.ExecuteIfBound(this);
    OnChanged.Broadcast(this);
    return true;
}

void IConsoleVariable::Set(const char* Value, EConsoleVariableFlags SetBy)
{
    std::string Error;
    const bool bOutranked = (SetBy & ECVF_SetByMask) < GetLastSetBy();
    if (!TrySet(Value ? Value : "", SetBy, &Error))
    {
        if (bOutranked)
        {
            UE_LOG(LogConsoleManager, Verbose, "%s", Error.c_str());
        }
        else
        {
            UE_LOG(LogConsoleManager, Warning, "%s", Error.c_str());
        }
    }
}

void IConsoleVariable::Set(bool bValue, EConsoleVariableFlags SetBy)
{
    Set(bValue ? "true" : "false", SetBy);
}

void IConsoleVariable::Set(int32 Value, EConsoleVariableFlags SetBy)
{
    Set(std::to_string(Value), SetBy);
}

void IConsoleVariable::Set(float Value, EConsoleVariableFlags SetBy)
{
    Set(FormatConfigFloat(Value), SetBy);
}
