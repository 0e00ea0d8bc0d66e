// The cockpit HUD's assembly: each piece's overlay, where it stands in the game viewport and on
// which layer, and how it is hidden, rebuilt and removed; the debug panel and crosshair drawn here.
// Sections: art and root, builders, removers, scale and visibility.
#include "Flight/Controls/VertigyroGamepadInUse.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"
#include "UI/Cockpit/Map/SVertigyroMapPanel.h"
#include "UI/Cockpit/SVertigyroDashboard.h"
#include "UI/Gamepad/SVertigyroControllerHelp.h"
#include "UI/Gamepad/SVertigyroControllerOverlay.h"
#include "UI/Gamepad/SVertigyroMegaphoneCarousel.h"
#include "World/Components/WidgetComponent.h"
#include "World/Engine.h"
#include "World/GameFramework/Controller.h"
#include "World/Viewport/GameViewportClient.h"

#include <algorithm>

namespace
{
// Shorter paths name no folder, not even a drive.
constexpr size_t MinRootPathLength = 2;

// The HUD's viewport layers; higher ones draw above.
constexpr int32 DebugPanelLayer = 24;
constexpr int32 ToolFlapsLayer = 24;
constexpr int32 DashboardLayer = 25;
constexpr int32 MapPanelLayer = 25;
constexpr int32 TakeoffPromptLayer = 26;
// Above the flaps, the dashboard and the take-off prompt, so none of them can cover the
// calibration panel where they meet.
constexpr int32 FlapCalibrationLayer = 27;
constexpr int32 MegaphoneCarouselLayer = 28;
// The highest layer here, so the controller overlay draws over every other piece of the HUD.
constexpr int32 ControllerOverlayLayer = 60;

// The prompt stands this far above the dashboard's top.
constexpr float TakeoffPromptGapAboveDashboard = 16.0f;
constexpr float ToolFlapsGapBelowTop = 12.0f;
constexpr float TakeoffPromptWrapWidth = 760.0f;
constexpr float DebugWaterBarWidth = 330.0f;
constexpr float DebugWaterBarHeight = 14.0f;

const FLinearColor TextShadowColor(0.0f, 0.0f, 0.0f, 0.9f);
const FVector2D TextShadowOffset(1.0, 1.0);

// Null while there is no engine or no game viewport. The builders that need a viewport then return
// without setting their root, so a later call can still build the piece.
UGameViewportClient* GetHudViewport()
{
    return GEngine ? GEngine->GameViewport : nullptr;
}

// A viewport-filling overlay holding Content at one anchor.
std::shared_ptr<SOverlay> MakeAnchoredRoot(EHorizontalAlignment HAlign, EVerticalAlignment VAlign,
                                           const FMargin& Padding, const std::shared_ptr<SWidget>& Content)
{
    return SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign).VAlign(VAlign).Padding(Padding)[Content];
}

// Takes the root by reference and clears it even when there is no viewport, because the builders
// read a root that is set as "already built" and would refuse to build the piece again. A root
// that is null is simply left null.
void RemoveFromViewport(std::shared_ptr<SWidget>& Root)
{
    if (UGameViewportClient* const Viewport = GetHudViewport(); Viewport && Root)
    {
        Viewport->RemoveViewportWidgetContent(Root);
    }
    Root.reset();
}

std::shared_ptr<STextBlock> MakeDebugText(const FLinearColor& Color, float FontSize)
{
    return SNew(STextBlock)
        .Justification(ETextJustify::Left)
        .ColorAndOpacity(FSlateColor(Color))
        .ShadowOffset(TextShadowOffset)
        .ShadowColorAndOpacity(TextShadowColor)
        .Font(FCoreStyle::GetDefaultFontStyle("Bold", FontSize));
}

