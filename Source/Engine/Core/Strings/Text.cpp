/*
 * Builds text values, number strings and filled-in patterns. A text is a shared pointer to data
 * that is not changed once wrapped, and a null pointer stands for empty text, so the accessors
 * check for it. Numbers are turned into digit strings, then AssembleNumber adds sign, padding,
 * grouping and fraction, and the result becomes culture-invariant text. Format expands a pattern
 * through a lookup callback and turns arguments back into strings with the same number code.
 * Localised texts are also kept in one process-wide table guarded by a mutex.
 */
#include "Core/Strings/Text.h"

#include "Core/Strings/Name.h"
#include "Core/Strings/Printf.h"

#include <cmath>
#include <mutex>

// Filled in by the factory functions and then held as const, which is what lets copies share it
// without locking. Namespace and Key are set only by MakeLocalized and stay empty for other texts.
struct FText::FTextData
{
    std::string Namespace;
    std::string Key;
    std::string Source;
    std::string Display;
    bool bIsCultureInvariant = false;
    bool bIsFromString = false;
};

namespace
{
// Gives the accessors that return a reference something that outlives the call when a text has no
// data.
const std::string& EmptyString()
{
    static const std::string Empty;
    return Empty;
}

// Every localisation entry created so far, by namespace and key.
class FLocalizationTable
{
public:
    void Register(const std::string& Namespace, const std::string& Key, const FText& Text)
    {
        std::lock_guard Lock(Mutex);
        // Registering the same namespace and key again replaces the table entry; texts already
        // handed out keep their old data.
        Entries.insert_or_assign(std::make_pair(Namespace, Key), Text);
    }

