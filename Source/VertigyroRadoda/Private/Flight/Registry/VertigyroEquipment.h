#pragma once

#include "Core/CoreTypes.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"

// The five buyable tools and the pilot's equipment. The two weapons are never bought or owned:
// they come with the armed type and have no row and no equipment bit.

struct FVertigyroEquipmentEntry
{
    EVertigyroHelicopterTool Tool = EVertigyroHelicopterTool::Count;
    int32 EquipmentBit = 0;
    int32 PriceDollars = 0;
    // Quoted in the "not installed" notice.
    int32 OriginalMessageId = 0;
};

struct FVertigyroEquipmentState
{
    // At most the five equipment bits.
    int32 CareerEquipmentMask = 0;
    // Granted by the debug command, beside what the career owns.
    int32 DebugGrantedEquipmentMask = 0;
    // 0..10, bought in the career.
    int32 CareerTearGasRounds = 0;
    // Given by debug grants; a launch spends these first.
    int32 DebugTearGasRounds = 0;
};

// Every equipment bit: the five buyable tools.
inline constexpr int32 AllEquipmentBits = 0x1F;

// The launcher's capacity, which a purchase or a grant fills up to.
inline constexpr int32 TearGasLauncherRounds = 10;

// Null for a tool without a row (the weapons, 7 and anything beyond).
const FVertigyroEquipmentEntry* GetEquipmentEntry(uint8 ToolNumber);
// Each is 0 without a row.
int32 GetEquipmentPrice(uint8 ToolNumber);
// Three quarters of the price, in integers.
int32 GetEquipmentResaleValue(uint8 ToolNumber);
int32 GetEquipmentMask(uint8 ToolNumber);
int32 GetEquipmentMessageId(uint8 ToolNumber);

// The availability rule without a pawn: weapons come with an armed type; any other tool is owned
// in the career, else granted, else unavailable (career ownership wins over a grant).
EVertigyroToolAvailability GetToolAvailabilityFor(const FVertigyroEquipmentState& State, bool bArmedType,
                                                  EVertigyroHelicopterTool Tool);
