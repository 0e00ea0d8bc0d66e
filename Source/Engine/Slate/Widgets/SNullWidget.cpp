/*
 * Provides the shared placeholder widget for empty slots: it has zero size, draws nothing and does
 * not tick.
 */
#include "Slate/Widgets/SLeafWidget.h"

namespace
{
class SNullWidgetContent : public SLeafWidget
{
public:
    SNullWidgetContent()
    {
        FSlateBaseNamedArgs Args;
        Args._Visibility = EVisibility::SelfHitTestInvisible;
        SWidgetConstruct("SNullWidget", Args);
        SetCanTick(false);
    }

protected:
    FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }
    int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId,
                  const FWidgetStyle&, bool) const override
    {
        return LayerId;
    }
};
} // namespace

// Slots copy this pointer by default, so widgets must be created after static initialisation has
// filled it.
std::shared_ptr<SWidget> SNullWidget::NullWidget = std::make_shared<SNullWidgetContent>();
