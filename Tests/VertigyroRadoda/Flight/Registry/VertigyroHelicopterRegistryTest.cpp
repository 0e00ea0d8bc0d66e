/*
 * Checks the helicopter registry as one shared table whose rows are found by index or by name. The
 * first test fixes the table's shape, the second pins the armed row and a few fields of a row
 * without a tail rotor, and the third covers lookups that hit and miss. A row's position doubles
 * as its type index, so reordering the rows breaks these expectations.
 */
#include "Flight/Registry/VertigyroHelicopterRegistry.h"

#include <gtest/gtest.h>

TEST(VertigyroHelicopterRegistry, RowsAreNumberedByPositionAndSectionsEqualNames)
{
    const std::vector<FVertigyroHelicopterDefinition>& Registry = GetHelicopterRegistry();
    ASSERT_EQ(Registry.size(), 9u);
    EXPECT_EQ(GetHelicopterTypeCount(), 9);
    EXPECT_EQ(&GetHelicopterRegistry(), &Registry) << "built once";
    for (std::size_t Index = 0; Index < Registry.size(); ++Index)
    {
        EXPECT_EQ(Registry[Index].InternalTypeIndex, static_cast<int32>(Index));
        EXPECT_EQ(Registry[Index].TweakSection, Registry[Index].DisplayName);
        EXPECT_EQ(Registry[Index].bVuvedeArmament, Index == 2) << "only the Vuvede is armed";
    }
}

TEST(VertigyroHelicopterRegistry, ArmedRowIsPinnedFieldByField)
{
    const FVertigyroHelicopterDefinition* Row = GetHelicopterDefinitionByIndex(2);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->DisplayName, "Vuvede");
    EXPECT_EQ(Row->TweakSection, "Vuvede");
    EXPECT_EQ(Row->BodyObjectId, 0x119);
    EXPECT_EQ(Row->BodyObjectName, "VUVEDE");
    EXPECT_EQ(Row->MainRotorObjectId, 0x11A);
    EXPECT_EQ(Row->MainRotorObjectName, "APACROTR");
    EXPECT_EQ(Row->BodyShadowObjectId, 0x15B);
    EXPECT_EQ(Row->RotorShadowObjectId, 0x162);
    EXPECT_EQ(Row->PassengerSeats, 0);
    // The single-precision values widened, not the decimal ones.
    EXPECT_EQ(Row->TailRotorOffsetUnits.X, static_cast<double>(2.4f));
    // 11.5 is exact in single precision and needs no cast; -26.7 is not, so its widened value
    // differs from the double literal.
    EXPECT_EQ(Row->TailRotorOffsetUnits.Y, 11.5);
    EXPECT_EQ(Row->TailRotorOffsetUnits.Z, static_cast<double>(-26.7f));
    EXPECT_NE(Row->TailRotorOffsetUnits.Z, -26.7);
    EXPECT_FALSE(Row->bNoTailRotor);
    EXPECT_TRUE(Row->bVuvedeArmament);
    EXPECT_EQ(Row->EngineLoopSound, "COPLOOP.WAV");
    EXPECT_EQ(Row->CatalogIndex, -1);

    const FVertigyroHelicopterDefinition* Notar = GetHelicopterDefinitionByIndex(8);
    ASSERT_NE(Notar, nullptr);
    EXPECT_EQ(Notar->DisplayName, "MD520");
    EXPECT_TRUE(Notar->bNoTailRotor);
    EXPECT_EQ(Notar->CatalogIndex, 3);
}

TEST(VertigyroHelicopterRegistry, LookupsByIndexAndName)
{
    struct FCase
    {
        const char* Name;
        int32 ExpectedRow; // -1 = none
    };
    // Names match whole, ignoring case and surrounding blanks, so "Jet" finds nothing although
    // "Jet Ranger" is row 0. Two spellings lead to row 4, and an empty or blank name matches no
    // row.
    const FCase Cases[] = {
        {"  jet RANGER \t", 0}, {"Schwiezer 300", 4}, {"schweizer 300", 4}, {"MDEXPLORER", 7}, {"", -1},
        {" \t ", -1},           {"Jet", -1},          {"Schweizer", -1},
    };
    for (const FCase& Case : Cases)
    {
        const FVertigyroHelicopterDefinition* Row = FindHelicopterDefinitionByName(Case.Name);
        EXPECT_EQ(Row ? Row->InternalTypeIndex : -1, Case.ExpectedRow) << "'" << Case.Name << "'";
    }
    // Valid indices run from 0 to 8, so 9 is the first past the end.
    EXPECT_EQ(GetHelicopterDefinitionByIndex(9), nullptr);
    EXPECT_EQ(GetHelicopterDefinitionByIndex(-1), nullptr);
    EXPECT_EQ(GetHelicopterDefinitionByIndex(0)->DisplayName, "Jet Ranger");
}
