#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Career/VertigyroCareerLogView.h"
#include "Profile/Career/VertigyroCareerRecords.h"
#include "Profile/Career/VertigyroHelicopterOwnership.h"
#include "World/Subsystems/GameInstanceSubsystem.h"

#include <string>
#include <vector>

class UGameInstance;

// The career's running data, kept by the game instance across map travel: owned helicopters,
// their prices (read from "tweak/heli.twk", never saved) and depreciation, the career log and the
// transfer between cities. It keeps the data consistent and decides nothing else.
class UVertigyroCareerSubsystem : public UGameInstanceSubsystem,
                                  public IVertigyroHelicopterOwnership,
                                  public IVertigyroCareerLogView
{
    DECLARE_CLASS(UVertigyroCareerSubsystem, UGameInstanceSubsystem)

    static constexpr int32 MaxLogEntries = 256;
    // Type 4 only: the career's starting helicopter.
    static constexpr int32 StartingOwnedHelicopterMask = 16;

    // Bit N = helicopter type N owned.
    int32 OwnedHelicopterMask = 0;
    // Oldest first; at most MaxLogEntries, none with empty text.
    std::vector<FVertigyroCareerLogEntry> LogEntries;
    // A reset or restore has set a career up.
    bool bCareerOpen = false;
    // One entry per registry row once initialised, by internal type index.
    std::vector<int32> HelicopterPrices;
    std::vector<int32> HelicopterDepreciation;
    FVertigyroCareerCityTransfer PendingCityTransfer;

    // Null without a game instance.
    static UVertigyroCareerSubsystem* Get(const UGameInstance* GameInstance);

    void Initialize(FSubsystemCollectionBase& Collection) override;

    // A new career: empty log, the starting helicopter, no depreciation.
    void ResetCareerState();
    // Mask and log kept.
    void ResetDepreciation();
    // From a saved game, clamped: mask bits beyond the registry dropped, depreciation fitted to the
    // registry with negatives as 0, the log from the last MaxLogEntries saved entries.
    void RestoreCareerState(int32 SavedOwnedMask, const std::vector<int32>& SavedDepreciation,
                            const std::vector<FVertigyroCareerLogEntry>& SavedLog);
    // Reads "tweak/heli.twk" under the root unless every price is already known; types without a
    // price keep 0 and are read again next time.
    void LoadHelicopterPrices(const std::string& OriginalGameRoot);

    // 0 outside the array.
    int32 GetHelicopterPrice(int32 TypeIndex) const override;
    // The larger of price less depreciation and half the price.
    int32 GetHelicopterSaleValue(int32 TypeIndex) const override;
    int32 CountOwnedHelicopters() const override;
    // False for a type outside 0..31.
    bool IsHelicopterOwned(int32 TypeIndex) const override;
    // Ignored outside 0..31; clearing also drops the type's depreciation.
    void SetHelicopterOwned(int32 TypeIndex, bool bOwned) override;

    const std::vector<FVertigyroCareerLogEntry>& GetCareerLogEntries() const override { return LogEntries; }
    // Empty text is ignored; the oldest entries go once the log is full.
    void AddLogEntry(EVertigyroCareerLogKind Kind, const std::string& Text, int32 TypeMask, float SessionSeconds);

    // Marks the transfer valid; negative cash as 0.
    void SetPendingCityTransfer(const FVertigyroCareerCityTransfer& Transfer);
    void ClearPendingCityTransfer();

private:
    // Both arrays hold one entry per registry row (existing entries kept).
    void FitArraysToRegistry();
};