// A white bar of the crosshair, or with bEmpty the gap between two.
std::shared_ptr<SWidget> MakeCrosshairBar(float Width, float Height, bool bEmpty)
{
    // The size is set on the box and not on the image, so an empty bar still takes up its width
    // and height and keeps the two white bars apart.
    const std::shared_ptr<SBox> Box = SNew(SBox).WidthOverride(Width).HeightOverride(Height);
    if (!bEmpty)
    {
        Box->SetContent(SNew(SImage)
                            .Image(FCoreStyle::Get().GetBrush("WhiteBrush"))
                            .ColorAndOpacity(FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, 0.85f))));
    }
    return Box;
}

void SetRootVisibility(const std::shared_ptr<SWidget>& Root, bool bHidden)
{
    // A piece that was never built has no root and is skipped, so callers need not know which
    // pieces exist.
    if (Root)
    {
        Root->SetVisibility(bHidden ? EVisibility::Collapsed : EVisibility::Visible);
    }
}
} // namespace

// Section: art and root

std::string AVertigyroHelicopterPawn::ResolveOriginalGameRoot() const
{
    // A root of fewer than two characters is passed on as an empty view, so the resolver gets no
    // preferred folder: "C" is dropped, "C:" is passed.
    return ResolvePreferredOriginalGameRoot(OriginalGameRoot.size() < MinRootPathLength ? std::string_view()
                                                                                        : OriginalGameRoot);
}

bool AVertigyroHelicopterPawn::PrepareFlapArt()
{
    // One art object serves the dashboard, the map and the flaps, made by whichever of them is
    // built first. The folder is set again on each call, so a root changed since the last build
    // takes effect with the next one.
    if (!FlapArt)
    {
        FlapArt = NewHangarArt(this, "FlapArt");
    }
    FlapArt->SetOriginalGameRoot(ResolveOriginalGameRoot());
    return FlapArt->HasOriginalBmpFolder();
}

bool AVertigyroHelicopterPawn::FlapArtHasBitmaps() const
{
    // Only asks. Unlike PrepareFlapArt it neither creates the art object nor sets its folder, so
    // it answers false until one of the panels has been prepared.
    return FlapArt && FlapArt->HasOriginalBmpFolder();
}

// Section: builders. Without its widget the map panel only prepares the art it will draw from;
// the controller overlay is not built.

void AVertigyroHelicopterPawn::BuildHudWidgets()
{
    // Each builder checks its own conditions and returns if its piece already stands, so a second
    // call adds only the pieces still absent. The take-off prompt and the megaphone carousel are
    // not made here; they appear when they are first needed.
    BuildDashboard();
    BuildMapPanel();
    BuildDebugPanel();
    BuildToolFlaps();
    BuildCrosshairWidget();
    BuildControllerOverlay();
}

void AVertigyroHelicopterPawn::BuildDashboard()
{
    UGameViewportClient* const Viewport = GetHudViewport();
    // The art is prepared last in the test, so nothing is looked up when the dashboard already
    // stands or there is no viewport. Without the bitmap folder DashboardRoot stays null and the
    // next call tries again.
    if (DashboardRoot || !Viewport || !PrepareFlapArt())
    {
        return;
    }
    // The widget gets weak pointers, so it does not keep the pawn or the art alive. The scales are
    // passed as plain values taken now, which is why a change of scale needs RebuildHudWidgets.
    Dashboard = SNew(SVertigyroDashboard)
                    .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(this))
                    .Art(TWeakObjectPtr<UVertigyroHangarArt>(FlapArt))
                    .Scale(GetHudWidgetScale())
                    .TextScale(GetHudScale());
    DashboardRoot = MakeAnchoredRoot(HAlign_Right, VAlign_Bottom, FMargin(0.0f), Dashboard);
    Viewport->AddViewportWidgetContent(DashboardRoot, DashboardLayer);
}

void AVertigyroHelicopterPawn::RebuildPassengerSeats()
{
    if (Dashboard)
    {
        Dashboard->RebuildPassengerSeats();
    }
}

