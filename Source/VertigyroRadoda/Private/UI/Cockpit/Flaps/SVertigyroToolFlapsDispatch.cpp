// The dispatch flap at the top of the stack: pick a service with the arrows, send it to the
// spotlight or call every dispatched vehicle back.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include <algorithm>
#include <array>
#include <cmath>

// The weapon flap's file defines the same namespace, so a LOCTEXT key used here must not be reused
// there for a different text.
#define LOCTEXT_NAMESPACE "VertigyroFlaps"

namespace
{
// The flap's services in arrow order; the pawn knows units 0..2 only, so the chase entry is police.
struct FDispatchService
{
    const char* ShownName;
    int32 Unit;
    bool bChase;
};

// Two entries share this unit, so a unit number alone can't tell POLICE from POLICE (CHASE). That
// is why the flap keeps its own index, SelectedService, into the table below.
constexpr int32 PoliceUnit = 1;
constexpr std::array<FDispatchService, 4> DispatchServices = {{
    {"FIRE TRUCK", 0, false},
    {"POLICE", PoliceUnit, false},
    {"AMBULANCE", 2, false},
    {"POLICE (CHASE)", PoliceUnit, true},
}};
constexpr int32 DispatchServiceCount = static_cast<int32>(DispatchServices.size());

// Returns null for an index outside the table. The range test must come before the cast, since a
// negative index would turn into a huge unsigned one. Callers handle null: the name shows as "-"
// and a dispatch does nothing.
const FDispatchService* FindService(int32 Index)
{
    return Index >= 0 && Index < DispatchServiceCount ? &DispatchServices[static_cast<std::size_t>(Index)] : nullptr;
}

constexpr const char* DispatchFlapBitmap = "FLAP-dispatch.BMP";
constexpr const char* ArrowBitmap = "FLAPBTN0.BMP";
// Edges are left, top, right, bottom, so the picture is 17 wide and 15 high. A quarter turn makes
// it 15 by 17, the size of both arrow elements placed below.
constexpr FVertigyroArtRect ArrowNormal{0, 14, 17, 29};
constexpr FVertigyroArtRect ArrowPressed{17, 14, 34, 29};
constexpr const char* ButtonBitmap = "FLAPBTN1.BMP";
constexpr FVertigyroArtRect ButtonNormal{0, 0, 17, 24};
constexpr FVertigyroArtRect ButtonPressed{17, 0, 34, 24};

const FLinearColor ServiceBoxColor(0.02f, 0.02f, 0.03f, 0.85f);
const FLinearColor ServiceNameColor(1.0f, 0.86f, 0.42f, 1.0f);
constexpr float ServiceNameFontSize = 13.0f;
constexpr float ButtonLabelFontSize = 11.0f;
} // namespace

