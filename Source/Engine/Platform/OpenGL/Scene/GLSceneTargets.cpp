/*
 * Allocates the off-screen textures a view is drawn through and wraps them in framebuffers, all or
 * nothing. EnsureSize keeps the present set while the size is unchanged; otherwise it frees the
 * set, makes the textures and then the framebuffers around them. Release puts every handle and the
 * size back to zero, the same state as before the first call. All of this issues GL calls, so the
 * owning context must be current, in the destructor too.
 */
#include "Platform/OpenGL/Scene/GLSceneTargets.h"

namespace
{
GLuint MakeTexture(GLint InternalFormat, GLenum Format, GLenum Type, const FIntPoint& Size, GLint Filter)
{
    GLuint Texture = 0;
    glGenTextures(1, &Texture);
    glBindTexture(GL_TEXTURE_2D, Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, Size.X, Size.Y, 0, Format, Type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
    // Magnification accepts only GL_NEAREST or GL_LINEAR, so a mipmap filter such as
    // GL_NEAREST_MIPMAP_NEAREST becomes GL_LINEAR here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return Texture;
}

bool MakeFramebuffer(GLuint& OutFramebuffer, GLuint Color, GLuint Depth)
{
    glGenFramebuffers(1, &OutFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, OutFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Color, 0);
    if (Depth)
    {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Depth, 0);
    }
    const bool bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return bComplete;
}
} // namespace

FGLSceneTargets::~FGLSceneTargets()
{
    Release();
}

void FGLSceneTargets::Release()
{
    const GLuint Framebuffers[] = {SceneFramebuffer, LuminanceFramebuffer, OutputFramebuffer};
    // GL ignores zero names, so a partly built or already released set can pass through.
    glDeleteFramebuffers(3, Framebuffers);
    const GLuint Textures[] = {SceneColor, SceneDepth, Luminance, OutputColor};
    glDeleteTextures(4, Textures);
    SceneFramebuffer = LuminanceFramebuffer = OutputFramebuffer = 0;
    SceneColor = SceneDepth = Luminance = OutputColor = 0;
    Size = FIntPoint(0, 0);
}

bool FGLSceneTargets::EnsureSize(const FIntPoint& NewSize)
{
    if (NewSize == Size && SceneFramebuffer)
    {
        return true;
    }
    Release();
    if (NewSize.X < 1 || NewSize.Y < 1)
    {
        return false;
    }
    SceneColor = MakeTexture(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, NewSize, GL_LINEAR);
    SceneDepth = MakeTexture(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, NewSize, GL_NEAREST);
    OutputColor = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, NewSize, GL_NEAREST);
    Luminance =
        MakeTexture(GL_R16F, GL_RED, GL_HALF_FLOAT, FIntPoint(LuminanceSize, LuminanceSize), GL_NEAREST_MIPMAP_NEAREST);
    // Works on the texture still bound, which is Luminance only because it was made last; this
    // adds the levels 32, 16, 8, 4, 2 and 1 below the 64 texel base.
    glGenerateMipmap(GL_TEXTURE_2D);
    const bool bComplete = MakeFramebuffer(SceneFramebuffer, SceneColor, SceneDepth) &&
                           MakeFramebuffer(LuminanceFramebuffer, Luminance, 0) &&
                           MakeFramebuffer(OutputFramebuffer, OutputColor, 0);
    // The && chain stops at the first incomplete framebuffer, leaving later handles zero for
    // Release to skip.
    if (!bComplete)
    {
        Release();
        return false;
    }
    Size = NewSize;
    return true;
}
