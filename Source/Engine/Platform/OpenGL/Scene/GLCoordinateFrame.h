#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

#include <array>

// A 4x4 float matrix stored as OpenGL takes it (column-major, for column vectors: M * v).
struct FGLMatrix
{
    std::array<float, 16> M{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    float& At(int Row, int Column) { return M[Column * 4 + Row]; }
    float At(int Row, int Column) const { return M[Column * 4 + Row]; }
    FGLMatrix operator*(const FGLMatrix& Other) const;
    const float* Data() const { return M.data(); }
};

// The one place where the engine's frame meets OpenGL's. Everything the renderer computes (world
// positions, normals, lights, fog, sky rays) stays in the engine's frame: left-handed, X forward,
// Y right, Z up, centimetres, and relative to the camera so that single precision keeps its
// digits across a city. Only the view matrix turns that into GL's right-handed eye space
// (X right, Y up, looking down -Z); it is a mirror, which is why the engine's clockwise front faces
// arrive counter-clockwise, GL's default.
namespace GLCoordinateFrame
{
// The same map as an engine matrix (row vectors, P * M) in GL's form.
FGLMatrix FromEngineMatrix(const FMatrix& EngineMatrix);

// Camera-relative engine world to GL eye space: the camera's inverse rotation, then the axis swap.
FGLMatrix MakeViewRotation(const FRotator& CameraRotation);

// Horizontal field of view, as the engine's cameras give it. With bReverseZ the depth runs from 1
// at the near plane to 0 at infinity (needs clip control set to zero-to-one), which keeps depth
// precision over many kilometres; otherwise the classic -1..1 mapping up to FarCm.
FGLMatrix MakeProjection(float HorizontalFovDegrees, float AspectRatio, float NearCm, float FarCm, bool bReverseZ);

// The frustum of a view as four side planes through the camera (engine frame, camera-relative).
struct FViewFrustum
{
    FVector Forward;
    FVector Right;
    FVector Up;
    double TanHalfX = 1.0;
    double TanHalfY = 1.0;

    static FViewFrustum Make(const FRotator& CameraRotation, float HorizontalFovDegrees, float AspectRatio);
    // Whether a sphere (centre relative to the camera) may be seen.
    bool IntersectsSphere(const FVector& CenterFromCamera, double Radius) const;
};
} // namespace GLCoordinateFrame
