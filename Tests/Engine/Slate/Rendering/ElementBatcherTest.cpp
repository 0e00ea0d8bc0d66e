/*
 * Turns lists of Slate draw elements into vertices, indices and render batches and compares the
 * result with values worked out by hand. The tests fill an FSlateWindowElementList, pass it to
 * FSlateElementBatcher::BatchWindow and read the FSlateBatchedWindow it fills: first the batch
 * count and state, then index ranges, then vertex positions, UVs and colours. Many checks address
 * vertices by number, so they rely on the order the batcher writes them in, four to a quad, with
 * vertex 0 the top-left corner and vertex 2 the bottom-right. A change to that order breaks these
 * tests even if the picture stays the same.
 */
#include "Slate/Rendering/ElementBatcher.h"

#include "Render/Texture/Texture2D.h"
#include "Slate/Fonts/SlateFontCache.h"
#include "Slate/Styling/CoreStyle.h"

#include <gtest/gtest.h>

namespace
{
// The scale is 1, so a corner in window space is just the offset plus the size: At(5, 5, 20, 10)
// spans (5, 5) to (25, 15).
FPaintGeometry At(double X, double Y, double W = 10.0, double H = 10.0)
{
    return FPaintGeometry{FSlateRenderTransform(FVector2D(X, Y)), FVector2D(W, H), 1.0f};
}
} // namespace

// Eleven elements end up in five batches. The first five draw from the font atlas and share one,
// the three boxes with TextureA share the next, and the last three each differ in texture, effect
// or clip.
TEST(SlateElementBatcher, SolidsAndTextShareTheAtlasAndTexturesSplitBatches)
{
    // A fresh atlas, so the text lands on the page the solid shapes use.
    FSlateFontCache::Get().SetFontFolder("");
    UTexture2D* const TextureA = UTexture2D::CreateTransient(4, 4);
    UTexture2D* const TextureB = UTexture2D::CreateTransient(4, 4);
    FSlateBrush BrushA;
    BrushA.SetResourceObject(TextureA);
    FSlateBrush BrushB;
    BrushB.SetResourceObject(TextureB);
    const FSlateBrush* const White = FCoreStyle::Get().GetBrush("WhiteBrush");
    const FSlateRoundedBoxBrush Rounded(FLinearColor::White, 3.0f, FLinearColor::Red, 1.0f);

    FSlateWindowElementList List(FVector2D(100, 100));
    FSlateDrawElement::MakeBox(List, 0, At(0, 0), White);
    FSlateDrawElement::MakeText(List, 0, At(0, 0), "Batch", FCoreStyle::GetDefaultFontStyle("Regular", 10));
    FSlateDrawElement::MakeBox(List, 0, At(0, 0), &Rounded);
    FSlateDrawElement::MakeLines(List, 0, At(0, 0), {FVector2D(0, 0), FVector2D(5, 5)});
    // One stop is enough, since the test looks at the batch the gradient falls into and not at its
    // colours.
    FSlateDrawElement::MakeGradient(List, 0, At(0, 0), {{FVector2D(0, 0), FLinearColor::Red}}, Orient_Vertical);
    FSlateDrawElement::MakeBox(List, 0, At(20, 0), &BrushA);
    FSlateDrawElement::MakeBox(List, 0, At(40, 0), &BrushA);
    // A higher layer of the same state joins the batch before it; a new texture does not.
    FSlateDrawElement::MakeBox(List, 1, At(20, 20), &BrushA);
    FSlateDrawElement::MakeBox(List, 2, At(20, 20), &BrushB);
    // This box uses the same atlas page as the first batch, but the draw effect is part of the
    // batch state, so it can't share.
    FSlateDrawElement::MakeBox(List, 3, At(20, 20), White, ESlateDrawEffect::DisabledEffect);
    // The clip applies to what is added before PopClip. A batch refers to it by index, and as the
    // first clip pushed it is number 0, which the last batch is checked for.
    List.PushClip(FSlateRect(0, 0, 50, 50));
    FSlateDrawElement::MakeBox(List, 3, At(20, 20), White);
    List.PopClip();

    FSlateElementBatcher Batcher;
    FSlateBatchedWindow Batched;
    Batcher.BatchWindow(List, Batched);
    // An assertion that stops the test, because the lines below index batches 0 to 4.
    ASSERT_EQ(Batched.GetNumDrawCalls(), 5);
    EXPECT_EQ(Batched.Batches[0].TextureKind, ESlateBatchTexture::FontAtlas);
    EXPECT_EQ(Batched.Batches[0].AtlasPage, 0);
    EXPECT_EQ(Batched.Batches[1].Texture, TextureA);
    // Two quads in layer 0 and one in layer 1.
    EXPECT_EQ(Batched.Batches[1].NumIndices, 18u);
    EXPECT_EQ(Batched.Batches[2].Texture, TextureB);
    EXPECT_EQ(Batched.Batches[3].Effects, ESlateDrawEffect::DisabledEffect);
    EXPECT_EQ(Batched.Batches[4].ClipIndex, 0);
    // The batches have to cover the index buffer in order with no gap or overlap: a batch starts
    // where the one before it ended, and the running total finally equals the buffer's size.
    uint32 Indices = 0;
    for (const FSlateRenderBatch& Batch : Batched.Batches)
    {
        EXPECT_EQ(Batch.FirstIndex, Indices);
        Indices += Batch.NumIndices;
    }
    EXPECT_EQ(Indices, Batched.Indices.size());
    // Indices count from the start of the window's one vertex array, not from the start of a
    // batch, so the bound is the size of the whole array.
    for (const uint32 Index : Batched.Indices)
    {
        ASSERT_LT(Index, Batched.Vertices.size());
    }
    // The brushes, and the batches made from them, refer to these textures, so they are released
    // only after the last check.
    TextureA->ConditionalBeginDestroy();
    TextureB->ConditionalBeginDestroy();
}

