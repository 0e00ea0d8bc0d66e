#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

// The seat well left of the dashboard: it takes back the portraits dragged out of it, so a drop
// here leaves the passenger aboard.
class SVertigyroSeatWell : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroSeatWell) {}
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    FReply OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) override;
    FReply OnDrop(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent) override;
};
