#pragma once

#include "Core/CoreTypes.h"
#include "Slate/Fonts/SlateFontCache.h"
#include "Slate/Rendering/DrawElements.h"

#include <string>
#include <vector>

enum class ESlateBatchTexture : uint8
{
    // A page of the glyph atlas: text and every plain shape (its solid corner).
    FontAtlas,
    // A brush's or custom geometry's texture.
    Texture,
};

// One draw call: a run of indices with one texture, clip and effect.
struct FSlateRenderBatch
{
    int32 Layer = 0;
    ESlateBatchTexture TextureKind = ESlateBatchTexture::FontAtlas;
    int32 AtlasPage = 0;
    const UTexture* Texture = nullptr;
    int32 ClipIndex = -1;
    ESlateDrawEffect Effects = ESlateDrawEffect::None;
    uint32 FirstIndex = 0;
    uint32 NumIndices = 0;

    bool HasSameState(const FSlateRenderBatch& Other) const
    {
        return TextureKind == Other.TextureKind && AtlasPage == Other.AtlasPage && Texture == Other.Texture &&
               ClipIndex == Other.ClipIndex && Effects == Other.Effects;
    }
};

// A window's elements turned into triangles: one vertex and one index stream, and the batches to
// draw in order.
struct FSlateBatchedWindow
{
    FVector2D WindowSize;
    std::vector<FSlateRenderVertex> Vertices;
    std::vector<uint32> Indices;
    std::vector<FSlateRenderBatch> Batches;
    std::vector<FSlateRect> ClipRects;

    int32 GetNumDrawCalls() const { return static_cast<int32>(Batches.size()); }
};

// Turns element lists into batches. Elements are drawn by layer; within a layer the elements that
// share texture, clip and effect go into one batch (in the order the first of each was painted).
// A later layer's batch joins an earlier batch of the same state when nothing drawn between them
// touches its elements' bounds, so what shows is the same as in layer order. Text and plain shapes
// share the glyph atlas, so a HUD of text over panels takes few draw calls.
class FSlateElementBatcher
{
public:
    void BatchWindow(const FSlateWindowElementList& List, FSlateBatchedWindow& Out);

private:
    // The window-space bounds of each element a batch holds, and of them all.
    struct FBatchAreas
    {
        std::vector<FSlateRect> Elements;
        FSlateRect Union;

        void Clear() { Elements.clear(); }
        void Add(const FSlateRect& Area);
        void Append(const FBatchAreas& Other);
        bool Touches(const FBatchAreas& Other) const;
    };

    struct FPendingBatch
    {
        FSlateRenderBatch State;
        std::vector<FSlateRenderVertex> Vertices;
        std::vector<uint32> Indices;
        FBatchAreas Areas;
    };

    // A draw call being gathered, its indices already into the window's vertices.
    struct FWindowBatch
    {
        FSlateRenderBatch State;
        std::vector<uint32> Indices;
        FBatchAreas Areas;
    };

    FPendingBatch& FindBatch(const FSlateRenderBatch& State);
    // Notes the bounds of the vertices added to Batch since FirstVertex as one element's.
    static void NoteArea(FPendingBatch& Batch, std::size_t FirstVertex);
    FWindowBatch& FindWindowBatch(const FPendingBatch& Pending);
    void FlushLayer(FSlateBatchedWindow& Out);
    void FlushWindow(FSlateBatchedWindow& Out);
    void AddElement(const FSlateDrawElement& Element);
    void AddBox(const FSlateDrawElement& Element, FPendingBatch& Batch, const FLinearColor& Color);
    void AddRoundedBox(const FSlateDrawElement& Element, FPendingBatch& Batch);
    void AddText(const FSlateDrawElement& Element);
    void AddLines(const FSlateDrawElement& Element, FPendingBatch& Batch);
    void AddGradient(const FSlateDrawElement& Element, FPendingBatch& Batch);
    void AddCustomVerts(const FSlateDrawElement& Element, FPendingBatch& Batch);

    // The first NumLayerBatches are the layer being gathered; the rest keep their storage for the
    // next layers and frames, so a steady page batches without growing anything.
    std::vector<FPendingBatch> LayerBatches;
    std::size_t NumLayerBatches = 0;
    std::vector<FWindowBatch> WindowBatches;
    std::size_t NumWindowBatches = 0;
    std::vector<uint32> Order;
    int32 CurrentLayer = 0;
    // A rounded box's two perimeters, kept so boxes drawn every frame allocate nothing.
    std::vector<FVector2D> OuterEdge;
    std::vector<FVector2D> InnerEdge;
    std::u32string Codepoints;
    std::vector<FSlateGlyph> Glyphs;
    std::vector<float> PenX;
};
