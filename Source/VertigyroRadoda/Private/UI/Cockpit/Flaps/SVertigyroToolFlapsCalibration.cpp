// The tool flaps' layout calibration: the store and its file, the element operations, the mode
// and its Ctrl+Alt+M hotkey.
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/CommandLine.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Input/Keys/Keys.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Input/InputProcessor.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"
#include "World/GameFramework/InputModes.h"
#include "World/GameFramework/PlayerController.h"

#include <algorithm>

// Keeps the tool flaps' element offsets, scales and flap scale in memory, moves the widgets to
// match and mirrors them to a JSON file. An edit from the mouse, the panel or a nudge ends in a
// setter that clamps and stores the value, places the element's canvas slot again and asks for a
// save. That save writes at once, or raises a flag that Tick serves on the next frame while saves
// are deferred. Loading only fills the store, so it has to run before the elements are built and
// placed. The Ctrl+Alt+M key handler holds the flaps weakly and flips the mode that the
// calibration panel's visibility follows.
DEFINE_LOG_CATEGORY_STATIC(LogVertigyroFlapLayout, Log, All);

namespace
{
// SetFlapScale raises smaller values to this before the layout's own clamp is applied.
constexpr float MinFlapScale = 0.5f;
// Applied only to nudges; SetElementScale called directly relies on ClampScale alone.
constexpr double MinNudgedScale = 0.1;

// Sees key-downs before any widget, so the chord reaches the flaps wherever focus is.
class FFlapCalibrationHotkey : public IInputProcessor
{
public:
    explicit FFlapCalibrationHotkey(std::weak_ptr<SVertigyroToolFlaps> InFlaps) : Flaps(std::move(InFlaps)) {}

    void Tick(const float, FSlateApplication&, std::shared_ptr<ICursor>) override {}
    bool HandleKeyDownEvent(FSlateApplication&, const FKeyEvent& Event) override
    {
        // Anything but the full chord is passed on by returning false, so plain M and other keys
        // still reach the widgets and the game.
        if (Event.GetKey() != EKeys::M || !Event.IsControlDown() || !Event.IsAltDown())
        {
            return false;
        }
        // The lock holds the flaps alive through the toggle, which may make the pawn drop its
        // status widgets while this call is still running.
        const std::shared_ptr<SVertigyroToolFlaps> Alive = Flaps.lock();
        if (!Alive)
        {
            return false;
        }
        Alive->ToggleFlapCalibration();
        return true;
    }
    const char* GetDebugName() const override { return "FlapCalibrationHotkey"; }

private:
    std::weak_ptr<SVertigyroToolFlaps> Flaps;
};
} // namespace

void SVertigyroToolFlaps::RegisterCalibrationHotkey()
{
    if (!FSlateApplication::IsInitialized())
    {
        return;
    }
    // Slate gets a handler that holds only a weak pointer, so the registration does not prolong
    // the flaps' life.
    CalibrationHotkey = std::make_shared<FFlapCalibrationHotkey>(GetWeakSelf());
    FSlateApplication::Get().RegisterInputPreProcessor(CalibrationHotkey);
}

std::string SVertigyroToolFlaps::GetSavedLayoutPath()
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), LayoutFileName);
}

std::string SVertigyroToolFlaps::GetContentLayoutPath()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Slate", LayoutFileName);
}

// Empties the store, picks one file and takes it over only if it reads and parses whole. When
// there is no file, or it is refused, the elements fall back to their built-in defaults and
// FlapScale stays as it was.
void SVertigyroToolFlaps::LoadFlapLayout()
{
    ElementOffsets.clear();
    ElementScales.clear();
    const std::string SavedPath = GetSavedLayoutPath();
    const std::string ContentPath = GetContentLayoutPath();
    // A saved copy that fails hides the content copy: the pilot's file is the one to mend.
    const std::string& Path =
        FPaths::FileExists(SavedPath) || !FPaths::FileExists(ContentPath) ? SavedPath : ContentPath;
    // True only when neither copy exists, because the choice above falls back to the saved path in
    // that case. That is a normal first run, so nothing is logged.
    if (!FPaths::FileExists(Path))
    {
        return;
    }
    std::string Text;
    std::string Reason;
    FVertigyroFlapLayout Layout;
    if (!FFileHelper::LoadFileToString(Text, Path, &Reason, FVertigyroFlapLayout::MaxFileBytes))
    {
        UE_LOG(LogVertigyroFlapLayout, Warning, "Flap layout file '%s' ignored: %s", Path.c_str(), Reason.c_str());
        return;
    }
    // Parsing fills a local layout, so a file refused halfway leaves nothing of itself in the
    // store.
    if (!ParseFlapLayout(Text, Layout, Reason))
    {
        UE_LOG(LogVertigyroFlapLayout, Warning, "Flap layout file '%s' ignored: %s", Path.c_str(), Reason.c_str());
        return;
    }
    // The scale is optional in the file. LayoutScale is derived from it and must be renewed with
    // it: a FlapScale of 2.0 and a TextScale of 1.25 give 2.5.
    if (Layout.GlobalScale)
    {
        FlapScale = static_cast<float>(*Layout.GlobalScale);
        LayoutScale = FlapScale * TextScale;
    }
    ElementOffsets = std::move(Layout.Offsets);
    ElementScales = std::move(Layout.Scales);
}

