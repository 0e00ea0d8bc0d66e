/*
 * Holds the fixed wording and figures of the hangar catalogue in constant tables, and answers
 * lookups by index. Each getter checks its index against the table's size and answers an empty
 * text, or the tool value Count, when it is out of range, so callers need no check before the
 * call. The indices are of different kinds: model names go by helicopter type, model details by
 * catalogue slot, and equipment has both a name order and a slot order. Returned views point at
 * string literals, so they stay valid for the whole run.
 */
#include "UI/Hangar/VertigyroHangarCatalogTexts.h"

#include <array>

namespace
{
// Indexed by helicopter type, not by catalogue slot: index 0 is the Skylark, while slot 0 of
// CatalogEntries is the trainer, which sits at index 4 here.
constexpr std::array<std::string_view, 9> ModelNames = {
    "Skylark", "Scout 500", "Vuvede", "Twin Ridge 212", "Trainer 300", "Aquila", "Marlin", "Pathfinder", "Scout 520",
};

// The entries are filled by position, so swapping two neighbouring numbers, such as weight and
// capacity, still compiles and shows wrong figures.
struct FCatalogEntry
{
    std::string_view Engine;
    // Only metric values are stored; the pounds and knots are worked out when the text is built.
    int32 EmptyWeightKg;
    int32 CapacityKg;
    int32 Seats;
    int32 SpeedKmh;
    std::string_view History;
    std::string_view Specialties;
};

// By catalogue slot: the trainer first, then the light singles, then the twins.
constexpr std::array<FCatalogEntry, 8> CatalogEntries = {{
    {"Single piston, 190 hp", 470, 280, 2, 150,
     "Built for flight schools and crop work.\nCheap to run and forgiving to fly.",
     "Short hops and patrols.\nRoom for one passenger and little else."},
    {"Single turboshaft, 420 shp", 760, 640, 4, 215,
     "The city's most common light turbine.\nNews crews and police have flown it for years.",
     "Traffic watch and light rescue.\nSteady with a bucket under it."},
    {"Single turboshaft, 380 shp", 610, 700, 4, 240,
     "A small, stiff egg of a helicopter.\nLoved by pilots who like a quick answer.",
     "Fast response over the rooftops.\nLifts more than its size suggests."},
    {"Single turboshaft, 450 shp", 730, 680, 4, 250,
     "The Scout 500's quieter successor.\nIts shrouded tail spares the neighbours.",
     "Night patrols over the suburbs.\nNimble between tall buildings."},
    {"Twin turboshaft, 2 x 900 shp", 2800, 2200, 14, 230,
     "A workhorse from the oil fields.\nTwo engines, one rotor and no fuss.",
     "Mass evacuations and heavy buckets.\nSeats a whole rescue team."},
    {"Twin turboshaft, 2 x 450 shp", 1650, 1200, 7, 280,
     "Styled for executives, tuned for speed.\nQuick enough to beat the ambulance.",
     "Medical flights across the city.\nThe fastest cabin in the catalogue."},
    {"Twin turboshaft, 2 x 700 shp", 2250, 2000, 13, 285,
     "First flown with the coast guard.\nIts enclosed tail rotor is its signature.",
     "Water rescue and long patrols.\nCarries a crowd at a fast cruise."},
    {"Twin turboshaft, 2 x 550 shp", 1550, 1250, 7, 260,
     "A modern twin without a tail rotor.\nSteered by air blown through its boom.",
     "Quiet work close to people.\nSafe to approach on a crowded roof."},
}};

// Shares its order with ToolsByName, so an item must be added or moved in both.
constexpr std::array<std::string_view, 5> EquipmentNames = {
    "Rescue Harness", "Water Bucket", "Water Cannon", "Megaphone", "Teargas",
};
constexpr std::array<EVertigyroHelicopterTool, 5> ToolsByName = {
    EVertigyroHelicopterTool::RescueHarness, EVertigyroHelicopterTool::WaterBucket,
    EVertigyroHelicopterTool::WaterCannon,   EVertigyroHelicopterTool::Megaphone,
    EVertigyroHelicopterTool::TearGas,
};
// Shares its order with EquipmentDescriptions, not with EquipmentNames: slot 0 is the water
// bucket, but name 0 is the rescue harness.
constexpr std::array<EVertigyroHelicopterTool, 5> ToolsBySlot = {
    EVertigyroHelicopterTool::WaterBucket, EVertigyroHelicopterTool::Megaphone,     EVertigyroHelicopterTool::TearGas,
    EVertigyroHelicopterTool::WaterCannon, EVertigyroHelicopterTool::RescueHarness,
};
constexpr std::array<std::string_view, 5> EquipmentDescriptions = {
    "Water Bucket - a folding bucket on a long line that scoops from any lake or river and drops on a fire.",
    "Megaphone - a loudspeaker under the nose that gives orders to the crowd and the traffic below.",
    "Teargas - a launcher of ten canisters that breaks up a riot without anyone getting hurt.",
    "Water Cannon - a nose nozzle that reaches fires on walls and high floors the bucket cannot.",
    "Rescue Harness - a winch and harness that lift one person at a time from roofs, water or wreckage.",
};

// The declared count fixes the size: an extra card fails to compile, while a lacking one leaves an
// empty text at the end.
constexpr std::array<std::string_view, VertigyroHangarCatalog::VendorCardCount> VendorCards = {
    "Harbourside Rotorcraft Sales\n14 Quay Road, Hangar 3\nNew and used airframes\nTel. 555-0142",
    "Highline Aviation Outfitters\n220 Airfield Way\nBuckets, winches and cannons\nTel. 555-0187",
    "Beacon Street Safety Supply\n9 Beacon Street\nLoudspeakers and crowd control\nTel. 555-0119",
};

// None must have exactly the table's element type, because TValue is deduced from both arguments;
// that is why callers pass std::string_view() and not a bare literal.
template <typename TValue, std::size_t N> TValue PickOr(const std::array<TValue, N>& Values, int32 Index, TValue None)
{
    return Index >= 0 && static_cast<std::size_t>(Index) < N ? Values[static_cast<std::size_t>(Index)] : None;
}

// Null means no such model, as for the menu's equipment value of -1, so callers test the result
// before reading it.
const FCatalogEntry* FindCatalogEntry(int32 CatalogSlot)
{
    return CatalogSlot >= 0 && static_cast<std::size_t>(CatalogSlot) < CatalogEntries.size()
               ? &CatalogEntries[static_cast<std::size_t>(CatalogSlot)]
               : nullptr;
}

// Whole pounds and knots, rounded to nearest.
int32 KilogramsToPounds(int32 Kilograms)
{
    // Adding half the divisor rounds a non-negative weight: 640 kg gives 14114440 / 10000 = 1411,
    // where plain division would give 1410. The 64-bit product keeps large weights from
    // overflowing.
    return static_cast<int32>((static_cast<int64>(Kilograms) * 22046 + 5000) / 10000);
}

int32 KilometresPerHourToKnots(int32 KilometresPerHour)
{
    // A knot is 1.852 km/h, and 926 is half of 1852: 150 km/h gives 150926 / 1852 = 81, not 80.
    return static_cast<int32>((static_cast<int64>(KilometresPerHour) * 1000 + 926) / 1852);
}
} // namespace

