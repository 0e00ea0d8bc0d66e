#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

#include <optional>

// A top-level area the application paints: a size in pixels and one content widget. Its layout
// scale is the engine's DPI rule (shortest side / 1080) unless a fixed scale is given, times the
// application scale.
class SWindow : public SCompoundWidget
{
public:
    static constexpr float ReferenceShortSide = 1080.0f;

    SLATE_BEGIN_ARGS(SWindow) : _ClientSize(FVector2D(1280.0, 720.0)) {}
    SLATE_ARGUMENT(FText, Title)
    SLATE_ARGUMENT(FVector2D, ClientSize)
    SLATE_ARGUMENT(std::optional<float>, FixedDPIScale)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    const FVector2D& GetSizeInScreen() const { return ClientSize; }
    void Resize(const FVector2D& InSize) { ClientSize = InSize; }
    // The client area's top left corner on the desktop, as the platform last reported it.
    const FVector2D& GetPositionInScreen() const { return ScreenPosition; }
    void MoveWindowTo(const FVector2D& InPosition) { ScreenPosition = InPosition; }
    float GetDPIScale() const;
    void SetFixedDPIScale(std::optional<float> InScale) { FixedDPIScale = InScale; }
    const FText& GetTitle() const { return Title; }
    // The window's geometry at ApplicationScale: local units are Slate units.
    FGeometry GetWindowGeometry(float ApplicationScale) const;

private:
    FText Title;
    FVector2D ClientSize;
    FVector2D ScreenPosition = FVector2D(0.0, 0.0);
    std::optional<float> FixedDPIScale;
};