    bool Find(std::string_view Namespace, std::string_view Key, FText& OutText) const
    {
        // The lock covers the copy into OutText as well, since another thread may replace the
        // entry. OutText is left untouched when nothing is found.
        std::lock_guard Lock(Mutex);
        const auto Found = Entries.find(std::make_pair(std::string(Namespace), std::string(Key)));
        if (Found == Entries.end())
        {
            return false;
        }
        OutText = Found->second;
        return true;
    }

private:
    mutable std::mutex Mutex;
    std::map<std::pair<std::string, std::string>, FText> Entries;
};

// Built on first use, so a text created during static initialisation in another source file can
// already register itself.
FLocalizationTable& GetLocalizationTable()
{
    static FLocalizationTable Table;
    return Table;
}

const FNumberFormattingOptions& ResolveOptions(const FNumberFormattingOptions* Options)
{
    return Options != nullptr ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
}

// Applies the integral-digit limits and the grouping to the digits before the decimal point.
std::string FormatIntegralDigits(std::string Digits, const FNumberFormattingOptions& Options)
{
    // The maximum keeps the low-order digits: with a limit of 2, "1234" becomes "34". It is
    // applied before the minimum, so a larger minimum pads the result again. Negative limits count
    // as 0.
    const std::size_t MaxDigits =
        static_cast<std::size_t>(Options.MaximumIntegralDigits < 0 ? 0 : Options.MaximumIntegralDigits);
    if (Digits.size() > MaxDigits)
    {
        Digits.erase(0, Digits.size() - MaxDigits);
    }
    const std::size_t MinDigits =
        static_cast<std::size_t>(Options.MinimumIntegralDigits < 0 ? 0 : Options.MinimumIntegralDigits);
    if (Digits.size() < MinDigits)
    {
        Digits.insert(0, MinDigits - Digits.size(), '0');
    }
    // Padding zeros are already in place here and are grouped too: 12 with a minimum of 5 digits
    // gives "00,012".
    if (!Options.UseGrouping || Digits.size() <= 3)
    {
        return Digits;
    }
    std::string Grouped;
    Grouped.reserve(Digits.size() + Digits.size() / 3);
    // Length of the leading group, or 0 when the digits divide evenly into threes. For "1234567"
    // it is 1, so commas go before indexes 1 and 4, giving "1,234,567". Adding 3 below keeps the
    // unsigned subtraction from wrapping while Index is still inside the first group.
    const std::size_t FirstGroup = Digits.size() % 3;
    for (std::size_t Index = 0; Index < Digits.size(); ++Index)
    {
        if (Index != 0 && (Index + 3 - FirstGroup) % 3 == 0)
        {
            Grouped += ',';
        }
        Grouped += Digits[Index];
    }
    return Grouped;
}

std::string AssembleNumber(bool bNegative, std::string IntegralDigits, std::string FractionDigits,
                           const FNumberFormattingOptions& Options)
{
    const std::size_t MinFraction =
        static_cast<std::size_t>(Options.MinimumFractionalDigits < 0 ? 0 : Options.MinimumFractionalDigits);
    // Trailing zeros go only down to the minimum: "500" becomes "5" with a minimum of 1 and "50"
    // with a minimum of 2.
    while (FractionDigits.size() > MinFraction && FractionDigits.back() == '0')
    {
        FractionDigits.pop_back();
    }
    // Reached with too few digits when, for example, an integer comes in with no fraction at all.
    if (FractionDigits.size() < MinFraction)
    {
        FractionDigits.append(MinFraction - FractionDigits.size(), '0');
    }
    std::string Result;
    // AlwaysSign also puts a plus in front of zero, because only negative values take the first
    // branch.
    if (bNegative)
    {
        Result += '-';
    }
    else if (Options.AlwaysSign)
    {
        Result += '+';
    }
    Result += FormatIntegralDigits(std::move(IntegralDigits), Options);
    if (!FractionDigits.empty())
    {
        Result += '.';
        Result += FractionDigits;
    }
    return Result;
}

// Rounds to a whole number; FormatDouble scales the value first so that this lands on the last
// kept digit. HalfToEven relies on the floating-point environment being in its default mode, where
// 2.5 gives 2 and 3.5 gives 4. HalfToZero differs from std::round only on exact halves: 2.5 gives
// 2, 2.6 gives 3.
double RoundByMode(double Value, ERoundingMode Mode)
{
    switch (Mode)
    {
    case ERoundingMode::HalfToEven:
        return std::nearbyint(Value);
    case ERoundingMode::HalfFromZero:
        return std::round(Value);
    case ERoundingMode::HalfToZero:
        return (std::fabs(Value - std::trunc(Value)) == 0.5) ? std::trunc(Value) : std::round(Value);
    case ERoundingMode::FromZero:
        return Value < 0.0 ? std::floor(Value) : std::ceil(Value);
    case ERoundingMode::ToZero:
        return std::trunc(Value);
    case ERoundingMode::ToNegativeInfinity:
        return std::floor(Value);
    case ERoundingMode::ToPositiveInfinity:
        return std::ceil(Value);
    }
    return std::nearbyint(Value);
}

// Scales by a power of ten, rounds once, then splits the integer with / and %. With three digits
// 1234.5678 becomes 1234567.8, rounds to 1234568 and splits into "1234" and "568". Rounding before
// the split lets a carry reach the whole part: 0.9996 gives 1000, hence "1". NaN and infinity
// return early and ignore the options.
std::string FormatDouble(double Value, const FNumberFormattingOptions& Options)
{
    if (std::isnan(Value))
    {
        return "NaN";
    }
    if (std::isinf(Value))
    {
        return Value < 0.0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
    }
    // Beyond 15 fractional digits a double has nothing left to show.
    int32 MaxFraction = Options.MaximumFractionalDigits;
    // A minimum above the maximum raises the maximum. The cap of 15 on the next line also keeps
    // Pow10 well inside uint64.
    MaxFraction = MaxFraction < Options.MinimumFractionalDigits ? Options.MinimumFractionalDigits : MaxFraction;
    MaxFraction = MaxFraction < 0 ? 0 : (MaxFraction > 15 ? 15 : MaxFraction);
    uint64 Pow10 = 1;
    for (int32 Digit = 0; Digit < MaxFraction; ++Digit)
    {
        Pow10 *= 10;
    }
    const double Rounded = RoundByMode(Value * static_cast<double>(Pow10), Options.RoundingMode);
    // The sign is read after rounding, so -0.0001 at three digits prints "0" and not "-0".
    const bool bNegative = Rounded < 0.0;
    const double Magnitude = std::fabs(Rounded);

    std::string IntegralDigits;
    std::string FractionDigits;
    // Converting a double outside the range of uint64 is undefined, so it happens only below this
    // bound. A product that overflowed to infinity also takes the other branch, which prints from
    // Value itself.
    if (Magnitude < 9.0e18)
    {
        const uint64 Scaled = static_cast<uint64>(Magnitude);
        IntegralDigits = std::to_string(Scaled / Pow10);
        if (MaxFraction > 0)
        {
            FractionDigits = std::to_string(Scaled % Pow10);
            // The remainder loses its leading zeros: 1.05 scales to 1050, leaving 50, which must
            // become "050" or it would print as 1.5.
            FractionDigits.insert(0, static_cast<std::size_t>(MaxFraction) - FractionDigits.size(), '0');
        }
    }
    else
    {
        IntegralDigits = Printf("%.0f", std::trunc(std::fabs(Value)));
    }
    return AssembleNumber(bNegative, std::move(IntegralDigits), std::move(FractionDigits), Options);
}

std::string FormatUnsigned(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions& Options)
{
    // The fraction is empty but can still be padded: 5 with a minimum of two fractional digits
    // gives "5.00".
    return AssembleNumber(bNegative && Magnitude != 0, std::to_string(Magnitude), std::string(), Options);
}

// Compares single bytes without the locale. No byte of a multi-byte UTF-8 character matches, so
// trimming cannot cut one in half.
bool IsAsciiSpace(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\n' || Character == '\r' || Character == '\f' ||
           Character == '\v';
}

bool IsAllDigits(std::string_view Text)
{
    // Empty text is no number, so "{}" is not taken for argument 0.
    if (Text.empty())
    {
        return false;
    }
    for (const char Character : Text)
    {
        if (Character < '0' || Character > '9')
        {
            return false;
        }
    }
    return true;
}

// Walks the pattern and asks Lookup for each placeholder's replacement.
template <typename LookupType> std::string ExpandPattern(const std::string& Pattern, const LookupType& Lookup)
{
    // The pattern is read once and replacements go straight to the result, so braces or backticks
    // inside an argument are not expanded again.
    std::string Result;
    Result.reserve(Pattern.size());
    std::size_t Index = 0;
    while (Index < Pattern.size())
    {
        const char Character = Pattern[Index];
        // A backtick before any other character, or at the end of the pattern, is ordinary text
        // and falls through to the copy below.
        if (Character == '`' && Index + 1 < Pattern.size() &&
            (Pattern[Index + 1] == '{' || Pattern[Index + 1] == '}' || Pattern[Index + 1] == '`'))
        {
            Result += Pattern[Index + 1];
            Index += 2;
            continue;
        }
        if (Character == '{')
        {
            // The name runs to the next closing brace, whatever lies between; backticks have no
            // effect inside it.
            const std::size_t Close = Pattern.find('}', Index + 1);
            if (Close == std::string::npos)
            {
                // Without a closing brace there is no further placeholder, so the rest is copied
                // as written, backticks included.
                Result.append(Pattern, Index, std::string::npos);
                break;
            }
            const std::string_view Name(Pattern.data() + Index + 1, Close - Index - 1);
            const FFormatArgumentValue* Argument = Lookup(Name);
            if (Argument != nullptr)
            {
                Result += Argument->ToFormattedString();
            }
            else
            {
                Result.append(Pattern, Index, Close - Index + 1);
            }
            Index = Close + 1;
            continue;
        }
        // A closing brace with no opening one also ends up here and is kept.
        Result += Character;
        ++Index;
    }
    return Result;
}
} // namespace

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
    static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(true);
    return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
    static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
    return Options;
}