std::string_view GetHelicopterModelName(int32 HelicopterTypeIndex)
{
    return PickOr(ModelNames, HelicopterTypeIndex, std::string_view());
}

std::string GetCatalogSpecText(int32 CatalogSlot)
{
    const FCatalogEntry* const Entry = FindCatalogEntry(CatalogSlot);
    if (!Entry)
    {
        return std::string();
    }
    // The engine view is copied into a string first because the + operator does not join a string
    // and a view. Slot 0 reads 470 kg (1036 lb) and 150 km/h (81 knots).
    return "Engine: " + std::string(Entry->Engine) + "\nEmpty Weight: " + std::to_string(Entry->EmptyWeightKg) +
           " kg (" + std::to_string(KilogramsToPounds(Entry->EmptyWeightKg)) +
           " lb)\nCapacity: " + std::to_string(Entry->CapacityKg) + " kg (" +
           std::to_string(KilogramsToPounds(Entry->CapacityKg)) + " lb)\nSeating: " + std::to_string(Entry->Seats) +
           " passengers\nSpeed: " + std::to_string(Entry->SpeedKmh) + " km/h (" +
           std::to_string(KilometresPerHourToKnots(Entry->SpeedKmh)) + " knots)";
}

std::string_view GetCatalogHistoryText(int32 CatalogSlot)
{
    const FCatalogEntry* const Entry = FindCatalogEntry(CatalogSlot);
    return Entry ? Entry->History : std::string_view();
}

std::string_view GetCatalogSpecialtiesText(int32 CatalogSlot)
{
    const FCatalogEntry* const Entry = FindCatalogEntry(CatalogSlot);
    return Entry ? Entry->Specialties : std::string_view();
}

std::string_view GetEquipmentName(int32 NameIndex)
{
    return PickOr(EquipmentNames, NameIndex, std::string_view());
}

std::string_view GetEquipmentDescription(int32 EquipmentSlot)
{
    return PickOr(EquipmentDescriptions, EquipmentSlot, std::string_view());
}

std::string_view GetVendorCardText(int32 CardIndex)
{
    return PickOr(VendorCards, CardIndex, std::string_view());
}

// Count means no tool here, so test for it before using the result.
EVertigyroHelicopterTool GetToolForEquipmentSlot(int32 EquipmentSlot)
{
    return PickOr(ToolsBySlot, EquipmentSlot, EVertigyroHelicopterTool::Count);
}

// Takes an index from the order of GetEquipmentName; a slot number would pass the range check yet
// could pick another tool.
EVertigyroHelicopterTool GetToolForEquipmentName(int32 NameIndex)
{
    return PickOr(ToolsByName, NameIndex, EVertigyroHelicopterTool::Count);
}
