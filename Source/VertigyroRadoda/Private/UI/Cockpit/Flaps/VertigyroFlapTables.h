#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector2D.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "UI/Art/VertigyroHangarArtRules.h"

#include <span>
#include <string_view>

// The fixed tables of the cockpit's tool flaps: the button kinds, the four tool flaps with their
// painted buttons, and the built-in offsets and scales of the layout elements.

enum class EVertigyroFlapButton : uint8
{
    WaterCannon = 0,
    DumpBucket = 1,
    RaiseBucket = 2,
    LowerBucket = 3,
    Megaphone = 4,
    RaiseHarness = 5,
    LowerHarness = 6,
    FireTearGas = 7,
    FireMissile = 8,
    MachineGun = 9,
};

// The tooltip and the middle of the element name; empty for a value past the last kind.
std::string_view GetFlapButtonDisplayName(EVertigyroFlapButton Kind);
// The tool a press needs; the bucket for a value past the last kind.
EVertigyroHelicopterTool GetFlapButtonTool(EVertigyroFlapButton Kind);

// One painted tool button of a flap, in the flap bitmap's pixels.
struct FVertigyroFlapButton
{
    EVertigyroFlapButton Kind = EVertigyroFlapButton::WaterCannon;
    FVertigyroArtRect Rect;
    // Where the pressed picture goes on the flap.
    FIntPoint PressedPos;
    const char* PressedArt = "";
    FVertigyroArtRect PressedSrc;
};

// One tool flap: its bitmap, the equipment bits that show it and its buttons in build order.
struct FVertigyroToolFlapGroup
{
    const char* Art = "";
    int32 EquipmentMask = 0;
    std::span<const FVertigyroFlapButton> Buttons;
};

// The four tool flaps in stack order.
std::span<const FVertigyroToolFlapGroup> GetToolFlapGroups();

// An element's built-in offset in art pixels and its scale, used until the layout file or the
// pilot sets one. Names compare ignoring case.
FVector2D GetDefaultFlapElementOffset(std::string_view Name);
FVector2D GetDefaultFlapElementScale(std::string_view Name);
