#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Rendering/SlateRenderer.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

class FGLProgram;
class FGLTextureCache;

// Draws the batched UI over the tone-mapped frame: the application hands the batches over after
// the world ticks, and the back end draws the latest ones last, so screenshots show the UI. Glyph
// atlas pages are uploaded when their revision moves; brush textures go through the renderer's
// texture cache.
class FGLSlateRenderer : public FSlateRenderer
{
public:
    // Null with the reason when the UI shaders under ShaderFolder do not build.
    static std::shared_ptr<FGLSlateRenderer> Create(const std::string& ShaderFolder, FGLTextureCache& InTextureCache,
                                                    std::string& OutError);
    ~FGLSlateRenderer() override;

    void DrawWindows(const std::vector<FSlateBatchedWindow>& Windows) override;
    // Draws the first window's batches into Framebuffer (Size pixels); the draw calls made.
    int32 Draw(GLuint Framebuffer, const FIntPoint& Size);

    explicit FGLSlateRenderer(FGLTextureCache& InTextureCache);

private:
    void UploadAtlasPages();

    FGLTextureCache& TextureCache;
    std::unique_ptr<FGLProgram> Program;
    GLuint VertexArray = 0;
    GLuint VertexBuffer = 0;
    GLuint IndexBuffer = 0;
    std::vector<GLuint> AtlasTextures;
    std::vector<uint32> AtlasRevisions;
    FSlateBatchedWindow Pending;
    // The batches' textures held weakly: one may go before the frame is drawn.
    std::vector<FWeakObjectPtr> PendingTextures;
    bool bHasPending = false;
};