// The four boxes share a texture and a layer, so they land in one batch in the order they were
// added. That fixes the vertex numbers used below: 0 to 3 for the mirrored box, 4 to 7 for the
// tiled one, 8 to 43 for the nine-part box and 44 to 75 for the border.
TEST(SlateElementBatcher, BoxesMapTheirUVRegionMarginsAndTiling)
{
    UTexture2D* const Texture = UTexture2D::CreateTransient(4, 4);
    FSlateBrush Brush;
    Brush.SetResourceObject(Texture);
    Brush.ImageSize = FVector2D(10, 10);
    // The minimum U is larger than the maximum on purpose: this mirrors the image, so the left
    // edge samples 0.75 and the right edge 0.25. Sorting the two corners anywhere on the way would
    // lose the flip.
    Brush.UVRegion = FBox2D(FVector2D(0.75, 0.0), FVector2D(0.25, 1.0));
    FSlateWindowElementList List(FVector2D(100, 100));
    FSlateDrawElement::MakeBox(List, 0, At(5, 5, 20, 10), &Brush, ESlateDrawEffect::None, FLinearColor(1, 0, 0, 1));
    FSlateBrush Tiled = Brush;
    // Tiling over the whole texture can be done with one quad whose UVs run past 1. With only part
    // of the texture it can't, and that case has a test of its own further down.
    Tiled.UVRegion = FBox2D(FVector2D(0, 0), FVector2D(1, 1));
    Tiled.Tiling = ESlateBrushTileType::Horizontal;
    FSlateDrawElement::MakeBox(List, 0, At(0, 0, 30, 10), &Tiled);
    FSlateBrush Nine = Tiled;
    Nine.Tiling = ESlateBrushTileType::NoTile;
    Nine.DrawAs = ESlateBrushDrawType::Box;
    // The margin is a fraction of the image: 0.25 of 10 units gives corners 2.5 units wide, and
    // the same 0.25 is the share of the texture they sample.
    Nine.Margin = FMargin(0.25f);
    FSlateDrawElement::MakeBox(List, 0, At(0, 0, 40, 40), &Nine);
    // A border is the nine-part box without its centre, hence eight quads instead of nine.
    Nine.DrawAs = ESlateBrushDrawType::Border;
    FSlateDrawElement::MakeBox(List, 0, At(0, 0, 40, 40), &Nine);

    FSlateElementBatcher Batcher;
    FSlateBatchedWindow Batched;
    Batcher.BatchWindow(List, Batched);
    ASSERT_EQ(Batched.GetNumDrawCalls(), 1);
    // 1 + 1 + 9 + 8 quads.
    ASSERT_EQ(Batched.Vertices.size(), 19u * 4u);
    const FSlateRenderVertex& TopLeft = Batched.Vertices[0];
    const FSlateRenderVertex& BottomRight = Batched.Vertices[2];
    EXPECT_FLOAT_EQ(TopLeft.X, 5.0f);
    EXPECT_FLOAT_EQ(TopLeft.Y, 5.0f);
    EXPECT_FLOAT_EQ(TopLeft.U, 0.75f);
    EXPECT_FLOAT_EQ(BottomRight.X, 25.0f);
    EXPECT_FLOAT_EQ(BottomRight.U, 0.25f);
    EXPECT_FLOAT_EQ(TopLeft.R, 1.0f);
    EXPECT_FLOAT_EQ(TopLeft.G, 0.0f);
    // 30 units of a 10-unit image: three repeats.
    EXPECT_FLOAT_EQ(Batched.Vertices[6].U, 3.0f);
    // The nine-part box keeps a 2.5-unit corner with a quarter of the texture.
    EXPECT_FLOAT_EQ(Batched.Vertices[8 + 2].X, 2.5f);
    // Vertex 8 is the first of the nine-part box, after two single quads of four vertices. Adding
    // 2 gives the bottom-right corner of its top-left patch, where both the position and the UV
    // show the margin.
    EXPECT_FLOAT_EQ(Batched.Vertices[8 + 2].U, 0.25f);
    Texture->ConditionalBeginDestroy();
}