void AVertigyroHelicopterPawn::BuildMapPanel()
{
    UGameViewportClient* const Viewport = GetHudViewport();
    if (MapRoot || !Viewport || !PrepareFlapArt())
    {
        return;
    }
    MapPanel = SNew(SVertigyroMapPanel)
                   .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(this))
                   .Art(TWeakObjectPtr<UVertigyroHangarArt>(FlapArt))
                   .Scale(GetHudWidgetScale());
    ControllerHelp = MakeControllerHelpWidget(TWeakObjectPtr<APawn>(this), GetHudScale());
    // The controller help stands in one column above the map, so it rests on the map's top edge
    // whatever the map's height, and the one root shows, hides and removes both.
    MapRoot =
        MakeAnchoredRoot(HAlign_Left, VAlign_Bottom, FMargin(0.0f),
                         SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)[ControllerHelp] +
                             SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)[MapPanel]);
    Viewport->AddViewportWidgetContent(MapRoot, MapPanelLayer);
}

void AVertigyroHelicopterPawn::AdjustMapPanelZoom(int32 Delta)
{
    if (MapPanel)
    {
        MapPanel->AdjustZoom(Delta);
    }
}

void AVertigyroHelicopterPawn::BuildToolFlaps()
{
    UGameViewportClient* const Viewport = GetHudViewport();
    // The setting is tested first: with the flaps switched off, neither the flaps nor their
    // calibration panel is made and the art is left alone.
    if (!bShowToolFlaps || ToolFlapsRoot || !Viewport || !PrepareFlapArt())
    {
        return;
    }
    ToolFlaps = SNew(SVertigyroToolFlaps)
                    .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(this))
                    .Art(TWeakObjectPtr<UVertigyroHangarArt>(FlapArt))
                    .Scale(GetHudWidgetScale())
                    .TextScale(GetHudScale());
    ToolFlapsRoot =
        MakeAnchoredRoot(HAlign_Right, VAlign_Top, FMargin(0.0f, ToolFlapsGapBelowTop, 0.0f, 0.0f), ToolFlaps);
    Viewport->AddViewportWidgetContent(ToolFlapsRoot, ToolFlapsLayer);
    // The calibration panel comes from the flaps widget but gets a root of its own, since it is
    // centred while the flaps stand on the right, and it draws on a higher layer.
    // RemoveStatusWidgets has to take down both roots.
    FlapCalibrationRoot = MakeAnchoredRoot(HAlign_Center, VAlign_Top, FMargin(0.0f, ToolFlapsGapBelowTop, 0.0f, 0.0f),
                                           ToolFlaps->BuildCalibrationPanel());
    Viewport->AddViewportWidgetContent(FlapCalibrationRoot, FlapCalibrationLayer);
}

void AVertigyroHelicopterPawn::BuildControllerOverlay()
{
    UGameViewportClient* const Viewport = GetHudViewport();
    // Does not ask for the art, unlike the dashboard, the map and the flaps, so the overlay is
    // built even when the original bitmaps are not found.
    if (ControllerOverlayRoot || !Viewport)
    {
        return;
    }
    ControllerOverlay = SNew(SVertigyroControllerOverlay).Pawn(this);
    ControllerOverlayRoot = MakeAnchoredRoot(HAlign_Fill, VAlign_Fill, FMargin(0.0f), ControllerOverlay);
    Viewport->AddViewportWidgetContent(ControllerOverlayRoot, ControllerOverlayLayer);
}

void AVertigyroHelicopterPawn::RefreshWheels()
{
    if (ControllerOverlay)
    {
        ControllerOverlay->RefreshWheels();
    }
}

