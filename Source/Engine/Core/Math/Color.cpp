/*
 * Converts colours between linear floats, 8-bit sRGB, HSV and text. Decoding uses each colour byte
 * as an index into the 256-entry table, while encoding runs LinearToSRGB and then
 * QuantizeRoundChannel. The quantisers pass their input through Saturate first, which keeps the
 * final cast to uint8 in range. HSV values travel inside an ordinary FLinearColor, so nothing in
 * the type tells them from RGB and the caller has to keep track. Hex parsing reports failure as a
 * colour with all four channels at zero.
 */
#include "Core/Math/Color.h"

#include "Core/Strings/Printf.h"

// Generated from the sRGB curve in double precision, then rounded to float.
const float FLinearColor::sRGBToLinearTable[256] = {
    0.0f,          0.000303527f,  0.000607054f,  0.000910581f,  0.001214108f,  0.001517635f,  0.001821162f,
    0.0021246888f, 0.002428216f,  0.0027317428f, 0.00303527f,   0.0033465358f, 0.0036765074f, 0.004024717f,
    0.004391442f,  0.0047769533f, 0.0051815165f, 0.0056053917f, 0.006048833f,  0.0065120906f, 0.00699541f,
    0.007499032f,  0.008023193f,  0.008568126f,  0.009134059f,  0.009721218f,  0.010329823f,  0.010960094f,
    0.011612245f,  0.012286488f,  0.0129830325f, 0.013702083f,  0.014443844f,  0.015208514f,  0.015996294f,
    0.016807375f,  0.017641954f,  0.01850022f,   0.019382361f,  0.020288562f,  0.02121901f,   0.022173885f,
    0.023153367f,  0.024157632f,  0.02518686f,   0.026241222f,  0.027320892f,  0.02842604f,   0.029556835f,
    0.030713445f,  0.031896032f,  0.033104766f,  0.034339808f,  0.035601314f,  0.03688945f,   0.038204372f,
    0.039546236f,  0.0409152f,    0.04231141f,   0.04373503f,   0.045186203f,  0.046665087f,  0.048171826f,
    0.049706567f,  0.051269457f,  0.052860647f,  0.054480277f,  0.05612849f,   0.05780543f,   0.059511237f,
    0.061246052f,  0.063010015f,  0.064803265f,  0.06662594f,   0.06847817f,   0.070360094f,  0.07227185f,
    0.07421357f,   0.07618538f,   0.07818742f,   0.08021982f,   0.08228271f,   0.08437621f,   0.08650046f,
    0.08865558f,   0.09084171f,   0.093058966f,  0.09530747f,   0.09758735f,   0.099898726f,  0.10224173f,
    0.104616486f,  0.107023105f,  0.10946171f,   0.11193243f,   0.114435375f,  0.116970666f,  0.11953843f,
    0.122138776f,  0.12477182f,   0.12743768f,   0.13013647f,   0.13286832f,   0.13563333f,   0.13843161f,
    0.14126329f,   0.14412847f,   0.14702727f,   0.14995979f,   0.15292615f,   0.15592647f,   0.15896083f,
    0.16202937f,   0.1651322f,    0.1682694f,    0.17144111f,   0.1746474f,    0.17788842f,   0.18116425f,
    0.18447499f,   0.18782078f,   0.19120169f,   0.19461784f,   0.19806932f,   0.20155625f,   0.20507874f,
    0.20863687f,   0.21223076f,   0.2158605f,    0.2195262f,    0.22322796f,   0.22696587f,   0.23074006f,
    0.23455058f,   0.23839757f,   0.24228112f,   0.24620132f,   0.25015828f,   0.2541521f,    0.25818285f,
    0.26225066f,   0.2663556f,    0.2704978f,    0.2746773f,    0.27889428f,   0.28314874f,   0.28744084f,
    0.29177064f,   0.29613826f,   0.30054379f,   0.3049873f,    0.30946892f,   0.31398872f,   0.31854677f,
    0.3231432f,    0.3277781f,    0.33245152f,   0.33716363f,   0.34191442f,   0.34670407f,   0.3515326f,
    0.35640013f,   0.3613068f,    0.3662526f,    0.3712377f,    0.37626213f,   0.38132602f,   0.38642943f,
    0.39157248f,   0.39675522f,   0.40197778f,   0.4072402f,    0.4125426f,    0.41788507f,   0.42326766f,
    0.4286905f,    0.43415365f,   0.43965718f,   0.4452012f,    0.4507858f,    0.45641103f,   0.462077f,
    0.4677838f,    0.47353148f,   0.47932017f,   0.48514995f,   0.49102086f,   0.49693298f,   0.5028865f,
    0.50888133f,   0.5149177f,    0.52099556f,   0.5271151f,    0.5332764f,    0.5394795f,    0.54572445f,
    0.55201143f,   0.5583404f,    0.5647115f,    0.57112485f,   0.57758045f,   0.58407843f,   0.59061885f,
    0.59720176f,   0.60382736f,   0.61049557f,   0.6172066f,    0.6239604f,    0.63075715f,   0.63759685f,
    0.6444797f,    0.65140563f,   0.65837485f,   0.6653873f,    0.67244315f,   0.6795425f,    0.6866853f,
    0.69387174f,   0.7011019f,    0.70837575f,   0.7156935f,    0.7230551f,    0.73046076f,   0.7379104f,
    0.7454042f,    0.7529422f,    0.7605245f,    0.76815116f,   0.7758222f,    0.7835378f,    0.7912979f,
    0.7991027f,    0.80695224f,   0.8148466f,    0.82278574f,   0.8307699f,    0.838799f,     0.8468732f,
    0.8549926f,    0.8631572f,    0.8713671f,    0.8796224f,    0.8879231f,    0.8962694f,    0.9046612f,
    0.91309863f,   0.92158186f,   0.9301109f,    0.9386857f,    0.9473065f,    0.9559733f,    0.9646863f,
    0.9734453f,    0.9822506f,    0.9911021f,    1.0f,
};

