/*
 * Supplies constants and static helpers for rounding, comparison, trigonometry, angles,
 * interpolation and random numbers. Calls with one floating type stay in that type, while the
 * CMixedArithmetic overloads convert mixed arguments to a common type or to double and forward to
 * the single-type form. Float-to-integer conversions first produce an integral double and then
 * pass it through a saturating cast. Vector and rotator types are only forward-declared, so
 * functions that touch their members are defined out of line. The random helpers share one
 * generator, which RandInit resets.
 */
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/MathFwd.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>
#include <type_traits>

// Sections: [CONSTANTS] [ROUNDING] [BASICS] [TRANSCENDENTALS] [ANGLES] [INTERPOLATION] [INTEGERS] [RANDOM]

// [CONSTANTS] Single-precision values stay single so float formulas keep their float rounding.
inline constexpr float PI = 3.1415926535897932f;
inline constexpr float HALF_PI = 1.57079632679f;
inline constexpr float TWO_PI = 6.28318530718f;
inline constexpr float INV_PI = 0.31830988618f;
inline constexpr double DOUBLE_PI = 3.141592653589793238462643383279502884197169399;
inline constexpr double DOUBLE_HALF_PI = 1.570796326794896619231321691639751442;
inline constexpr double DOUBLE_TWO_PI = 6.283185307179586476925286766559005768;
inline constexpr float SMALL_NUMBER = 1.e-8f;
inline constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
// Just under the largest float, about 3.4028e38, so it is still finite, but doubling it in float
// gives infinity.
inline constexpr float BIG_NUMBER = 3.4e+38f;
// The double tolerances are separate literals because widening 1.e-8f would carry the float's
// rounding error along and not equal 1.e-8.
inline constexpr double DOUBLE_SMALL_NUMBER = 1.e-8;
inline constexpr double DOUBLE_KINDA_SMALL_NUMBER = 1.e-4;
inline constexpr double DOUBLE_BIG_NUMBER = 3.4e+38;
inline constexpr float DELTA = 0.00001f;
inline constexpr float THRESH_VECTOR_NORMALIZED = 0.01f;
inline constexpr float THRESH_QUAT_NORMALIZED = 0.01f;

// These aliases take their values from the constants above, so a value is changed in one place
// only.
inline constexpr float UE_PI = PI;
inline constexpr double UE_DOUBLE_PI = DOUBLE_PI;
inline constexpr float UE_SMALL_NUMBER = SMALL_NUMBER;
inline constexpr float UE_KINDA_SMALL_NUMBER = KINDA_SMALL_NUMBER;
inline constexpr float UE_BIG_NUMBER = BIG_NUMBER;
inline constexpr double UE_DOUBLE_SMALL_NUMBER = DOUBLE_SMALL_NUMBER;
inline constexpr double UE_DOUBLE_KINDA_SMALL_NUMBER = DOUBLE_KINDA_SMALL_NUMBER;

// Each limit has the exact type it describes, which lets a template call such as Min(Value,
// MAX_int32) deduce a single T for an int32 Value.
inline constexpr int8 MIN_int8 = std::numeric_limits<int8>::min();
inline constexpr int8 MAX_int8 = std::numeric_limits<int8>::max();
inline constexpr int16 MIN_int16 = std::numeric_limits<int16>::min();
inline constexpr int16 MAX_int16 = std::numeric_limits<int16>::max();
inline constexpr int32 MIN_int32 = std::numeric_limits<int32>::min();
inline constexpr int32 MAX_int32 = std::numeric_limits<int32>::max();
inline constexpr int64 MIN_int64 = std::numeric_limits<int64>::min();
inline constexpr int64 MAX_int64 = std::numeric_limits<int64>::max();
inline constexpr uint8 MAX_uint8 = std::numeric_limits<uint8>::max();
inline constexpr uint16 MAX_uint16 = std::numeric_limits<uint16>::max();
inline constexpr uint32 MAX_uint32 = std::numeric_limits<uint32>::max();
inline constexpr uint64 MAX_uint64 = std::numeric_limits<uint64>::max();
inline constexpr float MAX_flt = std::numeric_limits<float>::max();
inline constexpr double MAX_dbl = std::numeric_limits<double>::max();

