#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/CaseRules.h"

#include <concepts>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class FName;
class FText;

enum class ERoundingMode : uint8
{
    HalfToEven,
    HalfFromZero,
    HalfToZero,
    FromZero,
    ToZero,
    ToNegativeInfinity,
    ToPositiveInfinity
};

// How AsNumber writes a number. The defaults group digits ("1,234,567") and keep at most three
// fractional digits, rounded half to even, without trailing zeros.
struct FNumberFormattingOptions
{
    bool AlwaysSign = false;
    bool UseGrouping = true;
    ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
    int32 MinimumIntegralDigits = 1;
    int32 MaximumIntegralDigits = 324;
    int32 MinimumFractionalDigits = 0;
    int32 MaximumFractionalDigits = 3;

    FNumberFormattingOptions& SetAlwaysSign(bool bInValue)
    {
        AlwaysSign = bInValue;
        return *this;
    }
    FNumberFormattingOptions& SetUseGrouping(bool bInValue)
    {
        UseGrouping = bInValue;
        return *this;
    }
    FNumberFormattingOptions& SetRoundingMode(ERoundingMode InValue)
    {
        RoundingMode = InValue;
        return *this;
    }
    FNumberFormattingOptions& SetMinimumIntegralDigits(int32 InValue)
    {
        MinimumIntegralDigits = InValue;
        return *this;
    }
    FNumberFormattingOptions& SetMaximumIntegralDigits(int32 InValue)
    {
        MaximumIntegralDigits = InValue;
        return *this;
    }
    FNumberFormattingOptions& SetMinimumFractionalDigits(int32 InValue)
    {
        MinimumFractionalDigits = InValue;
        return *this;
    }
    FNumberFormattingOptions& SetMaximumFractionalDigits(int32 InValue)
    {
        MaximumFractionalDigits = InValue;
        return *this;
    }

    static const FNumberFormattingOptions& DefaultWithGrouping();
    static const FNumberFormattingOptions& DefaultNoGrouping();
};

enum class EFormatArgumentType : uint8
{
    Int,
    UInt,
    Float,
    Double,
    Text
};

// One argument of FText::Format. Numbers are written as AsNumber writes them.
class FFormatArgumentValue
{
public:
    FFormatArgumentValue() = default;
    FFormatArgumentValue(const FText& Value);
    template <std::integral T>
    requires(!std::is_same_v<T, bool>) FFormatArgumentValue(T Value)
    {
        if constexpr (std::is_signed_v<T>)
        {
            Type = EFormatArgumentType::Int;
            IntValue = static_cast<int64>(Value);
        }
        else
        {
            Type = EFormatArgumentType::UInt;
            UIntValue = static_cast<uint64>(Value);
        }
    }
    FFormatArgumentValue(float Value) : Type(EFormatArgumentType::Float), DoubleValue(Value) {}
    FFormatArgumentValue(double Value) : Type(EFormatArgumentType::Double), DoubleValue(Value) {}

    EFormatArgumentType GetType() const { return Type; }
    int64 GetIntValue() const { return IntValue; }
    uint64 GetUIntValue() const { return UIntValue; }
    double GetDoubleValue() const { return DoubleValue; }
    const FText& GetTextValue() const;

    // The text this argument puts into a pattern.
    std::string ToFormattedString() const;

private:
    EFormatArgumentType Type = EFormatArgumentType::Int;
    int64 IntValue = 0;
    uint64 UIntValue = 0;
    double DoubleValue = 0.0;
    std::shared_ptr<const FText> TextValue;
};

// Arguments for "{0}", "{1}" ...
class FFormatOrderedArguments
{
public:
    FFormatOrderedArguments() = default;
    FFormatOrderedArguments(std::initializer_list<FFormatArgumentValue> Values) : Values(Values) {}

    void Add(FFormatArgumentValue Value) { Values.push_back(std::move(Value)); }
    int32 Num() const { return static_cast<int32>(Values.size()); }
    const FFormatArgumentValue& operator[](int32 Index) const { return Values[static_cast<std::size_t>(Index)]; }

private:
    std::vector<FFormatArgumentValue> Values;
};

// Arguments for "{Name}"; names match ignoring case.
class FFormatNamedArguments
{
public:
    void Add(std::string Name, FFormatArgumentValue Value)
    {
        Values.insert_or_assign(std::move(Name), std::move(Value));
    }
    const FFormatArgumentValue* Find(std::string_view Name) const;
    int32 Num() const { return static_cast<int32>(Values.size()); }

private:
    std::map<std::string, FFormatArgumentValue, FCaseFoldLess> Values;
};

// Text shown to the player: a namespace, a key and the source (English) string. Localisation is
// a key-to-English table, so the text shown is the source text. Copies share one immutable value.
class FText
{
public:
    FText() = default;

    static const FText& GetEmpty();
    static FText FromString(std::string String);
    static FText FromStringView(std::string_view String) { return FromString(std::string(String)); }
    static FText FromName(const FName& Name);
    // Text that is the same in every language (numbers, names of people).
    static FText AsCultureInvariant(std::string String);
    static FText AsCultureInvariant(const FText& Text);
    // The text of a localisation entry; registers it in the table FindText reads. Used by NSLOCTEXT.
    static FText MakeLocalized(std::string_view Namespace, std::string_view Key, std::string_view Source);
    // Looks a registered entry up by namespace and key.
    static bool FindText(std::string_view Namespace, std::string_view Key, FText& OutText);

