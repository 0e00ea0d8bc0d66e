/*
 * Tests the career state kept by a game instance: owned helicopter types, their prices and
 * depreciation, the career log and the data carried between cities. Ownership is a bit mask
 * indexed by type, while prices and depreciation are vectors with one slot per type. Most tests
 * change this state through the subsystem and read its public fields back. The price tests first
 * write a HELI.TWK file into a temporary install folder and then load it, since prices come from
 * labelled controls in that file. Limits matter throughout, because indexes, saved data and file
 * values may be out of range.
 */
#include "Game/Career/VertigyroCareerSubsystem.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "World/GameInstance.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Valid type indexes run from 0 to 8. The ownership mask is wider and accepts bits up to 31.
constexpr int32 TypeCount = 9;

class VertigyroCareerSubsystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameInstance = NewObject<UGameInstance>(nullptr, "CareerTestGameInstance");
        // Init comes before the subsystem is fetched from the instance. If the check below fails,
        // GoogleTest skips the test body but still runs TearDown.
        GameInstance->Init();
        Career = UVertigyroCareerSubsystem::Get(GameInstance);
        ASSERT_NE(Career, nullptr);
    }
    void TearDown() override
    {
        // Shut down first, then mark for destruction, then purge. Career belongs to this instance
        // and must not be used afterwards.
        GameInstance->Shutdown();
        GameInstance->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }

    // One section per registry row with filler controls and the price at control PriceControl;
    // Edit may change any row's section.
    template <typename FEdit> void WriteHeliTwk(FEdit&& Edit) const
    {
        // A new writer for each call, so a second call describes the whole file again and nothing
        // from an earlier one is carried over.
        FTweakFileWriter Writer;
        for (const FVertigyroHelicopterDefinition& Row : GetHelicopterRegistry())
        {
            Edit(Writer, Row);
        }
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(Writer.SaveToFile(Folder.File("Install/TWEAK/HELI.TWK")));
    }
    static void PriceSection(FTweakFileWriter& Writer, const FVertigyroHelicopterDefinition& Row, double Price)
    {
        // The loader finds the price by its label, not by the number 5; other tests put it at
        // other controls.
        Writer.Section(Row.TweakSection)
            .Value("Ctrl0_Label", "Max Speed")
            .Value("Ctrl0_Value", 120)
            .Value("Ctrl5_Label", "New Cost")
            .Value("Ctrl5_Value", Price);
    }
    // The install folder, not the TWEAK folder: the loader adds the rest of the path itself.
    std::string Root() const { return Folder.File("Install"); }

    FTemporaryFolder Folder;
    UGameInstance* GameInstance = nullptr;
    UVertigyroCareerSubsystem* Career = nullptr;
};

FVertigyroCareerLogEntry Entry(std::string Text)
{
    // The text is what the restore test checks; the other values are fillers.
    return FVertigyroCareerLogEntry{std::move(Text), 1, 2.0f, EVertigyroCareerLogKind::MissionStarted};
}
} // namespace

TEST_F(VertigyroCareerSubsystemTest, StartsWithOneZeroPerTypeAndResetsToTheStartingHelicopter)
{
    EXPECT_EQ(Career->HelicopterPrices, std::vector<int32>(TypeCount, 0));
    EXPECT_EQ(Career->HelicopterDepreciation, std::vector<int32>(TypeCount, 0));
    EXPECT_FALSE(Career->bCareerOpen);
    EXPECT_FALSE(Career->PendingCityTransfer.bValid);
    EXPECT_EQ(Career->PendingCityTransfer.ActiveHelicopterTypeIndex, 4);

    // Types 0, 1 and 2 without type 4, so the later reset must both drop old bits and add the
    // starting one.
    Career->OwnedHelicopterMask = 0x7;
    Career->HelicopterDepreciation[1] = 50;
    Career->AddLogEntry(EVertigyroCareerLogKind::EnteredCity, "Entered City: City0, tier 0", 0, 0.0f);
    // Clears depreciation alone: ownership and the log stay, and the career still counts as open.
    Career->ResetDepreciation();
    EXPECT_EQ(Career->HelicopterDepreciation[1], 0);
    EXPECT_EQ(Career->OwnedHelicopterMask, 0x7);
    EXPECT_EQ(Career->LogEntries.size(), 1u);
    EXPECT_TRUE(Career->bCareerOpen);

    Career->ResetCareerState();
    // 16 is 1 << 4, so type 4 is the starting helicopter, the same index the empty city transfer
    // holds.
    EXPECT_EQ(Career->OwnedHelicopterMask, 16);
    EXPECT_TRUE(Career->LogEntries.empty());
    EXPECT_EQ(Career->CountOwnedHelicopters(), 1);
}

