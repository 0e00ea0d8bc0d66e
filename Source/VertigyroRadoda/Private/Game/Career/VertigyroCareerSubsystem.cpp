/*
 * Holds the career's numbers: which helicopter types are owned, what they cost, how much value
 * they have lost and what was logged. Ownership is a 32-bit mask while prices and depreciation are
 * arrays, all addressed by the same type index, so small helpers do the range checks for the
 * getters. Initialize sizes the arrays, and a reset or restore then fills the state and opens the
 * career. Prices arrive separately through LoadHelicopterPrices; until then prices and sale values
 * read as 0.
 */
#include "Game/Career/VertigyroCareerSubsystem.h"

#include "Core/Files/Paths.h"
#include "Core/Math/MathUtility.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "OriginalData/Install/OriginalGameFiles.h"
#include "OriginalData/Tuning/TweakFile.h"
#include "OriginalData/Tuning/TweakFileControls.h"
#include "World/GameInstance.h"

#include <algorithm>
#include <bit>

IMPLEMENT_CLASS(UVertigyroCareerSubsystem);

namespace
{
// The price control sits among the first sixteen controls of a type's section.
constexpr int32 PriceControlCount = 16;
constexpr const char* PriceLabelPrefix = "New Cost";
constexpr int32 MaskBitCount = 32;

bool IsMaskBit(int32 TypeIndex)
{
    return TypeIndex >= 0 && TypeIndex < MaskBitCount;
}

// The index must already lie within 0 to 31, since a larger shift is undefined. The unsigned 1
// lets bit 31 be used like the others.
uint32 MaskBit(int32 TypeIndex)
{
    return uint32{1} << TypeIndex;
}

int32 ValueAt(const std::vector<int32>& Values, int32 TypeIndex)
{
    return TypeIndex >= 0 && TypeIndex < static_cast<int32>(Values.size()) ? Values[static_cast<std::size_t>(TypeIndex)]
                                                                           : 0;
}
} // namespace

UVertigyroCareerSubsystem* UVertigyroCareerSubsystem::Get(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVertigyroCareerSubsystem>(GameInstance);
}

void UVertigyroCareerSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const std::size_t Count = static_cast<std::size_t>(GetHelicopterTypeCount());
    HelicopterPrices.assign(Count, 0);
    HelicopterDepreciation.assign(Count, 0);
}

// An array whose size already matches is left alone. Any other size refills that array with zeros,
// so its prices count as unknown again or its depreciation starts over.
void UVertigyroCareerSubsystem::FitArraysToRegistry()
{
    const std::size_t Count = static_cast<std::size_t>(GetHelicopterTypeCount());
    if (HelicopterPrices.size() != Count)
    {
        HelicopterPrices.assign(Count, 0);
    }
    if (HelicopterDepreciation.size() != Count)
    {
        HelicopterDepreciation.assign(Count, 0);
    }
}

// Prices are left as they are, because they come from the tweak file and not from the career's
// progress.
void UVertigyroCareerSubsystem::ResetCareerState()
{
    LogEntries.clear();
    OwnedHelicopterMask = StartingOwnedHelicopterMask;
    std::fill(HelicopterDepreciation.begin(), HelicopterDepreciation.end(), 0);
    bCareerOpen = true;
}

void UVertigyroCareerSubsystem::ResetDepreciation()
{
    std::fill(HelicopterDepreciation.begin(), HelicopterDepreciation.end(), 0);
    bCareerOpen = true;
}

void UVertigyroCareerSubsystem::RestoreCareerState(int32 SavedOwnedMask, const std::vector<int32>& SavedDepreciation,
                                                   const std::vector<FVertigyroCareerLogEntry>& SavedLog)
{
    const int32 TypeCount = GetHelicopterTypeCount();
    uint32 Mask = static_cast<uint32>(SavedOwnedMask);
    // Keeps the low TypeCount bits: with 10 types the filter is 1024 - 1 = 1023, so bits 0 to 9
    // survive. From 32 types on, each bit has a type and the shift would be out of range, so the
    // filter is skipped.
    if (TypeCount < MaskBitCount)
    {
        Mask &= MaskBit(TypeCount) - 1;
    }
    OwnedHelicopterMask = static_cast<int32>(Mask);

    HelicopterDepreciation.assign(static_cast<std::size_t>(TypeCount), 0);
    const std::size_t Kept = std::min(HelicopterDepreciation.size(), SavedDepreciation.size());
    // Only indexes present on both sides are copied: 3 saved values for 5 types fill indexes 0 to
    // 2 and leave the rest at 0.
    for (std::size_t Index = 0; Index < Kept; ++Index)
    {
        HelicopterDepreciation[Index] = std::max(SavedDepreciation[Index], 0);
    }

    LogEntries.clear();
    // The window is cut before empty texts are skipped. With 300 saved entries it starts at index
    // 44, and an empty entry among the last 256 shortens the log instead of letting an older one
    // in.
    const std::size_t First = SavedLog.size() > MaxLogEntries ? SavedLog.size() - MaxLogEntries : 0;
    for (std::size_t Index = First; Index < SavedLog.size(); ++Index)
    {
        if (!SavedLog[Index].Text.empty())
        {
            LogEntries.push_back(SavedLog[Index]);
        }
    }
    bCareerOpen = true;
}

