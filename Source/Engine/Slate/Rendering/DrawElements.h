#pragma once

#include "Core/Math/Color.h"
#include "Slate/Fonts/SlateFontInfo.h"
#include "Slate/Layout/Geometry.h"
#include "Slate/Rendering/CustomVertexBuffer.h"
#include "Slate/Styling/SlateBrush.h"
#include "Slate/Types/SlateEnums.h"

#include <span>
#include <string>
#include <vector>

class UTexture;

// Effects a draw element carries; the renderer batches by them.
enum class ESlateDrawEffect : uint8
{
    None = 0,
    // Greyed out and faded: what a disabled widget looks like.
    DisabledEffect = 1 << 0,
};
inline ESlateDrawEffect operator|(ESlateDrawEffect A, ESlateDrawEffect B)
{
    return static_cast<ESlateDrawEffect>(static_cast<uint8>(A) | static_cast<uint8>(B));
}
inline bool HasDisabledEffect(ESlateDrawEffect Effect)
{
    return (static_cast<uint8>(Effect) & static_cast<uint8>(ESlateDrawEffect::DisabledEffect)) != 0;
}

enum class ESlateDrawPrimitive : uint8
{
    Box,
    RotatedBox,
    Text,
    Lines,
    Gradient,
    CustomVerts,
};

struct FSlateGradientStop
{
    // Along the gradient, in local units from the element's origin.
    FVector2D Position;
    FLinearColor Color;
};

// One thing to draw, in the form tests read back: every field the renderer uses.
struct FSlateDrawElement
{
    ESlateDrawPrimitive Primitive = ESlateDrawPrimitive::Box;
    int32 Layer = 0;
    // Local space to window pixels; LocalSize in local units.
    FSlateRenderTransform Transform;
    FVector2D LocalSize;
    float DrawScale = 1.0f;
    ESlateDrawEffect Effects = ESlateDrawEffect::None;
    // The brush or text colour times the inherited colour and opacity.
    FLinearColor Tint = FLinearColor::White;
    // Index into the list's clip rectangles; -1 draws unclipped.
    int32 ClipIndex = -1;

    // Boxes.
    FSlateBrush Brush;
    const UTexture* Texture = nullptr;
    // Rotated boxes: degrees clockwise around RotationPoint (local units).
    float Angle = 0.0f;
    FVector2D RotationPoint;
    // Text: one line, drawn with its top at the local origin.
    std::string Text;
    FSlateFontInfo Font;
    // Lines (local points) and gradients.
    std::vector<FVector2D> Points;
    float Thickness = 1.0f;
    bool bAntialias = true;
    std::vector<FSlateGradientStop> GradientStops;
    EOrientation GradientOrientation = Orient_Vertical;
    // Custom geometry, shared with the widget that made it; its colours are multiplied by Tint.
    FSlateCustomVertexBufferRef CustomVerts;

    static void MakeBox(class FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                        const FSlateBrush* Brush, ESlateDrawEffect Effects = ESlateDrawEffect::None,
                        const FLinearColor& Tint = FLinearColor::White);
    // A box of Texture as given, not the brush's weakly held resource: what a paint off the game
    // thread uses, since looking objects up is the game thread's alone. The caller keeps Texture alive.
    static void MakeTexturedBox(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                const FSlateBrush& Brush, const UTexture* Texture,
                                ESlateDrawEffect Effects = ESlateDrawEffect::None,
                                const FLinearColor& Tint = FLinearColor::White);
    static void MakeRotatedBox(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                               const FSlateBrush* Brush, ESlateDrawEffect Effects, float AngleDegrees,
                               const FVector2D& RotationPoint, const FLinearColor& Tint = FLinearColor::White);
    static void MakeText(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                         const std::string& Text, const FSlateFontInfo& Font,
                         ESlateDrawEffect Effects = ESlateDrawEffect::None,
                         const FLinearColor& Tint = FLinearColor::White);
    static void MakeLines(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                          std::vector<FVector2D> Points, ESlateDrawEffect Effects = ESlateDrawEffect::None,
                          const FLinearColor& Tint = FLinearColor::White, bool bAntialias = true,
                          float Thickness = 1.0f);
    // Stops along X (Orient_Vertical: lines of equal colour are vertical) or along Y.
    static void MakeGradient(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                             std::vector<FSlateGradientStop> Stops, EOrientation Orientation,
                             ESlateDrawEffect Effects = ESlateDrawEffect::None);
    // Triangles in the geometry's local space, checked on every call. Indices past the vertices
    // drop the element.
    static void MakeCustomVerts(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                const UTexture* Texture, std::vector<FSlateVertex> Vertices,
                                std::span<const uint16> Indices, ESlateDrawEffect Effects = ESlateDrawEffect::None);
    static void MakeCustomVerts(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                const UTexture* Texture, std::vector<FSlateVertex> Vertices,
                                std::span<const uint32> Indices, ESlateDrawEffect Effects = ESlateDrawEffect::None);
    // Triangles checked when the buffer was made: what a widget painting the same geometry every
    // frame uses. A null buffer draws nothing.
    static void MakeCustomVerts(FSlateWindowElementList& List, int32 Layer, const FPaintGeometry& Geometry,
                                const UTexture* Texture, FSlateCustomVertexBufferRef Buffer,
                                ESlateDrawEffect Effects = ESlateDrawEffect::None,
                                const FLinearColor& Tint = FLinearColor::White);
};

// What one window's widgets painted, in paint order, with the clip rectangles they pushed.
class FSlateWindowElementList
{
public:
    explicit FSlateWindowElementList(const FVector2D& InWindowSize = FVector2D()) : WindowSize(InWindowSize) {}

    const std::vector<FSlateDrawElement>& GetDrawElements() const { return Elements; }
    const std::vector<FSlateRect>& GetClipRects() const { return ClipRects; }
    const FVector2D& GetWindowSize() const { return WindowSize; }

    // Clipping: a pushed rectangle is intersected with the one in force.
    void PushClip(const FSlateRect& Rect);
    void PopClip();
    int32 GetCurrentClipIndex() const { return ClipStack.empty() ? -1 : ClipStack.back(); }
    const FSlateRect* GetCurrentClipRect() const
    {
        return ClipStack.empty() ? nullptr : &ClipRects[static_cast<std::size_t>(ClipStack.back())];
    }

    // Adds an element, stamping the clip in force; null when the geometry is not finite.
    FSlateDrawElement* AddElement(ESlateDrawPrimitive Primitive, int32 Layer, const FPaintGeometry& Geometry,
                                  ESlateDrawEffect Effects, const FLinearColor& Tint);
    void Reset(const FVector2D& InWindowSize);

private:
    std::vector<FSlateDrawElement> Elements;
    std::vector<FSlateRect> ClipRects;
    std::vector<int32> ClipStack;
    FVector2D WindowSize;
};
