#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Rendering/SlateRenderer.h"

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FGLProgram;
class FGLTextureCache;
class UTexture;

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
    // Draws Window's batches now with each texture's GL name looked up in Textures (white when
    // missing): the loading-screen painter's way, as it must not resolve objects off the game thread.
    int32 DrawWithTextures(const FSlateBatchedWindow& Window, GLuint Framebuffer, const FIntPoint& Size,
                           const std::unordered_map<const UTexture*, GLuint>& Textures);

    explicit FGLSlateRenderer(FGLTextureCache& InTextureCache);

private:
    void UploadAtlasPages();
    int32 DrawBatched(const FSlateBatchedWindow& Window, GLuint Framebuffer, const FIntPoint& Size,
                      const std::function<void(std::size_t BatchIndex)>& BindBatchTexture);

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