void SVertigyroToolFlaps::SaveFlapLayout()
{
    // Assigned rather than only raised: an immediate save also clears an older pending one, since
    // the write below covers it.
    bSavePending = bSavesDeferred;
    if (!bSavesDeferred)
    {
        WriteFlapLayoutFile();
    }
}

void SVertigyroToolFlaps::SetSavesDeferred(bool bDeferred)
{
    bSavesDeferred = bDeferred;
    bSavePending = bSavePending && bDeferred;
}

void SVertigyroToolFlaps::Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime)
{
    SCompoundWidget::Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
    if (bSavePending)
    {
        bSavePending = false;
        WriteFlapLayoutFile();
    }
}

void SVertigyroToolFlaps::WriteFlapLayoutFile() const
{
    const std::string Text = WriteFlapLayout(FlapScale, ElementOffsets, ElementScales, &GetDefaultElementScale);
    // An empty text means there is nothing fit to write, so the file on disk is left as it is.
    if (Text.empty())
    {
        return;
    }
    // Failed writes are silent: the layout in memory still works, and the next edit tries again.
    FFileHelper::SaveStringToFile(Text, GetSavedLayoutPath());
    // The content copy is written in addition to the saved one, with the same text.
    if (FParse::Param(FCommandLine::Get(), "WriteFlapLayoutToContent"))
    {
        FFileHelper::SaveStringToFile(Text, GetContentLayoutPath());
    }
}

// Turns art pixels into Slate units. The offset is added before LayoutScale is applied, so it
// magnifies with the flap: X 10, offset 2 and LayoutScale 2 give 24. The element's own scale
// affects only its size: width 20 at scale 1.5 becomes 60. A name without a registered rectangle
// or slot is skipped, though its stored value remains.
void SVertigyroToolFlaps::PlaceElement(const std::string& Name)
{
    const FVertigyroFlapElementRect* const Rect = FindElementRect(Name);
    FConstraintCanvasSlot* const Slot = FindElementSlot(Name);
    if (!Rect || !Slot)
    {
        return;
    }
    const FVector2D Offset = GetElementOffset(Name);
    const FVector2D Scale = GetElementScale(Name);
    const double L = LayoutScale;
    Slot->Offset(FMargin(static_cast<float>((Rect->X + Offset.X) * L), static_cast<float>((Rect->Y + Offset.Y) * L),
                         static_cast<float>(Rect->Width * Scale.X * L),
                         static_cast<float>(Rect->Height * Scale.Y * L)));
}

void SVertigyroToolFlaps::SetElementOffset(const std::string& Name, FVector2D Offset)
{
    // This creates the entry if it is missing; from then on the element uses the stored value
    // instead of its built-in default.
    ElementOffsets[Name] = FVertigyroFlapLayout::ClampOffset(Offset);
    PlaceElement(Name);
    SaveFlapLayout();
}

void SVertigyroToolFlaps::SetElementScale(const std::string& Name, FVector2D Scale)
{
    ElementScales[Name] = FVertigyroFlapLayout::ClampScale(Scale);
    PlaceElement(Name);
    SaveFlapLayout();
}

void SVertigyroToolFlaps::SetFlapScale(float Value)
{
    FlapScale = static_cast<float>(FVertigyroFlapLayout::ClampGlobalScale(std::max(Value, MinFlapScale)));
    LayoutScale = FlapScale * TextScale;
    // The slots hold finished Slate units, so a new LayoutScale shows only once each one is
    // computed again.
    for (const FVertigyroFlapElement& Element : ElementRects)
    {
        // Writes the offset in effect back into the store, which gives each registered element an
        // explicit entry even if it was using the default. The offset is in art pixels and does
        // not change with the scale.
        ElementOffsets[Element.Name] = GetElementOffset(Element.Name);
        PlaceElement(Element.Name);
    }
    SaveFlapLayout();
}