// A uint8 index cannot leave the 256-entry table, so no bounds check is needed. Alpha is coverage
// rather than light and skips the curve: 128 becomes about 0.502, while the same byte in a colour
// channel becomes about 0.216.
FLinearColor::FLinearColor(const FColor& Color)
    : R(sRGBToLinearTable[Color.R]), G(sRGBToLinearTable[Color.G]), B(sRGBToLinearTable[Color.B]),
      A(static_cast<float>(Color.A) / 255.0f)
{
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
    return FLinearColor(Color);
}

FLinearColor FLinearColor::FromPow22Color(const FColor& Color)
{
    // The power applies to the colour channels alone; alpha is scaled linearly, as in the
    // table-based constructor.
    return {std::pow(Color.R / 255.0f, 2.2f), std::pow(Color.G / 255.0f, 2.2f), std::pow(Color.B / 255.0f, 2.2f),
            Color.A / 255.0f};
}

namespace
{
float Saturate(float Value)
{
    // NaN becomes 0 as well.
    return (Value > 0.0f) ? (Value < 1.0f ? Value : 1.0f) : 0.0f;
}

uint8 QuantizeRoundChannel(float Value)
{
    // Rounding picks the nearest level: 0.25 scales to 63.75 and gives 64, where
    // QuantizeFloorChannel gives 63.
    return static_cast<uint8>(FMath::RoundToInt(Saturate(Value) * 255.0f));
}

uint8 QuantizeFloorChannel(float Value)
{
    // A scale just under 256 gives the 256 levels nearly equal shares of the range, and still
    // floors an input of 1.0 to 255. A full 256 would yield 256 there, which wraps to 0 in a
    // uint8.
    return static_cast<uint8>(FMath::FloorToInt(Saturate(Value) * 255.999f));
}

float LinearToSRGB(float Value)
{
    const float Clamped = Saturate(Value);
    // The curve is a straight line near black and a power above it. An input of 0.5 gives about
    // 0.735, which quantises to 188. Clamping first also keeps negative values away from std::pow,
    // which would return NaN for them.
    return Clamped <= 0.0031308f ? Clamped * 12.92f : std::pow(Clamped, 1.0f / 2.4f) * 1.055f - 0.055f;
}
} // namespace

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    return bSRGB ? ToFColorSRGB() : QuantizeRound();
}

FColor FLinearColor::ToFColorSRGB() const
{
    // Alpha goes straight to the quantiser, since the curve applies to colour channels only.
    return {QuantizeRoundChannel(LinearToSRGB(R)), QuantizeRoundChannel(LinearToSRGB(G)),
            QuantizeRoundChannel(LinearToSRGB(B)), QuantizeRoundChannel(A)};
}

FColor FLinearColor::QuantizeRound() const
{
    return {QuantizeRoundChannel(R), QuantizeRoundChannel(G), QuantizeRoundChannel(B), QuantizeRoundChannel(A)};
}

FColor FLinearColor::QuantizeFloor() const
{
    return {QuantizeFloorChannel(R), QuantizeFloorChannel(G), QuantizeFloorChannel(B), QuantizeFloorChannel(A)};
}

// Finds the hue from which channel is largest and how far the other two differ. Inputs are not
// clamped, so a bright colour can return a value above 1 in B.
FLinearColor FLinearColor::LinearRGBToHSV() const
{
    const float RGBMin = FMath::Min3(R, G, B);
    const float RGBMax = FMath::Max3(R, G, B);
    const float RGBRange = RGBMax - RGBMin;
    float Hue = 0.0f;
    // Greys have no hue, and this branch also keeps the zero range out of the divisions below.
    if (RGBMax == RGBMin)
    {
        Hue = 0.0f;
    }
    else if (RGBMax == R)
    {
        // Around red the scaled difference can be negative, so a full turn is added and then
        // wrapped: (1, 0, 0.5) gives -30, then 330, while (1, 0.5, 0) gives 30, then 390, then 30
        // again.
        Hue = FMath::Fmod((((G - B) / RGBRange) * 60.0f) + 360.0f, 360.0f);
    }
    else if (RGBMax == G)
    {
        // Green sits at 120 degrees and the difference shifts the hue up to 60 either way: (0, 1,
        // 0.5) gives 150.
        Hue = (((B - R) / RGBRange) * 60.0f) + 120.0f;
    }
    else
    {
        Hue = (((R - G) / RGBRange) * 60.0f) + 240.0f;
    }
    // A maximum of zero, as in black, would otherwise divide by zero.
    const float Saturation = (RGBMax == 0.0f) ? 0.0f : RGBRange / RGBMax;
    return {Hue, Saturation, RGBMax, A};
}

