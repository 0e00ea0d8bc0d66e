#pragma once

#include "Core/Strings/Name.h"
#include "Slate/Input/CursorReply.h"
#include "Slate/Input/Events.h"
#include "Slate/Input/NavigationReply.h"
#include "Slate/Input/Reply.h"
#include "Slate/Layout/ArrangedChildren.h"
#include "Slate/Layout/Geometry.h"
#include "Slate/Rendering/PaintArgs.h"
#include "Slate/Widgets/DeclarativeSyntax.h"
#include "Slate/Widgets/SlateMetaData.h"

#include <memory>
#include <optional>
#include <vector>

class FSlateWindowElementList;

// The base of every widget. Each frame the tree is measured bottom-up (SlatePrepass caches each
// widget's desired size), then painted top-down: a widget ticks, arranges its children in the
// geometry it was given and paints them. Children keep a link to their parent.
class SWidget : public std::enable_shared_from_this<SWidget>
{
public:
    SWidget() = default;
    virtual ~SWidget() = default;
    SWidget(const SWidget&) = delete;
    SWidget& operator=(const SWidget&) = delete;

    // Called by SNew before Construct.
    void SWidgetConstruct(const char* InTypeName, const FSlateBaseNamedArgs& Args);

    // The type name as written where it was made ("SButton", "SListView<std::shared_ptr<FItem>>").
    const FName& GetType() const { return TypeName; }
    std::string GetTypeAsString() const { return TypeName.ToString(); }

    // Section: layout
    void SlatePrepass(float LayoutScaleMultiplier = 1.0f);
    const FVector2D& GetDesiredSize() const { return DesiredSize; }
    // Places the children that pass the filter of ArrangedChildren.
    void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const;
    virtual int32 GetNumChildren() const { return 0; }
    virtual std::shared_ptr<SWidget> GetChildAt(int32 Index) const
    {
        (void)Index;
        return nullptr;
    }
    // Where Descendant (any depth below this widget) is arranged when this widget has MyGeometry,
    // walking the parent links and arranging each level. False when it is not below this widget.
    bool FindDescendantGeometry(const FGeometry& MyGeometry, const std::shared_ptr<SWidget>& Descendant,
                                FGeometry& OutGeometry) const;
    // The layout scale a child is measured with relative to this widget (scale boxes).
    virtual float GetRelativeLayoutScale(int32 ChildIndex, float LayoutScaleMultiplier) const
    {
        (void)ChildIndex;
        (void)LayoutScaleMultiplier;
        return 1.0f;
    }