// The custom triangle and the rotated box are read from the same vertex array: the triangle takes
// vertices 0 to 2 and the box starts at 3.
TEST(SlateElementBatcher, CustomVertsGoThroughTheTransformAndRotatedBoxesTurn)
{
    FSlateWindowElementList List(FVector2D(100, 100));
    std::vector<FSlateVertex> Vertices(3);
    Vertices[1].Position = FVector2D(1, 0);
    Vertices[2].Position = FVector2D(0, 1);
    Vertices[2].Color = FColor(255, 0, 0, 128);
    const uint32 Indices[] = {0, 1, 2};
    // Points are scaled by 3 and then moved by (10, 20), so (1, 0) becomes (13, 20) and (0, 1)
    // becomes (10, 23). Moving first would give 33 instead of 13 for the first X.
    FPaintGeometry Geometry{FSlateRenderTransform(3.0, FVector2D(10, 20)), FVector2D(1, 1), 3.0f};
    FSlateDrawElement::MakeCustomVerts(List, 0, Geometry, nullptr, Vertices, std::span<const uint32>(Indices));
    // Relative to the centre (5, 5) the top-left corner is (-5, -5). With Y pointing down, a
    // clockwise quarter turn maps (x, y) to (-y, x), which gives (5, -5), or (10, 0) in the
    // window.
    FSlateDrawElement::MakeRotatedBox(List, 0, At(0, 0, 10, 10), FCoreStyle::Get().GetBrush("WhiteBrush"),
                                      ESlateDrawEffect::None, 90.0f, FVector2D(5, 5));
    FSlateElementBatcher Batcher;
    FSlateBatchedWindow Batched;
    Batcher.BatchWindow(List, Batched);
    ASSERT_EQ(Batched.Vertices.size(), 7u);
    EXPECT_FLOAT_EQ(Batched.Vertices[1].X, 13.0f);
    EXPECT_FLOAT_EQ(Batched.Vertices[2].Y, 23.0f);
    EXPECT_NEAR(Batched.Vertices[2].A, 128.0f / 255.0f, 1e-6);
    // The top-left corner turned a quarter clockwise about the centre lands top right.
    EXPECT_NEAR(Batched.Vertices[3].X, 10.0f, 1e-5);
    EXPECT_NEAR(Batched.Vertices[3].Y, 0.0f, 1e-5);
}

