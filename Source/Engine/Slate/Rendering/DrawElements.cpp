/*
 * Records what widgets paint as a flat list of draw elements plus the clip rectangles they refer
 * to. Each Make function first drops input that would draw nothing or cannot be drawn, then calls
 * the list's AddElement, which checks the geometry, fills the fields common to all primitives and
 * stamps the clip in force; the Make function fills in the rest. Clips must therefore be pushed
 * before the elements they should cut and popped after them.
 */
#include "Slate/Rendering/DrawElements.h"

#include "Core/Logging/LogMacros.h"
#include "Render/Texture/Texture.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogSlateElements, Log, All);

namespace
{
bool IsFiniteVector(const FVector2D& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y);
}
} // namespace

void FSlateWindowElementList::PushClip(const FSlateRect& Rect)
{
    // Clips nest: with (0, 0, 100, 100) in force, pushing (50, 50, 200, 200) stores (50, 50, 100,
    // 100). A push outside the current clip stores an empty rectangle rather than none, so the
    // pushes and pops still pair up.
    FSlateRect Clip = Rect;
    if (const FSlateRect* const Current = GetCurrentClipRect())
    {
        Clip = Clip.IntersectionWith(*Current);
    }
    ClipRects.push_back(Clip);
    // The stack holds indices, not rectangles, so an element can name its clip by a number that
    // stays good as ClipRects grows.
    ClipStack.push_back(static_cast<int32>(ClipRects.size()) - 1);
}

void FSlateWindowElementList::PopClip()
{
    if (!ClipStack.empty())
    {
        // The rectangle itself stays in ClipRects, because elements already added hold its index.
        // A pop with nothing pushed does nothing.
        ClipStack.pop_back();
    }
}

void FSlateWindowElementList::Reset(const FVector2D& InWindowSize)
{
    // Elements and ClipRects have to go together, since the clip indices in old elements mean
    // nothing once the rectangles are cleared.
    Elements.clear();
    ClipRects.clear();
    ClipStack.clear();
    WindowSize = InWindowSize;
}

FSlateDrawElement* FSlateWindowElementList::AddElement(ESlateDrawPrimitive Primitive, int32 Layer,
                                                       const FPaintGeometry& Geometry, ESlateDrawEffect Effects,
                                                       const FLinearColor& Tint)
{
    // One NaN or infinity here would spread to every vertex the element produces, so the element
    // is refused before it enters the list.
    if (!Geometry.Transform.IsFinite() || !IsFiniteVector(Geometry.LocalSize) || !std::isfinite(Geometry.DrawScale))
    {
        UE_LOG(LogSlateElements, Warning, "A draw element with non-finite geometry was dropped.");
        return nullptr;
    }
    FSlateDrawElement& Element = Elements.emplace_back();
    Element.Primitive = Primitive;
    Element.Layer = Layer;
    Element.Transform = Geometry.Transform;
    Element.LocalSize = Geometry.LocalSize;
    Element.DrawScale = Geometry.DrawScale;
    Element.Effects = Effects;
    Element.Tint = Tint;
    Element.ClipIndex = GetCurrentClipIndex();
    // The pointer is into a vector and holds only until the next element is added; callers fill in
    // their fields at once and do not keep it.
    return &Element;
}

void FSlateDrawElement::MakeBox(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                const FSlateBrush* Brush, ESlateDrawEffect Effects, const FLinearColor& Tint)
{
    if (Brush)
    {
        // The texture is looked up now, at paint time, and the element carries the plain pointer
        // from here on.
        MakeTexturedBox(List, Layer, Geometry, *Brush, Brush->GetTexture(), Effects, Tint);
    }
}

void FSlateDrawElement::MakeTexturedBox(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                        const FSlateBrush& Brush, const UTexture* Texture, ESlateDrawEffect Effects,
                                        const FLinearColor& Tint)
{
    if (Brush.DrawAs == ESlateBrushDrawType::NoDrawType)
    {
        return;
    }
    if (FSlateDrawElement* const Element = List.AddElement(ESlateDrawPrimitive::Box, Layer, Geometry, Effects, Tint))
    {
        // The brush is copied into the element, so the caller may change or destroy its own
        // afterwards.
        Element->Brush = Brush;
        Element->Texture = Texture;
    }
}

