// The take-off prompt's text: the keys the pilot has bound to climbing and to getting out.
#include "Core/Strings/Printf.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/Keys/Keys.h"
#include "Input/Mappings/InputSettings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const FName CollectiveAxisName("VertigyroCollective");
const FName RightTriggerAxisName("VertigyroControllerRightTrigger");
const FName InteractActionName("VertigyroInteract");
// The pad's fixed buttons for climbing and for getting out, named after the bound keys.
constexpr const char* PadClimbButtonLabel = "A";
constexpr const char* PadExitButtonLabel = "Y";

// A linear search keeps the labels in the order they were first found, which is the order the
// prompt shows them in.
void AddUnique(std::vector<std::string>& Labels, std::string Label)
{
    if (std::find(Labels.begin(), Labels.end(), Label) == Labels.end())
    {
        Labels.push_back(std::move(Label));
    }
}

// Joined with " / " in the order found; the fallback when there is none.
FText JoinLabels(const std::vector<std::string>& Labels, const FText& None)
{
    if (Labels.empty())
    {
        return None;
    }
    std::string Joined;
    for (const std::string& Label : Labels)
    {
        // The separator goes before each label but the first: W and Up become "W / Up".
        Joined += Joined.empty() ? Label : " / " + Label;
    }
    return FText::FromString(std::move(Joined));
}

bool IsKeyForDevice(const FKey& Key, bool bGamepad)
{
    // An invalid key belongs to neither device, so a mapping left without a key adds no label.
    return Key.IsValid() && Key.IsGamepadKey() == bGamepad;
}
} // namespace

std::string AVertigyroHelicopterPawn::GetBindingKeyLabel(const FKey& Key)
{
    // A trigger's button and its analog axis share one label, so a pilot who has both bound sees a
    // single RT.
    if (Key == EKeys::Gamepad_RightTrigger || Key == EKeys::Gamepad_RightTriggerAxis)
    {
        return "RT";
    }
    if (Key == EKeys::Gamepad_LeftTrigger || Key == EKeys::Gamepad_LeftTriggerAxis)
    {
        return "LT";
    }
    if (Key == EKeys::Gamepad_FaceButton_Bottom)
    {
        return "A";
    }
    if (Key == EKeys::Gamepad_FaceButton_Top)
    {
        return "Y";
    }
    return Key.GetDisplayName(true).ToString();
}

FText AVertigyroHelicopterPawn::GetClimbBindingLabel(bool bGamepad) const
{
    std::vector<std::string> Labels;
    for (const FInputAxisKeyMapping& Mapping : UInputSettings::GetInputSettings()->GetAxisMappings())
    {
        // Both axes can raise the helicopter, but only with a positive scale; the key that pushes
        // the collective down is left out.
        if ((Mapping.AxisName == CollectiveAxisName || Mapping.AxisName == RightTriggerAxisName) &&
            Mapping.Scale > 0.0f && IsKeyForDevice(Mapping.Key, bGamepad))
        {
            AddUnique(Labels, GetBindingKeyLabel(Mapping.Key));
        }
    }
    if (bGamepad)
    {
        // Added after the bound keys, giving for example "RT / A". With a gamepad the list is
        // therefore never empty, and the "unbound" text can appear only for the keyboard.
        AddUnique(Labels, PadClimbButtonLabel);
    }
    return JoinLabels(Labels, NSLOCTEXT("Vertigyro", "NoClimbBinding", "[climb unbound]"));
}

std::vector<std::string> AVertigyroHelicopterPawn::GetActionBindingLabels(const FName& ActionName, bool bGamepad)
{
    std::vector<std::string> Labels;
    for (const FInputActionKeyMapping& Mapping : UInputSettings::GetInputSettings()->GetActionMappings())
    {
        if (Mapping.ActionName != ActionName || !IsKeyForDevice(Mapping.Key, bGamepad))
        {
            continue;
        }
        std::string Label;
        // Modifiers come in this fixed order, so E with Ctrl and Shift reads "Ctrl+Shift+E". They
        // are part of the label when duplicates are looked for, so E and Ctrl+E both stay.
        Label += Mapping.bCtrl ? "Ctrl+" : "";
        Label += Mapping.bAlt ? "Alt+" : "";
        Label += Mapping.bShift ? "Shift+" : "";
        Label += Mapping.bCmd ? "Cmd+" : "";
        AddUnique(Labels, Label + GetBindingKeyLabel(Mapping.Key));
    }
    return Labels;
}

std::vector<std::string> AVertigyroHelicopterPawn::GetAxisBindingLabels(const FName& AxisName, bool bPositive,
                                                                        bool bGamepad)
{
    std::vector<std::string> Labels;
    for (const FInputAxisKeyMapping& Mapping : UInputSettings::GetInputSettings()->GetAxisMappings())
    {
        // A scale of zero has no direction; without its own test it would count as negative.
        if (Mapping.AxisName == AxisName && Mapping.Scale != 0.0f && (Mapping.Scale > 0.0f) == bPositive &&
            IsKeyForDevice(Mapping.Key, bGamepad))
        {
            AddUnique(Labels, GetBindingKeyLabel(Mapping.Key));
        }
    }
    return Labels;
}

FText AVertigyroHelicopterPawn::GetExitBindingLabel(bool bGamepad) const
{
    std::vector<std::string> Labels = GetActionBindingLabels(InteractActionName, bGamepad);
    if (bGamepad)
    {
        // Not repeated when the top face button is bound too, since that is labelled Y as well.
        AddUnique(Labels, PadExitButtonLabel);
    }
    return JoinLabels(Labels, NSLOCTEXT("Vertigyro", "NoExitBinding", "[exit unbound]"));
}

FText AVertigyroHelicopterPawn::FormatTakeoffPrompt() const
{
    // Asked once for both labels, so the two lines cannot name different devices.
    const bool bGamepad = IsGamepadInUse();
    // The temporary strings behind the c_str pointers live until this whole statement ends, long
    // enough for Printf to read them.
    return FText::FromString(Printf("Hold %s to take off\nPress %s to get out",
                                    GetClimbBindingLabel(bGamepad).ToString().c_str(),
                                    GetExitBindingLabel(bGamepad).ToString().c_str()));
}