void AVertigyroHelicopterPawn::SetWheelHighlight(int32 WheelKind, int32 Index)
{
    // The kind is compared as a full integer before it is narrowed. Cast first, a kind of 256
    // would turn into 0 and could pass for a real wheel.
    if (ControllerOverlay && (WheelKind == SVertigyroControllerOverlay::ToolWheelKind ||
                              WheelKind == SVertigyroControllerOverlay::DispatchWheelKind))
    {
        ControllerOverlay->SetWheelHighlight(static_cast<uint8>(WheelKind), Index);
    }
}

void AVertigyroHelicopterPawn::BuildDebugPanel()
{
    UGameViewportClient* const Viewport = GetHudViewport();
    // Needs only the setting and a viewport; the panel is drawn from plain Slate brushes and no
    // original art.
    if (!bShowHelicopterDebugPanel || DebugPanelRoot || !Viewport)
    {
        return;
    }
    // The two texts and the bar are kept on the pawn so their contents can change later without
    // building the panel again.
    DebugToolText = MakeDebugText(FLinearColor(0.91f, 0.96f, 1.0f, 0.96f), 14.0f);
    DebugWaterText = MakeDebugText(FLinearColor(0.82f, 0.93f, 1.0f, 0.98f), 11.0f);
    DebugWaterBar = SNew(SProgressBar)
                        .Percent(0.0f)
                        .BarFillType(EProgressBarFillType::LeftToRight)
                        .BarFillStyle(EProgressBarFillStyle::Scale)
                        .FillColorAndOpacity(FSlateColor(FLinearColor(0.08f, 0.55f, 0.96f, 1.0f)))
                        .BorderPadding(FVector2D(1.0, 1.0));
    // From top to bottom: the water text, the water bar in a box of fixed size, the tool text. The
    // border is kept apart from its root because CollectHudWidgets hands out the border, which is
    // only as large as the panel itself.
    DebugPanelBorder =
        SNew(SBorder)
            .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
            .BorderBackgroundColor(FSlateColor(FLinearColor(0.015f, 0.035f, 0.055f, 0.76f)))
            .Padding(FMargin(10.0f, 7.0f, 10.0f, 7.0f))
                [SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[DebugWaterText] +
                 SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.0f, 4.0f, 0.0f, 7.0f))
                     [SNew(SBox).WidthOverride(DebugWaterBarWidth).HeightOverride(DebugWaterBarHeight)[DebugWaterBar]] +
                 SVerticalBox::Slot().AutoHeight()[DebugToolText]];
    DebugPanelRoot = MakeAnchoredRoot(HAlign_Left, VAlign_Bottom, FMargin(22.0f, 0.0f, 0.0f, 22.0f), DebugPanelBorder);
    Viewport->AddViewportWidgetContent(DebugPanelRoot, DebugPanelLayer);
    // Comes last because the texts are made blank and the bar at zero, and all three must exist
    // before the status is refreshed.
    RefreshToolStatus();
}

void AVertigyroHelicopterPawn::BuildCrosshairWidget()
{
    // The crosshair is shown through a widget component and not through the viewport, so it needs
    // the component instead and has no layer among the constants above.
    if (CrosshairRoot || !CrosshairComponent)
    {
        return;
    }
    // Two centred strips cross each other, each with a bar of 11, a gap of 10 and a bar of 11, so
    // the cross is 32 long both ways with its middle left open. It is hit-test invisible, so it
    // takes no mouse input.
    CrosshairRoot =
        SNew(SOverlay).Visibility(EVisibility::HitTestInvisible) +
        SOverlay::Slot()
            .HAlign(HAlign_Center)
            .VAlign(VAlign_Center)[SNew(SHorizontalBox) +
                                   SHorizontalBox::Slot().AutoWidth()[MakeCrosshairBar(11, 2, false)] +
                                   SHorizontalBox::Slot().AutoWidth()[MakeCrosshairBar(10, 2, true)] +
                                   SHorizontalBox::Slot().AutoWidth()[MakeCrosshairBar(11, 2, false)]] +
        SOverlay::Slot()
            .HAlign(HAlign_Center)
            .VAlign(
                VAlign_Center)[SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[MakeCrosshairBar(2, 11, false)] +
                               SVerticalBox::Slot().AutoHeight()[MakeCrosshairBar(2, 10, true)] +
                               SVerticalBox::Slot().AutoHeight()[MakeCrosshairBar(2, 11, false)]];
    CrosshairComponent->SetWidget(CrosshairRoot);
    // The component has only just received its widget, so place and visibility are brought up to
    // date at once, which also covers a crosshair built while the HUD is hidden.
    UpdateCrosshairPosition();
    UpdateCrosshairVisibility();
}

