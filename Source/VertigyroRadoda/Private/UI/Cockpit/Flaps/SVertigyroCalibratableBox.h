#pragma once

#include "Core/Math/Vector2D.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <string>

class SVertigyroToolFlaps;

// The wrapper of one layout element of the tool flaps, named so that the layout calibration can
// find, select and move it. In normal play it passes everything through to its content; in
// calibration mode a left press selects and drags it, the wheel stretches it and it paints its
// outline.
class SVertigyroCalibratableBox : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroCalibratableBox) : _Owner(nullptr) {}
    SLATE_ARGUMENT(std::string, Name)
    // The flaps that hold this box in their tree, so they outlive it.
    SLATE_ARGUMENT(SVertigyroToolFlaps*, Owner)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    ~SVertigyroCalibratableBox() override = default;
    void Construct(const FArguments& InArgs);
    const std::string& GetElementName() const { return Name; }
    bool IsDragging() const { return bDragging; }

    // The preview handler, so that in calibration mode a left press never reaches the button.
    FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    bool IsCalibrating() const;

    std::string Name;
    SVertigyroToolFlaps* Owner = nullptr;
    bool bDragging = false;
    FVector2D DragStartScreenPos;
    FVector2D DragStartOffset;
};
