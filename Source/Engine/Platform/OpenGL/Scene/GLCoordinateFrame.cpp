#include "Platform/OpenGL/Scene/GLCoordinateFrame.h"

#include "Core/Math/MathUtility.h"

#include <cmath>

namespace
{
// Clamped so a degenerate camera still gives an invertible projection.
constexpr float MinFovDegrees = 1.0f;
constexpr float MaxFovDegrees = 170.0f;

double TanHalfFov(float HorizontalFovDegrees)
{
    const double Fov = FMath::Clamp(HorizontalFovDegrees, MinFovDegrees, MaxFovDegrees);
    return std::tan(Fov * 0.5 * PI / 180.0);
}
} // namespace

FGLMatrix FGLMatrix::operator*(const FGLMatrix& Other) const
{
    FGLMatrix Result;
    for (int Row = 0; Row < 4; ++Row)
    {
        for (int Column = 0; Column < 4; ++Column)
        {
            float Sum = 0.0f;
            for (int K = 0; K < 4; ++K)
            {
                Sum += At(Row, K) * Other.At(K, Column);
            }
            Result.At(Row, Column) = Sum;
        }
    }
    return Result;
}

namespace GLCoordinateFrame
{
FGLMatrix FromEngineMatrix(const FMatrix& EngineMatrix)
{
    // A row-vector matrix is the transpose of the column-vector one, and column-major storage of
    // that transpose is the row-major storage of the original.
    FGLMatrix Result;
    for (int Row = 0; Row < 4; ++Row)
    {
        for (int Column = 0; Column < 4; ++Column)
        {
            Result.M[Row * 4 + Column] = static_cast<float>(EngineMatrix.M[Row][Column]);
        }
    }
    return Result;
}

FGLMatrix MakeViewRotation(const FRotator& CameraRotation)
{
    const FMatrix WorldToCamera = FRotationMatrix::Make(CameraRotation).GetTransposed();
    // Engine camera axes to GL eye axes: forward (X) looks down -Z, right (Y) is +X, up (Z) is +Y.
    const FMatrix CameraToEye(FVector(0.0, 0.0, -1.0), FVector(1.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0),
                              FVector(0.0, 0.0, 0.0));
    return FromEngineMatrix(WorldToCamera * CameraToEye);
}

FGLMatrix MakeProjection(float HorizontalFovDegrees, float AspectRatio, float NearCm, float FarCm, bool bReverseZ)
{
    const double Aspect = AspectRatio > 1e-3f ? AspectRatio : 1.0;
    const float ScaleX = static_cast<float>(1.0 / TanHalfFov(HorizontalFovDegrees));
    const float ScaleY = static_cast<float>(ScaleX * Aspect);
    FGLMatrix Result;
    Result.M.fill(0.0f);
    Result.At(0, 0) = ScaleX;
    Result.At(1, 1) = ScaleY;
    Result.At(3, 2) = -1.0f;
    if (bReverseZ)
    {
        Result.At(2, 3) = NearCm;
    }
    else
    {
        Result.At(2, 2) = (FarCm + NearCm) / (NearCm - FarCm);
        Result.At(2, 3) = 2.0f * FarCm * NearCm / (NearCm - FarCm);
    }
    return Result;
}

FViewFrustum FViewFrustum::Make(const FRotator& CameraRotation, float HorizontalFovDegrees, float AspectRatio)
{
    const FMatrix Rotation = FRotationMatrix::Make(CameraRotation);
    FViewFrustum Frustum;
    Frustum.Forward = Rotation.GetScaledAxis(EAxis::X);
    Frustum.Right = Rotation.GetScaledAxis(EAxis::Y);
    Frustum.Up = Rotation.GetScaledAxis(EAxis::Z);
    Frustum.TanHalfX = TanHalfFov(HorizontalFovDegrees);
    Frustum.TanHalfY = Frustum.TanHalfX / (AspectRatio > 1e-3f ? AspectRatio : 1.0);
    return Frustum;
}

bool FViewFrustum::IntersectsSphere(const FVector& CenterFromCamera, double Radius) const
{
    const double Depth = FVector::DotProduct(CenterFromCamera, Forward);
    const double Side = FVector::DotProduct(CenterFromCamera, Right);
    const double Height = FVector::DotProduct(CenterFromCamera, Up);
    if (Depth < -Radius)
    {
        return false;
    }
    // Distance to a side plane through the camera with outward normal (-tan, +-1) / |(-tan, 1)|.
    const double InvLengthX = 1.0 / std::sqrt(1.0 + TanHalfX * TanHalfX);
    const double InvLengthY = 1.0 / std::sqrt(1.0 + TanHalfY * TanHalfY);
    return (std::fabs(Side) - Depth * TanHalfX) * InvLengthX <= Radius &&
           (std::fabs(Height) - Depth * TanHalfY) * InvLengthY <= Radius;
}
} // namespace GLCoordinateFrame
