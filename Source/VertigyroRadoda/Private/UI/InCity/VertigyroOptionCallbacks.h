#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Text.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"
#include "UI/InCity/VertigyroComboOptionBinding.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// What the option rows' callbacks share. Each reaches the live settings anew on every call, so
// nothing a row shows is cached; without a settings object reads give the row's default and
// writes do nothing.

// Halves round up; the number is written in the culture's format.
FText RoundedNumberText(float Value);
// "{0}%" of a value already in percent.
FText PercentText(float Percent);

// The settings' ApplyAudioSettings with no world, which applies the render options at once.
void ApplyLiveSettings();

template <typename FieldType> FieldType ReadOr(FieldType UVertigyroSettings::*Field, FieldType Default)
{
    const UVertigyroSettings* const Settings = GetVertigyroSettings();
    return Settings ? Settings->*Field : Default;
}

template <typename ValueType> void WriteThrough(void (UVertigyroSettings::*Setter)(ValueType), ValueType Value)
{
    if (UVertigyroSettings* const Settings = GetVertigyroSettings())
    {
        (Settings->*Setter)(Value);
    }
}

// A combo over values fixed when the row is built. The current index is that of the first value
// matching what ReadCurrent gives, 0 when none does; an index outside the list chooses nothing;
// Label is only asked for indexes inside it.
template <typename ValueType, typename MatchType = std::equal_to<ValueType>>
FVertigyroComboOptionBinding
MakeChoiceBinding(std::vector<ValueType> Values, std::type_identity_t<std::function<ValueType()>> ReadCurrent,
                  std::type_identity_t<std::function<void(const ValueType&)>> Choose,
                  std::type_identity_t<std::function<FText(int32, const ValueType&)>> Label,
                  std::function<bool()> IsEnabled = {}, MatchType Matches = {})
{
    const auto Shared = std::make_shared<const std::vector<ValueType>>(std::move(Values));
    const auto Count = static_cast<int32>(Shared->size());
    FVertigyroComboOptionBinding Binding;
    Binding.GetCurrentIndex = [Shared, ReadCurrent = std::move(ReadCurrent), Matches]
    {
        const ValueType Current = ReadCurrent();
        for (std::size_t Index = 0; Index < Shared->size(); ++Index)
        {
            if (Matches((*Shared)[Index], Current))
            {
                return static_cast<int32>(Index);
            }
        }
        return 0;
    };
    Binding.SetIndex = [Shared, Count, Choose = std::move(Choose)](int32 Index)
    {
        if (Index >= 0 && Index < Count)
        {
            Choose((*Shared)[static_cast<std::size_t>(Index)]);
        }
    };
    Binding.GetCount = [Count] { return Count; };
    Binding.GetLabel = [Shared, Count, Label = std::move(Label)](int32 Index) {
        return Index >= 0 && Index < Count ? Label(Index, (*Shared)[static_cast<std::size_t>(Index)])
                                           : FText::GetEmpty();
    };
    Binding.IsEnabled = std::move(IsEnabled);
    return Binding;
}

// A choice label made from the value alone.
template <typename ValueType> std::function<FText(int32, const ValueType&)> LabelByValue(FText (*Label)(ValueType))
{
    return [Label](int32, const ValueType& Value) { return Label(Value); };
}