// The text is held by pointer because FText is only forward-declared where this class is defined.
// Copies of the argument share it.
FFormatArgumentValue::FFormatArgumentValue(const FText& Value)
    : Type(EFormatArgumentType::Text), TextValue(std::make_shared<const FText>(Value))
{
}

// An argument that holds a number has no text and gives the empty one.
const FText& FFormatArgumentValue::GetTextValue() const
{
    return TextValue ? *TextValue : FText::GetEmpty();
}

std::string FFormatArgumentValue::ToFormattedString() const
{
    switch (Type)
    {
    case EFormatArgumentType::Int:
        return FText::AsNumber(IntValue).ToString();
    case EFormatArgumentType::UInt:
        return FText::AsNumber(UIntValue).ToString();
    // DoubleValue was widened from a float, so narrowing it again loses nothing.
    case EFormatArgumentType::Float:
        return FText::AsNumber(static_cast<float>(DoubleValue)).ToString();
    case EFormatArgumentType::Double:
        return FText::AsNumber(DoubleValue).ToString();
    case EFormatArgumentType::Text:
        return GetTextValue().ToString();
    }
    return std::string();
}

// The pointer refers into the map and is good only while the entry stays there. Null tells
// ExpandPattern to leave the placeholder as written.
const FFormatArgumentValue* FFormatNamedArguments::Find(std::string_view Name) const
{
    const auto Found = Values.find(Name);
    return Found != Values.end() ? &Found->second : nullptr;
}

