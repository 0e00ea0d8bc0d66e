#pragma once

#include "Core/Math/IntPoint.h"

#include <epoxy/gl.h>

// The render targets of one view: the pre-exposed scene (half-float colour and float depth), the
// small log-luminance target the exposure is measured from, and the display-ready output (8-bit
// sRGB-encoded bytes) that is copied to the window and read back for screenshots. All follow the
// drawable size.
class FGLSceneTargets
{
public:
    // Side of the luminance target; its mip chain ends in one texel.
    static constexpr int32 LuminanceSize = 64;
    static constexpr int32 LuminanceMipLevels = 7;

    FGLSceneTargets() = default;
    ~FGLSceneTargets();
    FGLSceneTargets(const FGLSceneTargets&) = delete;
    FGLSceneTargets& operator=(const FGLSceneTargets&) = delete;

    // (Re)makes the targets when the size changed; false when the driver refuses them.
    bool EnsureSize(const FIntPoint& NewSize);
    const FIntPoint& GetSize() const { return Size; }

    GLuint GetSceneFramebuffer() const { return SceneFramebuffer; }
    GLuint GetSceneColor() const { return SceneColor; }
    GLuint GetLuminanceFramebuffer() const { return LuminanceFramebuffer; }
    GLuint GetLuminance() const { return Luminance; }
    GLuint GetOutputFramebuffer() const { return OutputFramebuffer; }

private:
    void Release();

    FIntPoint Size = FIntPoint(0, 0);
    GLuint SceneFramebuffer = 0;
    GLuint SceneColor = 0;
    GLuint SceneDepth = 0;
    GLuint LuminanceFramebuffer = 0;
    GLuint Luminance = 0;
    GLuint OutputFramebuffer = 0;
    GLuint OutputColor = 0;
};