// Arguments of more than one arithmetic type (a double with a float tolerance, an int with a
// double): such calls use the double form instead of being ambiguous.
template <typename... Ts>
concept CMixedArithmetic = (std::is_arithmetic_v<Ts> && ...) && !(std::is_same_v<Ts, float> && ...) &&
                           !(std::is_same_v<Ts, double> && ...);

struct FMath
{
    // [ROUNDING] The shifted forms below are the exact ones: the doubled value plus or minus a half,
    // rounded to nearest even, then halved with an arithmetic shift. Every float-to-int conversion
    // gives 0 for NaN and saturates at the integer limits.

    // Halves an integer-valued double towards negative infinity (the arithmetic shift); NaN stays NaN.
    static double HalveDown(double Doubled) { return std::floor(Doubled * 0.5); }
    // SaturateToInt32 is declared further down; member bodies see the whole struct, so the order
    // of declaration does not matter.
    static int32 HalveToInt32(double Doubled) { return SaturateToInt32(HalveDown(Doubled)); }
    static int64 HalveToInt64(double Doubled) { return SaturateToInt64(HalveDown(Doubled)); }

    // Converts an already integral double to int32: NaN gives 0, out of range saturates.
    static int32 SaturateToInt32(double Integral)
    {
        if (std::isnan(Integral))
        {
            return 0;
        }
        // The limits are tested before the cast because converting an out-of-range double to an
        // integer is undefined behaviour. Both int32 limits are exact in double.
        if (Integral >= 2147483647.0)
        {
            return MAX_int32;
        }
        if (Integral <= -2147483648.0)
        {
            return MIN_int32;
        }
        return static_cast<int32>(Integral);
    }

    static int64 SaturateToInt64(double Integral)
    {
        if (std::isnan(Integral))
        {
            return 0;
        }
        // The bound is 2^63 because the largest int64, 2^63 - 1, has no exact double. The lower
        // limit is exact, so the test below can be strict and let -2^63 itself through to the
        // cast.
        if (Integral >= 9223372036854775808.0)
        {
            return MAX_int64;
        }
        if (Integral < -9223372036854775808.0)
        {
            return MIN_int64;
        }
        return static_cast<int64>(Integral);
    }

    // Halves round up. 2.5 becomes 5.5, rounds to the even 6 and halves to 3; -2.5 becomes -4.5,
    // rounds to -4 and halves to -2. The nearbyint step relies on the default rounding mode,
    // nearest with ties to even.
    static int32 RoundToInt(float F) { return HalveToInt32(std::nearbyint(F + F + 0.5f)); }
    static int32 RoundToInt(double F) { return HalveToInt32(std::nearbyint(F + F + 0.5)); }
    // 2.9 becomes 5.3, rounds to 5, and halving down gives 2. A whole number lands on a tie, which
    // is why ties must go to even: 3 becomes 5.5, then 6, then 3.
    static int32 FloorToInt(float F) { return HalveToInt32(std::nearbyint(F + F - 0.5f)); }
    static int32 FloorToInt(double F) { return HalveToInt32(std::nearbyint(F + F - 0.5)); }
    // Computes the ceiling as the negated floor of the negated value. 2.1 becomes -4.7, rounds to
    // -5, halves down to -3 and is negated to 3. The negation comes before saturation, so it works
    // on a double and cannot overflow.
    static int32 CeilToInt(float F) { return SaturateToInt32(-HalveDown(std::nearbyint(-0.5f - (F + F)))); }
    static int32 CeilToInt(double F) { return SaturateToInt32(-HalveDown(std::nearbyint(-0.5 - (F + F)))); }
    // Widening a float to double is exact, so one saturating function serves both input types.
    static int32 TruncToInt(float F) { return SaturateToInt32(std::trunc(static_cast<double>(F))); }
    static int32 TruncToInt(double F) { return SaturateToInt32(std::trunc(F)); }

    static int64 RoundToInt64(double F) { return HalveToInt64(std::nearbyint(F + F + 0.5)); }
    static int64 FloorToInt64(double F) { return HalveToInt64(std::nearbyint(F + F - 0.5)); }
    static int64 CeilToInt64(double F) { return SaturateToInt64(-HalveDown(std::nearbyint(-0.5 - (F + F)))); }
    static int64 TruncToInt64(double F) { return SaturateToInt64(std::trunc(F)); }

