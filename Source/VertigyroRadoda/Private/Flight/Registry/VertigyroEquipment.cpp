/*
 * Answers questions about a tool number (price, resale value, equipment bit, message) by one
 * linear search of a static five-row table. The getters go through GetEquipmentEntry and turn a
 * missing row into 0. The availability rule holds no state of its own: it tests the caller's masks
 * against the bit found in the table.
 */
#include "Flight/Registry/VertigyroEquipment.h"

#include <array>

namespace
{
using enum EVertigyroHelicopterTool;

// Searched in this order; the cannon comes last although its tool number is 1.
const std::array<FVertigyroEquipmentEntry, 5>& GetEquipmentTable()
{
    static const std::array<FVertigyroEquipmentEntry, 5> Table = {{
        {WaterBucket, 1, 500, 0x2A8},
        {Megaphone, 2, 500, 0x2AA},
        {RescueHarness, 4, 800, 0x2AB},
        {TearGas, 8, 2500, 0x2AC},
        {WaterCannon, 16, 1500, 0x2A9},
    }};
    return Table;
}
} // namespace

const FVertigyroEquipmentEntry* GetEquipmentEntry(uint8 ToolNumber)
{
    for (const FVertigyroEquipmentEntry& Entry : GetEquipmentTable())
    {
        // Compares the number and never uses it as an index: tool 1 sits at index 4.
        if (static_cast<uint8>(Entry.Tool) == ToolNumber)
        {
            return &Entry;
        }
    }
    return nullptr;
}

int32 GetEquipmentPrice(uint8 ToolNumber)
{
    const FVertigyroEquipmentEntry* Entry = GetEquipmentEntry(ToolNumber);
    return Entry ? Entry->PriceDollars : 0;
}

int32 GetEquipmentResaleValue(uint8 ToolNumber)
{
    // Multiplying first keeps the integer result: 500 * 75 / 100 is 375, while 75 / 100 alone
    // would be 0.
    return GetEquipmentPrice(ToolNumber) * 75 / 100;
}

int32 GetEquipmentMask(uint8 ToolNumber)
{
    const FVertigyroEquipmentEntry* Entry = GetEquipmentEntry(ToolNumber);
    return Entry ? Entry->EquipmentBit : 0;
}

int32 GetEquipmentMessageId(uint8 ToolNumber)
{
    const FVertigyroEquipmentEntry* Entry = GetEquipmentEntry(ToolNumber);
    return Entry ? Entry->OriginalMessageId : 0;
}

EVertigyroToolAvailability GetToolAvailabilityFor(const FVertigyroEquipmentState& State, bool bArmedType,
                                                  EVertigyroHelicopterTool Tool)
{
    // Must come before the mask lookup: the weapons have no row, so their bit of 0 would make them
    // unavailable even on an armed type.
    if (Tool == VuvedeMissile || Tool == VuvedeMachineGun)
    {
        return bArmedType ? EVertigyroToolAvailability::Model : EVertigyroToolAvailability::Unavailable;
    }
    const int32 Bit = GetEquipmentMask(static_cast<uint8>(Tool));
    if (Bit == 0)
    {
        return EVertigyroToolAvailability::Unavailable;
    }
    if ((State.CareerEquipmentMask & Bit) != 0)
    {
        return EVertigyroToolAvailability::Career;
    }
    if ((State.DebugGrantedEquipmentMask & Bit) != 0)
    {
        return EVertigyroToolAvailability::DebugGrant;
    }
    return EVertigyroToolAvailability::Unavailable;
}