void AVertigyroHelicopterPawn::ShowTakeoffPrompt()
{
    UGameViewportClient* const Viewport = GetHudViewport();
    // A prompt that already stands is kept, so calling this repeatedly never stacks a second one
    // on top.
    if (TakeoffPromptRoot || !Viewport)
    {
        return;
    }
    // The text is worked out whenever Slate asks for it, so new key bindings or a switch to the
    // gamepad show in a prompt already on screen. The lambda can outlive the pawn, hence the weak
    // pointer and the empty text once the pawn is gone.
    const TWeakObjectPtr<AVertigyroHelicopterPawn> WeakThis(this);
    const std::shared_ptr<SWidget> Text = SNew(STextBlock)
                                              .Text_Lambda(
                                                  [WeakThis]
                                                  {
                                                      const AVertigyroHelicopterPawn* const Pawn = WeakThis.Get();
                                                      return Pawn ? Pawn->FormatTakeoffPrompt() : FText();
                                                  })
                                              .Justification(ETextJustify::Center)
                                              .ColorAndOpacity(FSlateColor(FLinearColor::White))
                                              .ShadowOffset(TextShadowOffset)
                                              .ShadowColorAndOpacity(TextShadowColor)
                                              .Font(FCoreStyle::GetDefaultFontStyle("Bold", 20.0f))
                                              .WrapTextAt(TakeoffPromptWrapWidth);
    const std::shared_ptr<SWidget> Border =
        SNew(SBorder)
            .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
            .BorderBackgroundColor(FSlateColor(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f)))
            .Padding(FMargin(20.0f, 10.0f, 20.0f, 10.0f))[Text];
    // Worked out once, when the prompt is made: a dashboard 300 high puts the prompt's lower edge
    // 316 above the bottom of the viewport. It does not follow a later change of scale.
    const float Bottom = SVertigyroDashboard::GetScaledSize(GetHudWidgetScale()) + TakeoffPromptGapAboveDashboard;
    TakeoffPromptRoot = MakeAnchoredRoot(HAlign_Center, VAlign_Bottom, FMargin(0.0f, 0.0f, 0.0f, Bottom), Border);
    Viewport->AddViewportWidgetContent(TakeoffPromptRoot, TakeoffPromptLayer);
}

// Section: removers

void AVertigyroHelicopterPawn::RemoveHudWidgets()
{
    // Each remover copes with a piece that was never built, so this can run at any time and more
    // than once. It also takes down the take-off prompt and the carousel, which BuildHudWidgets
    // does not make.
    RemoveDashboard();
    RemoveMapPanel();
    RemoveDebugPanel();
    RemoveStatusWidgets();
    RemoveCrosshairWidget();
    RemoveControllerOverlay();
    RemoveTakeoffPrompt();
}

void AVertigyroHelicopterPawn::RemoveDashboard()
{
    // The pawn holds both the root and the dashboard inside it. Clearing only the root would leave
    // the dashboard alive and still receiving RebuildPassengerSeats.
    RemoveFromViewport(DashboardRoot);
    Dashboard.reset();
}

void AVertigyroHelicopterPawn::RemoveMapPanel()
{
    // The controller help hangs under the same root, so it leaves the screen with the map and only
    // its pointer is left to clear.
    RemoveFromViewport(MapRoot);
    MapPanel.reset();
    ControllerHelp.reset();
}