    // Halves go up here as well: 2.5 gives 3 and -2.5 gives -2. The result stays floating point,
    // so nothing saturates and NaN passes through.
    static float RoundToFloat(float F) { return std::floor(F + 0.5f); }
    static double RoundToDouble(double F) { return std::floor(F + 0.5); }
    // ToFloat in these names means an integral value kept in floating point; the double overloads
    // return double and lose no precision.
    static double RoundToFloat(double F) { return RoundToDouble(F); }
    static float FloorToFloat(float F) { return std::floor(F); }
    static double FloorToDouble(double F) { return std::floor(F); }
    static double FloorToFloat(double F) { return std::floor(F); }
    static float CeilToFloat(float F) { return std::ceil(F); }
    static double CeilToDouble(double F) { return std::ceil(F); }
    static double CeilToFloat(double F) { return std::ceil(F); }
    static float TruncToFloat(float F) { return std::trunc(F); }
    static double TruncToDouble(double F) { return std::trunc(F); }
    static double TruncToFloat(double F) { return std::trunc(F); }

    // Follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives 4.
    static float RoundHalfToEven(float F) { return std::nearbyint(F); }
    static double RoundHalfToEven(double F) { return std::nearbyint(F); }
    static float RoundHalfFromZero(float F) { return std::round(F); }
    static double RoundHalfFromZero(double F) { return std::round(F); }
    static float RoundHalfToZero(float F)
    {
        // Only an exact half is treated specially: 2.5 gives 2 and -2.5 gives -2, while other
        // values round to the nearest. Comparing with == works because removing the whole part of
        // a float is exact.
        return (std::fabs(F - std::trunc(F)) == 0.5f) ? std::trunc(F) : std::round(F);
    }
    static double RoundHalfToZero(double F)
    {
        return (std::fabs(F - std::trunc(F)) == 0.5) ? std::trunc(F) : std::round(F);
    }
    // Moves away from zero for any fraction at all: 2.1 gives 3 and -2.1 gives -3.
    static float RoundFromZero(float F) { return (F < 0.0f) ? std::floor(F) : std::ceil(F); }
    static double RoundFromZero(double F) { return (F < 0.0) ? std::floor(F) : std::ceil(F); }
    static float RoundToZero(float F) { return std::trunc(F); }
    static double RoundToZero(double F) { return std::trunc(F); }

    // Integers come back unchanged in their own type, so an int64 is not narrowed. Without these
    // overloads an integer argument would be ambiguous between the float and double forms.
    template <std::integral T> static constexpr T RoundToInt(T Value) { return Value; }
    template <std::integral T> static constexpr T FloorToInt(T Value) { return Value; }
    template <std::integral T> static constexpr T CeilToInt(T Value) { return Value; }
    template <std::integral T> static constexpr T TruncToInt(T Value) { return Value; }

    // Measured from the floor, so it is not negative for finite input: -1.25 gives 0.75.
    // Fractional below measures from the truncated value and keeps the sign, giving -0.25.
    static float Frac(float Value) { return Value - std::floor(Value); }
    static double Frac(double Value) { return Value - std::floor(Value); }
    static float Fractional(float Value) { return Value - std::trunc(Value); }
    static double Fractional(double Value) { return Value - std::trunc(Value); }

    // [BASICS]
    template <typename T> static constexpr T Abs(const T A) { return (A < static_cast<T>(0)) ? -A : A; }
    // Overload resolution prefers this to the template for a float. It also clears the sign of
    // negative zero, which the template's comparison would leave in place.
    static float Abs(float A) { return std::fabs(A); }
    static double Abs(double A) { return std::fabs(A); }

    template <typename T> static constexpr T Sign(const T A)
    {
        return (A > static_cast<T>(0)) ? static_cast<T>(1)
                                       : ((A < static_cast<T>(0)) ? static_cast<T>(-1) : static_cast<T>(0));
    }

    // B is returned on a tie and also when either argument is NaN, since the comparison is then
    // false. Max(NaN, 1) is therefore 1, but Max(1, NaN) is NaN; Min behaves the same way.
    template <typename T> static constexpr T Max(const T A, const T B) { return (B < A) ? A : B; }
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static constexpr std::common_type_t<T, U> Max(const T A, const U B)
    {
        using R = std::common_type_t<T, U>;
        // Both arguments now share one type, so this reaches the single-type form and does not
        // recurse. Two integers of the same type choose that form directly, as it is the more
        // specialized match.
        return Max<R>(static_cast<R>(A), static_cast<R>(B));
    }

