#pragma once

#include "Slate/Layout/ArrangedChildren.h"

#include <memory>
#include <vector>

// A chain of widgets from a window (or menu) down to one widget, each with its geometry.
struct FWidgetPath
{
    std::vector<FArrangedWidget> Widgets;

    bool IsValid() const { return !Widgets.empty(); }
    const std::shared_ptr<SWidget>& GetLastWidget() const { return Widgets.back().Widget; }
    bool ContainsWidget(const SWidget* Widget) const;
};

// Appends to OutPath the widgets under Position (window pixels) below and including Arranged,
// honouring visibility, render transforms and clipping; false when none is hit.
bool HitTestWidget(const FArrangedWidget& Arranged, const FVector2D& Position, FWidgetPath& OutPath);
