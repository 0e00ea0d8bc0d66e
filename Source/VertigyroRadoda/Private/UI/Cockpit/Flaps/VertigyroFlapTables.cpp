/*
 * Answers lookups about flap buttons, tool flaps and layout elements from constant tables. Button
 * kinds are found by position, with the enum value as the index, while layout elements are found
 * by name without regard to case. The two are linked by text: the "Button_" keys of the offset
 * table contain the display names, so changing a display name means changing its key too. Unknown
 * kinds and names get a fallback value, not an error.
 */
#include "UI/Cockpit/Flaps/VertigyroFlapTables.h"

#include "Core/Strings/CaseRules.h"

#include <array>

namespace
{
using enum EVertigyroFlapButton;

struct FFlapButtonKind
{
    // Not read by the lookup, which goes by position; it shows which enum value the row belongs
    // to.
    EVertigyroFlapButton Kind;
    std::string_view DisplayName;
    EVertigyroHelicopterTool Tool;
};

// Rows must stay in enum order: RaiseBucket is 2 and so reads the third row. A row put in the
// wrong place would give its neighbours the wrong name and tool.
constexpr std::array<FFlapButtonKind, 10> ButtonKinds = {{
    {WaterCannon, "Water cannon", EVertigyroHelicopterTool::WaterCannon},
    {DumpBucket, "Dump bucket", EVertigyroHelicopterTool::WaterBucket},
    {RaiseBucket, "Raise bucket", EVertigyroHelicopterTool::WaterBucket},
    {LowerBucket, "Lower bucket", EVertigyroHelicopterTool::WaterBucket},
    {Megaphone, "Megaphone", EVertigyroHelicopterTool::Megaphone},
    {RaiseHarness, "Raise harness", EVertigyroHelicopterTool::RescueHarness},
    {LowerHarness, "Lower harness", EVertigyroHelicopterTool::RescueHarness},
    {FireTearGas, "Fire tear gas", EVertigyroHelicopterTool::TearGas},
    {FireMissile, "Fire missile", EVertigyroHelicopterTool::VuvedeMissile},
    {MachineGun, "Machine gun", EVertigyroHelicopterTool::VuvedeMachineGun},
}};

const FFlapButtonKind* FindButtonKind(EVertigyroFlapButton Kind)
{
    // The enum's base type is unsigned, so one upper bound is enough; a value of 12 yields null.
    const auto Index = static_cast<std::size_t>(Kind);
    return Index < ButtonKinds.size() ? &ButtonKinds[Index] : nullptr;
}

// Rectangles are left, top, right, bottom. The raise button's source {17, 0, 34, 14} is 17 by 14,
// the same size as its rectangle, and is placed at that rectangle's corner. The two need not
// match: the dump button's pressed picture is 20 by 29 over a 21 by 22 rectangle.
constexpr std::array<FVertigyroFlapButton, 4> BucketButtons = {{
    {RaiseBucket, {102, 10, 119, 24}, {102, 10}, "FLAPBTN2.BMP", {17, 0, 34, 14}},
    {LowerBucket, {102, 24, 119, 39}, {102, 24}, "FLAPBTN2.BMP", {17, 14, 34, 29}},
    {DumpBucket, {77, 4, 98, 26}, {77, 5}, "FLAPBTN0.BMP", {54, 0, 74, 29}},
    {WaterCannon, {10, 14, 32, 36}, {11, 15}, "FLAPBTN0.BMP", {54, 0, 74, 29}},
}};
constexpr std::array<FVertigyroFlapButton, 1> MegaphoneButtons = {{
    {Megaphone, {77, 9, 102, 40}, {81, 12}, "FLAPBTN1.BMP", {17, 0, 34, 24}},
}};
constexpr std::array<FVertigyroFlapButton, 2> HarnessButtons = {{
    {RaiseHarness, {80, 10, 99, 25}, {81, 11}, "FLAPBTN2.BMP", {17, 0, 34, 14}},
    {LowerHarness, {80, 25, 99, 41}, {81, 25}, "FLAPBTN2.BMP", {17, 14, 34, 29}},
}};
// Same place and pressed picture as the megaphone button; only the kind differs, and with it the
// tool a press needs.
constexpr std::array<FVertigyroFlapButton, 1> TearGasButtons = {{
    {FireTearGas, {77, 9, 102, 40}, {81, 12}, "FLAPBTN1.BMP", {17, 0, 34, 24}},
}};

// The masks are the equipment bits: bucket 0x1 with cannon 0x10, megaphone, harness, tear gas.
constexpr std::array<FVertigyroToolFlapGroup, 4> ToolFlapGroups = {{
    {"FLAP0.BMP", 0x11, BucketButtons},
    {"FLAP1.BMP", 0x2, MegaphoneButtons},
    {"FLAP2.BMP", 0x4, HarnessButtons},
    {"FLAP3.BMP", 0x8, TearGasButtons},
}};

// Single-precision values as the original layout had them, widened when read.
struct FElementOffset
{
    std::string_view Name;
    float X;
    float Y;
};

// An element without a row here has no built-in shift. The float type matters: 0.2f widens to
// about 0.200000003, which is not the double 0.2.
constexpr std::array<FElementOffset, 18> DefaultOffsets = {{
    {"Button_Megaphone", 0.0f, -0.5655175f},
    {"Button_Raise harness", 1.6965524f, 0.0f},
    {"Button_Lower harness", 1.6965524f, 0.5655175f},
    {"Button_Raise bucket", 4.3586226f, 0.0f},
    {"Button_Lower bucket", 4.3586226f, 0.2f},
    {"Button_Dump bucket", 3.3931048f, 0.0f},
    {"Button_Water cannon", 1.131035f, 0.0f},
    {"Button_Fire tear gas", 2.26207f, 0.0f},
    {"CanisterLamp_0", 0.2f, 0.0f},
    {"CanisterLamp_1", 0.46551746f, 0.0f},
    {"CanisterLamp_2", 0.5655175f, 0.0f},
    {"CanisterLamp_3", 0.631035f, 0.0f},
    {"CanisterLamp_4", 1.031035f, 0.0f},
    {"CanisterLamp_5", 0.4f, -0.2f},
    {"CanisterLamp_6", 0.4f, -0.2f},
    // The float just below 0.2, not 0.2.
    {"CanisterLamp_7", 0.19999999f, -0.2f},
    {"CanisterLamp_8", 0.7f, -0.2f},
    {"CanisterLamp_9", 0.8f, -0.2f},
}};

constexpr std::string_view CanisterLampPrefix = "CanisterLamp_";
constexpr float CanisterLampScale = 1.1f;
// The float just below 0.8.
constexpr float DispatchArrowHeightScale = 0.79999995f;
} // namespace

