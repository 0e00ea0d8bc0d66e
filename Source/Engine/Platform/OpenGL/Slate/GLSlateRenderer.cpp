/*
 * Turns batched UI geometry into OpenGL draw calls. DrawWindows stores a copy of the first window
 * and weak references to its textures, and Draw later renders that copy; DrawWithTextures skips
 * the stored copy and renders the window it is given. Both end in DrawBatched, which differs only
 * in the callback that binds a batch's texture. That shared step refreshes the glyph atlas
 * textures, streams vertices and indices into one pair of buffers and issues one call per
 * non-empty batch. Everything except DrawWindows and the constructor makes GL calls, so it needs
 * the context current on the calling thread.
 */
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Platform/OpenGL/Programs/GLProgram.h"
#include "Platform/OpenGL/Scene/GLTextureCache.h"
#include "Render/Texture/Texture.h"
#include "Slate/Fonts/SlateFontCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::shared_ptr<FGLSlateRenderer> FGLSlateRenderer::Create(const std::string& ShaderFolder,
                                                           FGLTextureCache& InTextureCache, std::string& OutError)
{
    std::string Vertex;
    std::string Fragment;
    if (!FFileHelper::LoadFileToString(Vertex, FPaths::Combine(ShaderFolder, "SlateVertex.glsl"), &OutError) ||
        !FFileHelper::LoadFileToString(Fragment, FPaths::Combine(ShaderFolder, "SlateFragment.glsl"), &OutError))
    {
        return nullptr;
    }
    // GLSL wants the version directive before any other code, so it is prepended here and the
    // shader files must not carry their own. The line directive restarts numbering at 1, so
    // compile errors point at lines of the file rather than of the joined string.
    const std::string Prologue = "#version 330 core\n#line 1 1\n";
    auto Renderer = std::make_shared<FGLSlateRenderer>(InTextureCache);
    Renderer->Program = FGLProgram::Create("Slate", Prologue + Vertex, Prologue + Fragment, OutError);
    if (!Renderer->Program)
    {
        return nullptr;
    }
    glGenVertexArrays(1, &Renderer->VertexArray);
    glGenBuffers(1, &Renderer->VertexBuffer);
    glGenBuffers(1, &Renderer->IndexBuffer);
    glBindVertexArray(Renderer->VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, Renderer->VertexBuffer);
    // The index buffer binding is stored in the vertex array, so it must be bound while the vertex
    // array is. The vertex buffer is instead captured by each glVertexAttribPointer call below,
    // which is why it is bound before them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Renderer->IndexBuffer);
    constexpr GLsizei Stride = sizeof(FSlateRenderVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FSlateRenderVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FSlateRenderVertex, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FSlateRenderVertex, R)));
    glBindVertexArray(0);
    return Renderer;
}

FGLSlateRenderer::FGLSlateRenderer(FGLTextureCache& InTextureCache) : TextureCache(InTextureCache) {}

// Also runs when Create gives up on a failed program: the names are still 0 then, and GL ignores 0
// in its delete calls.
FGLSlateRenderer::~FGLSlateRenderer()
{
    glDeleteBuffers(1, &VertexBuffer);
    glDeleteBuffers(1, &IndexBuffer);
    glDeleteVertexArrays(1, &VertexArray);
    if (!AtlasTextures.empty())
    {
        glDeleteTextures(static_cast<GLsizei>(AtlasTextures.size()), AtlasTextures.data());
    }
}

void FGLSlateRenderer::DrawWindows(const std::vector<FSlateBatchedWindow>& Windows)
{
    // An empty list turns drawing off until the next hand-over. Otherwise the stored window stays
    // pending after Draw, so several frames can show the same batches.
    bHasPending = !Windows.empty();
    PendingTextures.clear();
    if (bHasPending)
    {
        Pending = Windows.front();
        for (const FSlateRenderBatch& Batch : Pending.Batches)
        {
            // One entry per batch, in batch order, because Draw looks textures up by batch index.
            PendingTextures.emplace_back(Batch.Texture);
        }
    }
}

// Keeps AtlasTextures and AtlasRevisions parallel to the atlas pages, so a page number indexes all
// three. The GL work happens inside the visit, while the atlas is available to read.
void FGLSlateRenderer::UploadAtlasPages()
{
    FSlateFontCache::Get().VisitAtlas(
        [this](const FSlateFontAtlas& Atlas)
        {
            for (int32 Page = 0; Page < Atlas.GetNumPages(); ++Page)
            {
                if (Page >= static_cast<int32>(AtlasTextures.size()))
                {
                    GLuint Texture = 0;
                    glGenTextures(1, &Texture);
                    glBindTexture(GL_TEXTURE_2D, Texture);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                    AtlasTextures.push_back(Texture);
                    // Revision 0 stands for nothing uploaded yet, so the comparison below fills
                    // the texture as soon as the page reports another revision.
                    AtlasRevisions.push_back(0);
                }
                const FSlateFontAtlas::FPage& Source = Atlas.GetPage(Page);
                if (AtlasRevisions[Page] != Source.Revision)
                {
                    glBindTexture(GL_TEXTURE_2D, AtlasTextures[Page]);
                    // Coverage has one byte per texel and rows without padding. GL's default
                    // alignment of 4 would skip bytes at each row's end if the row length were not
                    // a multiple of 4; the default is put back afterwards for other uploads.
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FSlateFontAtlas::PageSize, FSlateFontAtlas::PageSize, 0,
                                 GL_RED, GL_UNSIGNED_BYTE, Source.Coverage.data());
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                    AtlasRevisions[Page] = Source.Revision;
                }
            }
        });
}

