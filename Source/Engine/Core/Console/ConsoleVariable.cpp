/*
 * Decides whether a set takes effect and keeps, for each source that has set the variable, the
 * value it asked for. ValuesBySource is sorted by rank with one entry per source, so its last
 * entry is what applies when the current source is withdrawn. StoredText holds the text of the
 * last value known here, which is how direct writes to the storage are detected.
 */
#include "Core/Console/ConsoleVariable.h"

#include "Core/Strings/Printf.h"

#include <algorithm>

namespace
{
constexpr bool bIsShippingBuild =
#if defined(VERTIGYRO_SHIPPING) && VERTIGYRO_SHIPPING
    true;
#else
    false;
#endif

// Returns false at all times, so callers can report and fail in one statement. A null OutError
// drops the message.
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
    if (NewSetBy == ECVF_SetByConsole && TestFlags(ECVF_ReadOnly))
    {
        return SetError(OutError, Printf("%s is read only", GetName().c_str()));
    }
    if (bIsShippingBuild && NewSetBy == ECVF_SetByConsole && TestFlags(ECVF_Cheat))
    {
        return SetError(OutError, Printf("%s is a cheat and cannot be changed in this build", GetName().c_str()));
    }
    // Checked before anything is remembered, so text that does not parse leaves the variable and
    // its history untouched.
    if (!AcceptsString(Value))
    {
        return SetError(OutError, Printf("%s: \"%.*s\" is not a valid %s", GetName().c_str(),
                                         static_cast<int>(Value.size()), Value.data(), GetTypeName()));
    }
    // Must run before the rank check, because a direct write by code can raise the current rank to
    // Code.
    AdoptValueWrittenByCode();
    // An outranked value is remembered too, and returns once the higher source is unset. With Code
    // at 5, a Commandline set of 2 fails here, but Unset of Code then makes the value 2.
    RememberValue(NewSetBy, Value);
    if (NewSetBy < GetLastSetBy())
    {
        return SetError(OutError, Printf("Setting %s by %s was ignored: it was last set by %s, which ranks higher",
                                         GetName().c_str(), GetConsoleVariableSetByName(NewSetBy),
                                         GetConsoleVariableSetByName(GetLastSetBy())));
    }
    StoreFromString(Value);
    // Takes the variable's own spelling: an int32 set with "on" reads back as "1", and keeping
    // "on" would look like a write by code next time.
    StoredText = GetString();
    Flags = (Flags & ~ECVF_SetByMask) | NewSetBy;
    NotifyChanged();
    return true;
}

bool IConsoleVariable::Unset(EConsoleVariableFlags SetBy)
{
    const EConsoleVariableFlags OldSetBy = SetBy & ECVF_SetByMask;
    AdoptValueWrittenByCode();
    const auto Found = std::find_if(ValuesBySource.begin(), ValuesBySource.end(),
                                    [OldSetBy](const auto& Entry) { return Entry.first == OldSetBy; });
    if (OldSetBy == ECVF_SetByConstructor || Found == ValuesBySource.end())
    {
        return false;
    }
    ValuesBySource.erase(Found);
    // Withdrawing a source below the current one only drops its entry; the value stays and nobody
    // is notified.
    if (OldSetBy == GetLastSetBy())
    {
        // The constructor's entry is never erased, so a highest source always remains.
        const auto& [NewSetBy, NewValue] = ValuesBySource.back();
        StoreFromString(NewValue);
        StoredText = GetString();
        Flags = (Flags & ~ECVF_SetByMask) | NewSetBy;
        NotifyChanged();
    }
    return true;
}

void IConsoleVariable::RememberValue(EConsoleVariableFlags SetBy, std::string_view Value)
{
    // The first set saves the starting value as the lowest entry, so this must happen before the
    // storage is overwritten.
    if (ValuesBySource.empty())
    {
        StoredText = GetString();
        ValuesBySource.emplace_back(GetLastSetBy(), StoredText);
    }
    const auto Position =
        std::lower_bound(ValuesBySource.begin(), ValuesBySource.end(), SetBy,
                         [](const auto& Entry, EConsoleVariableFlags Key) { return Entry.first < Key; });
    if (Position != ValuesBySource.end() && Position->first == SetBy)
    {
        Position->second = std::string(Value);
    }
    else
    {
        ValuesBySource.emplace(Position, SetBy, std::string(Value));
    }
}

void IConsoleVariable::AdoptValueWrittenByCode()
{
    // Before the first set the storage's value is the constructor's, whoever wrote it.
    if (ValuesBySource.empty())
    {
        return;
    }
    std::string Current = GetString();
    if (Current == StoredText)
    {
        return;
    }
    RememberValue(ECVF_SetByCode, Current);
    // Under a console set the write is recorded but the rank stays at Console.
    if (GetLastSetBy() < ECVF_SetByCode)
    {
        Flags = (Flags & ~ECVF_SetByMask) | ECVF_SetByCode;
    }
    StoredText = std::move(Current);
}

void IConsoleVariable::NotifyChanged()
{
    OnChangedCallback.ExecuteIfBound(this);
    OnChanged.Broadcast(this);
}

// Null counts as empty text. Being outranked is normal and logs as Verbose; other refusals warn.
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