void SVertigyroToolFlaps::SetSelectedElement(const std::string& Name)
{
    SelectedElement = Name;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void SVertigyroToolFlaps::SelectElement(int32 Direction)
{
    const int32 Count = static_cast<int32>(ElementRects.size());
    if (Count == 0)
    {
        return;
    }
    // Stays 0 when nothing is selected or the selected name is not registered, so stepping then
    // starts at the first element.
    int32 Next = 0;
    const auto Found =
        std::find_if(ElementRects.begin(), ElementRects.end(),
                     [this](const FVertigyroFlapElement& Element)
                     { return !SelectedElement.empty() && EqualsIgnoreCase(Element.Name, SelectedElement); });
    if (Found != ElementRects.end())
    {
        const int32 Index = static_cast<int32>(Found - ElementRects.begin());
        // The second modulo keeps the index in range for negative steps: with 5 elements, index 0
        // and Direction -1 give -1, then 4, then 4. Index 4 and Direction +1 give 0.
        Next = ((Index + Direction) % Count + Count) % Count;
    }
    SetSelectedElement(ElementRects[static_cast<std::size_t>(Next)].Name);
}

void SVertigyroToolFlaps::NudgeSelectedElement(float DeltaX, float DeltaY, float DeltaScaleX, float DeltaScaleY)
{
    // With nothing selected, the first element is selected and nudged in the same call. The second
    // check catches the case of no registered elements.
    if (SelectedElement.empty())
    {
        SelectElement(1);
    }
    if (SelectedElement.empty())
    {
        return;
    }
    const std::string Name = SelectedElement;
    if (DeltaX != 0.0f || DeltaY != 0.0f)
    {
        SetElementOffset(Name, GetElementOffset(Name) + FVector2D(DeltaX, DeltaY));
    }
    if (DeltaScaleX != 0.0f || DeltaScaleY != 0.0f)
    {
        const FVector2D Scale = GetElementScale(Name);
        // Stops shrinking at 0.1: a scale of 0.15 nudged by -0.1 would be 0.05 and becomes 0.1.
        // Both axes pass through here even if only one has a delta.
        const auto Nudged = [](double Value, float Delta)
        { return static_cast<double>(static_cast<float>(std::max(Value + Delta, MinNudgedScale))); };
        SetElementScale(Name, FVector2D(Nudged(Scale.X, DeltaScaleX), Nudged(Scale.Y, DeltaScaleY)));
    }
    SaveFlapLayout();
}

void SVertigyroToolFlaps::ResetSelectedElement()
{
    if (SelectedElement.empty())
    {
        return;
    }
    const std::string Name = SelectedElement;
    // Stores the defaults as explicit values instead of erasing the entries.
    SetElementOffset(Name, GetDefaultElementOffset(Name));
    SetElementScale(Name, GetDefaultElementScale(Name));
    SaveFlapLayout();
}

// Flips the mode first, then adjusts input through the pawn's player controller. Without a pawn
// only the flag changes and the flaps are invalidated.
void SVertigyroToolFlaps::ToggleFlapCalibration()
{
    bCalibrationMode = !bCalibrationMode;
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (Owner)
    {
        if (APlayerController* const Player = Owner->GetController<APlayerController>())
        {
            if (bCalibrationMode)
            {
                Player->bShowMouseCursor = true;
                // Input goes to both game and UI with no widget focused, and the mouse is neither
                // locked to the viewport nor hidden while captured, so it can drag elements.
                Player->SetInputMode(FInputModeGameAndUI()
                                         .SetWidgetToFocus(nullptr)
                                         .SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock)
                                         .SetHideCursorDuringCapture(false));
            }
            else if (FSlateApplication::IsInitialized())
            {
                FSlateApplication::Get().SetAllUserFocusToGameViewport();
            }
        }
        const UVertigyroHangarArt* const Pictures = Art.Get();
        // On leaving the mode without the art or its original bitmap folder, the pawn removes its
        // status widgets.
        if (!bCalibrationMode && (!Pictures || !Pictures->HasOriginalBmpFolder()))
        {
            // Destroys these flaps' hold in the pawn; nothing here may run after it.
            Owner->RemoveStatusWidgets();
            return;
        }
    }
    // What is shown depends on the mode, so sizes and places are stale as well as the picture.
    Invalidate(EInvalidateWidgetReason::Layout);
    Invalidate(EInvalidateWidgetReason::Paint);
}