TEST_F(VertigyroCareerSubsystemTest, SaleValueIsPriceLessDepreciationButAtLeastHalf)
{
    // 900 - 600 = 300 is below half the price, so the value is 450. With a depreciation of 100 the
    // difference of 800 is above half and is used.
    Career->HelicopterPrices[3] = 900;
    Career->HelicopterDepreciation[3] = 600;
    EXPECT_EQ(Career->GetHelicopterSaleValue(3), 450);
    Career->HelicopterDepreciation[3] = 100;
    EXPECT_EQ(Career->GetHelicopterSaleValue(3), 800);
    // 901 - 901 = 0, so half the price applies, and integer division rounds 450.5 down to 450.
    Career->HelicopterPrices[3] = 901;
    Career->HelicopterDepreciation[3] = 901;
    EXPECT_EQ(Career->GetHelicopterSaleValue(3), 450);
    EXPECT_EQ(Career->GetHelicopterSaleValue(-1), 0);
    EXPECT_EQ(Career->GetHelicopterSaleValue(TypeCount), 0);
    EXPECT_EQ(Career->GetHelicopterPrice(3), 901);
    EXPECT_EQ(Career->GetHelicopterPrice(-1), 0);
}

TEST_F(VertigyroCareerSubsystemTest, OwnedMaskIgnoresTypesOutsideItsBits)
{
    Career->HelicopterDepreciation[5] = 70;
    Career->SetHelicopterOwned(5, true);
    // Bit 31 is valid for ownership although there is no depreciation slot 31, so the two need
    // separate range checks.
    Career->SetHelicopterOwned(31, true);
    EXPECT_TRUE(Career->IsHelicopterOwned(31));
    EXPECT_EQ(Career->CountOwnedHelicopters(), 2);
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined in C++, so these
    // types must be refused before any shift. Clearing is tried too, as a wrapped index could
    // remove a bit that is really owned.
    for (const int32 Type : {40, 32, -1, std::numeric_limits<int32>::min()})
    {
        Career->SetHelicopterOwned(Type, true);
        Career->SetHelicopterOwned(Type, false);
        EXPECT_FALSE(Career->IsHelicopterOwned(Type)) << Type;
    }
    // Bit 31 plus bit 5. The cast avoids comparing a negative number, since bit 31 is the sign
    // bit.
    EXPECT_EQ(static_cast<uint32>(Career->OwnedHelicopterMask), 0x80000020u);
    Career->SetHelicopterOwned(5, false);
    EXPECT_FALSE(Career->IsHelicopterOwned(5));
    EXPECT_EQ(Career->HelicopterDepreciation[5], 0) << "a sold type loses its depreciation";
}

TEST_F(VertigyroCareerSubsystemTest, LogKeepsTheLatestEntriesWithText)
{
    Career->AddLogEntry(EVertigyroCareerLogKind::CashAward, "", 1, 1.0f);
    EXPECT_TRUE(Career->LogEntries.empty());
    for (int32 Index = 0; Index < 257; ++Index)
    {
        Career->AddLogEntry(EVertigyroCareerLogKind::PointsAward, "Line " + std::to_string(Index), Index, 0.5f);
    }
    ASSERT_EQ(Career->LogEntries.size(), 256u);
    EXPECT_EQ(Career->LogEntries.front().Text, "Line 1");
    EXPECT_EQ(Career->LogEntries.back().Text, "Line 256");
    EXPECT_EQ(Career->LogEntries.back().TypeMask, 256);
    EXPECT_EQ(Career->LogEntries.back().Kind, EVertigyroCareerLogKind::PointsAward);
}

