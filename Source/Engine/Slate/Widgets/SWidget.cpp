/*
 * Drives the measure, arrange and paint passes for a widget and leaves sizes, placement and
 * drawing to the virtual ComputeDesiredSize, OnArrangeChildren and OnPaint. SlatePrepass has to
 * come first, because arranging code can read the sizes it caches. An OnPaint with children can
 * arrange them into an FArrangedChildren and hand that to PaintArrangedChildren, which calls Paint
 * on them in turn. The layer number returned at each level tells the caller how high that subtree
 * drew.
 */
#include "Slate/Widgets/SWidget.h"

#include "Core/Logging/LogMacros.h"
#include "Slate/Rendering/DrawElements.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogSlate, Log, All);

void SWidget::SWidgetConstruct(const char* InTypeName, const FSlateBaseNamedArgs& Args)
{
    TypeName = FName(InTypeName);
    Visibility = Args._Visibility;
    EnabledState = Args._IsEnabled;
    ToolTipText = Args._ToolTipText;
    RenderTransform = Args._RenderTransform;
    RenderTransformPivot = Args._RenderTransformPivot;
    RenderOpacity = Args._RenderOpacity;
    Clipping = Args._Clipping;
    Tag = Args._Tag;
    bForceVolatile = Args._ForceVolatile;
    MetaDataEntries = Args._MetaData;
    // Appended after the caller's entries, so GetMetaData finds an FTagMetaData passed in Args
    // before the one made here.
    if (!Tag.IsNone())
    {
        MetaDataEntries.push_back(std::make_shared<FTagMetaData>(Tag));
    }
}

void SWidget::SlatePrepass(float LayoutScaleMultiplier)
{
    const int32 NumChildren = GetNumChildren();
    for (int32 Index = 0; Index < NumChildren; ++Index)
    {
        // Held for the call: a child may drop itself from its parent while measured.
        const std::shared_ptr<SWidget> Child = GetChildAt(Index);
        // The shared null widget is left alone: trees painted on two threads both hold it.
        if (Child && Child != SNullWidget::NullWidget && Child->GetVisibility() != EVisibility::Collapsed)
        {
            // Scales multiply down the tree: a multiplier of 2.0 and a relative scale of 0.5
            // measure the child at 1.0. A collapsed child is not visited and keeps its earlier
            // DesiredSize.
            Child->SlatePrepass(LayoutScaleMultiplier * GetRelativeLayoutScale(Index, LayoutScaleMultiplier));
        }
    }
    DesiredSize =
        GetVisibility() == EVisibility::Collapsed ? FVector2D::ZeroVector : ComputeDesiredSize(LayoutScaleMultiplier);
}

void SWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    OnArrangeChildren(AllottedGeometry, ArrangedChildren);
}

bool SWidget::FindDescendantGeometry(const FGeometry& MyGeometry, const std::shared_ptr<SWidget>& Descendant,
                                     FGeometry& OutGeometry) const
{
    // Holds the path from Descendant upwards, without this widget. If this widget holds A and A
    // holds B, seeking B gives [B, A], and the reverse loop arranges A first, then B inside A.
    // Seeking this widget itself gives an empty path and returns MyGeometry.
    std::vector<std::shared_ptr<SWidget>> Chain;
    for (std::shared_ptr<SWidget> Walk = Descendant; Walk; Walk = Walk->GetParentWidget())
    {
        if (Walk.get() == this)
        {
            FGeometry Geometry = MyGeometry;
            const SWidget* Parent = this;
            for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
            {
                FArrangedChildren Arranged(EVisibility::All);
                Parent->ArrangeChildren(Geometry, Arranged);
                const auto Found = std::find_if(Arranged.begin(), Arranged.end(),
                                                [&It](const FArrangedWidget& Child) { return Child.Widget == *It; });
                // A parent link does not prove placement: if the parent arranged no such child,
                // the search ends and OutGeometry stays untouched.
                if (Found == Arranged.end())
                {
                    return false;
                }
                Geometry = Found->Geometry;
                Parent = It->get();
            }
            OutGeometry = Geometry;
            return true;
        }
        Chain.push_back(Walk);
    }
    return false;
}