// Lays out the flap in unscaled art pixels; the slot helpers apply the scales. Background first,
// then the service picker from left to right, then the two action buttons with their labels.
std::shared_ptr<SWidget> SVertigyroToolFlaps::BuildDispatchFlap()
{
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    constexpr FVertigyroArtRect Whole{0, 0, static_cast<int32>(DispatchFlapArtWidth),
                                      static_cast<int32>(FlapArtHeight)};
    // A null brush means the picture could not be had, and the generic strip is drawn instead.
    // DispatchStripBrush is passed along because the strip's image keeps only a raw pointer to its
    // tiled brush.
    if (const FSlateBrush* const Background = GetArtBrush(DispatchFlapBitmap, Whole, VertigyroArtRotation::None))
    {
        AddFixedSlot(*Canvas, 0.0f, 0.0f, DispatchFlapArtWidth, FlapArtHeight, SNew(SImage).Image(Background));
    }
    else
    {
        AddFlapStrip(*Canvas, DispatchFlapArtWidth, DispatchStripBrush);
    }

    // The handlers live inside child widgets. Capturing a shared pointer would let a button keep
    // the flaps alive, and would form a cycle once the flaps hold that button, so each handler
    // locks this weak one when it runs.
    const std::weak_ptr<SVertigyroToolFlaps> Weak = GetWeakSelf();
    // Wraps a member function without arguments as a click handler. If the flaps are gone by then,
    // the click is still reported as handled.
    const auto Clicked = [Weak](FReply (SVertigyroToolFlaps::*Handler)())
    {
        return FOnClicked::CreateLambda(
            [Weak, Handler]
            {
                const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                return Flaps ? ((*Flaps).*Handler)() : FReply::Handled();
            });
    };
    // The same wrapping for the arrows, with the step bound in: -1 for previous, 1 for next.
    const auto Cycle = [Weak](int32 Delta)
    {
        return FOnClicked::CreateLambda(
            [Weak, Delta]
            {
                const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                return Flaps ? Flaps->CycleDispatchService(Delta) : FReply::Handled();
            });
    };

    AddCalibratableElement(*Canvas, "Dispatch_PrevService", 8.0f, 12.0f, 15.0f, 17.0f,
                           MakeArtButton(ArrowBitmap, ArrowNormal, ArrowPressed, VertigyroArtRotation::Clockwise,
                                         Cycle(-1), LOCTEXT("PrevService", "Previous service")));
    AddCalibratableElement(*Canvas, "Dispatch_ServiceBox", 26.0f, 12.0f, 74.0f, 17.0f,
                           SNew(SBorder)
                               .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
                               .BorderBackgroundColor(FSlateColor(ServiceBoxColor))
                               .Padding(FMargin(0.0f)));
    // Not an element: the name stays centred on the box's base place when the box is moved.
    const float NameFontSize = std::max(1.0f, std::floor(ServiceNameFontSize * TextScale + 0.5f));
    // The lookup works only after the box was registered just above, and the result is used
    // unchecked, so the name must match exactly.
    FindElementSlot("Dispatch_ServiceBox")->ZOrder(FlapTextZOrder);
    // The centre is that of the box: 26 + 74 / 2 = 63 and 12 + 17 / 2 = 20.5. The label area is
    // wide enough to lie over the arrows, so it has to be invisible to hit tests or it would take
    // their clicks.
    AddCenteredLabelSlot(*Canvas, 63.0f, 20.5f, 170.0f, 24.0f,
                         SNew(STextBlock)
                             .Text_Lambda(
                                 [Weak]
                                 {
                                     // Bound rather than set once, so the shown name follows
                                     // SelectedService without the arrows having to update the
                                     // text.
                                     const std::shared_ptr<SVertigyroToolFlaps> Flaps = Weak.lock();
                                     return Flaps ? Flaps->GetServiceName() : FText();
                                 })
                             .Visibility(EVisibility::HitTestInvisible)
                             .Justification(ETextJustify::Center)
                             .ColorAndOpacity(FSlateColor(ServiceNameColor))
                             .Font(FCoreStyle::GetDefaultFontStyle("Bold", NameFontSize)))
        .ZOrder(FlapTextZOrder);
    AddCalibratableElement(*Canvas, "Dispatch_NextService", 104.0f, 12.0f, 15.0f, 17.0f,
                           MakeArtButton(ArrowBitmap, ArrowNormal, ArrowPressed, VertigyroArtRotation::CounterClockwise,
                                         Cycle(1), LOCTEXT("NextService", "Next service")));

    AddCalibratableElement(*Canvas, "Dispatch_DispatchBtn", 126.0f, 4.0f, 17.0f, 24.0f,
                           MakeArtButton(ButtonBitmap, ButtonNormal, ButtonPressed, VertigyroArtRotation::None,
                                         Clicked(&SVertigyroToolFlaps::DispatchSelectedService),
                                         LOCTEXT("DispatchTip", "Dispatch the selected service to the spotlight")));
    // Centred under its button: 126 + 17 / 2 = 134.5, and likewise 168 + 17 / 2 = 176.5 for CLEAR.
    // The labels are plain slots, so moving a button in calibration doesn't move its label.
    AddCenteredLabelSlot(*Canvas, 134.5f, 35.0f, 120.0f, 20.0f,
                         MakeFlapLabel(LOCTEXT("Dispatch", "DISPATCH"), ButtonLabelFontSize))
        .ZOrder(FlapTextZOrder);
    AddCalibratableElement(*Canvas, "Dispatch_ClearBtn", 168.0f, 4.0f, 17.0f, 24.0f,
                           MakeArtButton(ButtonBitmap, ButtonNormal, ButtonPressed, VertigyroArtRotation::None,
                                         Clicked(&SVertigyroToolFlaps::ClearDispatchedVehicles),
                                         LOCTEXT("ClearTip", "Immediately clear all dispatched vehicles")));
    AddCenteredLabelSlot(*Canvas, 176.5f, 35.0f, 120.0f, 20.0f,
                         MakeFlapLabel(LOCTEXT("Clear", "CLEAR"), ButtonLabelFontSize))
        .ZOrder(FlapTextZOrder);
    return MakeFlapBox(DispatchFlapArtWidth, Canvas);
}

// Empty without a pawn, so the box stays blank.
FText SVertigyroToolFlaps::GetServiceName() const
{
    if (!Pawn.Get())
    {
        return FText();
    }
    const FDispatchService* const Service = FindService(SelectedService);
    return FText::FromString(Service ? Service->ShownName : "-");
}

FReply SVertigyroToolFlaps::CycleDispatchService(int32 Delta)
{
    // Without a pawn the selection stays put, so the flap's index doesn't move on alone.
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!Owner)
    {
        return FReply::Handled();
    }
    // In 64 bits so no Delta can overflow; the remainder taken non-negative.
    const int64 Count = DispatchServiceCount;
    // From 0 with Delta -1: -1 % 4 is -1, plus 4 is 3, so the first entry wraps back to POLICE
    // (CHASE). From 3 with Delta 1: 4 % 4 is 0, the fire truck.
    SelectedService = static_cast<int32>(((static_cast<int64>(SelectedService) + Delta) % Count + Count) % Count);
    // The pawn is handed a difference, not a unit, measured from its own current unit. Going from
    // AMBULANCE (2) to POLICE (CHASE) (1) passes -1, whichever arrow was clicked.
    Owner->CycleSelectedDispatchUnit(DispatchServices[static_cast<std::size_t>(SelectedService)].Unit -
                                     Owner->SelectedDispatchUnit);
    return FReply::Handled();
}

FReply SVertigyroToolFlaps::DispatchSelectedService()
{
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    const FDispatchService* const Service = FindService(SelectedService);
    if (Owner && Service)
    {
        // Unit and chase flag come from the flap's table entry and not from the pawn's selected
        // unit, which is the same for both police entries.
        Owner->RequestDispatch(Service->Unit, Service->bChase, false);
    }
    return FReply::Handled();
}

FReply SVertigyroToolFlaps::ClearDispatchedVehicles()
{
    if (AVertigyroHelicopterPawn* const Owner = Pawn.Get())
    {
        Owner->ClearAllDispatchVehicles();
    }
    return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