TEST_F(VertigyroCareerSubsystemTest, RestoreClampsWhatTheSaveHolds)
{
    std::vector<FVertigyroCareerLogEntry> SavedLog;
    for (int32 Index = 0; Index < 300; ++Index)
    {
        SavedLog.push_back(Entry(Index == 100 ? "" : "Saved " + std::to_string(Index)));
    }
    // Twelve saved values for nine types: the last three are ignored and -5 becomes 0.
    const std::vector<int32> SavedDepreciation = {-5, 7, 0, 0, 0, 0, 0, 0, 0, 30, 40, 50};
    // 0xFFFFFE10 has bit 4 and bits 9 to 31 set; only bit 4 names a real type.
    Career->RestoreCareerState(static_cast<int32>(0xFFFFFE10u), SavedDepreciation, SavedLog);

    EXPECT_EQ(Career->OwnedHelicopterMask, 0x010) << "bits 9..31 dropped";
    EXPECT_EQ(Career->HelicopterDepreciation, (std::vector<int32>{0, 7, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(Career->LogEntries.size(), 255u) << "the last 256 saved entries, less the empty one";
    // The log is cut to its last 256 entries, 44 to 299, before the empty entry 100 is removed.
    // Removing it first would leave \"Saved 43\" in front.
    EXPECT_EQ(Career->LogEntries.front().Text, "Saved 44");
    EXPECT_EQ(Career->LogEntries.back().Text, "Saved 299");
    EXPECT_TRUE(Career->bCareerOpen);

    // Empty saved data must overwrite the values restored above, not leave them in place.
    Career->RestoreCareerState(0, {}, {});
    EXPECT_EQ(Career->HelicopterDepreciation, std::vector<int32>(TypeCount, 0)) << "zero-filled";
    EXPECT_TRUE(Career->LogEntries.empty());
}

TEST_F(VertigyroCareerSubsystemTest, CityTransferIsValidWithCashNeverNegative)
{
    // The false passed for bValid is ignored: setting a transfer makes it valid. Cash of -20 is
    // raised to 0.
    Career->SetPendingCityTransfer(FVertigyroCareerCityTransfer{false, -20, 2, 31, 7});
    // A reference, so the checks after the clear see the subsystem's current transfer and not an
    // old copy.
    const FVertigyroCareerCityTransfer& Pending = Career->PendingCityTransfer;
    EXPECT_TRUE(Pending.bValid);
    EXPECT_EQ(Pending.Cash, 0);
    EXPECT_EQ(Pending.ActiveHelicopterTypeIndex, 2);
    EXPECT_EQ(Pending.CareerEquipmentMask, 31);
    EXPECT_EQ(Pending.CareerTearGasRounds, 7);
    Career->ClearPendingCityTransfer();
    EXPECT_FALSE(Pending.bValid);
    EXPECT_EQ(Pending.Cash, 0);
    EXPECT_EQ(Pending.ActiveHelicopterTypeIndex, 4);
    EXPECT_EQ(Pending.CareerEquipmentMask, 0);
    EXPECT_EQ(Pending.CareerTearGasRounds, 0);
}

TEST_F(VertigyroCareerSubsystemTest, PricesComeFromTheNewCostControl)
{
    WriteHeliTwk(
        [](FTweakFileWriter& Writer, const FVertigyroHelicopterDefinition& Row)
        {
            switch (Row.InternalTypeIndex)
            {
            case 0: // lower-case label, a half rounding up
                Writer.Section(Row.TweakSection).Value("Ctrl2_Label", "new cost $").Value("Ctrl2_Value", 1234.5);
                break;
            case 1: // a value that is no number, then a number
                Writer.Section(Row.TweakSection)
                    .Value("Ctrl0_Label", "New Cost")
                    .Value("Ctrl0_Value", "lots")
                    .Value("Ctrl1_Label", "NEW COST")
                    .Value("Ctrl1_Value", 800);
                break;
            case 2: // only sixteen controls are looked at
                Writer.Section(Row.TweakSection).Value("Ctrl16_Label", "New Cost").Value("Ctrl16_Value", 700);
                break;
            case 3: // saturates
                PriceSection(Writer, Row, 1e12);
                break;
            case 4: // negative counts as 0
                PriceSection(Writer, Row, -50.0);
                break;
            case 8: // no section
                break;
            default:
                PriceSection(Writer, Row, 1000.0 + Row.InternalTypeIndex);
                break;
            }
        });
    // Loads that find no root or no file leave the prices at 0 and must not stop the later load
    // from reading the file.
    Career->LoadHelicopterPrices("");
    EXPECT_EQ(Career->HelicopterPrices, std::vector<int32>(TypeCount, 0)) << "no root";
    Career->LoadHelicopterPrices(Folder.File("Nowhere"));
    EXPECT_EQ(Career->HelicopterPrices, std::vector<int32>(TypeCount, 0)) << "no file";

    Career->LoadHelicopterPrices(Root());
    // Types 5 to 7 take the default branch, giving 1005 to 1007. Type 1 gets 800 because the
    // search goes on after a value that is not a number. Types 2 and 8 have no usable price and
    // stay 0.
    EXPECT_EQ(Career->HelicopterPrices,
              (std::vector<int32>{1235, 800, 0, std::numeric_limits<int32>::max(), 0, 1005, 1006, 1007, 0}));
}

TEST_F(VertigyroCareerSubsystemTest, MissingPricesAreReadAgainAndACompleteSetOnlyOnce)
{
    WriteHeliTwk(
        [](FTweakFileWriter& Writer, const FVertigyroHelicopterDefinition& Row)
        {
            // Leaving out type 8 keeps its price at 0, which makes the set incomplete.
            if (Row.InternalTypeIndex != 8)
            {
                PriceSection(Writer, Row, 500.0);
            }
        });
    Career->LoadHelicopterPrices(Root());
    EXPECT_EQ(Career->GetHelicopterPrice(7), 500);
    EXPECT_EQ(Career->GetHelicopterPrice(8), 0);

    WriteHeliTwk([](FTweakFileWriter& Writer, const FVertigyroHelicopterDefinition& Row)
                 { PriceSection(Writer, Row, 600.0); });
    // Since type 8 has no price yet, the file is read again, and type 7 changes from 500 to 600 as
    // well.
    Career->LoadHelicopterPrices(Root());
    EXPECT_EQ(Career->GetHelicopterPrice(7), 600) << "the whole file read again";
    EXPECT_EQ(Career->GetHelicopterPrice(8), 600);

    WriteHeliTwk([](FTweakFileWriter& Writer, const FVertigyroHelicopterDefinition& Row)
                 { PriceSection(Writer, Row, 700.0); });
    // All nine prices are now set, so this call keeps 600 even though the file says 700.
    Career->LoadHelicopterPrices(Root());
    EXPECT_EQ(Career->HelicopterPrices, std::vector<int32>(TypeCount, 600)) << "complete prices are kept";
}
