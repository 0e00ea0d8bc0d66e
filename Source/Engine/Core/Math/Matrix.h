#pragma once

#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector4.h"

#include <string>

enum class EAxis : uint8
{
    None,
    X,
    Y,
    Z
};

// A 4x4 double matrix for row vectors: a point is transformed as P * M, rows 0 to 2 are the
// scaled axes and row 3 the origin. A * B applies A first, then B.
struct FMatrix
{
    double M[4][4] = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};

    static const FMatrix Identity;

    constexpr FMatrix() = default;
    // Rows (InX, 0), (InY, 0), (InZ, 0), (InW, 1).
    constexpr FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
        : M{{InX.X, InX.Y, InX.Z, 0.0},
            {InY.X, InY.Y, InY.Z, 0.0},
            {InZ.X, InZ.Y, InZ.Z, 0.0},
            {InW.X, InW.Y, InW.Z, 1.0}}
    {
    }
    constexpr FMatrix(const FVector4& InX, const FVector4& InY, const FVector4& InZ, const FVector4& InW)
        : M{{InX.X, InX.Y, InX.Z, InX.W},
            {InY.X, InY.Y, InY.Z, InY.W},
            {InZ.X, InZ.Y, InZ.Z, InZ.W},
            {InW.X, InW.Y, InW.Z, InW.W}}
    {
    }

    void SetIdentity() { *this = FMatrix(); }

    FMatrix operator*(const FMatrix& Other) const;
    FMatrix& operator*=(const FMatrix& Other)
    {
        *this = *this * Other;
        return *this;
    }
    FMatrix operator+(const FMatrix& Other) const;
    FMatrix operator*(double Scale) const;
    bool operator==(const FMatrix& Other) const;
    bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
    bool Equals(const FMatrix& Other, double Tolerance = KINDA_SMALL_NUMBER) const;

    FVector4 TransformFVector4(const FVector4& V) const;
    // V * M with W = 1.
    FVector TransformPosition(const FVector& V) const;
    // V * M with W = 0: no translation.
    FVector TransformVector(const FVector& V) const;
    // For a matrix that has only rotation and translation (no scale).
    FVector InverseTransformPosition(const FVector& V) const;
    FVector InverseTransformVector(const FVector& V) const;

    FMatrix GetTransposed() const;
    double Determinant() const;
    double RotDeterminant() const;
    // A matrix with zero scale or a zero or non-finite determinant inverts to the identity.
    FMatrix Inverse() const;
    FMatrix InverseFast() const;

    FVector GetOrigin() const { return {M[3][0], M[3][1], M[3][2]}; }
    void SetOrigin(const FVector& Origin)
    {
        M[3][0] = Origin.X;
        M[3][1] = Origin.Y;
        M[3][2] = Origin.Z;
    }
    FMatrix ConcatTranslation(const FVector& Translation) const;
    FMatrix RemoveTranslation() const;
    FVector GetScaledAxis(EAxis Axis) const;
    FVector GetUnitAxis(EAxis Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
    void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const;
    void SetAxis(int32 Index, const FVector& Axis)
    {
        M[Index][0] = Axis.X;
        M[Index][1] = Axis.Y;
        M[Index][2] = Axis.Z;
    }
    void SetAxes(const FVector* Axis0, const FVector* Axis1 = nullptr, const FVector* Axis2 = nullptr,
                 const FVector* Origin = nullptr);
    FVector GetColumn(int32 Index) const { return {M[0][Index], M[1][Index], M[2][Index]}; }
    // Lengths of the axis rows; an axis whose squared length is at or below Tolerance gives 0.
    FVector GetScaleVector(double Tolerance = SMALL_NUMBER) const;
    void RemoveScaling(double Tolerance = SMALL_NUMBER);
    FMatrix GetMatrixWithoutScale(double Tolerance = SMALL_NUMBER) const;
    // Removes the scaling from the axes and returns it.
    FVector ExtractScaling(double Tolerance = SMALL_NUMBER);
    FMatrix ApplyScale(double Scale) const;
    bool ContainsNaN() const;

    FRotator Rotator() const;
    FQuat ToQuat() const { return FQuat(*this); }

    std::string ToString() const;
};

inline constexpr FMatrix FMatrix::Identity{};

// Makers for the common matrices, named after the matrix they build.
struct FTranslationMatrix
{
    static FMatrix Make(const FVector& Delta);
};
struct FScaleMatrix
{
    static FMatrix Make(double Scale);
    static FMatrix Make(const FVector& Scale);
};
struct FRotationMatrix
{
    static FMatrix Make(const FRotator& Rot);
    static FMatrix Make(const FQuat& Rot);
    // A rotation whose X axis is along XAxis (others chosen freely, Z kept upwards where possible).
    static FMatrix MakeFromX(const FVector& XAxis);
    static FMatrix MakeFromZ(const FVector& ZAxis);
    static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
};
struct FRotationTranslationMatrix
{
    static FMatrix Make(const FRotator& Rot, const FVector& Origin);
};
struct FQuatRotationTranslationMatrix
{
    static FMatrix Make(const FQuat& Q, const FVector& Origin);
};
struct FScaleRotationTranslationMatrix
{
    static FMatrix Make(const FVector& Scale, const FRotator& Rot, const FVector& Origin);
};
