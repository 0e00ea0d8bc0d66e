#pragma once

#include "Slate/Application/SlateApplication.h"
#include "Slate/Rendering/DrawElements.h"
#include "Slate/Widgets/SWidget.h"

#include <memory>

// Measures and paints Widget at Size (Slate units, scale 1) and returns what it painted.
inline FSlateWindowElementList PaintAt(const std::shared_ptr<SWidget>& Widget, const FVector2D& Size,
                                       float Scale = 1.0f)
{
    FSlateWindowElementList List;
    FSlateApplication::PaintWidget(Widget, Size * static_cast<double>(Scale), Scale, List);
    return List;
}

// The window-space rectangle a widget was last painted at.
inline FSlateRect PaintedRect(const std::shared_ptr<SWidget>& Widget)
{
    return Widget->GetCachedGeometry().GetRenderBoundingRect();
}