void FSlateDrawElement::MakeRotatedBox(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                       const FSlateBrush* Brush, ESlateDrawEffect Effects, float AngleDegrees,
                                       const FVector2D& RotationPoint, const FLinearColor& Tint)
{
    if (!Brush || Brush->DrawAs == ESlateBrushDrawType::NoDrawType)
    {
        return;
    }
    // AddElement checks only the geometry, so the angle and pivot need their own test before
    // anything is added.
    if (!std::isfinite(AngleDegrees) || !IsFiniteVector(RotationPoint))
    {
        UE_LOG(LogSlateElements, Warning, "A rotated box with a non-finite angle or pivot was dropped.");
        return;
    }
    if (FSlateDrawElement* const Element =
            List.AddElement(ESlateDrawPrimitive::RotatedBox, Layer, Geometry, Effects, Tint))
    {
        Element->Brush = *Brush;
        Element->Texture = Brush->GetTexture();
        Element->Angle = AngleDegrees;
        Element->RotationPoint = RotationPoint;
    }
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                 const std::string& Text, const FSlateFontInfo& Font, ESlateDrawEffect Effects,
                                 const FLinearColor& Tint)
{
    // Empty text leaves no element behind, unlike text whose glyphs turn out to have nothing to
    // draw, which is found only when batching.
    if (Text.empty())
    {
        return;
    }
    if (FSlateDrawElement* const Element = List.AddElement(ESlateDrawPrimitive::Text, Layer, Geometry, Effects, Tint))
    {
        Element->Text = Text;
        Element->Font = Font;
    }
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                  std::vector<FVector2D> Points, ESlateDrawEffect Effects, const FLinearColor& Tint,
                                  bool bAntialias, float Thickness)
{
    // One point makes no segment; n points make n - 1.
    if (Points.size() < 2)
    {
        return;
    }
    // One bad point drops the whole polyline, as leaving it out would join its neighbours with a
    // segment nobody asked for.
    for (const FVector2D& Point : Points)
    {
        if (!IsFiniteVector(Point))
        {
            UE_LOG(LogSlateElements, Warning, "Lines with a non-finite point were dropped.");
            return;
        }
    }
    if (FSlateDrawElement* const Element = List.AddElement(ESlateDrawPrimitive::Lines, Layer, Geometry, Effects, Tint))
    {
        Element->Points = std::move(Points);
        Element->bAntialias = bAntialias;
        // A bad thickness falls back to one unit instead of dropping the lines, since the points
        // are still good.
        Element->Thickness = std::isfinite(Thickness) ? Thickness : 1.0f;
    }
}

void FSlateDrawElement::MakeGradient(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                     std::vector<FSlateGradientStop> Stops, EOrientation Orientation,
                                     ESlateDrawEffect Effects)
{
    // The batcher reads the first and last stop without checking, so an empty list must be stopped
    // here.
    if (Stops.empty())
    {
        return;
    }
    for (const FSlateGradientStop& Stop : Stops)
    {
        if (!IsFiniteVector(Stop.Position))
        {
            UE_LOG(LogSlateElements, Warning, "A gradient with a non-finite stop was dropped.");
            return;
        }
    }
    // Gradients take no tint of their own; white leaves the stop colours unchanged when the
    // batcher multiplies by it.
    if (FSlateDrawElement* const Element =
            List.AddElement(ESlateDrawPrimitive::Gradient, Layer, Geometry, Effects, FLinearColor::White))
    {
        Element->GradientStops = std::move(Stops);
        Element->GradientOrientation = Orientation;
    }
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                        const UTexture* Texture, std::vector<FSlateVertex> Vertices,
                                        std::span<const uint16> Indices, ESlateDrawEffect Effects)
{
    // Create returns null for geometry it rejects, and the buffer overload this calls draws
    // nothing for null, so no check is needed between the two.
    MakeCustomVerts(List, Layer, Geometry, Texture, FSlateCustomVertexBuffer::Create(std::move(Vertices), Indices),
                    Effects);
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                        const UTexture* Texture, std::vector<FSlateVertex> Vertices,
                                        std::span<const uint32> Indices, ESlateDrawEffect Effects)
{
    MakeCustomVerts(List, Layer, Geometry, Texture, FSlateCustomVertexBuffer::Create(std::move(Vertices), Indices),
                    Effects);
}

void FSlateDrawElement::MakeCustomVerts(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                        const UTexture* Texture, FSlateCustomVertexBufferRef Buffer,
                                        ESlateDrawEffect Effects, const FLinearColor& Tint)
{
    // Keeps null buffers out of the list: the batcher dereferences CustomVerts without testing it.
    if (!Buffer)
    {
        return;
    }
    if (FSlateDrawElement* const Element =
            List.AddElement(ESlateDrawPrimitive::CustomVerts, Layer, Geometry, Effects, Tint))
    {
        Element->Texture = Texture;
        // Shares ownership, so the geometry outlives the widget's own handle for as long as the
        // element exists.
        Element->CustomVerts = std::move(Buffer);
    }
}