std::string_view GetFlapButtonDisplayName(EVertigyroFlapButton Kind)
{
    const FFlapButtonKind* const Found = FindButtonKind(Kind);
    return Found ? Found->DisplayName : std::string_view();
}

EVertigyroHelicopterTool GetFlapButtonTool(EVertigyroFlapButton Kind)
{
    const FFlapButtonKind* const Found = FindButtonKind(Kind);
    return Found ? Found->Tool : EVertigyroHelicopterTool::WaterBucket;
}

std::span<const FVertigyroToolFlapGroup> GetToolFlapGroups()
{
    // The spans point into constant tables with static lifetime, so callers may keep them.
    return ToolFlapGroups;
}

FVector2D GetDefaultFlapElementOffset(std::string_view Name)
{
    for (const FElementOffset& Entry : DefaultOffsets)
    {
        if (EqualsIgnoreCase(Entry.Name, Name))
        {
            return FVector2D(static_cast<double>(Entry.X), static_cast<double>(Entry.Y));
        }
    }
    return FVector2D(0.0, 0.0);
}

// Has the signature that WriteFlapLayout takes for its DefaultScale callback.
FVector2D GetDefaultFlapElementScale(std::string_view Name)
{
    // Matches on the prefix alone, so a lamp numbered above 9 is still enlarged although the
    // offset table has no row for it.
    if (StartsWithIgnoreCase(Name, CanisterLampPrefix))
    {
        return FVector2D(static_cast<double>(CanisterLampScale), static_cast<double>(CanisterLampScale));
    }
    if (EqualsIgnoreCase(Name, "Dispatch_PrevService") || EqualsIgnoreCase(Name, "Dispatch_NextService"))
    {
        // Only the height shrinks; the width stays at 1.
        return FVector2D(1.0, static_cast<double>(DispatchArrowHeightScale));
    }
    return FVector2D(1.0, 1.0);
}