// Three elements draw the same three-vertex buffer. Transform and tint are applied while the
// vertices are written to the batched window, which is what lets the elements share the buffer
// unchanged. The page is then batched a second time after a different window and has to come out
// identical.
TEST(SlateElementBatcher, ASharedCustomBufferIsPlacedAndTintedPerElementWithoutBeingCopied)
{
    std::vector<FSlateVertex> Vertices(3);
    Vertices[1].Position = FVector2D(1, 0);
    Vertices[1].TexCoords = FVector2D(1, 0);
    Vertices[2].Position = FVector2D(0, 1);
    Vertices[2].TexCoords = FVector2D(0, 1);
    // Alpha 102 of 255 is 0.4, and the element tinted with alpha 0.5 brings it down to 0.2.
    Vertices[2].Color = FColor(255, 255, 255, 102);
    // The buffer is given 16-bit indices that start at 0. In the window they become 32-bit and are
    // shifted by the vertices already written, so the second element's 0, 1, 2 turn into 3, 4, 5.
    const uint16 Indices[] = {0, 1, 2};
    const FSlateCustomVertexBufferRef Buffer =
        FSlateCustomVertexBuffer::Create(Vertices, std::span<const uint16>(Indices));
    UTexture2D* const Texture = UTexture2D::CreateTransient(4, 4);

    // Runs twice on the same list, so it resets the list first; otherwise the second run would add
    // to the elements of the first.
    const auto Paint = [&](FSlateWindowElementList& List)
    {
        List.Reset(FVector2D(100, 100));
        // As given; scaled, moved and faded; then untextured, in a batch of its own.
        FSlateDrawElement::MakeCustomVerts(List, 0, FPaintGeometry(), Texture, Buffer);
        // Scale 2 and offset (10, 20) take vertex 1 from (1, 0) to (12, 20) and vertex 2 from (0,
        // 1) to (10, 22). The size stays empty because the vertices are placed by the transform.
        FSlateDrawElement::MakeCustomVerts(
            List, 0, FPaintGeometry{FSlateRenderTransform(2.0, FVector2D(10, 20)), {}, 2.0f}, Texture, Buffer,
            ESlateDrawEffect::None, FLinearColor(1.0f, 0.5f, 1.0f, 0.5f));
        FSlateDrawElement::MakeCustomVerts(List, 0, At(50, 50), nullptr, Buffer);
    };
    FSlateWindowElementList List;
    Paint(List);
    ASSERT_EQ(List.GetDrawElements().size(), 3u);
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        EXPECT_EQ(Element.CustomVerts, Buffer) << "elements share the widget's buffer";
    }

    FSlateElementBatcher Batcher;
    FSlateBatchedWindow First;
    Batcher.BatchWindow(List, First);
    // The first two elements share a texture and so a batch. The third has none and draws from the
    // font atlas instead.
    ASSERT_EQ(First.GetNumDrawCalls(), 2);
    ASSERT_EQ(First.Vertices.size(), 9u);
    EXPECT_EQ(First.Indices, (std::vector<uint32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(First.Vertices[1].X, 1.0f);
    EXPECT_FLOAT_EQ(First.Vertices[2].A, 0.4f);
    EXPECT_FLOAT_EQ(First.Vertices[4].X, 12.0f);
    EXPECT_FLOAT_EQ(First.Vertices[5].Y, 22.0f);
    EXPECT_FLOAT_EQ(First.Vertices[5].V, 1.0f);
    EXPECT_FLOAT_EQ(First.Vertices[4].G, 0.5f);
    EXPECT_FLOAT_EQ(First.Vertices[5].A, 0.2f);
    EXPECT_FLOAT_EQ(First.Vertices[7].X, 51.0f);
    // Without a texture the buffer's own coordinates are ignored: vertex 8 has (0, 1) in the
    // buffer but comes out with the atlas's solid UV.
    const FVector2D Solid = FSlateFontAtlas::GetSolidUV();
    EXPECT_FLOAT_EQ(First.Vertices[8].U, static_cast<float>(Solid.X)) << "untextured geometry samples the solid corner";
    EXPECT_FLOAT_EQ(First.Vertices[8].V, static_cast<float>(Solid.Y));

    // The batcher keeps its storage between windows; a bigger window between two paints of the
    // same page leaves nothing behind.
    FSlateWindowElementList Other(FVector2D(100, 100));
    // Three layers of a box and a triangle make 3 x (4 + 3) = 21 vertices against the page's 9, so
    // anything left over in the batcher's storage would show in the second result.
    for (int32 Layer = 0; Layer < 3; ++Layer)
    {
        FSlateDrawElement::MakeBox(Other, Layer, At(0, 0), FCoreStyle::Get().GetBrush("WhiteBrush"));
        FSlateDrawElement::MakeCustomVerts(Other, Layer, At(5, 5), Texture, Buffer);
    }
    FSlateBatchedWindow Between;
    Batcher.BatchWindow(Other, Between);
    Paint(List);
    FSlateBatchedWindow Second;
    Batcher.BatchWindow(List, Second);
    EXPECT_EQ(Second.Indices, First.Indices);
    ASSERT_EQ(Second.Vertices.size(), First.Vertices.size());
    for (std::size_t Index = 0; Index < First.Vertices.size(); ++Index)
    {
        // Compared exactly rather than within a tolerance, since the same input through the same
        // arithmetic should give the same values.
        const FSlateRenderVertex& A = First.Vertices[Index];
        const FSlateRenderVertex& B = Second.Vertices[Index];
        EXPECT_TRUE(A.X == B.X && A.Y == B.Y && A.U == B.U && A.V == B.V && A.R == B.R && A.G == B.G && A.B == B.B &&
                    A.A == B.A)
            << Index;
    }
    ASSERT_EQ(Second.Batches.size(), First.Batches.size());
    for (std::size_t Index = 0; Index < First.Batches.size(); ++Index)
    {
        // The state comparison is about what a batch draws with; its index range is checked
        // separately.
        EXPECT_TRUE(Second.Batches[Index].HasSameState(First.Batches[Index]));
        EXPECT_EQ(Second.Batches[Index].FirstIndex, First.Batches[Index].FirstIndex);
        EXPECT_EQ(Second.Batches[Index].NumIndices, First.Batches[Index].NumIndices);
    }
}

// When the brush uses only part of a texture, UVs past the region would sample the neighbouring
// image instead of repeating. The batcher therefore writes one quad for each tile and cuts the
// quads at the right and bottom edges.
TEST(SlateElementBatcher, ATiledRegionOfASharedTextureTakesAQuadATile)
{
    UTexture2D* const Texture = UTexture2D::CreateTransient(4, 4);
    FSlateBrush Brush;
    Brush.SetResourceObject(Texture);
    Brush.ImageSize = FVector2D(10, 10);
    Brush.UVRegion = FBox2D(FVector2D(0.25, 0.5), FVector2D(0.5, 1.0));
    Brush.Tiling = ESlateBrushTileType::Both;
    FSlateWindowElementList List(FVector2D(100, 100));
    FSlateDrawElement::MakeBox(List, 0, At(0, 0, 25, 15), &Brush);

    FSlateElementBatcher Batcher;
    FSlateBatchedWindow Batched;
    Batcher.BatchWindow(List, Batched);
    // Three columns (the last half a tile) by two rows (the last half a tile).
    ASSERT_EQ(Batched.Vertices.size(), 6u * 4u);
    for (std::size_t Quad = 0; Quad < 6; ++Quad)
    {
        SCOPED_TRACE(Quad);
        const FSlateRenderVertex& TopLeft = Batched.Vertices[Quad * 4];
        const FSlateRenderVertex& BottomRight = Batched.Vertices[Quad * 4 + 2];
        // Quads are written row by row: 0 to 2 form the top row and 3 to 5 the bottom one, so the
        // remainder by 3 is the column.
        const bool bLastColumn = Quad % 3 == 2;
        const bool bLastRow = Quad >= 3;
        EXPECT_FLOAT_EQ(TopLeft.X, 10.0f * static_cast<float>(Quad % 3));
        EXPECT_FLOAT_EQ(TopLeft.Y, bLastRow ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(BottomRight.X, bLastColumn ? 25.0f : TopLeft.X + 10.0f);
        EXPECT_FLOAT_EQ(BottomRight.Y, bLastRow ? 15.0f : 10.0f);
        EXPECT_FLOAT_EQ(TopLeft.U, 0.25f);
        EXPECT_FLOAT_EQ(TopLeft.V, 0.5f);
        // A cut tile shows part of the image instead of squeezing all of it in. Half of the U
        // range 0.25 to 0.5 ends at 0.375, and half of the V range 0.5 to 1 ends at 0.75.
        EXPECT_FLOAT_EQ(BottomRight.U, bLastColumn ? 0.375f : 0.5f);
        EXPECT_FLOAT_EQ(BottomRight.V, bLastRow ? 0.75f : 1.0f);
    }
    Texture->ConditionalBeginDestroy();
}

// Joining an earlier batch saves a draw call but moves the element ahead of whatever was drawn in
// between. That is harmless only if the two don't overlap; otherwise the lower layer would end up
// on top.
TEST(SlateElementBatcher, ALaterLayerJoinsAnEarlierBatchOnlyPastWhatItDoesNotTouch)
{
    UTexture2D* const Shared = UTexture2D::CreateTransient(4, 4);
    UTexture2D* const Other = UTexture2D::CreateTransient(4, 4);
    FSlateBrush SharedBrush;
    SharedBrush.SetResourceObject(Shared);
    FSlateBrush OtherBrush;
    OtherBrush.SetResourceObject(Other);
    struct FCase
    {
        const char* Description;
        // Where the other texture is drawn in layer 1, between two boxes of the shared one at
        // (0, 0) in layer 0 and at (50, 0) in layer 2, all 10 x 10.
        FPaintGeometry Between;
        // Draws text at the rectangle's position instead of a box, so that the area taken up by
        // glyphs is tested for overlap too.
        bool bText;
        // Two when the later box joins the first one's batch, three when it has to stay behind the
        // element in between.
        int32 DrawCalls;
    };
    // Only contact with the later box matters, as the first box is drawn before the middle one
    // either way. Touching edges count as contact: At(40, 0) ends at x = 50, exactly where the
    // later box begins, and still costs the third draw call.
    const FCase Cases[] = {
        {"apart from both", At(25, 0), false, 2},        {"over the first box only", At(5, 5), false, 2},
        {"under the later box", At(45, 5), false, 3},    {"an edge shared with the later box", At(40, 0), false, 3},
        {"text over the later box", At(50, 0), true, 3}, {"text apart from both", At(25, 40), true, 2},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Description);
        FSlateWindowElementList List(FVector2D(100, 100));
        FSlateDrawElement::MakeBox(List, 0, At(0, 0), &SharedBrush);
        if (Case.bText)
        {
            FSlateDrawElement::MakeText(List, 1, Case.Between, "Mm", FCoreStyle::GetDefaultFontStyle("Regular", 10));
        }
        else
        {
            FSlateDrawElement::MakeBox(List, 1, Case.Between, &OtherBrush);
        }
        FSlateDrawElement::MakeBox(List, 2, At(50, 0), &SharedBrush);

        FSlateElementBatcher Batcher;
        FSlateBatchedWindow Batched;
        Batcher.BatchWindow(List, Batched);
        ASSERT_EQ(Batched.GetNumDrawCalls(), Case.DrawCalls);
        EXPECT_EQ(Batched.Batches[0].Texture, Shared);
        if (Case.DrawCalls == 3)
        {
            EXPECT_EQ(Batched.Batches[2].Texture, Shared);
        }
        if (Case.bText)
        {
            EXPECT_EQ(Batched.Batches[1].TextureKind, ESlateBatchTexture::FontAtlas);
        }
        else
        {
            EXPECT_EQ(Batched.Batches[1].Texture, Other);
        }
        // The later box is drawn with the first one or after the box between, never before it.
        EXPECT_EQ(Batched.Batches[0].NumIndices, Case.DrawCalls == 2 ? 12u : 6u);
        uint32 Indices = 0;
        for (const FSlateRenderBatch& Batch : Batched.Batches)
        {
            EXPECT_EQ(Batch.FirstIndex, Indices);
            Indices += Batch.NumIndices;
        }
        EXPECT_EQ(Indices, Batched.Indices.size());
        // A joined box has its indices right after the first box's six, so they begin at 6;
        // otherwise they begin the last batch. Looking the vertex up through its index avoids
        // assuming where in the vertex array the box was written.
        const uint32 LaterBoxFirstVertex = Batched.Indices[Case.DrawCalls == 2 ? 6 : Batched.Batches.back().FirstIndex];
        EXPECT_FLOAT_EQ(Batched.Vertices[LaterBoxFirstVertex].X, 50.0f);
    }
    Shared->ConditionalBeginDestroy();
    Other->ConditionalBeginDestroy();
}
