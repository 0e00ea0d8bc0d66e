#pragma once

#include "Core/Math/Box2D.h"
#include "Core/Math/Vector4.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Layout/Margin.h"
#include "Slate/Styling/SlateColor.h"

class UObject;
class UTexture;

namespace ESlateBrushDrawType
{
enum Type : uint8
{
    NoDrawType,
    // Nine parts: the margins keep their size, the middle stretches.
    Box,
    // Box without the middle.
    Border,
    Image,
    RoundedBox,
};
}

namespace ESlateBrushTileType
{
enum Type : uint8
{
    NoTile,
    Horizontal,
    Vertical,
    Both,
};
}

namespace ESlateBrushRoundingType
{
enum Type : uint8
{
    FixedRadius,
    HalfHeightRadius,
};
}

struct FSlateBrushOutlineSettings
{
    // Top-left, top-right, bottom-right, bottom-left, in Slate units.
    FVector4 CornerRadii;
    FSlateColor Color = FLinearColor::Transparent;
    float Width = 0.0f;
    ESlateBrushRoundingType::Type RoundingType = ESlateBrushRoundingType::FixedRadius;

    FSlateBrushOutlineSettings() = default;
    FSlateBrushOutlineSettings(const FVector4& InRadii, const FSlateColor& InColor, float InWidth)
        : CornerRadii(InRadii), Color(InColor), Width(InWidth)
    {
    }
};

// How to fill a rectangle: with a texture (any UTexture, media textures too) or plain colour,
// drawn as an image, a box or border with margins (fractions of the image), or a rounded box.
struct FSlateBrush
{
    FVector2D ImageSize = FVector2D(32.0, 32.0);
    FMargin Margin;
    FSlateColor TintColor = FLinearColor::White;
    ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
    ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
    FSlateBrushOutlineSettings OutlineSettings;
    // The part of the texture drawn, in texture fractions; Min.X above Max.X mirrors it.
    FBox2D UVRegion = FBox2D(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0));

    FSlateBrush() = default;

    void SetResourceObject(UObject* InResource);
    UObject* GetResourceObject() const { return ResourceObject.Get(); }
    // The texture drawn; null for plain colour.
    UTexture* GetTexture() const;
    void SetImageSize(const FVector2D& InSize) { ImageSize = InSize; }
    void SetUVRegion(const FBox2D& InRegion) { UVRegion = InRegion; }

private:
    TWeakObjectPtr<UObject> ResourceObject;
};

// A rounded box of plain colour with an optional outline.
struct FSlateRoundedBoxBrush : FSlateBrush
{
    FSlateRoundedBoxBrush(const FSlateColor& InFill, float InRadius,
                          const FSlateColor& InOutline = FLinearColor::Transparent, float InOutlineWidth = 0.0f)
    {
        DrawAs = ESlateBrushDrawType::RoundedBox;
        TintColor = InFill;
        OutlineSettings =
            FSlateBrushOutlineSettings(FVector4(InRadius, InRadius, InRadius, InRadius), InOutline, InOutlineWidth);
    }
};

struct FSlateNoResource : FSlateBrush
{
    FSlateNoResource() { DrawAs = ESlateBrushDrawType::NoDrawType; }
};

struct FSlateColorBrush : FSlateBrush
{
    explicit FSlateColorBrush(const FLinearColor& InColor) { TintColor = InColor; }
};