void UVertigyroCareerSubsystem::LoadHelicopterPrices(const std::string& OriginalGameRoot)
{
    FitArraysToRegistry();
    const bool bAllPricesKnown =
        std::all_of(HelicopterPrices.begin(), HelicopterPrices.end(), [](int32 Price) { return Price >= 1; });
    // The all_of test is true for an empty array, so emptiness is checked as well. A single price
    // of 0 is enough to have the file read again.
    if (!HelicopterPrices.empty() && bAllPricesKnown)
    {
        return;
    }
    if (OriginalGameRoot.empty())
    {
        return;
    }
    FTweakFile TweakFile;
    std::string Error;
    // A failed read leaves the prices as they were, so the next call tries again.
    if (!FTweakFile::Read(FPaths::Combine(OriginalGameRoot, OriginalGameFiles::HelicopterTweaks), TweakFile, Error))
    {
        return;
    }
    for (const FVertigyroHelicopterDefinition& Definition : GetHelicopterRegistry())
    {
        const FTweakSection* Section = TweakFile.FindSection(Definition.TweakSection);
        float Price = 0.0f;
        // A type whose section or price control is not found keeps its present value.
        if (Section && FindTweakControlValue(*Section, PriceLabelPrefix, PriceControlCount,
                                             ETweakControlScan::FirstReadableValue, Price))
        {
            // A negative price counts as unknown, so the file is read again next time.
            HelicopterPrices[static_cast<std::size_t>(Definition.InternalTypeIndex)] =
                std::max(FMath::RoundToInt(Price), 0);
        }
    }
}

int32 UVertigyroCareerSubsystem::GetHelicopterPrice(int32 TypeIndex) const
{
    return ValueAt(HelicopterPrices, TypeIndex);
}

int32 UVertigyroCareerSubsystem::GetHelicopterSaleValue(int32 TypeIndex) const
{
    if (TypeIndex < 0)
    {
        return 0;
    }
    // Half the price is the floor: a price of 1000 with 300 depreciation sells for 700, but with
    // 800 depreciation for 500, not 200. The 64-bit values keep the subtraction from overflowing
    // before the clamp.
    const int64 Price = ValueAt(HelicopterPrices, TypeIndex);
    const int64 Depreciation = ValueAt(HelicopterDepreciation, TypeIndex);
    return static_cast<int32>(std::clamp<int64>(std::max(Price - Depreciation, Price / 2), MIN_int32, MAX_int32));
}

int32 UVertigyroCareerSubsystem::CountOwnedHelicopters() const
{
    // std::popcount accepts only unsigned types, hence the cast.
    return std::popcount(static_cast<uint32>(OwnedHelicopterMask));
}

bool UVertigyroCareerSubsystem::IsHelicopterOwned(int32 TypeIndex) const
{
    return IsMaskBit(TypeIndex) && (static_cast<uint32>(OwnedHelicopterMask) & MaskBit(TypeIndex)) != 0;
}

void UVertigyroCareerSubsystem::SetHelicopterOwned(int32 TypeIndex, bool bOwned)
{
    if (!IsMaskBit(TypeIndex))
    {
        return;
    }
    uint32 Mask = static_cast<uint32>(OwnedHelicopterMask);
    if (bOwned)
    {
        Mask |= MaskBit(TypeIndex);
    }
    else
    {
        // Depreciation goes with the helicopter, so one of the same type acquired later starts at
        // its full price again.
        Mask &= ~MaskBit(TypeIndex);
        if (TypeIndex < static_cast<int32>(HelicopterDepreciation.size()))
        {
            HelicopterDepreciation[static_cast<std::size_t>(TypeIndex)] = 0;
        }
    }
    OwnedHelicopterMask = static_cast<int32>(Mask);
}

void UVertigyroCareerSubsystem::AddLogEntry(EVertigyroCareerLogKind Kind, const std::string& Text, int32 TypeMask,
                                            float SessionSeconds)
{
    if (Text.empty())
    {
        return;
    }
    // The entry is appended first and the excess then cut from the front, so the 257th entry
    // pushes out the one at index 0.
    LogEntries.push_back(FVertigyroCareerLogEntry{Text, TypeMask, SessionSeconds, Kind});
    if (LogEntries.size() > MaxLogEntries)
    {
        LogEntries.erase(LogEntries.begin(),
                         LogEntries.begin() + static_cast<std::ptrdiff_t>(LogEntries.size() - MaxLogEntries));
    }
}

void UVertigyroCareerSubsystem::SetPendingCityTransfer(const FVertigyroCareerCityTransfer& Transfer)
{
    // The edits below go to the stored copy, so the caller's transfer is untouched and its own
    // bValid does not matter.
    PendingCityTransfer = Transfer;
    PendingCityTransfer.bValid = true;
    PendingCityTransfer.Cash = std::max(PendingCityTransfer.Cash, 0);
}

void UVertigyroCareerSubsystem::ClearPendingCityTransfer()
{
    PendingCityTransfer = FVertigyroCareerCityTransfer();
}
