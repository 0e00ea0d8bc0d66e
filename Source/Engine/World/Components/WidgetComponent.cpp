/*
 * Shows a widget in the game viewport at the spot where its component appears to the first player.
 * SetWidget wraps the widget in a box and adds it to a shared layer; the box's visibility and the
 * slot's anchors are lambdas that call GetScreenFraction when evaluated, so the widget follows the
 * camera without a tick here. RemoveFromLayer undoes this before a new widget is set or the
 * component is destroyed.
 */
#include "World/Components/WidgetComponent.h"

#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SWindow.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(UWidgetComponent);

bool UWidgetComponent::GetScreenFraction(FVector2D& OutFraction) const
{
    const UWorld* const World = GetWorld();
    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    if (!Player || !Player->PlayerCameraManager)
    {
        return false;
    }
    const FMinimalViewInfo View = Player->PlayerCameraManager->GetCameraCacheView();
    const FVector Delta = GetComponentLocation() - View.Location;
    const FRotator Rotation = View.Rotation;
    const FVector Forward = Rotation.RotateVector(FVector(1.0, 0.0, 0.0));
    const FVector Right = Rotation.RotateVector(FVector(0.0, 1.0, 0.0));
    const FVector Up = Rotation.RotateVector(FVector(0.0, 0.0, 1.0));
    // Distance along the view direction; zero or less has no projection, and the division below
    // needs it positive.
    const double Depth = Delta | Forward;
    if (Depth <= 0.0)
    {
        return false;
    }
    // The field of view is horizontal; the view's shape comes from the game's window.
    double Aspect = View.AspectRatio;
    if (GEngine && GEngine->GameViewport && GEngine->GameViewport->GetWindow())
    {
        const FVector2D Size = GEngine->GameViewport->GetWindow()->GetSizeInScreen();
        Aspect = Size.Y > 0.0 ? Size.X / Size.Y : Aspect;
    }
    // Dividing by 360 halves the angle as well as turning degrees into radians: 90 degrees gives
    // tan(45) = 1.
    const double TanHalf = std::tan(Player->PlayerCameraManager->GetFOVAngle() * std::numbers::pi / 360.0);
    // At 90 degrees, a point 100 ahead and 50 to the right lands at 0.5 + 0.5 / 2 = 0.75.
    OutFraction.X = 0.5 + (Delta | Right) / Depth / (2.0 * TanHalf);
    OutFraction.Y = 0.5 - (Delta | Up) / Depth * Aspect / (2.0 * TanHalf);
    return std::isfinite(OutFraction.X) && std::isfinite(OutFraction.Y);
}

void UWidgetComponent::SetWidget(std::shared_ptr<SWidget> InWidget)
{
    // The old entry must go first, since LayerEntry is the only handle for removing its slot.
    RemoveFromLayer();
    Widget = std::move(InWidget);
    UGameViewportClient* const Client = GEngine ? GEngine->GameViewport : nullptr;
    if (!Widget || Space != EWidgetSpace::Screen || !Client)
    {
        return;
    }
    const std::shared_ptr<SConstraintCanvas> Layer = Client->GetOrAddWidgetLayer(SharedLayerName, LayerZOrder);
    if (!Layer)
    {
        return;
    }
    // The layer holds the lambdas, so they take a weak pointer and collapse the box once the
    // component is gone.
    const TWeakObjectPtr<UWidgetComponent> Weak(this);
    LayerEntry = SNew(SBox).Visibility_Lambda(
        [Weak]
        {
            FVector2D Fraction;
            const UWidgetComponent* const Component = Weak.Get();
            return Component && Component->IsVisible() && Component->GetScreenFraction(Fraction)
                       ? EVisibility::HitTestInvisible
                       : EVisibility::Collapsed;
        })[Widget];
    // Pivot, size and auto-size are read once here; later changes to them show only after another
    // SetWidget.
    Layer->AddSlot()
        .Anchors(TAttribute<FAnchors>::CreateLambda(
            [Weak]
            {
                FVector2D Fraction(-1.0, -1.0);
                if (const UWidgetComponent* const Component = Weak.Get())
                {
                    Component->GetScreenFraction(Fraction);
                }
                return FAnchors(Fraction.X, Fraction.Y);
            }))
        .Alignment(Pivot)
        .AutoSize(bDrawAtDesiredSize)
        .Offset(FMargin(0.0f, 0.0f, static_cast<float>(DrawSize.X), static_cast<float>(DrawSize.Y)))[LayerEntry];
}

void UWidgetComponent::RemoveFromLayer()
{
    if (LayerEntry && GEngine && GEngine->GameViewport)
    {
        // The layer is looked up again by name and order, so both must be unchanged since the
        // entry was added.
        if (const std::shared_ptr<SConstraintCanvas> Layer =
                GEngine->GameViewport->GetOrAddWidgetLayer(SharedLayerName, LayerZOrder))
        {
            Layer->RemoveSlot(LayerEntry);
        }
    }
    LayerEntry.reset();
}

void UWidgetComponent::BeginDestroy()
{
    RemoveFromLayer();
    Widget.reset();
    Super::BeginDestroy();
}
