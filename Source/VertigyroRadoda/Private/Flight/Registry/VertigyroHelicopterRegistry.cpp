/*
 * Turns a compile-time table of nine rows into definitions that own their strings, and finds them
 * by index or by name. The first lookup of either kind builds the registry through
 * GetHelicopterRegistry, and later calls share that one vector. A name is compared with the rows
 * first and with the extra spellings only afterwards, so the spelling list can never hide a row.
 */
#include "Flight/Registry/VertigyroHelicopterRegistry.h"

#include "Core/Strings/AsciiWhitespace.h"
#include "Core/Strings/CaseRules.h"

#include <array>

namespace
{
struct FHelicopterRow
{
    // Fills both DisplayName and TweakSection, so changing it also changes which tuning section is
    // named.
    const char* Name;
    int32 BodyObjectId;
    const char* BodyObjectName;
    int32 MainRotorObjectId;
    const char* MainRotorObjectName;
    int32 BodyShadowObjectId;
    int32 RotorShadowObjectId;
    int32 PassengerSeats;
    // The original table holds single-precision offsets; they are widened, not re-read as doubles.
    float TailRotorX;
    float TailRotorY;
    float TailRotorZ;
    bool bNoTailRotor;
    bool bVuvedeArmament;
    const char* EngineLoopSound;
    int32 CatalogIndex;
};

// A row's position becomes its InternalTypeIndex, and SchweizerRowIndex counts on it too, so
// inserting or moving a row renumbers the types after it. CatalogIndex is independent of the
// position: "MD520" is row 8 but stands at 3 in the catalogue.
constexpr std::array<FHelicopterRow, 9> HelicopterRows = {{
    {"Jet Ranger", 0x076, "JETRANG", 0x117, "JETRROTR", 0x159, 0x160, 4, 0.534f, 8.0f, -25.0f, false, false,
     "COPLOOP5.WAV", 1},
    {"Hughes 500", 0x116, "HUGH500", 0x078, "H500ROTR", 0x158, 0x15F, 4, 0.534f, 8.0f, -20.0f, false, false,
     "COPLOOP6.WAV", 2},
    {"Vuvede", 0x119, "VUVEDE", 0x11A, "APACROTR", 0x15B, 0x162, 0, 2.4f, 11.5f, -26.7f, false, true, "COPLOOP.WAV",
     -1},
    {"Bell 212", 0x124, "BELL212", 0x126, "BELLROTR", 0x156, 0x15D, 14, -0.4f, 11.0f, -29.0f, false, false,
     "COPLOOP3.WAV", 4},
    {"Schwiezer 300", 0x125, "SCWZR300", 0x127, "SCWZROTR", 0x15A, 0x161, 2, -0.4f, 6.1f, -18.2f, false, false,
     "COPLOOP4.WAV", 0},
    {"Agusta", 0x141, "AGUSTA", 0x142, "AGUSROTR", 0x155, 0x15C, 7, -0.4f, 10.0f, -23.0f, false, false, "COPLOOP6.WAV",
     5},
    {"Dauphin", 0x153, "DAUPHIN", 0x154, "DAUPROTR", 0x157, 0x15E, 13, 0.0f, 5.5f, -22.11f, false, false, "COPLOOP.WAV",
     6},
    {"MDEXPLORER", 0x170, "MDEXPLRR", 0x172, "MDEXROTR", 0x174, 0x176, 7, 0.0f, 5.5f, -22.11f, true, false,
     "COPLOOP2.WAV", 7},
    {"MD520", 0x171, "MD520", 0x173, "MD52ROTR", 0x175, 0x177, 4, 0.0f, 5.5f, -22.11f, true, false, "COPLOOP2.WAV", 3},
}};

// Row 4's section keeps the original file's spelling; players type the maker's.
constexpr int32 SchweizerRowIndex = 4;
constexpr std::array<std::string_view, 2> SchweizerSpellings = {"Schweizer 300", "Schwiezer 300"};

std::vector<FVertigyroHelicopterDefinition> BuildRegistry()
{
    std::vector<FVertigyroHelicopterDefinition> Registry;
    Registry.reserve(HelicopterRows.size());
    for (const FHelicopterRow& Row : HelicopterRows)
    {
        FVertigyroHelicopterDefinition& Definition = Registry.emplace_back();
        // The new element is already counted, so size - 1 is its own position: the first row sees
        // size 1 and gets 0.
        Definition.InternalTypeIndex = static_cast<int32>(Registry.size() - 1);
        Definition.DisplayName = Row.Name;
        Definition.TweakSection = Row.Name;
        Definition.BodyObjectId = Row.BodyObjectId;
        Definition.BodyObjectName = Row.BodyObjectName;
        Definition.MainRotorObjectId = Row.MainRotorObjectId;
        Definition.MainRotorObjectName = Row.MainRotorObjectName;
        Definition.BodyShadowObjectId = Row.BodyShadowObjectId;
        Definition.RotorShadowObjectId = Row.RotorShadowObjectId;
        Definition.PassengerSeats = Row.PassengerSeats;
        Definition.TailRotorOffsetUnits =
            FVector(static_cast<double>(Row.TailRotorX), static_cast<double>(Row.TailRotorY),
                    static_cast<double>(Row.TailRotorZ));
        Definition.bNoTailRotor = Row.bNoTailRotor;
        Definition.bVuvedeArmament = Row.bVuvedeArmament;
        Definition.EngineLoopSound = Row.EngineLoopSound;
        Definition.CatalogIndex = Row.CatalogIndex;
    }
    return Registry;
}
} // namespace

const std::vector<FVertigyroHelicopterDefinition>& GetHelicopterRegistry()
{
    // The vector is const once built and never grows again, so pointers and references into it
    // stay valid for callers to keep.
    static const std::vector<FVertigyroHelicopterDefinition> Registry = BuildRegistry();
    return Registry;
}

int32 GetHelicopterTypeCount()
{
    return static_cast<int32>(GetHelicopterRegistry().size());
}

const FVertigyroHelicopterDefinition* GetHelicopterDefinitionByIndex(int32 TypeIndex)
{
    const std::vector<FVertigyroHelicopterDefinition>& Registry = GetHelicopterRegistry();
    // The negative test is needed before the cast below, which would turn -1 into a huge index.
    if (TypeIndex < 0 || TypeIndex >= static_cast<int32>(Registry.size()))
    {
        return nullptr;
    }
    return &Registry[static_cast<std::size_t>(TypeIndex)];
}

const FVertigyroHelicopterDefinition* FindHelicopterDefinitionByName(std::string_view Name)
{
    const std::string_view Wanted = TrimAsciiWhitespace(Name);
    if (Wanted.empty())
    {
        return nullptr;
    }
    for (const FVertigyroHelicopterDefinition& Definition : GetHelicopterRegistry())
    {
        // Rows are tried in table order and the first match wins. Both names are compared, so a
        // row is still found by either one should they ever differ.
        if (EqualsIgnoreCase(Definition.DisplayName, Wanted) || EqualsIgnoreCase(Definition.TweakSection, Wanted))
        {
            return &Definition;
        }
    }
    for (const std::string_view Spelling : SchweizerSpellings)
    {
        if (EqualsIgnoreCase(Spelling, Wanted))
        {
            // "Schweizer 300" equals no row name and is answered here by position, so the constant
            // must follow that row if the table is reordered.
            return GetHelicopterDefinitionByIndex(SchweizerRowIndex);
        }
    }
    return nullptr;
}