void AVertigyroHelicopterPawn::RemoveDebugPanel()
{
    RemoveFromViewport(DebugPanelRoot);
    DebugPanelBorder.reset();
    DebugWaterBar.reset();
    DebugWaterText.reset();
    DebugToolText.reset();
}

void AVertigyroHelicopterPawn::RemoveStatusWidgets()
{
    RemoveFromViewport(ToolFlapsRoot);
    // This panel has its own place in the viewport and would stay on screen if only the flaps'
    // root were removed.
    RemoveFromViewport(FlapCalibrationRoot);
    ToolFlaps.reset();
}

void AVertigyroHelicopterPawn::EndFlapCalibration()
{
    // Leaving may take the flaps off the pawn; the copy keeps them alive through the call.
    if (const std::shared_ptr<SVertigyroToolFlaps> Flaps = ToolFlaps; Flaps && Flaps->IsCalibrationMode())
    {
        Flaps->ToggleFlapCalibration();
    }
}

void AVertigyroHelicopterPawn::RemoveCrosshairWidget()
{
    if (CrosshairComponent)
    {
        // The second argument passes the hiding on to the component's children. The component
        // itself stays on the pawn, ready for the next BuildCrosshairWidget.
        CrosshairComponent->SetVisibility(false, true);
        CrosshairComponent->SetWidget(nullptr);
    }
    // Cleared even without a component, since BuildCrosshairWidget returns early while this is
    // set.
    CrosshairRoot.reset();
}

void AVertigyroHelicopterPawn::RemoveControllerOverlay()
{
    // The carousel was added to the viewport directly, with no overlay around it, and its pointer
    // is of its own widget type, so RemoveFromViewport cannot take it by reference.
    if (UGameViewportClient* const Viewport = GetHudViewport(); Viewport && MegaphoneCarousel)
    {
        Viewport->RemoveViewportWidgetContent(MegaphoneCarousel);
    }
    MegaphoneCarousel.reset();
    RemoveFromViewport(ControllerOverlayRoot);
    ControllerOverlay.reset();
}

void AVertigyroHelicopterPawn::RemoveTakeoffPrompt()
{
    RemoveFromViewport(TakeoffPromptRoot);
}

// Section: scale and visibility

void AVertigyroHelicopterPawn::RebuildHudWidgets()
{
    // The removers clear the roots, so what stood has to be noted before they run. Only those
    // pieces return: a debug panel that was not up stays away. The crosshair and the controller
    // overlay are left as they are.
    const bool bHadDashboard = DashboardRoot != nullptr;
    const bool bHadMap = MapRoot != nullptr;
    const bool bHadDebugPanel = DebugPanelRoot != nullptr;
    const bool bHadToolFlaps = ToolFlapsRoot != nullptr;
    RemoveDashboard();
    RemoveMapPanel();
    RemoveDebugPanel();
    RemoveStatusWidgets();
    // The timer brings the prompt back at its new height.
    RemoveTakeoffPrompt();
    if (bHadDashboard)
    {
        BuildDashboard();
    }
    if (bHadMap)
    {
        BuildMapPanel();
    }
    if (bHadDebugPanel)
    {
        BuildDebugPanel();
    }
    if (bHadToolFlaps)
    {
        BuildToolFlaps();
    }
}

void AVertigyroHelicopterPawn::SetHudHidden(bool bHidden)
{
    // Asking for the state the HUD is already in does nothing, so a prompt or a piece changed
    // since then is not touched.
    if (bHidden == bHudHidden)
    {
        return;
    }
    bHudHidden = bHidden;
    // These roots are collapsed and not removed, so the widgets keep their state and showing them
    // again needs no rebuild.
    for (const std::shared_ptr<SWidget>* Root :
         {&DashboardRoot, &MapRoot, &ToolFlapsRoot, &DebugPanelRoot, &ControllerOverlayRoot})
    {
        SetRootVisibility(*Root, bHidden);
    }
    // The prompt is taken down entirely and not brought back here; ShowTakeoffPrompt has to make
    // it again.
    if (bHidden)
    {
        RemoveTakeoffPrompt();
    }
    // The crosshair belongs to its component and not to the roots above. It is updated after
    // bHudHidden is set, so the update sees the new state.
    UpdateCrosshairVisibility();
}

