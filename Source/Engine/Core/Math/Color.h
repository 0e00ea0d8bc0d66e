/*
 * Defines a float colour for arithmetic and a compact 8-bit colour for storage, with the
 * conversions between them. FLinearColor leaves its channels unclamped, so sums and products may
 * pass 1 until GetClamped or a conversion to FColor limits them. FColor keeps its bytes in a fixed
 * memory order that the packing functions and the archive operator follow, while its constructors
 * and text forms use R, G, B, A. The named constants are declared inside the types and defined
 * near the end, once both types are complete.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/MathFwd.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/Archive.h"

#include <string>
#include <string_view>

// Declared early because FLinearColor refers to FColor before its definition further down.
struct FColor;

// A linear colour in single precision.
struct FLinearColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    // Default construction leaves alpha at 0, so it gives Transparent and not Black; the
    // constructor taking three channels sets alpha to 1.
    float A = 0.0f;

    // Linear value of each 8-bit sRGB level: c / 12.92 at or below 0.04045, else
    // ((c + 0.055) / 1.055) ^ 2.4, with c = level / 255.
    static const float sRGBToLinearTable[256];

    // These can only be declared here, since a class is still incomplete inside its own body and
    // cannot yet have a constexpr object of its own type.
    static const FLinearColor White;
    static const FLinearColor Gray;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    constexpr FLinearColor() = default;
    explicit constexpr FLinearColor(EForceInit) {}
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
    // Through the sRGB table; alpha / 255.
    explicit FLinearColor(const FColor& Color);

    static FLinearColor FromSRGBColor(const FColor& Color);
    // Gamma 2.2 instead of the sRGB curve.
    static FLinearColor FromPow22Color(const FColor& Color);

    // Clamped to [0, 1], optionally encoded with the sRGB curve, then rounded to the nearest level.
    FColor ToFColor(bool bSRGB) const;
    // Alpha is quantised without the curve.
    FColor ToFColorSRGB() const;
    // Clamped, scaled by 255 and rounded (QuantizeRound) or floored (QuantizeFloor); no curve.
    FColor QuantizeRound() const;
    // Suits equal-width buckets: 0.25 gives 63 here and 64 with QuantizeRound.
    FColor QuantizeFloor() const;

    // Hue in degrees in R, saturation in G, value in B; alpha kept.
    FLinearColor LinearRGBToHSV() const;
    // Expects the layout LinearRGBToHSV returns. Hue may lie outside 0 to 360 and wraps.
    FLinearColor HSVToLinearRGB() const;
    // Spreads H over the whole circle, with 255 standing for 360 degrees, and maps S and V to the
    // range 0 to 1.
    static FLinearColor MakeFromHSV8(uint8 H, uint8 S, uint8 V);

    // The arithmetic operators treat alpha like the other channels: adding two opaque colours
    // gives alpha 2, and subtracting them gives alpha 0.
    constexpr FLinearColor operator+(const FLinearColor& C) const { return {R + C.R, G + C.G, B + C.B, A + C.A}; }
    constexpr FLinearColor operator-(const FLinearColor& C) const { return {R - C.R, G - C.G, B - C.B, A - C.A}; }
    constexpr FLinearColor operator*(const FLinearColor& C) const { return {R * C.R, G * C.G, B * C.B, A * C.A}; }
    constexpr FLinearColor operator/(const FLinearColor& C) const { return {R / C.R, G / C.G, B / C.B, A / C.A}; }
    constexpr FLinearColor operator*(float Scalar) const { return {R * Scalar, G * Scalar, B * Scalar, A * Scalar}; }
    // One division and four multiplications replace four divisions, so a result can differ in its
    // last bit from dividing each channel. At run time a zero Scalar gives infinite or NaN
    // channels.
    constexpr FLinearColor operator/(float Scalar) const
    {
        const float InvScalar = 1.0f / Scalar;
        return {R * InvScalar, G * InvScalar, B * InvScalar, A * InvScalar};
    }
    FLinearColor& operator+=(const FLinearColor& C)
    {
        R += C.R;
        G += C.G;
        B += C.B;
        A += C.A;
        return *this;
    }
    FLinearColor& operator-=(const FLinearColor& C)
    {
        R -= C.R;
        G -= C.G;
        B -= C.B;
        A -= C.A;
        return *this;
    }
    FLinearColor& operator*=(const FLinearColor& C)
    {
        R *= C.R;
        G *= C.G;
        B *= C.B;
        A *= C.A;
        return *this;
    }
    FLinearColor& operator*=(float Scalar)
    {
        R *= Scalar;
        G *= Scalar;
        B *= Scalar;
        A *= Scalar;
        return *this;
    }
    // Uses the same reciprocal as operator/, so the two forms agree.
    FLinearColor& operator/=(float Scalar)
    {
        const float InvScalar = 1.0f / Scalar;
        R *= InvScalar;
        G *= InvScalar;
        B *= InvScalar;
        A *= InvScalar;
        return *this;
    }
    // Exact comparison, so a NaN channel makes a colour unequal even to itself; Equals suits
    // computed values better.
    constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
    bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        // The comparison is strict, so with a Tolerance of 0 even identical colours are not equal.
        return std::fabs(R - C.R) < Tolerance && std::fabs(G - C.G) < Tolerance && std::fabs(B - C.B) < Tolerance &&
               std::fabs(A - C.A) < Tolerance;
    }

    // Alpha is limited to the same range as the colour channels.
    FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
    {
        return {FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax),
                FMath::Clamp(A, InMin, InMax)};
    }
    constexpr FLinearColor CopyWithNewOpacity(float NewOpacity) const { return {R, G, B, NewOpacity}; }
    // The weights add up to 1, so a grey keeps its own level; Yellow gives 0.89. Alpha has no part
    // in it.
    constexpr float GetLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
    // Alpha is included, so opaque black returns 1, unlike the maximum taken in LinearRGBToHSV.
    constexpr float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
    constexpr float GetMin() const { return FMath::Min(FMath::Min(FMath::Min(R, G), B), A); }
    // Squaring removes the sign, and the limit applies to the square, so a channel passes while
    // its magnitude is below the square root of DELTA.
    bool IsAlmostBlack() const { return R * R < DELTA && G * G < DELTA && B * B < DELTA; }
    // Straight-line distance over four channels, alpha included: Black and Transparent are 1
    // apart.
    static float Dist(const FLinearColor& V1, const FLinearColor& V2)
    {
        return std::sqrt(FMath::Square(V2.R - V1.R) + FMath::Square(V2.G - V1.G) + FMath::Square(V2.B - V1.B) +
                         FMath::Square(V2.A - V1.A));
    }

    // "(R=%f,G=%f,B=%f,A=%f)"
    std::string ToString() const;
};

// Lets the scalar stand on the left as well.
constexpr FLinearColor operator*(float Scalar, const FLinearColor& Color)
{
    return Color * Scalar;
}

// An 8-bit colour. The members lie in memory as B, G, R, A, so the four bytes read as one
// little-endian uint32 are 0xAARRGGBB; the constructor still takes R, G, B, A.
struct FColor
{
    // Reordering these members changes the bytes seen by code that reads the struct as raw memory.
    uint8 B = 0;
    uint8 G = 0;
    uint8 R = 0;
    uint8 A = 0;

    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;
    static const FColor Red;
    static const FColor Green;
    static const FColor Blue;
    static const FColor Yellow;
    static const FColor Cyan;
    static const FColor Magenta;
    static const FColor Orange;
    static const FColor Purple;
    static const FColor Turquoise;
    static const FColor Silver;
    static const FColor Emerald;

    constexpr FColor() = default;
    explicit constexpr FColor(EForceInit) {}
    // The initialisers follow the member order B, G, R, A, while callers pass R, G, B. Alpha
    // defaults to 255 here but to 0 in the default constructor.
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
    // From 0xAARRGGBB.
    explicit constexpr FColor(uint32 PackedARGB)
        : B(uint8(PackedARGB)), G(uint8(PackedARGB >> 8)), R(uint8(PackedARGB >> 16)), A(uint8(PackedARGB >> 24))
    {
    }

    // The packing names list bytes from the highest to the lowest: FColor(0x11, 0x22, 0x33, 0x44)
    // gives 0x44112233 here and 0x11223344 from ToPackedRGBA. Widening to uint32 before the shift
    // matters, as a byte of 128 or more promoted to int would run into the sign bit at 24 places.
    // This is the form the uint32 constructor takes back.
    constexpr uint32 ToPackedARGB() const { return (uint32(A) << 24) | (uint32(R) << 16) | (uint32(G) << 8) | B; }
    constexpr uint32 ToPackedABGR() const { return (uint32(A) << 24) | (uint32(B) << 16) | (uint32(G) << 8) | R; }
    constexpr uint32 ToPackedRGBA() const { return (uint32(R) << 24) | (uint32(G) << 16) | (uint32(B) << 8) | A; }
    constexpr uint32 ToPackedBGRA() const { return (uint32(B) << 24) | (uint32(G) << 16) | (uint32(R) << 8) | A; }
    // The four bytes as they lie in memory, read as a little-endian uint32 (same as ToPackedARGB).
    constexpr uint32 DWColor() const { return ToPackedARGB(); }

    constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FColor& C) const { return !(*this == C); }
    // Saturating add.
    FColor& operator+=(const FColor& C)
    {
        // The sum is capped in int32 before narrowing: 200 + 100 gives 255, where a plain uint8
        // would wrap to 44.
        R = uint8(FMath::Min(int32(R) + int32(C.R), 255));
        G = uint8(FMath::Min(int32(G) + int32(C.G), 255));
        B = uint8(FMath::Min(int32(B) + int32(C.B), 255));
        A = uint8(FMath::Min(int32(A) + int32(C.A), 255));
        return *this;
    }

    // Each byte / 255 with no curve.
    FLinearColor ReinterpretAsLinear() const { return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f}; }
    constexpr FColor WithAlpha(uint8 Alpha) const { return {R, G, B, Alpha}; }

    // "RRGGBBAA"
    std::string ToHex() const;
    // Accepts an optional '#', then RGB, RRGGBB or RRGGBBAA; anything else gives black with alpha 0.
    static FColor FromHex(std::string_view HexString);
    // "(R=%i,G=%i,B=%i,A=%i)"
    std::string ToString() const;
};

// Both types are complete from here on, so the constants can be constexpr, and inline allows the
// definitions to appear in every source file that includes them.
inline constexpr FLinearColor FLinearColor::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr FLinearColor FLinearColor::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Transparent{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr FLinearColor FLinearColor::Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Yellow{1.0f, 1.0f, 0.0f, 1.0f};

// The braces go through the constructor, so the values read R, G, B, A and not in memory order.
inline constexpr FColor FColor::White{255, 255, 255, 255};
inline constexpr FColor FColor::Black{0, 0, 0, 255};
inline constexpr FColor FColor::Transparent{0, 0, 0, 0};
inline constexpr FColor FColor::Red{255, 0, 0, 255};
inline constexpr FColor FColor::Green{0, 255, 0, 255};
inline constexpr FColor FColor::Blue{0, 0, 255, 255};
inline constexpr FColor FColor::Yellow{255, 255, 0, 255};
inline constexpr FColor FColor::Cyan{0, 255, 255, 255};
inline constexpr FColor FColor::Magenta{255, 0, 255, 255};
inline constexpr FColor FColor::Orange{243, 156, 18, 255};
inline constexpr FColor FColor::Purple{169, 7, 228, 255};
inline constexpr FColor FColor::Turquoise{26, 188, 156, 255};
inline constexpr FColor FColor::Silver{189, 195, 199, 255};
inline constexpr FColor FColor::Emerald{46, 204, 113, 255};

inline FArchive& operator<<(FArchive& Ar, FColor& Color)
{
    // Stores the bytes in memory order, B first; the linear colour below is stored R first, so the
    // two layouts are not interchangeable.
    return Ar << Color.B << Color.G << Color.R << Color.A;
}

inline FArchive& operator<<(FArchive& Ar, FLinearColor& Color)
{
    return Ar << Color.R << Color.G << Color.B << Color.A;
}
