#pragma once

#include "Core/CoreTypes.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"

#include <string>
#include <string_view>

// The hangar store's catalogue in words: model and equipment names, the technical data, history
// and specialties of each catalogue slot, the equipment descriptions and the vendors' cards. Every
// text is empty outside its range.
namespace VertigyroHangarCatalog
{
inline constexpr int32 VendorCardCount = 3;
} // namespace VertigyroHangarCatalog

// The store's player-facing name of helicopter type 0..8 (the registry's name is a data key).
std::string_view GetHelicopterModelName(int32 HelicopterTypeIndex);
// Five lines: engine, empty weight, capacity, seating and speed.
std::string GetCatalogSpecText(int32 CatalogSlot);
std::string_view GetCatalogHistoryText(int32 CatalogSlot);
std::string_view GetCatalogSpecialtiesText(int32 CatalogSlot);
// Name indexes 0..4 are the harness, bucket, cannon, megaphone and tear gas.
std::string_view GetEquipmentName(int32 NameIndex);
// One sentence by equipment slot, beginning with the item's name and a dash.
std::string_view GetEquipmentDescription(int32 EquipmentSlot);
std::string_view GetVendorCardText(int32 CardIndex);

// The tool sold in an equipment slot (bucket, megaphone, tear gas, cannon, harness), or Count.
EVertigyroHelicopterTool GetToolForEquipmentSlot(int32 EquipmentSlot);
// The tool an equipment name index names, or Count.
EVertigyroHelicopterTool GetToolForEquipmentName(int32 NameIndex);
