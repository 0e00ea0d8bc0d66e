#pragma once

#include "Core/Math/Vector2D.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Text.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"
#include "UI/Art/VertigyroHangarArtRules.h"
#include "UI/Cockpit/Flaps/VertigyroFlapLayoutFile.h"
#include "UI/Cockpit/Flaps/VertigyroFlapTables.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AVertigyroHelicopterPawn;
class IInputProcessor;
class SBox;
class SButton;
class SConstraintCanvas;
class SMenuAnchor;
class STextBlock;
class UVertigyroHangarArt;
struct FButtonStyle;
struct FConstraintCanvasSlot;
struct FSlateBrush;

// A layout element's base rectangle in art pixels of its flap.
struct FVertigyroFlapElementRect
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

struct FVertigyroFlapElement
{
    std::string Name;
    FVertigyroFlapElementRect Rect;
};

// The column of flaps at the top right of the cockpit through which the pilot works the tools
// with the mouse: a strip of original art per flap, invisible buttons over its painted buttons,
// the tear-gas canister lamps and the water gauge. A flap shows while the craft carries what it
// serves and glows while its tool is the active one; everything it shows is read from the pawn
// as it paints. Art pixels become Slate units by LayoutScale (FlapScale x TextScale); labels
// and fonts follow TextScale alone.
class SVertigyroToolFlaps : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroToolFlaps) : _Scale(1.768292f), _TextScale(1.0f) {}
    SLATE_ARGUMENT(TWeakObjectPtr<AVertigyroHelicopterPawn>, Pawn)
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroHangarArt>, Art)
    // The pawn's flap scale times the HUD scale.
    SLATE_ARGUMENT(float, Scale)
    // The HUD scale.
    SLATE_ARGUMENT(float, TextScale)
    SLATE_END_ARGS()

    // The flap art's height, in art pixels, and the width of a tool flap.
    static constexpr float FlapArtHeight = 58.0f;
    static constexpr float ToolFlapArtWidth = 138.0f;
    static constexpr float DispatchFlapArtWidth = 232.0f;
    static constexpr int32 CanisterLampCount = 10;
    static constexpr int32 WaterGaugeCellCount = 11;

    ~SVertigyroToolFlaps() override;
    void Construct(const FArguments& InArgs);

    // Section: what the HUD and the calibration read
    // Appends every flap that is not hidden or collapsed.
    void GatherVisibleChildren(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const;
    const std::vector<std::shared_ptr<SWidget>>& GetFlaps() const { return Flaps; }
    float GetFlapScale() const { return FlapScale; }
    float GetLayoutScale() const { return LayoutScale; }
    float GetTextScale() const { return TextScale; }
    int32 GetSelectedService() const { return SelectedService; }
    bool IsCalibrationMode() const { return bCalibrationMode; }
    const std::shared_ptr<SMenuAnchor>& GetMegaphoneMenuAnchor() const { return MegaphoneMenuAnchor; }
    const std::vector<std::shared_ptr<FButtonStyle>>& GetButtonStyles() const { return ButtonStyles; }

    // Section: the layout store
    static constexpr const char* LayoutFileName = "FlapLayoutCalibration.json";
    // The pilot's copy, the only one written in a normal run.
    static std::string GetSavedLayoutPath();
    // The shipped default, written only with the developer's -WriteFlapLayoutToContent switch.
    static std::string GetContentLayoutPath();
    // Fills the store before anything is built: the saved copy when it exists, else the content
    // copy. A refused file leaves the store empty, with one warning.
    void LoadFlapLayout();
    // While saves are deferred (a drag), a save waits for the next tick: one write a frame.
    void SaveFlapLayout();
    // Ending the deferral drops a pending save: the caller saves at once.
    void SetSavesDeferred(bool bDeferred);
    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;
    // Each stores, re-places the element's slot and saves.
    void SetElementOffset(const std::string& Name, FVector2D Offset);
    void SetElementScale(const std::string& Name, FVector2D Scale);
    // Floors at 0.5 and re-lays out every element slot; flap backgrounds and labels keep their
    // build scale until the HUD is rebuilt.
    void SetFlapScale(float Value);
    // Steps through the elements in registration order; from none, the first whatever Direction.
    void SelectElement(int32 Direction);
    void NudgeSelectedElement(float DeltaX, float DeltaY, float DeltaScaleX, float DeltaScaleY);
    void ResetSelectedElement();
    const std::string& GetSelectedElement() const { return SelectedElement; }
    void SetSelectedElement(const std::string& Name);
    // Flips calibration mode, in which every flap, lamp and pressed picture shows.
    void ToggleFlapCalibration();
    // The panel of calibration buttons, collapsed outside calibration mode.
    std::shared_ptr<SWidget> BuildCalibrationPanel();
    static FVector2D GetDefaultElementOffset(std::string_view Name) { return GetDefaultFlapElementOffset(Name); }
    static FVector2D GetDefaultElementScale(std::string_view Name) { return GetDefaultFlapElementScale(Name); }
    // The stored value, else the built-in default.
    FVector2D GetElementOffset(std::string_view Name) const;
    FVector2D GetElementScale(std::string_view Name) const;
    // In registration order: the list of calibratable elements.
    const std::vector<FVertigyroFlapElement>& GetElementRects() const { return ElementRects; }
    const FVertigyroFlapElementRect* FindElementRect(std::string_view Name) const;
    FConstraintCanvasSlot* FindElementSlot(std::string_view Name) const;

    // Section: button handlers. A press needs the pawn and the kind's tool; a release only the
    // pawn, so it always stops what a press started.
    void OnToolButtonPressed(EVertigyroFlapButton Kind);
    void OnToolButtonReleased(EVertigyroFlapButton Kind);

    // Section: the dispatch flap, the weapon flap and the megaphone menu
    // (SVertigyroToolFlapsDispatch.cpp, SVertigyroToolFlapsVuvede.cpp, SVertigyroToolFlapsMegaphoneMenu.cpp).
    // Every click is handled, also without a pawn, when it does nothing.
    // Empty without a pawn; "-" for an index past the four services.
    FText GetServiceName() const;
    // Delta -1 or +1, wrapping; the pawn's unit follows, police for the chase entry.
    FReply CycleDispatchService(int32 Delta);
    FReply DispatchSelectedService();
    FReply ClearDispatchedVehicles();
    // Sends the message, then closes the menu without focusing anything.
    FReply SendMegaphoneFromMenu(int32 Index);
    // The five message rows; made afresh each time the megaphone's menu opens.
    std::shared_ptr<SWidget> BuildMegaphoneMenu();

    // Section: building blocks of every flap, in art pixels
    // The brush of that rectangle with palette index 254 clear; null without the art or the bitmap.
    const FSlateBrush* GetArtBrush(const std::string& File, const FVertigyroArtRect& Rect, int32 Rotation) const;
    // The null widget when there is no brush.
    std::shared_ptr<SWidget> MakeArtImage(const std::string& File, const FVertigyroArtRect& Rect) const;
    void AddFixedSlot(SConstraintCanvas& Canvas, float X, float Y, float W, float H,
                      const std::shared_ptr<SWidget>& Widget) const;
    // Centred on (X, Y) placed by LayoutScale, sized by TextScale alone.
    FConstraintCanvasSlot& AddCenteredLabelSlot(SConstraintCanvas& Canvas, float X, float Y, float W, float H,
                                                const std::shared_ptr<SWidget>& Widget) const;
    // The Z order of a flap's texts and plain boxes: above its art, so the art pieces of a flap and
    // its texts each draw in as few batches as their pictures allow.
    static constexpr float FlapTextZOrder = 1.0f;
    // Registers Name at its base rectangle and places it by its stored or default offset and scale.
    void AddCalibratableElement(SConstraintCanvas& Canvas, const std::string& Name, float X, float Y, float W, float H,
                                const std::shared_ptr<SWidget>& Widget);
    std::shared_ptr<STextBlock> MakeFlapLabel(const FText& Text, float Size) const;
    // A flap's outermost art container: Width by 58 art pixels.
    std::shared_ptr<SBox> MakeFlapBox(float Width, const std::shared_ptr<SWidget>& Content) const;
    // A flap background of any width from the harness flap's caps and a tiled middle, for a flap
    // whose own bitmap is missing; the middle's brush is kept in MiddleBrushHolder.
    void AddFlapStrip(SConstraintCanvas& Canvas, float Width, std::shared_ptr<FSlateBrush>& MiddleBrushHolder);
    // Buttons drawn from flap art; without the normal picture they keep the default style.
    std::shared_ptr<SButton> MakeArtButton(const std::string& File, const FVertigyroArtRect& NormalRect,
                                           const FVertigyroArtRect& PressedRect, int32 Rotation, FOnClicked OnClicked,
                                           const FText& Tooltip);
    std::shared_ptr<SButton> MakeToolArtButton(const std::string& File, const FVertigyroArtRect& NormalRect,
                                               const FVertigyroArtRect& PressedRect, EVertigyroFlapButton Kind,
                                               const FText& Tooltip);

private:
    using FElementVectors = FVertigyroFlapLayout::FElementVectors;

    // Places the slot of a registered element by its stored or default offset and scale.
    void PlaceElement(const std::string& Name);
    // Panel pieces.
    std::shared_ptr<SWidget> MakePanelButton(const char* Caption, std::function<void()> OnClick) const;
    std::shared_ptr<SWidget> MakePanelStepRow(std::function<std::string()> Label, const std::array<float, 4>& Steps,
                                              std::function<void(float)> OnStep);
    std::string GetPanelElementName() const;
    std::string GetPanelOffsetLabel(const char* Axis, bool bY) const;
    std::string GetPanelScaleLabel(const char* Axis, bool bY) const;

    std::weak_ptr<SVertigyroToolFlaps> GetWeakSelf();
    // While Slate runs: Ctrl+Alt+M toggles calibration, before any widget sees the key.
    void RegisterCalibrationHotkey();
    void WriteFlapLayoutFile() const;
    std::shared_ptr<SWidget> BuildDispatchFlap();
    std::shared_ptr<SWidget> BuildVuvedeFlap();
    std::shared_ptr<SWidget> BuildToolFlap(const FVertigyroToolFlapGroup& Group);
    void AddToolButton(SConstraintCanvas& Canvas, const FVertigyroFlapButton& Button);
    void AddCanisterLamps(SConstraintCanvas& Canvas);
    void AddWaterGauge(SConstraintCanvas& Canvas);
    // A new style with no padding, kept for the flaps' lifetime.
    std::shared_ptr<FButtonStyle> KeepButtonStyle();
    // The art's normal picture for normal, hovered and disabled, its pressed one (else the normal
    // one) for pressed; nothing without the normal picture.
    void ApplyArtButtonStyle(SButton& Button, const std::string& File, const FVertigyroArtRect& NormalRect,
                             const FVertigyroArtRect& PressedRect, int32 Rotation);
    // Calls the press or the release handler while the flaps live.
    FSimpleDelegate MakeToolButtonHandler(EVertigyroFlapButton Kind, bool bPress);

    // Section: rules the bound attributes ask every frame
    EVisibility GetToolFlapVisibility(int32 EquipmentMask) const;
    bool IsToolFlapGlowing(int32 EquipmentMask) const;
    EVisibility GetVuvedeFlapVisibility() const;
    bool IsVuvedeFlapGlowing() const;
    EVisibility GetCanisterLampVisibility(int32 Lamp) const;
    const FSlateBrush* GetWaterGaugeCellBrush(int32 Cell) const;

    TWeakObjectPtr<AVertigyroHelicopterPawn> Pawn;
    TWeakObjectPtr<UVertigyroHangarArt> Art;
    float FlapScale = 1.768292f;
    float LayoutScale = 1.768292f;
    float TextScale = 1.0f;
    // Buttons hold their style by pointer: every style made lives as long as the flaps.
    std::vector<std::shared_ptr<FButtonStyle>> ButtonStyles;
    // The tiled middles of the fallback strips of the two flaps without a bitmap of their own.
    std::shared_ptr<FSlateBrush> DispatchStripBrush;
    std::shared_ptr<FSlateBrush> VuvedeStripBrush;
    std::shared_ptr<SMenuAnchor> MegaphoneMenuAnchor;
    std::vector<std::shared_ptr<SWidget>> Flaps;
    // 0 fire truck, 1 police, 2 ambulance, 3 police chase.
    int32 SelectedService = 0;
    bool bCalibrationMode = false;
    std::string SelectedElement;
    bool bSavesDeferred = false;
    bool bSavePending = false;
    FElementVectors ElementOffsets;
    FElementVectors ElementScales;
    std::map<std::string, FConstraintCanvasSlot*, FCaseFoldLess> ElementSlots;
    std::vector<FVertigyroFlapElement> ElementRects;
    std::shared_ptr<IInputProcessor> CalibrationHotkey;
    // Frames 0, 1 and 2 of the water gauge, owned by the art's cache.
    std::array<const FSlateBrush*, 3> GaugeBrushes{};
};
