/*
 * Finds the chain of widgets under a point by walking the arranged tree depth first, using the
 * path itself as the stack.
 */
#include "Slate/Application/WidgetPath.h"

#include "Slate/Widgets/SWidget.h"

bool FWidgetPath::ContainsWidget(const SWidget* Widget) const
{
    for (const FArrangedWidget& Arranged : Widgets)
    {
        // Compares addresses, so only this very widget object matches.
        if (Arranged.Widget.get() == Widget)
        {
            return true;
        }
    }
    return false;
}

bool HitTestWidget(const FArrangedWidget& Arranged, const FVector2D& Position, FWidgetPath& OutPath)
{
    const SWidget& Widget = *Arranged.Widget;
    const EVisibility Visibility = Widget.GetVisibility();
    if (!Visibility.IsVisible())
    {
        return false;
    }
    const bool bUnder = Arranged.Geometry.IsUnderLocation(Position);
    // A widget that clips cuts its children off at its bounds, so a miss ends the search here.
    // With Inherit or OnDemand the search goes on, because a child may stick out of its parent and
    // still be hit.
    if (Widget.GetClipping() != EWidgetClipping::Inherit && Widget.GetClipping() != EWidgetClipping::OnDemand &&
        !bUnder)
    {
        return false;
    }
    OutPath.Widgets.push_back(Arranged);
    if (Visibility.AreChildrenHitTestVisible())
    {
        FArrangedChildren Children(EVisibility::Visible);
        Widget.ArrangeChildren(Arranged.Geometry, Children);
        // The last painted is on top.
        for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
        {
            if (HitTestWidget(Children[Index], Position, OutPath))
            {
                return true;
            }
        }
    }
    if (bUnder && Visibility.IsHitTestVisible())
    {
        return true;
    }
    // Neither a child nor this widget took the hit, so its entry is removed and the caller gets
    // OutPath back as it was.
    OutPath.Widgets.pop_back();
    return false;
}