    template <typename T> static constexpr T Min(const T A, const T B) { return (A < B) ? A : B; }
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static constexpr std::common_type_t<T, U> Min(const T A, const U B)
    {
        using R = std::common_type_t<T, U>;
        return Min<R>(static_cast<R>(A), static_cast<R>(B));
    }

    template <typename T> static constexpr T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
    template <typename T> static constexpr T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }

    template <typename T> static constexpr T Clamp(const T X, const T MinValue, const T MaxValue)
    {
        // Expects MinValue not to exceed MaxValue. NaN fails both comparisons and comes out as
        // MaxValue.
        return (X < MinValue) ? MinValue : ((X < MaxValue) ? X : MaxValue);
    }
    template <typename T, typename U, typename V>
    requires CMixedArithmetic<T, U, V>
    static constexpr std::common_type_t<T, U, V> Clamp(const T X, const U MinValue, const V MaxValue)
    {
        using R = std::common_type_t<T, U, V>;
        return Clamp<R>(static_cast<R>(X), static_cast<R>(MinValue), static_cast<R>(MaxValue));
    }

    template <typename T> static constexpr T Square(const T A) { return A * A; }
    template <typename T> static constexpr T Cube(const T A) { return A * A * A; }

    // Lerp keeps the type of the end points; Alpha may be any scalar type.
    template <typename T, typename U> static constexpr T Lerp(const T& A, const T& B, const U& Alpha)
    {
        // Alpha is not clamped, so 1.5 extrapolates past B. With integer end points the result is
        // truncated: from 0 to 10 at 0.25 the sum 2.5 becomes 2.
        return static_cast<T>(A + Alpha * (B - A));
    }
    template <typename T1, typename T2, typename T3>
    requires(CMixedArithmetic<T1, T2>&& std::is_arithmetic_v<T3>) static constexpr auto Lerp(const T1 A, const T2 B,
                                                                                             const T3 Alpha)
    {
        using R = std::common_type_t<T1, T2, T3>;
        // Converting the ends to the common type first avoids truncation: an int 0 and a double 5
        // at 0.5 give 2.5.
        return Lerp<R, R>(static_cast<R>(A), static_cast<R>(B), static_cast<R>(Alpha));
    }

    template <typename T> static constexpr T SmoothStep(T A, T B, T X)
    {
        if (X < A)
        {
            return 0;
        }
        if (X >= B)
        {
            return 1;
        }
        // If A equals B, one of the two tests above has already returned for any X that is a
        // number, so the divisor is not zero. For 0 to 10 and X = 2.5 the fraction is 0.25 and the
        // result 0.15625.
        const T Fraction = (X - A) / (B - A);
        return Fraction * Fraction * (static_cast<T>(3) - static_cast<T>(2) * Fraction);
    }

    static bool IsNaN(float A) { return std::isnan(A); }
    static bool IsNaN(double A) { return std::isnan(A); }
    static bool IsFinite(float A) { return std::isfinite(A); }
    static bool IsFinite(double A) { return std::isfinite(A); }
    // An empty list gives true. Floats in the list widen to double without loss.
    static bool AreAllFinite(std::initializer_list<double> Values)
    {
        return std::all_of(Values.begin(), Values.end(), [](double Value) { return std::isfinite(Value); });
    }
    // Reads the sign bit, because the comparison A < 0 cannot tell -0.0 from 0.0.
    static bool IsNegativeOrNegativeZero(double A) { return std::signbit(A); }

    static bool IsNearlyEqual(float A, float B, float Tolerance = SMALL_NUMBER)
    {
        // The tolerance is absolute and inclusive, and NaN is equal to nothing. Floats just above
        // 1 are about 1.2e-7 apart, so with the default of 1e-8 they match only if identical;
        // larger values need a wider tolerance.
        return std::fabs(A - B) <= Tolerance;
    }
    static bool IsNearlyEqual(double A, double B, double Tolerance = DOUBLE_SMALL_NUMBER)
    {
        return std::fabs(A - B) <= Tolerance;
    }
    // Uses the double tolerance, so the rounding of a float argument counts: 0.3f differs from 0.3
    // by about 1.2e-8 and is not nearly equal here.
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static bool IsNearlyEqual(T A, U B) { return IsNearlyEqual(static_cast<double>(A), static_cast<double>(B)); }
    template <typename T, typename U, typename V>
    requires CMixedArithmetic<T, U, V>
    static bool IsNearlyEqual(T A, U B, V Tolerance)
    {
        return IsNearlyEqual(static_cast<double>(A), static_cast<double>(B), static_cast<double>(Tolerance));
    }
    static bool IsNearlyZero(float Value, float Tolerance = SMALL_NUMBER) { return std::fabs(Value) <= Tolerance; }
    static bool IsNearlyZero(double Value, double Tolerance = DOUBLE_SMALL_NUMBER)
    {
        return std::fabs(Value) <= Tolerance;
    }
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static bool IsNearlyZero(T Value, U Tolerance)
    {
        return IsNearlyZero(static_cast<double>(Value), static_cast<double>(Tolerance));
    }

    // [TRANSCENDENTALS]
    static float Sqrt(float Value) { return std::sqrt(Value); }
    static double Sqrt(double Value) { return std::sqrt(Value); }
    // A plain division: zero gives infinity and a negative value NaN, so callers that normalize
    // must test the length first.
    static float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
    static double InvSqrt(double Value) { return 1.0 / std::sqrt(Value); }
    static float Sin(float Value) { return std::sin(Value); }
    static double Sin(double Value) { return std::sin(Value); }
    static float Cos(float Value) { return std::cos(Value); }
    static double Cos(double Value) { return std::cos(Value); }
    static float Tan(float Value) { return std::tan(Value); }
    static double Tan(double Value) { return std::tan(Value); }
    // Inputs outside [-1, 1] are clamped rather than giving NaN.
    static float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
    static double Asin(double Value) { return std::asin(Clamp(Value, -1.0, 1.0)); }
    static float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
    // The dot product of two unit vectors can round to slightly above 1; clamping turns that into
    // an angle of 0.
    static double Acos(double Value) { return std::acos(Clamp(Value, -1.0, 1.0)); }
    static float Atan(float Value) { return std::atan(Value); }
    static double Atan(double Value) { return std::atan(Value); }
    // Y comes first. Both signs are used to find the quadrant, so Y = 1 and X = -1 give three
    // quarters of pi, where Atan(Y / X) would give minus a quarter.
    static float Atan2(float Y, float X) { return std::atan2(Y, X); }
    static double Atan2(double Y, double X) { return std::atan2(Y, X); }
    static float Exp(float Value) { return std::exp(Value); }
    static double Exp(double Value) { return std::exp(Value); }
    static float Exp2(float Value) { return std::exp2(Value); }
    static double Exp2(double Value) { return std::exp2(Value); }
    static float Loge(float Value) { return std::log(Value); }
    static double Loge(double Value) { return std::log(Value); }
    static float Log2(float Value) { return std::log2(Value); }
    static double Log2(double Value) { return std::log2(Value); }
    // Change of base: LogX(2, 8) is ln 8 / ln 2, about 3. A Base of 1 has a logarithm of 0, so it
    // cannot be used.
    static float LogX(float Base, float Value) { return Loge(Value) / Loge(Base); }
    static double LogX(double Base, double Value) { return Loge(Value) / Loge(Base); }
    static float Pow(float A, float B) { return std::pow(A, B); }
    static double Pow(double A, double B) { return std::pow(A, B); }
    // A divisor that is nearly zero gives 0 instead of NaN.
    static float Fmod(float X, float Y) { return (std::fabs(Y) <= SMALL_NUMBER) ? 0.0f : std::fmod(X, Y); }
    // The result takes the sign of X: Fmod(-7, 3) is -1. Use Wrap when the value must land inside
    // a range.
    static double Fmod(double X, double Y) { return (std::fabs(Y) <= DOUBLE_SMALL_NUMBER) ? 0.0 : std::fmod(X, Y); }

    // Writes through both pointers without testing them, so neither may be null.
    static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
    {
        *ScalarSin = std::sin(Value);
        *ScalarCos = std::cos(Value);
    }
    static void SinCos(double* ScalarSin, double* ScalarCos, double Value)
    {
        *ScalarSin = std::sin(Value);
        *ScalarCos = std::cos(Value);
    }

    // An integer argument would otherwise be ambiguous between float and double. Double is chosen
    // because float cannot hold every integer above 16777216 exactly.
    template <std::integral T> static double Sqrt(T Value) { return Sqrt(static_cast<double>(Value)); }
    template <std::integral T> static double Sin(T Value) { return Sin(static_cast<double>(Value)); }
    template <std::integral T> static double Cos(T Value) { return Cos(static_cast<double>(Value)); }
    // Two integers count as mixed as well, so Atan2(1, 2) gives a double, while two floats keep
    // the float form.
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static double Atan2(T Y, U X) { return Atan2(static_cast<double>(Y), static_cast<double>(X)); }
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static double Pow(T A, U B) { return Pow(static_cast<double>(A), static_cast<double>(B)); }
    template <typename T, typename U>
    requires CMixedArithmetic<T, U>
    static double Fmod(T X, U Y) { return Fmod(static_cast<double>(X), static_cast<double>(Y)); }

    // [ANGLES]
    static constexpr float DegreesToRadians(float Degrees) { return Degrees * (PI / 180.0f); }
    static constexpr double DegreesToRadians(double Degrees) { return Degrees * (DOUBLE_PI / 180.0); }
    static constexpr float RadiansToDegrees(float Radians) { return Radians * (180.0f / PI); }
    static constexpr double RadiansToDegrees(double Radians) { return Radians * (180.0 / DOUBLE_PI); }
    template <std::integral T> static constexpr double DegreesToRadians(T Degrees)
    {
        return DegreesToRadians(static_cast<double>(Degrees));
    }
    template <std::integral T> static constexpr double RadiansToDegrees(T Radians)
    {
        return RadiansToDegrees(static_cast<double>(Radians));
    }

    // Into [-180, 180].
    template <std::floating_point T> static T UnwindDegrees(T A)
    {
        // Infinity and NaN are returned unchanged; fmod would turn infinity into NaN.
        if (!std::isfinite(A))
        {
            return A;
        }
        if (A > static_cast<T>(180.0) || A < static_cast<T>(-180.0))
        {
            // The remainder lies between -360 and 360, so at most one step of the loops below is
            // left, however large the angle was. 1000 leaves 280, and one subtraction gives -80.
            A = std::fmod(A, static_cast<T>(360.0));
        }
        while (A > static_cast<T>(180.0))
        {
            A -= static_cast<T>(360.0);
        }
        while (A < static_cast<T>(-180.0))
        {
            A += static_cast<T>(360.0);
        }
        return A;
    }

    // Into [-pi, pi].
    template <std::floating_point T> static T UnwindRadians(T A)
    {
        if (!std::isfinite(A))
        {
            return A;
        }
        // Narrowed to T before comparing, so a float angle equal to PI counts as inside the range
        // and is not wrapped.
        const T Pi = static_cast<T>(DOUBLE_PI);
        if (A > Pi || A < -Pi)
        {
            A = std::fmod(A, static_cast<T>(2.0) * Pi);
        }
        while (A > Pi)
        {
            A -= static_cast<T>(2.0) * Pi;
        }
        while (A < -Pi)
        {
            A += static_cast<T>(2.0) * Pi;
        }
        return A;
    }

    // The signed shortest turn from A1 to A2, in degrees.
    template <std::floating_point T> static T FindDeltaAngleDegrees(T A1, T A2)
    {
        // One correction is enough when both angles lie in [-180, 180], because they then differ
        // by at most 360. From 170 to -170 the difference -340 becomes +20. Angles further apart
        // should be unwound first.
        T Delta = A2 - A1;
        if (Delta > static_cast<T>(180.0))
        {
            Delta -= static_cast<T>(360.0);
        }
        else if (Delta < static_cast<T>(-180.0))
        {
            Delta += static_cast<T>(360.0);
        }
        return Delta;
    }

    // Clamps an angle into the arc from MinAngleDegrees to MaxAngleDegrees; result in (-180, 180].
    static double ClampAngle(double AngleDegrees, double MinAngleDegrees, double MaxAngleDegrees);

    // [INTERPOLATION] A step of Speed * DeltaTime of the remaining way (clamped to [0, 1]); a speed
    // of zero or less jumps to the target, and so does a remaining distance that is nearly zero.
    template <typename T1, typename T2, typename T3, typename T4>
    static auto FInterpTo(T1 Current, T2 Target, T3 DeltaTime, T4 InterpSpeed)
    {
        using R = std::common_type_t<T1, T2, T3, T4>;
        if (InterpSpeed <= 0)
        {
            return static_cast<R>(Target);
        }
        const R Dist = static_cast<R>(Target) - static_cast<R>(Current);
        // The squared distance is compared, so the snap happens within about 0.0001 of the target.
        // Without it the value would keep closing in by ever smaller steps.
        if (Dist * Dist < static_cast<R>(SMALL_NUMBER))
        {
            return static_cast<R>(Target);
        }
        // From 0 to 10 with a time of 0.1 and a speed of 5, the fraction is 0.5: the first call
        // gives 5 and the next 7.5. The cap at 1 stops a long frame from overshooting.
        const R DeltaMove = Dist * Clamp<R>(static_cast<R>(DeltaTime) * static_cast<R>(InterpSpeed), 0, 1);
        return static_cast<R>(Current) + DeltaMove;
    }

    // Moves at most Speed * DeltaTime towards the target.
    template <typename T1, typename T2, typename T3, typename T4>
    static auto FInterpConstantTo(T1 Current, T2 Target, T3 DeltaTime, T4 InterpSpeed)
    {
        using R = std::common_type_t<T1, T2, T3, T4>;
        const R Dist = static_cast<R>(Target) - static_cast<R>(Current);
        if (Dist * Dist < static_cast<R>(SMALL_NUMBER))
        {
            return static_cast<R>(Target);
        }
        const R Step = static_cast<R>(InterpSpeed) * static_cast<R>(DeltaTime);
        // The clamp serves both directions and stops exactly at the target. From 0 to 10 at speed
        // 20 for 0.1 seconds the move is 2. Step must not be negative, and a speed of zero leaves
        // Current where it is instead of jumping as FInterpTo does.
        return static_cast<R>(Current) + Clamp<R>(Dist, -Step, Step);
    }

    static FVector VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed);
    static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, double DeltaTime,
                                     double InterpSpeed);
    static FVector2D Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, double DeltaTime,
                                      double InterpSpeed);
    // Rotators take the shortest way round on each axis.
    static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed);
    static FRotator RInterpConstantTo(const FRotator& Current, const FRotator& Target, double DeltaTime,
                                      double InterpSpeed);

    // Where Value lies in [Min, Max] as a fraction; a degenerate range gives 1 at or above Max, else 0.
    static double GetRangePct(double MinValue, double MaxValue, double Value)
    {
        const double Divisor = MaxValue - MinValue;
        if (IsNearlyZero(Divisor))
        {
            return (Value >= MaxValue) ? 1.0 : 0.0;
        }
        // The result is not clamped, so values outside the range give fractions below 0 or above
        // 1. A reversed range also works: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
        return (Value - MinValue) / Divisor;
    }
    // In a range held as a vector, X is the start and Y the end.
    static double GetRangePct(const FVector2D& Range, double Value);
    static double GetRangeValue(const FVector2D& Range, double Pct);
    static double GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, double Value);
    static double GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, double Value);

    // Wraps X into [Min, Max] (both ends included); an empty range gives Max.
    template <typename T> static T Wrap(const T X, const T MinValue, const T MaxValue)
    {
        // The period is the distance between the ends, not the count of values, so the two ends
        // stand for the same point. In 0 to 3 an integer 4 becomes 1, while 3 stays 3. MinValue
        // must not exceed MaxValue, or Size turns negative and the loops below cannot settle.
        const T Size = MaxValue - MinValue;
        if (Size == 0)
        {
            return MaxValue;
        }
        T EndValue = X;
        if constexpr (std::is_floating_point_v<T>)
        {
            if (!std::isfinite(X))
            {
                return X;
            }
            // Far outside the range: jump most of the way before stepping.
            if (EndValue < MinValue - Size * 2 || EndValue > MaxValue + Size * 2)
            {
                // fmod keeps the sign of its input, so the result may still lie below MinValue,
                // and the loops finish the job. In 0 to 360, -1000 leaves -280, and one step gives
                // 80.
                EndValue = MinValue + std::fmod(EndValue - MinValue, Size);
            }
        }
        else
        {
            if (EndValue < MinValue)
            {
                // Jumps by whole periods, leaving less than one period to go. In 0 to 3, -10 moves
                // up by 9 to -1, and the loop then gives 2.
                EndValue += ((MinValue - EndValue) / Size) * Size;
            }
            else if (EndValue > MaxValue)
            {
                EndValue -= ((EndValue - MaxValue) / Size) * Size;
            }
        }
        while (EndValue < MinValue)
        {
            EndValue += Size;
        }
        while (EndValue > MaxValue)
        {
            EndValue -= Size;
        }
        return EndValue;
    }

    template <typename T> static T GridSnap(T Location, T Grid)
    {
        if (Grid == 0)
        {
            return Location;
        }
        // Snaps to the nearest multiple of Grid, with halves going up: for a grid of 10, 25 gives
        // 30 and -25 gives -20.
        return std::floor((Location + Grid / static_cast<T>(2)) / Grid) * Grid;
    }

    // [INTEGERS]
    template <std::integral T> static constexpr bool IsPowerOfTwo(T Value) { return (Value & (Value - 1)) == 0; }
    template <std::integral T> static constexpr T DivideAndRoundUp(T Dividend, T Divisor)
    {
        // Adding Divisor - 1 lifts any remainder to the next quotient: 7 by 3 gives 9 / 3 = 3,
        // while 6 by 3 gives 8 / 3 = 2. This holds for a non-negative Dividend and a positive
        // Divisor whose sum fits in T.
        return (Dividend + Divisor - 1) / Divisor;
    }
    template <std::integral T> static constexpr T DivideAndRoundDown(T Dividend, T Divisor)
    {
        return Dividend / Divisor;
    }
    // Counts the shifts needed to bring Value down to 1: 10 goes to 5, 2 and 1, which gives 3.
    // Zero gives 0, the same as 1.
    static constexpr uint32 FloorLog2(uint32 Value)
    {
        uint32 Result = 0;
        while (Value > 1)
        {
            Value >>= 1;
            ++Result;
        }
        return Result;
    }
    // Subtracting 1 first keeps exact powers where they are: 8 gives FloorLog2(7) + 1 = 3, while 9
    // gives 4.
    static constexpr uint32 CeilLogTwo(uint32 Value) { return (Value <= 1) ? 0 : FloorLog2(Value - 1) + 1; }
    static constexpr uint32 RoundUpToPowerOfTwo(uint32 Value)
    {
        // Zero gives 1 and 5 gives 8. Above 2^31 the next power does not fit in 32 bits, so the
        // result is 0; the test also prevents a shift by 32, which is undefined.
        return (Value <= 1) ? 1 : (CeilLogTwo(Value) >= 32 ? 0 : (1u << CeilLogTwo(Value)));
    }

    // [RANDOM] One process-wide generator with the classic 15-bit C runtime sequence (state starts at 1).
    static int32 Rand();
    // Seeds the generator Rand uses, like the C runtime's srand.
    static void RandInit(int32 Seed);
    static void SRand(int32 Seed) { RandInit(Seed); }
    // [0, 1): Rand() / 32768, never 1.
    static float FRand();
    // [0, A - 1]; 0 when A is not positive.
    static int32 RandHelper(int32 A);
    // Follows the same rule as RandHelper, but one call still draws only 15 random bits, so for a
    // large A the results are spaced about A / 32768 apart.
    static int64 RandHelper64(int64 A);
    // Both ends included.
    static int32 RandRange(int32 Min, int32 Max);
    static int64 RandRange(int64 Min, int64 Max);
    // The argument type decides the meaning: RandRange(0, 1) gives 0 or 1, while RandRange(0.0f,
    // 1.0f) gives fractions from 0 to 32767/32768.
    static float RandRange(float InMin, float InMax) { return FRandRange(InMin, InMax); }
    static double RandRange(double InMin, double InMax) { return FRandRange(InMin, InMax); }
    static float FRandRange(float InMin, float InMax) { return InMin + (InMax - InMin) * FRand(); }
    // The scaling is done in double, but the draw is the same float fraction, so there are still
    // 32768 possible steps across the range.
    static double FRandRange(double InMin, double InMax) { return InMin + (InMax - InMin) * FRand(); }
    // The int literals select the int32 overload. The result is true for draws of 16384 and above,
    // which is half of the 15-bit range.
    static bool RandBool() { return RandRange(0, 1) == 1; }
    // A uniformly distributed unit vector.
    static FVector VRand();
};