    template <std::integral T>
    requires(!std::is_same_v<T, bool>) static FText AsNumber(T Value, const FNumberFormattingOptions* Options = nullptr)
    {
        if constexpr (std::is_signed_v<T>)
        {
            return AsNumberSigned(static_cast<int64>(Value), Options);
        }
        else
        {
            return AsNumberUnsigned(static_cast<uint64>(Value), Options);
        }
    }
    static FText AsNumber(float Value, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(double Value, const FNumberFormattingOptions* Options = nullptr);
    // Value * 100 followed by "%"; no fractional digits unless the options ask for them.
    static FText AsPercent(double Value, const FNumberFormattingOptions* Options = nullptr);

    // Replaces "{0}", "{1}" ... (or "{Name}") with the arguments. A backtick makes the next brace
    // or backtick literal; a placeholder without an argument stays as it is written.
    static FText Format(const FText& Pattern, const FFormatOrderedArguments& Arguments);
    static FText Format(const FText& Pattern, const FFormatNamedArguments& Arguments);
    template <typename... ArgTypes>
    requires(sizeof...(ArgTypes) > 0 && (std::is_constructible_v<FFormatArgumentValue, ArgTypes> && ...)) static FText
        Format(const FText& Pattern, ArgTypes&&... Arguments)
    {
        return Format(Pattern, FFormatOrderedArguments{FFormatArgumentValue(std::forward<ArgTypes>(Arguments))...});
    }
    static FText FormatOrdered(const FText& Pattern, const FFormatOrderedArguments& Arguments)
    {
        return Format(Pattern, Arguments);
    }
    // FormatNamed(Pattern, "Name", Value, "Other", Value2 ...)
    template <typename... ArgTypes> static FText FormatNamed(const FText& Pattern, ArgTypes&&... Arguments)
    {
        FFormatNamedArguments Named;
        AddNamed(Named, std::forward<ArgTypes>(Arguments)...);
        return Format(Pattern, Named);
    }
    static FText Join(const FText& Delimiter, const std::vector<FText>& Texts);

    // The text shown.
    const std::string& ToString() const;
    // The source (English) text.
    const std::string& BuildSourceString() const;
    const std::string& GetNamespace() const;
    const std::string& GetKey() const;

    bool IsEmpty() const { return ToString().empty(); }
    bool IsEmptyOrWhitespace() const;
    bool IsCultureInvariant() const;
    // True for text made from a string at run time rather than from a localisation entry.
    bool IsFromString() const;
    bool ShouldGatherForLocalization() const { return !GetKey().empty() && !IsCultureInvariant(); }

    // Compares the shown strings.
    bool EqualTo(const FText& Other) const { return ToString() == Other.ToString(); }
    bool EqualToCaseIgnored(const FText& Other) const { return EqualsIgnoreCase(ToString(), Other.ToString()); }
    int32 CompareTo(const FText& Other) const { return ToString().compare(Other.ToString()); }
    int32 CompareToCaseIgnored(const FText& Other) const { return CompareIgnoreCase(ToString(), Other.ToString()); }
    // The same value (copies of one text), not just the same string.
    bool IdenticalTo(const FText& Other) const { return Data == Other.Data; }

    FText ToUpper() const;
    FText ToLower() const;
    FText TrimPreceding() const;
    FText TrimTrailing() const;
    FText TrimPrecedingAndTrailing() const;

private:
    struct FTextData;

    explicit FText(std::shared_ptr<const FTextData> InData) : Data(std::move(InData)) {}
    static FText AsNumberSigned(int64 Value, const FNumberFormattingOptions* Options);
    static FText AsNumberUnsigned(uint64 Value, const FNumberFormattingOptions* Options);

    static void AddNamed(FFormatNamedArguments&) {}
    template <typename ValueType, typename... RestTypes>
    static void AddNamed(FFormatNamedArguments& Named, std::string Name, ValueType&& Value, RestTypes&&... Rest)
    {
        Named.Add(std::move(Name), FFormatArgumentValue(std::forward<ValueType>(Value)));
        AddNamed(Named, std::forward<RestTypes>(Rest)...);
    }

    std::shared_ptr<const FTextData> Data;
};

// A localisable text with an explicit namespace: NSLOCTEXT("Namespace", "Key", "English text").
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral)                                                                   \
    (                                                                                                                  \
        []() -> const FText&                                                                                           \
        {                                                                                                              \
            static const FText CachedLocText = FText::MakeLocalized(InNamespace, InKey, InTextLiteral);                \
            return CachedLocText;                                                                                      \
        }())

// A localisable text in the namespace LOCTEXT_NAMESPACE defines where it is used.
#define LOCTEXT(InKey, InTextLiteral) NSLOCTEXT(LOCTEXT_NAMESPACE, InKey, InTextLiteral)

// A culture-invariant text literal.
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(InTextLiteral)
