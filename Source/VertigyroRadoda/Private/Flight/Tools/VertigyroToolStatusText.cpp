/*
 * Builds the debug panel's water and tool lines from one FVertigyroToolStatusInput, without
 * touching the craft. The water line takes its percentage from GetToolStatusWaterFill, so the text
 * and the 0..1 share cannot disagree. The tool line picks a layout by active tool; the water
 * cannon and the default layout share FormatRopePart for the rope and bucket state.
 */
#include "Flight/Tools/VertigyroToolStatusText.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroEquipment.h"

#include <algorithm>

namespace
{
constexpr float CmToMetres = 0.01f;

std::string FormatRopePart(const FVertigyroToolStatusInput& Input)
{
    if (!Input.bRopeDeployed)
    {
        return "STOWED";
    }
    // A stowed rope hides the water figure, and a deployed bucket at 0 pounds or below reads EMPTY
    // with the filling hint.
    if (Input.BucketWaterPounds > 0)
    {
        return Printf("%d / %d lb  |  ROPE %.1f m", Input.BucketWaterPounds, Input.MaxLoadPounds,
                      Input.RopeLengthCm * CmToMetres);
    }
    return Printf("EMPTY  |  ROPE %.1f m  |  lower into water to fill", Input.RopeLengthCm * CmToMetres);
}
} // namespace

float GetToolStatusWaterFill(const FVertigyroToolStatusInput& Input)
{
    // Keeps the division below away from a zero or negative capacity.
    if (Input.MaxLoadPounds < 1)
    {
        return 0.0f;
    }
    // The clamp holds the share in range: 300 lb under a 200 lb limit gives 1.5, returned as 1.
    return std::clamp(static_cast<float>(Input.BucketWaterPounds) / static_cast<float>(Input.MaxLoadPounds), 0.0f,
                      1.0f);
}

std::string FormatToolStatusWaterText(const FVertigyroToolStatusInput& Input)
{
    // Only the capacity is floored at 0; the water is printed as given. With 50 of 200 lb the
    // share is 0.25, shown as 25%.
    return Printf("WATER CAPACITY  %d / %d LB  (%d%%)", Input.BucketWaterPounds, std::max(Input.MaxLoadPounds, 0),
                  FMath::RoundToInt(GetToolStatusWaterFill(Input) * 100.0f));
}

std::string FormatToolStatusToolText(const FVertigyroToolStatusInput& Input)
{
    const std::string Name(GetToolDisplayName(static_cast<uint8>(Input.ActiveTool)));
    const char* const Label = Input.AvailabilityLabel.c_str();
    std::string Text;
    switch (Input.ActiveTool)
    {
    case EVertigyroHelicopterTool::WaterCannon:
        Text = Printf("TOOL: %s (%s)   %s\n[LEFT CLICK] fire stream   [G] dump bucket\n[R] deploy/stow   [PAGE UP] "
                      "raise   [PAGE DOWN] lower",
                      Name.c_str(), Label, FormatRopePart(Input).c_str());
        break;
    case EVertigyroHelicopterTool::Megaphone:
        Text = Printf("TOOL: %s (%s)   MESSAGE: %s\n[LEFT CLICK] broadcast", Name.c_str(), Label,
                      std::string(GetMegaphoneMessageName(static_cast<uint8>(Input.SelectedMegaphoneMessage))).c_str());
        break;
    case EVertigyroHelicopterTool::RescueHarness:
        Text = Printf("TOOL: %s (%s)   %s\n[LEFT CLICK] deploy/stow   [PAGE UP] raise   [PAGE DOWN] lower",
                      Name.c_str(), Label, Input.bRopeDeployed ? "LOWERED" : "STOWED");
        break;
    case EVertigyroHelicopterTool::TearGas:
        Text = Printf("TOOL: %s (%s)   ROUNDS %d / %d\n[LEFT CLICK] fire (%.1fs cooldown)", Name.c_str(), Label,
                      Input.TearGasRounds, TearGasLauncherRounds, Input.ToolCooldownSeconds);
        break;
    // The two weapons print a fixed MODEL in place of the availability label.
    case EVertigyroHelicopterTool::VuvedeMissile:
    case EVertigyroHelicopterTool::VuvedeMachineGun:
        Text = Printf("TOOL: %s (MODEL)\n[LEFT CLICK] fire", Name.c_str());
        break;
    default:
        Text = Printf("TOOL: %s (%s)   %s\n[LEFT CLICK / G] dump   [R] deploy/stow   [PAGE UP] raise   [PAGE DOWN] "
                      "lower",
                      Name.c_str(), Label, FormatRopePart(Input).c_str());
        break;
    }
    // An empty notice adds no line break, so the text ends with the key hints.
    if (!Input.ToolNotice.empty())
    {
        Text += '\n';
        Text += Input.ToolNotice;
    }
    return Text;
}