void FArrangedChildren::AddWidget(const FGeometry& Parent, const std::shared_ptr<SWidget>& Child,
                                  const FVector2D& Offset, const FVector2D& Size, float Scale)
{
    if (!Child || Child == SNullWidget::NullWidget)
    {
        return;
    }
    const EVisibility ChildVisibility = Child->GetVisibility();
    if (!Accepts(ChildVisibility))
    {
        return;
    }
    // Read once into a local, so the test and the use below see the same value.
    const std::optional<FSlateRenderTransform> RenderTransform = Child->GetRenderTransform();
    FGeometry Geometry = RenderTransform
                             ? Parent.MakeChild(Offset, Size, Scale, *RenderTransform, Child->GetRenderTransformPivot())
                             : Parent.MakeChild(Offset, Size, Scale);
    Widgets.push_back(FArrangedWidget{Child, Geometry});
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                     FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                     bool bParentEnabled) const
{
    // Returning LayerId unchanged leaves the caller's layer count as it was. Tick is skipped too,
    // and CachedGeometry keeps its previous value.
    if (!AllottedGeometry.IsFinite())
    {
        UE_LOG(LogSlate, Warning, "%s was given non-finite geometry and was not drawn.", GetTypeAsString().c_str());
        return LayerId;
    }
    // Keeps this widget alive while it ticks and paints, even if a handler removes it.
    const std::shared_ptr<const SWidget> KeepAlive = weak_from_this().lock();
    // Stored before Tick, so code run from there already sees this frame's geometry.
    CachedGeometry = AllottedGeometry;
    bHasBeenPainted = true;
    if (bCanTick)
    {
        // Paint is const but Tick may change the widget. Running it before OnPaint lets such a
        // change show in this frame.
        const_cast<SWidget*>(this)->Tick(AllottedGeometry, Args.CurrentTime, Args.DeltaTime);
    }
    FWidgetStyle ContentStyle = InWidgetStyle;
    ContentStyle.BlendOpacity(RenderOpacity);

    FSlateRect CullingRect = MyCullingRect;
    const bool bClip = Clipping == EWidgetClipping::ClipToBounds || Clipping == EWidgetClipping::ClipToBoundsAlways ||
                       Clipping == EWidgetClipping::ClipToBoundsWithoutIntersecting;
    if (bClip)
    {
        const FSlateRect Bounds = AllottedGeometry.GetRenderBoundingRect();
        // This push is matched by the PopClip after OnPaint, so no return may come between them.
        OutDrawElements.PushClip(Bounds);
        CullingRect = CullingRect.IntersectionWith(Bounds);
    }
    const int32 NewLayer = OnPaint(Args, AllottedGeometry, CullingRect, OutDrawElements, LayerId, ContentStyle,
                                   ShouldBeEnabled(bParentEnabled));
    if (bClip)
    {
        OutDrawElements.PopClip();
    }
    return NewLayer;
}

int32 SWidget::PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& Children,
                                     const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                     int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
                                     bool bEachAbove) const
{
    int32 MaxLayer = LayerId;
    int32 NextLayer = LayerId;
    for (const FArrangedWidget& Child : Children)
    {
        const FSlateRect Bounds = Child.Geometry.GetRenderBoundingRect();
        // A child with empty bounds is still painted, and so still ticks; its intersection would
        // be empty wherever it lay. A culled child gets no Paint call, hence no Tick, and uses up
        // no layer.
        if (!Bounds.IsEmpty() && Bounds.IntersectionWith(MyCullingRect).IsEmpty())
        {
            continue;
        }
        const int32 ChildLayer = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, NextLayer,
                                                     InWidgetStyle, bParentEnabled);
        MaxLayer = std::max(MaxLayer, ChildLayer);
        if (bEachAbove)
        {
            // With LayerId 5, a first child that returns 7 puts the next one on 8. Without
            // bEachAbove both start on 5.
            NextLayer = MaxLayer + 1;
        }
    }
    return MaxLayer;
}

// Only sets the link, replacing an earlier parent. This widget must already be owned by a
// shared_ptr for shared_from_this, so a constructor cannot call it.
void SWidget::AttachChild(const std::shared_ptr<SWidget>& Child)
{
    if (Child && Child != SNullWidget::NullWidget)
    {
        Child->AssignParentWidget(shared_from_this());
    }
}

// The check protects a child that has already moved: when its old parent lets go late, the link to
// the new parent survives.
void SWidget::ConditionallyDetatchParentWidget(const SWidget* InExpectedParent)
{
    if (ParentWidget.lock().get() == InExpectedParent)
    {
        ParentWidget.reset();
    }
}

void SWidget::Invalidate(EInvalidateWidgetReason Reason)
{
    if (Reason != EInvalidateWidgetReason::None)
    {
        ++InvalidationCount;
    }
}
