#pragma once

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/SCompoundWidget.h"

// What a list offers its rows, without the item type.
class STableViewBase : public SCompoundWidget
{
public:
    virtual void Private_OnRowClicked(int32 RowIndex, ESelectInfo::Type SelectInfo) = 0;
    virtual void Private_OnRowDoubleClicked(int32 RowIndex) = 0;
    virtual bool Private_IsRowSelected(int32 RowIndex) const = 0;
};

// A generated row; the list keeps it while the item is shown.
class ITableRow
{
public:
    virtual ~ITableRow() = default;
    virtual std::shared_ptr<SWidget> AsWidget() = 0;
    virtual void SetIndexInList(int32 InIndex) = 0;
    virtual int32 GetIndexInList() const = 0;
};