const FText& FText::GetEmpty()
{
    static const FText Empty;
    return Empty;
}

FText FText::FromString(std::string String)
{
    auto Data = std::make_shared<FTextData>();
    // Copied before the move on the next line, which leaves String without a dependable value.
    Data->Source = String;
    Data->Display = std::move(String);
    Data->bIsFromString = true;
    return FText(std::move(Data));
}

FText FText::FromName(const FName& Name)
{
    return FromString(Name.ToString());
}

FText FText::AsCultureInvariant(std::string String)
{
    auto Data = std::make_shared<FTextData>();
    Data->Source = String;
    Data->Display = std::move(String);
    Data->bIsCultureInvariant = true;
    return FText(std::move(Data));
}

// Keeps only the shown string; namespace and key are dropped.
FText FText::AsCultureInvariant(const FText& Text)
{
    return AsCultureInvariant(Text.ToString());
}

FText FText::MakeLocalized(std::string_view Namespace, std::string_view Key, std::string_view Source)
{
    auto Data = std::make_shared<FTextData>();
    Data->Namespace = std::string(Namespace);
    Data->Key = std::string(Key);
    Data->Source = std::string(Source);
    Data->Display = Data->Source;
    const FText Result(std::move(Data));
    // The table gets a copy that shares the same data, so FindText returns a text that is
    // IdenticalTo this one until the entry is replaced.
    GetLocalizationTable().Register(Result.GetNamespace(), Result.GetKey(), Result);
    return Result;
}

bool FText::FindText(std::string_view Namespace, std::string_view Key, FText& OutText)
{
    return GetLocalizationTable().Find(Namespace, Key, OutText);
}

// For -5 the cast gives 2^64 - 5, and the complement plus one gives back 5.
FText FText::AsNumberSigned(int64 Value, const FNumberFormattingOptions* Options)
{
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    const uint64 Magnitude = Value < 0 ? (~static_cast<uint64>(Value) + 1) : static_cast<uint64>(Value);
    return AsCultureInvariant(FormatUnsigned(Value < 0, Magnitude, ResolveOptions(Options)));
}

FText FText::AsNumberUnsigned(uint64 Value, const FNumberFormattingOptions* Options)
{
    return AsCultureInvariant(FormatUnsigned(false, Value, ResolveOptions(Options)));
}

FText FText::AsNumber(float Value, const FNumberFormattingOptions* Options)
{
    return AsNumber(static_cast<double>(Value), Options);
}

FText FText::AsNumber(double Value, const FNumberFormattingOptions* Options)
{
    return AsCultureInvariant(FormatDouble(Value, ResolveOptions(Options)));
}

