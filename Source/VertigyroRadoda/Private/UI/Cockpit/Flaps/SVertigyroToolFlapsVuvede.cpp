// The weapon flap, second in the stack: the missile and the machine gun of the armed type.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"
#include "UI/Cockpit/Flaps/SVertigyroToolGlow.h"

#define LOCTEXT_NAMESPACE "VertigyroFlaps"

namespace
{
constexpr const char* VuvedeFlapBitmap = "FLAP-apache-missles-gun.BMP";
constexpr const char* ButtonBitmap = "FLAPBTN1.BMP";
constexpr FVertigyroArtRect ButtonNormal{0, 0, 17, 24};
constexpr FVertigyroArtRect ButtonPressed{17, 0, 34, 24};
constexpr float ButtonLabelFontSize = 11.0f;
} // namespace

// Nests the flap from the outside in: a box that decides visibility, the glow, the fixed-size flap
// box, then the canvas with the buttons. Hiding the outer box therefore removes the halo as well.
std::shared_ptr<SWidget> SVertigyroToolFlaps::BuildVuvedeFlap()
{
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    constexpr FVertigyroArtRect Whole{0, 0, static_cast<int32>(ToolFlapArtWidth), static_cast<int32>(FlapArtHeight)};
    // As on the dispatch flap, missing art falls back to the strip, here with a brush holder of
    // its own so that neither flap replaces the other's.
    if (const FSlateBrush* const Background = GetArtBrush(VuvedeFlapBitmap, Whole, VertigyroArtRotation::None))
    {
        AddFixedSlot(*Canvas, 0.0f, 0.0f, ToolFlapArtWidth, FlapArtHeight, SNew(SImage).Image(Background));
    }
    else
    {
        AddFlapStrip(*Canvas, ToolFlapArtWidth, VuvedeStripBrush);
    }
    // Both weapon buttons report press and release separately instead of a click, which is what
    // lets the gun fire for as long as its button is held.
    AddCalibratableElement(*Canvas, "Vuvede_MissileBtn", 32.0f, 4.0f, 17.0f, 24.0f,
                           MakeToolArtButton(ButtonBitmap, ButtonNormal, ButtonPressed,
                                             EVertigyroFlapButton::FireMissile,
                                             LOCTEXT("MissileTip", "Fire a missile")));
    // Button centres again: 32 + 17 / 2 = 40.5 here and 74 + 17 / 2 = 82.5 for the gun.
    AddCenteredLabelSlot(*Canvas, 40.5f, 35.0f, 120.0f, 20.0f,
                         MakeFlapLabel(LOCTEXT("Missile", "MISSILE"), ButtonLabelFontSize))
        .ZOrder(FlapTextZOrder);
    AddCalibratableElement(*Canvas, "Vuvede_GunBtn", 74.0f, 4.0f, 17.0f, 24.0f,
                           MakeToolArtButton(ButtonBitmap, ButtonNormal, ButtonPressed,
                                             EVertigyroFlapButton::MachineGun,
                                             LOCTEXT("GunTip", "Hold to fire the machine gun")));
    AddCenteredLabelSlot(*Canvas, 82.5f, 35.0f, 120.0f, 20.0f,
                         MakeFlapLabel(LOCTEXT("Gun", "GUN"), ButtonLabelFontSize))
        .ZOrder(FlapTextZOrder);

    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    return SNew(SBox).Visibility_Lambda(
        [Weak]
        {
            // Collapsed, unlike hidden, takes up no layout space, so an absent weapon flap leaves
            // no gap in the stack.
            const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
            return Flaps ? Flaps->GetVuvedeFlapVisibility() : EVisibility::Collapsed;
        })[SNew(SVertigyroToolGlow)
               .IsActive_Lambda(
                   [Weak]
                   {
                       const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                       return Flaps && Flaps->IsVuvedeFlapGlowing();
                   })[MakeFlapBox(ToolFlapArtWidth, Canvas)]];
}

// Calibration mode shows the flap even without a pawn, so its elements can be placed. Otherwise
// the machine gun's availability alone decides for both weapons. SelfHitTestInvisible lets clicks
// through the box itself while the buttons inside still receive them.
EVisibility SVertigyroToolFlaps::GetVuvedeFlapVisibility() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const bool bShown =
        bCalibrationMode || (Owner && Owner->IsToolAvailable(EVertigyroHelicopterTool::VuvedeMachineGun));
    return bShown ? EVisibility::SelfHitTestInvisible : EVisibility::Collapsed;
}

// Either weapon lights the whole flap, since both share it. Without a pawn there is no active tool
// and no glow.
bool SVertigyroToolFlaps::IsVuvedeFlapGlowing() const
{
    const AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!Owner)
    {
        return false;
    }
    const EVertigyroHelicopterTool Active = Owner->GetActiveTool();
    return Active == EVertigyroHelicopterTool::VuvedeMissile || Active == EVertigyroHelicopterTool::VuvedeMachineGun;
}

#undef LOCTEXT_NAMESPACE
