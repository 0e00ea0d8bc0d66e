#pragma once

#include "Slate/Layout/Geometry.h"
#include "Slate/Types/Visibility.h"

#include <memory>
#include <vector>

class SWidget;

struct FArrangedWidget
{
    std::shared_ptr<SWidget> Widget;
    FGeometry Geometry;
};

// The children a panel placed, keeping only those whose visibility passes the filter.
class FArrangedChildren
{
public:
    explicit FArrangedChildren(EVisibility InFilter) : Filter(InFilter) {}

    bool Accepts(EVisibility Visibility) const { return EVisibility::DoesVisibilityPassFilter(Visibility, Filter); }
    // Places Child at Offset with Size (local units of Parent) and a further layout scale; the
    // child's own render transform is applied here.
    void AddWidget(const FGeometry& Parent, const std::shared_ptr<SWidget>& Child, const FVector2D& Offset,
                   const FVector2D& Size, float Scale = 1.0f);
    void AddArranged(EVisibility Visibility, FArrangedWidget Arranged)
    {
        if (Accepts(Visibility))
        {
            Widgets.push_back(std::move(Arranged));
        }
    }

    int32 Num() const { return static_cast<int32>(Widgets.size()); }
    const FArrangedWidget& operator[](int32 Index) const { return Widgets[static_cast<std::size_t>(Index)]; }
    std::vector<FArrangedWidget>::const_iterator begin() const { return Widgets.begin(); }
    std::vector<FArrangedWidget>::const_iterator end() const { return Widgets.end(); }
    EVisibility GetFilter() const { return Filter; }

private:
    EVisibility Filter;
    std::vector<FArrangedWidget> Widgets;
};