FText FText::AsPercent(double Value, const FNumberFormattingOptions* Options)
{
    FNumberFormattingOptions PercentOptions;
    if (Options != nullptr)
    {
        PercentOptions = *Options;
    }
    else
    {
        // The usual maximum of 3 is lowered here, so 0.125 becomes 12.5 and prints as "12%" under
        // half-to-even. Options passed by the caller are used as they are.
        PercentOptions.MaximumFractionalDigits = 0;
    }
    return AsCultureInvariant(FormatDouble(Value * 100.0, PercentOptions) + "%");
}

FText FText::Format(const FText& Pattern, const FFormatOrderedArguments& Arguments)
{
    const auto Lookup = [&Arguments](std::string_view Name) -> const FFormatArgumentValue*
    {
        // Nine digits give at most 999999999, so Index cannot overflow int32. Longer or
        // non-numeric names, such as "{-1}", count as missing arguments.
        if (!IsAllDigits(Name) || Name.size() > 9)
        {
            return nullptr;
        }
        int32 Index = 0;
        for (const char Digit : Name)
        {
            Index = Index * 10 + (Digit - '0');
        }
        return Index < Arguments.Num() ? &Arguments[Index] : nullptr;
    };
    // The result is a plain string text: it carries neither the key of the pattern nor those of
    // its arguments.
    return FromString(ExpandPattern(Pattern.ToString(), Lookup));
}

FText FText::Format(const FText& Pattern, const FFormatNamedArguments& Arguments)
{
    const auto Lookup = [&Arguments](std::string_view Name) { return Arguments.Find(Name); };
    return FromString(ExpandPattern(Pattern.ToString(), Lookup));
}

FText FText::Join(const FText& Delimiter, const std::vector<FText>& Texts)
{
    std::string Result;
    for (std::size_t Index = 0; Index < Texts.size(); ++Index)
    {
        // Delimiters go only between elements, and an empty element still gets its own; an empty
        // list gives an empty string.
        if (Index != 0)
        {
            Result += Delimiter.ToString();
        }
        Result += Texts[Index].ToString();
    }
    return FromString(std::move(Result));
}

// The reference lasts only as long as some text still holds this data, so copy the string if the
// text is a temporary.
const std::string& FText::ToString() const
{
    return Data ? Data->Display : EmptyString();
}

const std::string& FText::BuildSourceString() const
{
    return Data ? Data->Source : EmptyString();
}

const std::string& FText::GetNamespace() const
{
    return Data ? Data->Namespace : EmptyString();
}

const std::string& FText::GetKey() const
{
    return Data ? Data->Key : EmptyString();
}

// Empty text counts as whitespace, since the loop finds nothing to reject.
bool FText::IsEmptyOrWhitespace() const
{
    for (const char Character : ToString())
    {
        if (!IsAsciiSpace(Character))
        {
            return false;
        }
    }
    return true;
}

bool FText::IsCultureInvariant() const
{
    return Data && Data->bIsCultureInvariant;
}

bool FText::IsFromString() const
{
    return Data && Data->bIsFromString;
}

// Returns a new text made from a string, as the other transformations below do, so the key and the
// culture-invariant flag are not carried over.
FText FText::ToUpper() const
{
    return FromString(ToUpperAscii(ToString()));
}

FText FText::ToLower() const
{
    return FromString(ToLowerAscii(ToString()));
}

FText FText::TrimPreceding() const
{
    const std::string& Text = ToString();
    std::size_t Start = 0;
    while (Start < Text.size() && IsAsciiSpace(Text[Start]))
    {
        ++Start;
    }
    // For all-whitespace text Start equals the size, for which substr returns an empty string.
    return FromString(Text.substr(Start));
}

FText FText::TrimTrailing() const
{
    const std::string& Text = ToString();
    std::size_t End = Text.size();
    // End is tested first, so the character before the start is never read.
    while (End > 0 && IsAsciiSpace(Text[End - 1]))
    {
        --End;
    }
    return FromString(Text.substr(0, End));
}

FText FText::TrimPrecedingAndTrailing() const
{
    return TrimPreceding().TrimTrailing();
}
