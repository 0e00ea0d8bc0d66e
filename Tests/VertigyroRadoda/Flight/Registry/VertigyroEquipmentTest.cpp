/*
 * Pins the per-tool equipment data through its lookup functions: one table of cases for price,
 * resale, bit and message id, then the display names. Tools without a price have no entry, yet 5
 * and 7 still have a name.
 */
#include "Flight/Registry/VertigyroEquipment.h"

#include <gtest/gtest.h>

TEST(VertigyroEquipment, PricesBitsAndResaleByTool)
{
    struct FCase
    {
        uint8 Tool;
        int32 Price;
        int32 Resale;
        int32 Bit;
        int32 MessageId;
    };
    // Resale is three quarters of the price, so 1500 gives 1125. The bit can't be derived by
    // shifting 1 by the tool number: tool 1 holds 16 while tool 2 holds 2.
    const FCase Cases[] = {
        {0, 500, 375, 1, 0x2A8},   {1, 1500, 1125, 16, 0x2A9},
        {2, 500, 375, 2, 0x2AA},   {3, 800, 600, 4, 0x2AB},
        {4, 2500, 1875, 8, 0x2AC}, {5, 0, 0, 0, 0},
        {6, 0, 0, 0, 0},           {7, 0, 0, 0, 0},
        {255, 0, 0, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Tool));
        EXPECT_EQ(GetEquipmentPrice(Case.Tool), Case.Price);
        EXPECT_EQ(GetEquipmentResaleValue(Case.Tool), Case.Resale);
        EXPECT_EQ(GetEquipmentMask(Case.Tool), Case.Bit);
        EXPECT_EQ(GetEquipmentMessageId(Case.Tool), Case.MessageId);
        EXPECT_EQ(GetEquipmentEntry(Case.Tool) != nullptr, Case.Price != 0);
    }
}

TEST(VertigyroEquipment, NamesPastTheEndGiveTheLastName)
{
    EXPECT_EQ(GetToolDisplayName(0), "Water Bucket");
    EXPECT_EQ(GetToolDisplayName(5), "Vuvede Missile");
    EXPECT_EQ(GetToolDisplayName(7), "Vuvede Machine Gun");
    EXPECT_EQ(GetToolDisplayName(255), "Vuvede Machine Gun");
    EXPECT_EQ(GetMegaphoneMessageName(0), "Report Traffic");
    EXPECT_EQ(GetMegaphoneMessageName(3), "Disperse");
    EXPECT_EQ(GetMegaphoneMessageName(9), "Greet");
}
