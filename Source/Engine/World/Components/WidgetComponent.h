#pragma once

#include "Core/Math/Vector2D.h"
#include "World/Components/SceneComponent.h"

#include <memory>

class SWidget;
class UGameViewportClient;

enum class EWidgetSpace : uint8
{
    World,
    Screen,
};

// A widget carried by a scene component. In screen space it is drawn in the game viewport at the
// place the component's location projects to in the first player's view (its pivot there), on a
// layer shared by name with other components; it is hidden while the component is, or when the
// location is behind the camera. World space is not drawn.
class UWidgetComponent : public USceneComponent
{
    DECLARE_CLASS(UWidgetComponent, USceneComponent)

    EWidgetSpace Space = EWidgetSpace::World;
    // Draw at the widget's desired size instead of DrawSize.
    bool bDrawAtDesiredSize = false;
    FVector2D DrawSize = FVector2D(500.0, 500.0);
    // The point of the widget that sits on the projected location (fractions of its size).
    FVector2D Pivot = FVector2D(0.5, 0.5);
    FName SharedLayerName = FName("WidgetComponentScreenLayer");
    int32 LayerZOrder = -100;
    bool bCastShadow = false;

    void SetWidgetSpace(EWidgetSpace InSpace) { Space = InSpace; }
    void SetDrawAtDesiredSize(bool bInDrawAtDesiredSize) { bDrawAtDesiredSize = bInDrawAtDesiredSize; }
    void SetDrawSize(const FVector2D& InSize) { DrawSize = InSize; }
    void SetPivot(const FVector2D& InPivot) { Pivot = InPivot; }
    // Null takes the widget away.
    void SetWidget(std::shared_ptr<SWidget> InWidget);
    const std::shared_ptr<SWidget>& GetWidget() const { return Widget; }

    // Where the component shows: fractions of the view (0..1 across and down); false behind the
    // camera or without a player view.
    bool GetScreenFraction(FVector2D& OutFraction) const;

protected:
    void BeginDestroy() override;

private:
    void RemoveFromLayer();
    std::shared_ptr<SWidget> Widget;
    std::shared_ptr<SWidget> LayerEntry;
};