void AVertigyroHelicopterPawn::CollectHudWidgets(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const
{
    // Gives the panels themselves and not their roots, because each root fills the whole viewport
    // and would seem to cover all of it. Widgets are appended; whatever the list already holds
    // stays.
    if (Dashboard)
    {
        OutWidgets.push_back(Dashboard);
    }
    if (MapPanel)
    {
        OutWidgets.push_back(MapPanel);
    }
    if (DebugPanelBorder)
    {
        OutWidgets.push_back(DebugPanelBorder);
    }
    if (ToolFlaps)
    {
        // The flaps and the controller overlay add their visible children one by one, so the empty
        // space between those is not reported as HUD.
        ToolFlaps->GatherVisibleChildren(OutWidgets);
    }
    if (ControllerOverlay)
    {
        ControllerOverlay->GatherVisibleChildren(OutWidgets);
    }
}

void AVertigyroHelicopterPawn::RestoreGameViewportFocus()
{
    // Slate's application object can be fetched only once it is initialized, which may not be so
    // during start-up or shutdown.
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
    }
}

bool AVertigyroHelicopterPawn::IsGamepadInUse() const
{
    // The cast gives null both for a pawn without a controller and for a controller that lacks
    // this interface; both count as no gamepad.
    const IVertigyroGamepadInUse* const Pilot = dynamic_cast<const IVertigyroGamepadInUse*>(GetController());
    return Pilot && Pilot->IsGamepadInUse();
}

EVisibility AVertigyroHelicopterPawn::GetGamepadHintVisibility() const
{
    // A hint that is shown still lets the mouse through to what lies beneath it.
    return IsGamepadInUse() ? EVisibility::HitTestInvisible : EVisibility::Collapsed;
}

void AVertigyroHelicopterPawn::ShowMegaphoneCarouselChange(uint8 Old, uint8 New)
{
    UGameViewportClient* const Viewport = GetHudViewport();
    if (!Viewport)
    {
        return;
    }
    // Made at the first change and kept for later ones, until RemoveControllerOverlay takes it
    // down.
    if (!MegaphoneCarousel)
    {
        MegaphoneCarousel = SNew(SVertigyroMegaphoneCarousel);
        const TWeakObjectPtr<AVertigyroHelicopterPawn> WeakThis(this);
        // Asked again whenever Slate needs it, so the carousel appears and disappears as the pilot
        // switches between gamepad and keyboard. It collapses once the pawn is gone.
        MegaphoneCarousel->SetVisibility(TAttribute<EVisibility>::CreateLambda(
            [WeakThis] { return WeakThis.IsValid() ? WeakThis->GetGamepadHintVisibility() : EVisibility::Collapsed; }));
        Viewport->AddViewportWidgetContent(MegaphoneCarousel, MegaphoneCarouselLayer);
    }
    MegaphoneCarousel->ScrollTo(Old, New);
}

float AVertigyroHelicopterPawn::GetHudScale() const
{
    // Without settings the HUD keeps its plain size.
    const UVertigyroSettings* const Settings = GetVertigyroSettingsForObject(this);
    return Settings ? Settings->HudScale : 1.0f;
}

float AVertigyroHelicopterPawn::GetHudWidgetScale() const
{
    // The size of widgets drawn from art: a ToolFlapScale of 2 with a HUD scale of 1.5 gives 3.
    // Text is scaled by GetHudScale alone and so does not grow with the flaps.
    return ToolFlapScale * GetHudScale();
}