// Rebuilds RGB by splitting the hue circle into six sectors of 60 degrees. The members are read as
// hue in degrees, saturation and value, the layout LinearRGBToHSV returns.
FLinearColor FLinearColor::HSVToLinearRGB() const
{
    const float Hue = R;
    const float Saturation = G;
    const float Value = B;
    const float HDiv60 = Hue / 60.0f;
    const float HDiv60Floor = std::floor(HDiv60);
    const float HDiv60Fraction = HDiv60 - HDiv60Floor;
    // Within a sector one channel holds the maximum, one the minimum, and the third falls or rises
    // with the hue; these four entries are maximum, minimum, falling and rising, in that order.
    const float RGBValues[4] = {
        Value,
        Value * (1.0f - Saturation),
        Value * (1.0f - (HDiv60Fraction * Saturation)),
        Value * (1.0f - ((1.0f - HDiv60Fraction) * Saturation)),
    };
    // Each row belongs to one sector and names the RGBValues entry for R, G and B. Hue 90 with
    // saturation and value 1 has fraction 0.5 in sector 1, so row {2, 0, 1} gives (0.5, 1, 0).
    constexpr int32 RGBSwizzle[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    // Hue sector 0..5; a negative or huge hue wraps instead of overflowing.
    const int64 Sector = static_cast<int64>(FMath::FloorToInt64(HDiv60Floor)) % 6;
    // The remainder keeps the sign of the dividend, so a negative sector needs 6 added to be a
    // legal index. Hue -30 floors to sector -1, becomes 5 and gives the same colour as 330.
    const int32 SwizzleIndex = static_cast<int32>(Sector < 0 ? Sector + 6 : Sector);
    return {RGBValues[RGBSwizzle[SwizzleIndex][0]], RGBValues[RGBSwizzle[SwizzleIndex][1]],
            RGBValues[RGBSwizzle[SwizzleIndex][2]], A};
}

FLinearColor FLinearColor::MakeFromHSV8(uint8 H, uint8 S, uint8 V)
{
    // Byte 255 maps to a full 360 degrees, which wraps to sector 0, so H values 0 and 255 give the
    // same hue. Alpha takes the constructor's default of 1.
    return FLinearColor(H * 360.0f / 255.0f, S / 255.0f, V / 255.0f).HSVToLinearRGB();
}

std::string FLinearColor::ToString() const
{
    return Printf("(R=%f,G=%f,B=%f,A=%f)", R, G, B, A);
}

std::string FColor::ToHex() const
{
    return Printf("%02X%02X%02X%02X", R, G, B, A);
}

namespace
{
// Returns -1 for a character that is not a hex digit, which FromHex tests for; both letter cases
// are accepted.
int32 HexDigitValue(char Character)
{
    if (Character >= '0' && Character <= '9')
    {
        return Character - '0';
    }
    if (Character >= 'a' && Character <= 'f')
    {
        return Character - 'a' + 10;
    }
    if (Character >= 'A' && Character <= 'F')
    {
        return Character - 'A' + 10;
    }
    return -1;
}
} // namespace

// A failed parse returns the same colour as a valid "00000000", so a caller cannot tell the two
// apart from the result.
FColor FColor::FromHex(std::string_view HexString)
{
    if (!HexString.empty() && HexString.front() == '#')
    {
        HexString.remove_prefix(1);
    }
    int32 Digits[8] = {};
    // Checking the length before the loop keeps the index inside the eight-entry array.
    if (HexString.size() != 3 && HexString.size() != 6 && HexString.size() != 8)
    {
        return FColor(0, 0, 0, 0);
    }
    for (std::size_t Index = 0; Index < HexString.size(); ++Index)
    {
        Digits[Index] = HexDigitValue(HexString[Index]);
        if (Digits[Index] < 0)
        {
            return FColor(0, 0, 0, 0);
        }
    }
    if (HexString.size() == 3)
    {
        // Multiplying by 17 repeats the digit, as in the usual short form: A is 10, and 170 is
        // 0xAA.
        return FColor(uint8(Digits[0] * 17), uint8(Digits[1] * 17), uint8(Digits[2] * 17), 255);
    }
    // Six digits carry no alpha and come out opaque.
    const uint8 Alpha = HexString.size() == 8 ? uint8(Digits[6] * 16 + Digits[7]) : 255;
    return FColor(uint8(Digits[0] * 16 + Digits[1]), uint8(Digits[2] * 16 + Digits[3]),
                  uint8(Digits[4] * 16 + Digits[5]), Alpha);
}

std::string FColor::ToString() const
{
    return Printf("(R=%i,G=%i,B=%i,A=%i)", R, G, B, A);
}