    // Section: paint
    int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const;
    virtual void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime)
    {
        (void)AllottedGeometry;
        (void)InCurrentTime;
        (void)InDeltaTime;
    }
    void SetCanTick(bool bInCanTick) { bCanTick = bInCanTick; }
    bool GetCanTick() const { return bCanTick; }
    // The geometry of the last paint, render transforms included.
    const FGeometry& GetCachedGeometry() const { return CachedGeometry; }
    const FGeometry& GetPaintSpaceGeometry() const { return CachedGeometry; }
    bool HasBeenPainted() const { return bHasBeenPainted; }

    // Section: input (the application routes events here; every default leaves them unhandled)
    virtual FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
    virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
    virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
    virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent);
    virtual FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent);
    virtual FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual void OnMouseLeave(const FPointerEvent& MouseEvent);
    virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const;
    virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent);
    virtual void OnFocusLost(const FFocusEvent& InFocusEvent);
    virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent);
    virtual FReply OnDragDetected(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
    virtual void OnDragEnter(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent);
    virtual void OnDragLeave(const FDragDropEvent& DragDropEvent);
    virtual FReply OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent);
    virtual FReply OnDrop(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent);
    virtual FNavigationReply OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent);

    // What the application last told this widget.
    bool IsHovered() const { return bIsHovered; }
    bool IsDirectlyHovered() const { return bIsHovered; }
    bool HasMouseCapture() const;
    bool HasKeyboardFocus() const;
    bool HasAnyUserFocus() const;
    bool HasFocusedDescendants() const;
    void SetHovered(bool bInHovered) { bIsHovered = bInHovered; }
    // The cursor shown over the widget when it answers no cursor query itself.
    void SetCursor(std::optional<EMouseCursor::Type> InCursor) { Cursor = InCursor; }

    // Section: state
    EVisibility GetVisibility() const { return Visibility.Get(); }
    void SetVisibility(TAttribute<EVisibility> InVisibility) { Visibility = std::move(InVisibility); }
    bool IsEnabled() const { return EnabledState.Get(); }
    void SetEnabled(TAttribute<bool> InEnabled) { EnabledState = std::move(InEnabled); }
    virtual bool SupportsKeyboardFocus() const { return false; }
    virtual bool IsInteractable() const { return false; }
    float GetRenderOpacity() const { return RenderOpacity; }
    void SetRenderOpacity(float InOpacity) { RenderOpacity = InOpacity; }
    std::optional<FSlateRenderTransform> GetRenderTransform() const { return RenderTransform.Get(); }
    void SetRenderTransform(TAttribute<std::optional<FSlateRenderTransform>> InTransform)
    {
        RenderTransform = std::move(InTransform);
    }
    FVector2D GetRenderTransformPivot() const { return RenderTransformPivot.Get(); }
    void SetRenderTransformPivot(TAttribute<FVector2D> InPivot) { RenderTransformPivot = std::move(InPivot); }
    EWidgetClipping GetClipping() const { return Clipping; }
    void SetClipping(EWidgetClipping InClipping) { Clipping = InClipping; }
    FName GetTag() const { return Tag; }

    // The tool tip's text, asked only when the tool tip is shown.
    void SetToolTipText(TAttribute<FText> InText) { ToolTipText = std::move(InText); }
    bool HasToolTip() const { return ToolTipText.IsSet(); }
    FText GetToolTipText() const { return ToolTipText.Get(); }

    // Paint every frame rather than from a cache; this toolkit repaints everything each frame, so
    // both only record what was asked (tests and the invalidation counts read them).
    void ForceVolatile(bool bInVolatile) { bForceVolatile = bInVolatile; }
    bool IsVolatile() const { return bForceVolatile; }
    void Invalidate(EInvalidateWidgetReason Reason);
    uint32 GetInvalidationCount() const { return InvalidationCount; }

    // Section: tree
    std::shared_ptr<SWidget> GetParentWidget() const { return ParentWidget.lock(); }
    void AssignParentWidget(const std::shared_ptr<SWidget>& InParent) { ParentWidget = InParent; }
    void ConditionallyDetatchParentWidget(const SWidget* InExpectedParent);
    bool IsParentValid() const { return !ParentWidget.expired(); }

    // Section: metadata
    void AddMetadata(std::shared_ptr<ISlateMetaData> MetaData) { MetaDataEntries.push_back(std::move(MetaData)); }
    template <typename MetaDataType> std::shared_ptr<MetaDataType> GetMetaData() const
    {
        for (const std::shared_ptr<ISlateMetaData>& Entry : MetaDataEntries)
        {
            if (Entry && Entry->IsOfTypeName(MetaDataType::GetTypeId()))
            {
                return std::static_pointer_cast<MetaDataType>(Entry);
            }
        }
        return nullptr;
    }
    template <typename MetaDataType> std::vector<std::shared_ptr<MetaDataType>> GetAllMetaData() const
    {
        std::vector<std::shared_ptr<MetaDataType>> Found;
        for (const std::shared_ptr<ISlateMetaData>& Entry : MetaDataEntries)
        {
            if (Entry && Entry->IsOfTypeName(MetaDataType::GetTypeId()))
            {
                Found.push_back(std::static_pointer_cast<MetaDataType>(Entry));
            }
        }
        return Found;
    }

protected:
    virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const = 0;
    virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const = 0;
    virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                          FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                          bool bParentEnabled) const = 0;

    // Paints arranged children on LayerId (or each above the last with bEachAbove) and returns
    // the highest layer any of them used.
    int32 PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& Children,
                                const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
                                bool bEachAbove = false) const;
    // Makes Child a child of this widget (sets its parent link).
    void AttachChild(const std::shared_ptr<SWidget>& Child);
    bool ShouldBeEnabled(bool bParentEnabled) const { return bParentEnabled && IsEnabled(); }

private:
    FName TypeName;
    FVector2D DesiredSize;
    mutable FGeometry CachedGeometry;
    mutable bool bHasBeenPainted = false;
    std::weak_ptr<SWidget> ParentWidget;
    TAttribute<EVisibility> Visibility = EVisibility::Visible;
    TAttribute<bool> EnabledState = true;
    TAttribute<FText> ToolTipText;
    TAttribute<std::optional<FSlateRenderTransform>> RenderTransform;
    TAttribute<FVector2D> RenderTransformPivot = FVector2D::ZeroVector;
    float RenderOpacity = 1.0f;
    EWidgetClipping Clipping = EWidgetClipping::Inherit;
    FName Tag;
    std::vector<std::shared_ptr<ISlateMetaData>> MetaDataEntries;
    uint32 InvalidationCount = 0;
    std::optional<EMouseCursor::Type> Cursor;
    bool bIsHovered = false;
    bool bCanTick = true;
    bool bForceVolatile = false;
};

// A widget that is nothing: takes no room, draws nothing. Shared, so empty slots cost nothing.
class SNullWidget
{
public:
    static std::shared_ptr<SWidget> NullWidget;
};