int32 FGLSlateRenderer::Draw(GLuint Framebuffer, const FIntPoint& Size)
{
    // Returns 0 draw calls without touching any GL state.
    if (!bHasPending)
    {
        return 0;
    }
    // A texture destroyed since it was painted draws as white.
    return DrawBatched(Pending, Framebuffer, Size,
                       [this](std::size_t BatchIndex)
                       { TextureCache.Bind(Cast<UTexture>(PendingTextures[BatchIndex].Get()), 0); });
}

int32 FGLSlateRenderer::DrawWithTextures(const FSlateBatchedWindow& Window, GLuint Framebuffer, const FIntPoint& Size,
                                         const std::unordered_map<const UTexture*, GLuint>& Textures)
{
    return DrawBatched(Window, Framebuffer, Size,
                       [&](std::size_t BatchIndex)
                       {
                           // The texture pointer serves only as a map key and is not dereferenced,
                           // so the lookup needs no access to the object itself.
                           const auto Found = Textures.find(Window.Batches[BatchIndex].Texture);
                           glActiveTexture(GL_TEXTURE0);
                           glBindTexture(GL_TEXTURE_2D,
                                         Found != Textures.end() ? Found->second : TextureCache.GetWhiteTexture());
                       });
}

int32 FGLSlateRenderer::DrawBatched(const FSlateBatchedWindow& Window, GLuint Framebuffer, const FIntPoint& Size,
                                    const std::function<void(std::size_t BatchIndex)>& BindBatchTexture)
{
    if (Window.Batches.empty() || Size.X < 1 || Size.Y < 1)
    {
        return 0;
    }
    // Must come before the batch loop, which indexes AtlasTextures by page and relies on every
    // page having a texture.
    UploadAtlasPages();
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glViewport(0, 0, Size.X, Size.Y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up properly. Drawing alpha 0.5
    // over an opaque pixel gives 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 + 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Program->Use();
    Program->SetInt("u_Texture", 0);
    glBindVertexArray(VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Window.Vertices.size() * sizeof(FSlateRenderVertex)),
                 Window.Vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Window.Indices.size() * sizeof(uint32)),
                 Window.Indices.data(), GL_STREAM_DRAW);

    // Batches were laid out for the window's size; a different drawable scales them.
    const float ScaleX = Window.WindowSize.X > 0.0 ? static_cast<float>(Size.X / Window.WindowSize.X) : 1.0f;
    const float ScaleY = Window.WindowSize.Y > 0.0 ? static_cast<float>(Size.Y / Window.WindowSize.Y) : 1.0f;
    // Dividing by the scale gives the window's own size back, so vertices stay in layout units. A
    // 1280x720 window on a 2560x1440 drawable has scale 2 and passes 1280x720; a window size of 0
    // uses scale 1 and passes the drawable size.
    Program->SetVector2("u_ViewportSize", static_cast<float>(Size.X) / ScaleX, static_cast<float>(Size.Y) / ScaleY);
    int32 DrawCalls = 0;
    for (std::size_t BatchIndex = 0; BatchIndex < Window.Batches.size(); ++BatchIndex)
    {
        const FSlateRenderBatch& Batch = Window.Batches[BatchIndex];
        if (Batch.NumIndices == 0)
        {
            continue;
        }
        if (Batch.TextureKind == ESlateBatchTexture::FontAtlas)
        {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, AtlasTextures[static_cast<std::size_t>(Batch.AtlasPage)]);
            Program->SetInt("u_TextureKind", 0);
        }
        else
        {
            BindBatchTexture(BatchIndex);
            Program->SetInt("u_TextureKind", 1);
        }
        Program->SetInt("u_Disabled", HasDisabledEffect(Batch.Effects) ? 1 : 0);
        // An index outside ClipRects means the batch is not clipped. The other branch must switch
        // the test off, since the batch before may have left it on.
        if (Batch.ClipIndex >= 0 && Batch.ClipIndex < static_cast<int32>(Window.ClipRects.size()))
        {
            const FSlateRect& Clip = Window.ClipRects[static_cast<std::size_t>(Batch.ClipIndex)];
            // Scissor boxes are in drawable pixels, unlike the vertices, so the scale is applied
            // here. Rounding goes outwards to keep partly covered pixels: edges 10.3 and 20.3 at
            // scale 1.5 become 15 and 31.
            const int32 Left = static_cast<int32>(std::floor(Clip.Left * ScaleX));
            const int32 Right = static_cast<int32>(std::ceil(Clip.Right * ScaleX));
            const int32 Top = static_cast<int32>(std::floor(Clip.Top * ScaleY));
            const int32 Bottom = static_cast<int32>(std::ceil(Clip.Bottom * ScaleY));
            glEnable(GL_SCISSOR_TEST);
            // GL counts rows from the bottom.
            glScissor(Left, Size.Y - Bottom, std::max(0, Right - Left), std::max(0, Bottom - Top));
        }
        else
        {
            glDisable(GL_SCISSOR_TEST);
        }
        // With an index buffer bound, the last argument is a byte offset: FirstIndex 6 means byte
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Batch.NumIndices), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(Batch.FirstIndex) * sizeof(uint32)));
        ++DrawCalls;
    }
    // Scissor, blending and depth writes go back to GL's defaults. Depth test and culling stay
    // off, and the framebuffer, viewport and program stay set, so whatever draws next must set
    // those itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return DrawCalls;
}
