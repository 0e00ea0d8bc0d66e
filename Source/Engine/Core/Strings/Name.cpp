/*
 * Represents a name as an index into a process-wide table of base texts plus a separate number.
 * Text goes through SplitNumber, which may take off a numeric suffix, and the rest is looked up in
 * the table ignoring case; ToString joins the two again. The table only grows, so an index keeps
 * its meaning for the life of the process. The first spelling added is the one given back for
 * later case variants.
 */
#include "Core/Strings/Name.h"

#include "Core/Serialization/Archive.h"
#include "Core/Strings/CaseRules.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace
{
class FNameTable
{
public:
    FNameTable()
    {
        // Must be the first entry: empty names and "none" in whatever case resolve to index 0.
        Entries.emplace_back("None");
        Lookup.emplace(Entries.back(), 0);
    }

    // Index 0 for an empty name.
    uint32 FindOrAdd(std::string_view Name)
    {
        if (Name.empty())
        {
            return 0;
        }
        {
            // Names already present need only the shared lock, so threads looking them up don't
            // block each other.
            std::shared_lock Lock(Mutex);
            const auto Found = Lookup.find(Name);
            if (Found != Lookup.end())
            {
                return Found->second;
            }
        }
        std::unique_lock Lock(Mutex);
        // Another thread may have added the name between the two locks. Without this second lookup
        // the text would be appended twice, and the two callers would hold different indices for
        // one name.
        const auto Found = Lookup.find(Name);
        if (Found != Lookup.end())
        {
            return Found->second;
        }
        // Taken before the append, so it equals the new entry's position.
        const uint32 Index = static_cast<uint32>(Entries.size());
        Entries.emplace_back(Name);
        Lookup.emplace(Entries.back(), Index);
        return Index;
    }

    bool Find(std::string_view Name, uint32& OutIndex) const
    {
        if (Name.empty())
        {
            OutIndex = 0;
            return true;
        }
        std::shared_lock Lock(Mutex);
        const auto Found = Lookup.find(Name);
        if (Found == Lookup.end())
        {
            return false;
        }
        OutIndex = Found->second;
        return true;
    }

    // Returns a copy made under the lock, so callers hold no reference into the table.
    std::string Get(uint32 Index) const
    {
        std::shared_lock Lock(Mutex);
        return Index < Entries.size() ? Entries[Index] : std::string("None");
    }

private:
    mutable std::shared_mutex Mutex;
    // A deque keeps each string in place as the table grows.
    std::deque<std::string> Entries;
    // The transparent hash and equality let find() take a string_view without building a string.
    std::unordered_map<std::string, uint32, FCaseFoldHash, FCaseFoldEqual> Lookup;
};

// Built on first use, so names created by static initialisers anywhere are safe.
FNameTable& GetNameTable()
{
    // The language makes this initialisation thread-safe.
    static FNameTable Table;
    return Table;
}

// Splits a "_N" suffix off Name when it is a number by the rules in Name.h.
void SplitNumber(std::string_view& Name, int32& OutInternalNumber)
{
    // Stands unless a suffix passes all the checks; each early return leaves Name whole.
    OutInternalNumber = NAME_NO_NUMBER_INTERNAL;
    std::size_t Digits = 0;
    while (Digits < Name.size() && Name[Name.size() - 1 - Digits] >= '0' && Name[Name.size() - 1 - Digits] <= '9')
    {
        ++Digits;
    }
    // Enough for any int32, and few enough that the int64 sum below can't overflow.
    constexpr std::size_t MaxDigitsInt32 = 10;
    // The base before "_" must be non-empty too.
    if (Digits == 0 || Digits > MaxDigitsInt32 || Digits + 1 >= Name.size() || Name[Name.size() - Digits - 1] != '_')
    {
        return;
    }
    const std::string_view DigitText = Name.substr(Name.size() - Digits);
    // "Door_01" stays whole because a number can't keep its leading zero, while "Door_0" does
    // split.
    if (Digits > 1 && DigitText.front() == '0')
    {
        return;
    }
    int64 Value = 0;
    for (const char Digit : DigitText)
    {
        Value = Value * 10 + (Digit - '0');
    }
    if (Value >= int64(2147483647))
    {
        return;
    }
    // Removes the underscore as well: "Door_12" loses three characters and leaves "Door" with 12.
    Name.remove_suffix(Digits + 1);
    OutInternalNumber = NAME_EXTERNAL_TO_INTERNAL(static_cast<int32>(Value));
}
} // namespace

FName::FName(const char* Name) : FName(std::string_view(Name != nullptr ? Name : "")) {}

FName::FName(std::string_view Name)
{
    int32 InternalNumber = NAME_NO_NUMBER_INTERNAL;
    SplitNumber(Name, InternalNumber);
    ComparisonIndex = GetNameTable().FindOrAdd(Name);
    Number = InternalNumber;
}

// Base isn't split here, and InNumber is stored unconverted, so it must already be in internal
// form.
FName::FName(std::string_view Base, int32 InNumber)
{
    if (Base.empty())
    {
        return;
    }
    ComparisonIndex = GetNameTable().FindOrAdd(Base);
    Number = InNumber;
}

FName FName::FindName(std::string_view Name)
{
    int32 InternalNumber = NAME_NO_NUMBER_INTERNAL;
    SplitNumber(Name, InternalNumber);
    uint32 Index = 0;
    // Only the base has to be known: once "Door" is in the table, "Door_7" is found even if nobody
    // has used that number.
    if (!GetNameTable().Find(Name, Index))
    {
        return FName();
    }
    FName Result;
    Result.ComparisonIndex = Index;
    Result.Number = InternalNumber;
    return Result;
}

std::string FName::GetPlainNameString() const
{
    return GetNameTable().Get(ComparisonIndex);
}

std::string FName::ToString() const
{
    std::string Result = GetPlainNameString();
    if (Number != NAME_NO_NUMBER_INTERNAL)
    {
        Result += '_';
        Result += std::to_string(NAME_INTERNAL_TO_EXTERNAL(Number));
    }
    return Result;
}

int32 FName::GetStringLength() const
{
    return static_cast<int32>(ToString().size());
}

bool FName::operator==(const char* Other) const
{
    if (Other == nullptr || *Other == '\0')
    {
        return IsNone();
    }
    // Compares the full text, number included, so "door_1" matches Door_1 but "Door_01" doesn't.
    return EqualsIgnoreCase(ToString(), Other);
}

int32 FName::Compare(FName Other) const
{
    if (ComparisonIndex == Other.ComparisonIndex)
    {
        // Numbers order by value, so Door_2 comes before Door_10, unlike in a text comparison.
        return (Number < Other.Number) ? -1 : (Number > Other.Number ? 1 : 0);
    }
    return CompareIgnoreCase(GetPlainNameString(), Other.GetPlainNameString());
}

FArchive& operator<<(FArchive& Ar, FName& Name)
{
    if (Ar.IsLoading())
    {
        std::string Text;
        Ar << Text;
        // Parsing the text again restores the number as well as the base.
        Name = Ar.IsError() ? FName() : FName(Text);
    }
    else
    {
        // Stored as text because an index depends on the order in which this process met its
        // names.
        std::string Text = Name.ToString();
        Ar << Text;
    }
    return Ar;
}
