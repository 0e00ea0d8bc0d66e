/*
 * Turns one window's draw elements into a single vertex array, a single index array and a list of
 * batches that are ranges of those indices. BatchWindow visits the elements by layer; AddElement
 * writes their triangles into pending batches, one for each render state in the layer. FlushLayer
 * moves the vertices to the output and joins the indices to window batches, merging across layers
 * where no overlap forbids it, and FlushWindow writes those indices out. The pending lists and
 * scratch arrays are members reused between calls, so one batcher must not batch two windows at
 * once.
 */
#include "Slate/Rendering/ElementBatcher.h"

// Sections: batching, boxes, rounded boxes, text, lines, gradients, custom geometry.

#include "Core/Strings/Utf.h"
#include "Slate/Fonts/SlateFontCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace
{
FSlateRenderVertex MakeVertex(const FVector2D& Window, const FVector2D& UV, const FLinearColor& Color)
{
    return FSlateRenderVertex{static_cast<float>(Window.X),
                              static_cast<float>(Window.Y),
                              static_cast<float>(UV.X),
                              static_cast<float>(UV.Y),
                              Color.R,
                              Color.G,
                              Color.B,
                              Color.A};
}

FLinearColor Multiply(const FLinearColor& A, const FLinearColor& B)
{
    return FLinearColor(A.R * B.R, A.G * B.G, A.B * B.B, A.A * B.A);
}

// A quad from four window corners (top-left, top-right, bottom-right, bottom-left) and UVs.
void AddQuad(std::vector<FSlateRenderVertex>& Vertices, std::vector<uint32>& Indices, const FVector2D Corners[4],
             const FVector2D UVs[4], const FLinearColor Colors[4])
{
    const uint32 Base = static_cast<uint32>(Vertices.size());
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Vertices.push_back(MakeVertex(Corners[Index], UVs[Index], Colors[Index]));
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. Base makes the indices
    // relative to this batch's vertices; FlushLayer shifts them again for the window.
    Indices.insert(Indices.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
}

void AddLocalRect(std::vector<FSlateRenderVertex>& Vertices, std::vector<uint32>& Indices,
                  const FSlateRenderTransform& Transform, const FVector2D& Min, const FVector2D& Max,
                  const FVector2D& UVMin, const FVector2D& UVMax, const FLinearColor& Color)
{
    // The corners are transformed one by one, so rotation or shear gives a slanted quad rather
    // than its bounding box.
    const FVector2D Corners[4] = {Transform.TransformPoint(Min), Transform.TransformPoint({Max.X, Min.Y}),
                                  Transform.TransformPoint(Max), Transform.TransformPoint({Min.X, Max.Y})};
    const FVector2D UVs[4] = {UVMin, {UVMax.X, UVMin.Y}, UVMax, {UVMin.X, UVMax.Y}};
    const FLinearColor Colors[4] = {Color, Color, Color, Color};
    AddQuad(Vertices, Indices, Corners, UVs, Colors);
}

// One quad's extent along one axis, in local units, with the texture coordinates at its two ends.
struct FTileSpan
{
    double Start;
    double End;
    double UVStart;
    double UVEnd;
};

// How an image brush covers one axis. A texture of its own repeats in one quad; a region of a
// shared texture would repeat the whole texture, so it takes a quad a tile, the last one cut.
struct FTileSpans
{
    // Length to cover and length of one tile, both in local units.
    double Size;
    double TileSize;
    double UVMin;
    double UVMax;
    bool bQuadPerTile;
    // Quads along this axis. At takes 0 to Count - 1, and the quads drawn are the row count times
    // the column count.
    int32 Count;

    FTileSpan At(int32 Index) const
    {
        if (!bQuadPerTile)
        {
            return {0.0, Size, UVMin, UVMax};
        }
        const double Start = Index * TileSize;
        const double End = std::min(Size, Start + TileSize);
        // The last tile is cut in texture space as well, so it is cropped and not squeezed. Size
        // 100 with tiles of 40 over UV 0.25 to 0.5 needs three: the third runs from 80 to 100 and
        // ends at 0.25 + 0.25 * 20 / 40 = 0.375.
        return {Start, End, UVMin, UVMin + (UVMax - UVMin) * (End - Start) / TileSize};
    }
};

FTileSpans MakeTileSpans(bool bTiled, double Size, double TileSize, double UVMin, double UVMax)
{
    // One quad stretched over the whole length. Sending a tile size of zero or less this way also
    // keeps it out of the divisions below.
    if (!bTiled || TileSize <= 0.0)
    {
        return {Size, TileSize, UVMin, UVMax, false, 1};
    }
    // The brush uses the whole texture, so UVs running past 1 can repeat it within one quad: size
    // 100 with tiles of 40 ends at 2.5.
    if (UVMin == 0.0 && UVMax == 1.0)
    {
        return {Size, TileSize, UVMin, UVMin + (UVMax - UVMin) * Size / TileSize, false, 1};
    }
    // Guards against a tile of almost no size; past this the region repeats the whole texture.
    constexpr double MaxTiles = 4096.0;
    const double Count = std::ceil(Size / TileSize);
    // Written as a negated test so that NaN falls in here along with zero and negative counts. The
    // count is checked as a double because converting one too large for int32 would be undefined.
    if (!(Count >= 1.0) || Count > MaxTiles)
    {
        return {Size, TileSize, UVMin, UVMin + (UVMax - UVMin) * Size / TileSize, false, 1};
    }
    return {Size, TileSize, UVMin, UVMax, true, static_cast<int32>(Count)};
}

// Appends From with BaseVertex added to each index, in one pass over storage grown once.
void AppendRebased(std::vector<uint32>& To, const std::vector<uint32>& From, uint32 BaseVertex)
{
    const std::size_t First = To.size();
    To.resize(First + From.size());
    uint32* const Rebased = To.data() + First;
    for (std::size_t Index = 0; Index < From.size(); ++Index)
    {
        Rebased[Index] = BaseVertex + From[Index];
    }
}
} // namespace

// Section: batching

FSlateElementBatcher::FPendingBatch& FSlateElementBatcher::FindBatch(const FSlateRenderBatch& State)
{
    // Elements of equal state in a layer share a batch even when others were painted between them.
    // If images of textures P, Q and P come in that order, the third joins the first and is drawn
    // before Q. Paint order in a layer thus holds only within one state, and things that overlap
    // and must stack need different layers.
    for (std::size_t Index = 0; Index < NumLayerBatches; ++Index)
    {
        if (LayerBatches[Index].State.HasSameState(State))
        {
            return LayerBatches[Index];
        }
    }
    // Slots past NumLayerBatches are leftovers from earlier layers. Taking one over and clearing
    // its lists avoids building new ones, so the list grows only when all slots are in use.
    if (NumLayerBatches == LayerBatches.size())
    {
        LayerBatches.emplace_back();
    }
    FPendingBatch& Batch = LayerBatches[NumLayerBatches++];
    Batch.State = State;
    Batch.State.Layer = CurrentLayer;
    Batch.Vertices.clear();
    Batch.Indices.clear();
    Batch.Areas.Clear();
    return Batch;
}

void FSlateElementBatcher::FBatchAreas::Add(const FSlateRect& Area)
{
    // The first area replaces Union outright; merging it with a leftover or default rectangle
    // would stretch the bounds to places nothing was drawn.
    Union = Elements.empty() ? Area
                             : FSlateRect(std::min(Union.Left, Area.Left), std::min(Union.Top, Area.Top),
                                          std::max(Union.Right, Area.Right), std::max(Union.Bottom, Area.Bottom));
    Elements.push_back(Area);
}

void FSlateElementBatcher::FBatchAreas::Append(const FBatchAreas& Other)
{
    for (const FSlateRect& Area : Other.Elements)
    {
        // Going through Add keeps Union covering the areas just taken in.
        Add(Area);
    }
}

bool FSlateElementBatcher::FBatchAreas::Touches(const FBatchAreas& Other) const
{
    // Shared edges count: a pixel centre on one may belong to either side.
    const auto Meet = [](const FSlateRect& A, const FSlateRect& B)
    { return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom; };
    // Cheapest test first: when the two overall bounds do not meet, no pair inside them can, and
    // the loops below are skipped.
    if (Elements.empty() || Other.Elements.empty() || !Meet(Union, Other.Union))
    {
        return false;
    }
    for (const FSlateRect& Area : Elements)
    {
        // An area clear of the other side's bounds cannot meet anything in it, which saves the
        // inner loop.
        if (!Meet(Area, Other.Union))
        {
            continue;
        }
        for (const FSlateRect& OtherArea : Other.Elements)
        {
            if (Meet(Area, OtherArea))
            {
                return true;
            }
        }
    }
    return false;
}

// Records the window-space bounding box of the vertices added since FirstVertex, so callers must
// take FirstVertex before they emit anything. The box ignores clipping and so may be larger than
// what shows; that can cost a merge but cannot put batches in the wrong order.
void FSlateElementBatcher::NoteArea(FPendingBatch& Batch, std::size_t FirstVertex)
{
    // The element produced no vertices, so there is no area to keep clear.
    if (FirstVertex >= Batch.Vertices.size())
    {
        return;
    }
    FSlateRect Area(Batch.Vertices[FirstVertex].X, Batch.Vertices[FirstVertex].Y, Batch.Vertices[FirstVertex].X,
                    Batch.Vertices[FirstVertex].Y);
    for (std::size_t Index = FirstVertex + 1; Index < Batch.Vertices.size(); ++Index)
    {
        const FSlateRenderVertex& Vertex = Batch.Vertices[Index];
        Area.Left = std::min(Area.Left, Vertex.X);
        Area.Top = std::min(Area.Top, Vertex.Y);
        Area.Right = std::max(Area.Right, Vertex.X);
        Area.Bottom = std::max(Area.Bottom, Vertex.Y);
    }
    Batch.Areas.Add(Area);
}

FSlateElementBatcher::FWindowBatch& FSlateElementBatcher::FindWindowBatch(const FPendingBatch& Pending)
{
    // Back through the batches already placed: the first of the same state takes it, unless a
    // batch drawn after that one overlaps it.
    for (std::size_t Index = NumWindowBatches; Index-- > 0;)
    {
        FWindowBatch& Placed = WindowBatches[Index];
        // Tested before the overlap: joining this batch moves the new triangles ahead of only
        // those batches placed after it, and the loop has already found that none of them touch.
        // Take text, then an image, then more text on a higher layer: the new text joins the first
        // batch if it is clear of the image, and otherwise starts a batch after it.
        if (Placed.State.HasSameState(Pending.State))
        {
            return Placed;
        }
        if (Placed.Areas.Touches(Pending.Areas))
        {
            break;
        }
    }
    if (NumWindowBatches == WindowBatches.size())
    {
        WindowBatches.emplace_back();
    }
    FWindowBatch& Batch = WindowBatches[NumWindowBatches++];
    // The layer stored here is that of the first pending batch; batches merged in from later
    // layers leave it unchanged.
    Batch.State = Pending.State;
    Batch.Indices.clear();
    Batch.Areas.Clear();
    return Batch;
}

void FSlateElementBatcher::FlushLayer(FSlateBatchedWindow& Out)
{
    for (std::size_t PendingIndex = 0; PendingIndex < NumLayerBatches; ++PendingIndex)
    {
        const FPendingBatch& Pending = LayerBatches[PendingIndex];
        // FindBatch opens a batch before its element is turned into triangles, so one can end up
        // empty, for instance from a rounded box with neither visible fill nor outline.
        if (Pending.Indices.empty())
        {
            continue;
        }
        // Taken before the insert, as this is where the pending vertices will start in the
        // window's array. Vertices can go out now because their position does not affect drawing
        // order; the indices wait in the window batch, since later layers may still add to it.
        const uint32 BaseVertex = static_cast<uint32>(Out.Vertices.size());
        Out.Vertices.insert(Out.Vertices.end(), Pending.Vertices.begin(), Pending.Vertices.end());
        FWindowBatch& Batch = FindWindowBatch(Pending);
        AppendRebased(Batch.Indices, Pending.Indices, BaseVertex);
        Batch.Areas.Append(Pending.Areas);
    }
    // Only the count is reset, so the slots keep their storage for the next layer.
    NumLayerBatches = 0;
}

void FSlateElementBatcher::FlushWindow(FSlateBatchedWindow& Out)
{
    for (std::size_t Index = 0; Index < NumWindowBatches; ++Index)
    {
        const FWindowBatch& Placed = WindowBatches[Index];
        FSlateRenderBatch Batch = Placed.State;
        // Read before the insert, so each batch covers one unbroken run: after 6 indices, a batch
        // of 12 gets FirstIndex 6 and NumIndices 12.
        Batch.FirstIndex = static_cast<uint32>(Out.Indices.size());
        Batch.NumIndices = static_cast<uint32>(Placed.Indices.size());
        Out.Indices.insert(Out.Indices.end(), Placed.Indices.begin(), Placed.Indices.end());
        Out.Batches.push_back(Batch);
    }
    NumWindowBatches = 0;
}

void FSlateElementBatcher::BatchWindow(const FSlateWindowElementList& List, FSlateBatchedWindow& Out)
{
    Out.WindowSize = List.GetWindowSize();
    Out.Vertices.clear();
    Out.Indices.clear();
    Out.Batches.clear();
    // Copied so that the clip indices in the batches can be resolved from the output alone.
    Out.ClipRects = List.GetClipRects();

    const std::vector<FSlateDrawElement>& Elements = List.GetDrawElements();
    Order.resize(Elements.size());
    std::iota(Order.begin(), Order.end(), 0u);
    // Sorts indices, not the elements, which are large. Stability matters: elements of equal layer
    // keep their paint order, which decides the order of the batches and of the triangles inside
    // them.
    std::stable_sort(Order.begin(), Order.end(),
                     [&Elements](uint32 A, uint32 B) { return Elements[A].Layer < Elements[B].Layer; });

    NumLayerBatches = 0;
    NumWindowBatches = 0;
    bool bFirst = true;
    for (const uint32 ElementIndex : Order)
    {
        const FSlateDrawElement& Element = Elements[ElementIndex];
        // CurrentLayer may still hold a value from the previous window, so the first element sets
        // it without relying on the comparison.
        if (bFirst || Element.Layer != CurrentLayer)
        {
            FlushLayer(Out);
            CurrentLayer = Element.Layer;
            bFirst = false;
        }
        AddElement(Element);
    }
    // The last layer has no later element to trigger its flush. It must be flushed before
    // FlushWindow, which sees only window batches.
    FlushLayer(Out);
    FlushWindow(Out);
}

void FSlateElementBatcher::AddElement(const FSlateDrawElement& Element)
{
    FSlateRenderBatch State;
    State.ClipIndex = Element.ClipIndex;
    State.Effects = Element.Effects;
    // Text and rounded Box elements keep the state's default texture kind even when Texture is
    // set, because they take their UVs from the font atlas.
    if (Element.Texture && Element.Primitive != ESlateDrawPrimitive::Text &&
        !(Element.Primitive == ESlateDrawPrimitive::Box && Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox))
    {
        State.TextureKind = ESlateBatchTexture::Texture;
        State.Texture = Element.Texture;
    }
    // Text leaves early because its glyphs may lie on several atlas pages: it has to choose its
    // own batches and note their areas itself.
    if (Element.Primitive == ESlateDrawPrimitive::Text)
    {
        AddText(Element);
        return;
    }
    FPendingBatch& Batch = FindBatch(State);
    // Marks where this element starts, so that NoteArea below measures it alone and not what the
    // batch already held.
    const std::size_t FirstVertex = Batch.Vertices.size();
    switch (Element.Primitive)
    {
    case ESlateDrawPrimitive::Box:
    case ESlateDrawPrimitive::RotatedBox:
        if (Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox)
        {
            AddRoundedBox(Element, Batch);
        }
        else
        {
            AddBox(Element, Batch, Multiply(Element.Tint, Element.Brush.TintColor.GetSpecifiedColor()));
        }
        break;
    case ESlateDrawPrimitive::Lines:
        AddLines(Element, Batch);
        break;
    case ESlateDrawPrimitive::Gradient:
        AddGradient(Element, Batch);
        break;
    case ESlateDrawPrimitive::CustomVerts:
        AddCustomVerts(Element, Batch);
        break;
    case ESlateDrawPrimitive::Text:
        break;
    }
    NoteArea(Batch, FirstVertex);
}

// Section: boxes

void FSlateElementBatcher::AddBox(const FSlateDrawElement& Element, FPendingBatch& Batch, const FLinearColor& Color)
{
    FSlateRenderTransform Transform = Element.Transform;
    if (Element.Primitive == ESlateDrawPrimitive::RotatedBox)
    {
        // Read right to left: move the pivot to the origin, rotate, move back. With pivot (10, 10)
        // and 90 degrees, (20, 10) goes to (10, 0), (0, 10) and then (10, 20). The element's own
        // transform comes after, so pivot and angle are in local space.
        const FSlateRenderTransform Rotation = FSlateRenderTransform(Element.RotationPoint)
                                                   .Concatenate(FSlateRenderTransform::MakeRotation(Element.Angle))
                                                   .Concatenate(FSlateRenderTransform(-Element.RotationPoint));
        Transform = Transform.Concatenate(Rotation);
    }
    const FSlateBrush& Brush = Element.Brush;
    // Follows the state AddElement chose, so the UVs written here match the texture the batch is
    // drawn with.
    const bool bTextured = Batch.State.TextureKind == ESlateBatchTexture::Texture;
    const FVector2D Size = Element.LocalSize;
    if (!bTextured)
    {
        const FVector2D Solid = FSlateFontAtlas::GetSolidUV();
        if (Brush.DrawAs == ESlateBrushDrawType::Border)
        {
            const FMargin& M = Brush.Margin;
            // Margins are fractions of the image: 0.25 of an image 16 wide gives a strip of 4
            // local units.
            const FVector2D Inset(M.Left * Brush.ImageSize.X, M.Top * Brush.ImageSize.Y);
            const FVector2D InsetMax(M.Right * Brush.ImageSize.X, M.Bottom * Brush.ImageSize.Y);
            // Top and bottom strips take the full width and the side strips below fill only the
            // height between them, so the corners are not painted twice, which would show with a
            // translucent colour.
            AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {0, 0}, {Size.X, Inset.Y}, Solid, Solid, Color);
            AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {0, Size.Y - InsetMax.Y}, Size, Solid, Solid, Color);
            AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {0, Inset.Y}, {Inset.X, Size.Y - InsetMax.Y}, Solid,
                         Solid, Color);
            AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {Size.X - InsetMax.X, Inset.Y},
                         {Size.X, Size.Y - InsetMax.Y}, Solid, Solid, Color);
            return;
        }
        // Without a texture the remaining draw types are a single flat quad; tiling and margins
        // make no difference to them.
        AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {0, 0}, Size, Solid, Solid, Color);
        return;
    }

    const FVector2D UVMin = Brush.UVRegion.Min;
    const FVector2D UVMax = Brush.UVRegion.Max;
    if (Brush.DrawAs == ESlateBrushDrawType::Image)
    {
        const bool bTileX =
            Brush.Tiling == ESlateBrushTileType::Horizontal || Brush.Tiling == ESlateBrushTileType::Both;
        const bool bTileY = Brush.Tiling == ESlateBrushTileType::Vertical || Brush.Tiling == ESlateBrushTileType::Both;
        // The axes are worked out separately, so a brush tiled only horizontally may give three
        // columns but one row, with the image stretched in height.
        const FTileSpans Columns = MakeTileSpans(bTileX, Size.X, Brush.ImageSize.X, UVMin.X, UVMax.X);
        const FTileSpans Rows = MakeTileSpans(bTileY, Size.Y, Brush.ImageSize.Y, UVMin.Y, UVMax.Y);
        for (int32 Row = 0; Row < Rows.Count; ++Row)
        {
            for (int32 Column = 0; Column < Columns.Count; ++Column)
            {
                const FTileSpan X = Columns.At(Column);
                const FTileSpan Y = Rows.At(Row);
                AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {X.Start, Y.Start}, {X.End, Y.End},
                             {X.UVStart, Y.UVStart}, {X.UVEnd, Y.UVEnd}, Color);
            }
        }
        return;
    }
    // Nine parts: margins are fractions of the image, kept at the image's size in local units.
    const FMargin& M = Brush.Margin;
    // X and Y are the cut lines on screen, U and V the matching ones in the texture. An image 32
    // wide with side margins of 0.25 on a box 100 wide is cut at 0, 8, 92 and 100, and at U 0,
    // 0.25, 0.75 and 1 for the full texture: corners keep their size while the middle stretches.
    const double X[4] = {0.0, M.Left * Brush.ImageSize.X, Size.X - M.Right * Brush.ImageSize.X, Size.X};
    const double Y[4] = {0.0, M.Top * Brush.ImageSize.Y, Size.Y - M.Bottom * Brush.ImageSize.Y, Size.Y};
    const double U[4] = {UVMin.X, UVMin.X + (UVMax.X - UVMin.X) * M.Left, UVMax.X - (UVMax.X - UVMin.X) * M.Right,
                         UVMax.X};
    const double V[4] = {UVMin.Y, UVMin.Y + (UVMax.Y - UVMin.Y) * M.Top, UVMax.Y - (UVMax.Y - UVMin.Y) * M.Bottom,
                         UVMax.Y};
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 3; ++Column)
        {
            // Border leaves the centre open. Cells with no extent are skipped too, which also
            // covers boxes smaller than their margins: at width 10 the cuts above become 0, 8, 2
            // and 10, and the middle column disappears instead of being drawn inside out.
            if ((Row == 1 && Column == 1 && Brush.DrawAs == ESlateBrushDrawType::Border) ||
                X[Column + 1] <= X[Column] || Y[Row + 1] <= Y[Row])
            {
                continue;
            }
            AddLocalRect(Batch.Vertices, Batch.Indices, Transform, {X[Column], Y[Row]}, {X[Column + 1], Y[Row + 1]},
                         {U[Column], V[Row]}, {U[Column + 1], V[Row + 1]}, Color);
        }
    }
}

// Section: rounded boxes

void FSlateElementBatcher::AddRoundedBox(const FSlateDrawElement& Element, FPendingBatch& Batch)
{
    // Eight segments take nine points per corner, so a perimeter has 36.
    constexpr int32 SegmentsPerCorner = 8;
    const FSlateBrush& Brush = Element.Brush;
    const FVector2D Size = Element.LocalSize;
    // Half the shorter side is the most two neighbouring corners can both have without running
    // into each other.
    const double MaxRadius = std::max(0.0, std::min(Size.X, Size.Y) * 0.5);
    double Radii[4] = {Brush.OutlineSettings.CornerRadii.X, Brush.OutlineSettings.CornerRadii.Y,
                       Brush.OutlineSettings.CornerRadii.Z, Brush.OutlineSettings.CornerRadii.W};
    for (double& Radius : Radii)
    {
        Radius = Brush.OutlineSettings.RoundingType == ESlateBrushRoundingType::HalfHeightRadius
                     ? Size.Y * 0.5
                     : std::clamp(Radius, 0.0, MaxRadius);
        // Needed for the half-height case, which ignores the brush's radii and has not been
        // limited yet: a box 20 wide and 40 tall asks for 20 and gets 10.
        Radius = std::min(Radius, MaxRadius);
    }
    // Corner centres: top-left, top-right, bottom-right, bottom-left; arcs run clockwise.
    const FVector2D Centres[4] = {{Radii[0], Radii[0]},
                                  {Size.X - Radii[1], Radii[1]},
                                  {Size.X - Radii[2], Size.Y - Radii[2]},
                                  {Radii[3], Size.Y - Radii[3]}};
    // Fills Out with the outline moved inwards by Inset, already in window space. The number of
    // points is the same for any inset, which lets the outline pair the outer and inner edges
    // index by index.
    const auto Perimeter = [&](double Inset, std::vector<FVector2D>& Out)
    {
        Out.clear();
        for (int32 Corner = 0; Corner < 4; ++Corner)
        {
            // The centre stays put while the radius shrinks, so the band between two insets is
            // equally wide all along the arc. Once the inset reaches the radius, the corner's nine
            // points all fall on one sharp corner point.
            const double Radius = std::max(0.0, Radii[Corner] - Inset);
            // Angles grow clockwise because Y points down. The top-left corner starts at pi,
            // pointing left, and ends at 1.5 pi, pointing up; each further corner starts a quarter
            // turn later.
            const double StartAngle = std::numbers::pi * (1.0 + 0.5 * Corner);
            // A square corner keeps its inset point.
            const FVector2D Centre = Radii[Corner] > Inset
                                         ? Centres[Corner]
                                         : FVector2D(Corner == 0 || Corner == 3 ? Inset : Size.X - Inset,
                                                     Corner < 2 ? Inset : Size.Y - Inset);
            for (int32 Step = 0; Step <= SegmentsPerCorner; ++Step)
            {
                const double Angle = StartAngle + 0.5 * std::numbers::pi * Step / SegmentsPerCorner;
                Out.push_back(Element.Transform.TransformPoint(
                    Centre + FVector2D(std::cos(Angle) * Radius, std::sin(Angle) * Radius)));
            }
        }
    };
    const FVector2D Solid = FSlateFontAtlas::GetSolidUV();
    const FLinearColor Fill = Multiply(Element.Tint, Brush.TintColor.GetSpecifiedColor());
    const FLinearColor Outline = Multiply(Element.Tint, Brush.OutlineSettings.Color.GetSpecifiedColor());
    // Limited to MaxRadius so that the inner edge cannot pass the middle of the box and turn over.
    const double Width =
        std::clamp(static_cast<double>(Brush.OutlineSettings.Width), 0.0, MaxRadius > 0 ? MaxRadius : 0.0);
    std::vector<FVector2D>& Outer = OuterEdge;
    std::vector<FVector2D>& Inner = InnerEdge;
    Perimeter(0.0, Outer);
    Perimeter(Width, Inner);
    if (Fill.A > 0.0f)
    {
        const uint32 Base = static_cast<uint32>(Batch.Vertices.size());
        // With an outline the fill stops at its inner edge, so a translucent outline does not
        // blend over the fill. This goes by width alone: a fully transparent outline still leaves
        // a gap around the fill.
        const std::vector<FVector2D>& FillEdge = Width > 0.0 ? Inner : Outer;
        // The fill is a fan around the centre of the box, which works because the shape is convex.
        Batch.Vertices.push_back(MakeVertex(Element.Transform.TransformPoint(Size * 0.5), Solid, Fill));
        for (const FVector2D& Point : FillEdge)
        {
            Batch.Vertices.push_back(MakeVertex(Point, Solid, Fill));
        }
        const uint32 Count = static_cast<uint32>(FillEdge.size());
        for (uint32 Index = 0; Index < Count; ++Index)
        {
            // The remainder closes the fan: with 36 edge points the last triangle uses point 35
            // and then point 0 again.
            Batch.Indices.insert(Batch.Indices.end(), {Base, Base + 1 + Index, Base + 1 + (Index + 1) % Count});
        }
    }
    if (Width > 0.0 && Outline.A > 0.0f)
    {
        const uint32 Base = static_cast<uint32>(Batch.Vertices.size());
        const uint32 Count = static_cast<uint32>(Outer.size());
        for (uint32 Index = 0; Index < Count; ++Index)
        {
            // Outer and inner points alternate, so pair i sits at Base + 2i and Base + 2i + 1; the
            // index arithmetic below depends on it.
            Batch.Vertices.push_back(MakeVertex(Outer[Index], Solid, Outline));
            Batch.Vertices.push_back(MakeVertex(Inner[Index], Solid, Outline));
        }
        for (uint32 Index = 0; Index < Count; ++Index)
        {
            const uint32 Next = (Index + 1) % Count;
            const uint32 O0 = Base + 2 * Index, I0 = O0 + 1, O1 = Base + 2 * Next, I1 = O1 + 1;
            // Two triangles for each stretch of the ring. At sharp corners, where points coincide,
            // they have no area and draw nothing.
            Batch.Indices.insert(Batch.Indices.end(), {O0, O1, I1, O0, I1, I0});
        }
    }
}

// Section: text

void FSlateElementBatcher::AddText(const FSlateDrawElement& Element)
{
    Utf8ToCodepoints(Element.Text, Codepoints);
    // Zero, negative and NaN scales become 1, which keeps the division for InverseScale valid.
    const float Scale = Element.DrawScale > 0.0f ? Element.DrawScale : 1.0f;
    FSlateFontCache& Cache = FSlateFontCache::Get();
    // Glyphs are fetched at the size they will have on screen, so their metrics and pen positions
    // are in scaled pixels, not local units.
    Cache.GetGlyphs(Element.Font, Scale, Codepoints, Glyphs, PenX);
    // Lowering the baseline by the ascender puts the top of the line at the local origin.
    const float Baseline = Cache.GetMetrics(Element.Font, Scale).Ascender;
    const double InverseScale = 1.0 / Scale;
    FSlateRenderBatch State;
    State.ClipIndex = Element.ClipIndex;
    State.Effects = Element.Effects;
    FPendingBatch* Batch = nullptr;
    std::size_t FirstVertex = 0;
    constexpr double TexelSize = 1.0 / FSlateFontAtlas::PageSize;
    for (std::size_t Index = 0; Index < Glyphs.size(); ++Index)
    {
        const FSlateGlyph& Glyph = Glyphs[Index];
        // Nothing to draw for this glyph. Its neighbours are unaffected, since their positions are
        // read from PenX and not added up here.
        if (Glyph.AtlasPage < 0 || Glyph.Width <= 0)
        {
            continue;
        }
        // A batch draws from one atlas page, so a change of page ends the current run of glyphs
        // and looks up another batch.
        if (!Batch || Batch->State.AtlasPage != Glyph.AtlasPage)
        {
            if (Batch)
            {
                // Must come before the lines below, while Batch and FirstVertex still describe the
                // run that has just ended.
                NoteArea(*Batch, FirstVertex);
            }
            State.AtlasPage = Glyph.AtlasPage;
            Batch = &FindBatch(State);
            FirstVertex = Batch->Vertices.size();
        }
        // Dividing by the scale returns to local units, so that the element's transform does not
        // enlarge the glyph a second time: at scale 2 a pen position of 30 becomes 15. BearingY is
        // subtracted because it reaches up from the baseline while Y points down.
        const FVector2D Min = FVector2D(PenX[Index] + Glyph.BearingX, Baseline - Glyph.BearingY) * InverseScale;
        const FVector2D Max = Min + FVector2D(Glyph.Width, Glyph.Height) * InverseScale;
        // Atlas positions are in texels; TexelSize brings them to the 0 to 1 range of the page.
        const FVector2D UVMin(Glyph.AtlasX * TexelSize, Glyph.AtlasY * TexelSize);
        const FVector2D UVMax((Glyph.AtlasX + Glyph.Width) * TexelSize, (Glyph.AtlasY + Glyph.Height) * TexelSize);
        AddLocalRect(Batch->Vertices, Batch->Indices, Element.Transform, Min, Max, UVMin, UVMax, Element.Tint);
    }
    // Notes the last run, which no change of page has ended. Batch is still null when no glyph was
    // drawn.
    if (Batch)
    {
        NoteArea(*Batch, FirstVertex);
    }
}

// Section: lines

void FSlateElementBatcher::AddLines(const FSlateDrawElement& Element, FPendingBatch& Batch)
{
    const FVector2D Solid = FSlateFontAtlas::GetSolidUV();
    // In window pixels, as the line is widened after its points are transformed. The lower bound
    // keeps lines at least one pixel wide: thickness 1 at scale 0.5 gives 0.25, raised to 0.5.
    const double HalfWidth = std::max(0.5, Element.Thickness * Element.DrawScale * 0.5);
    // Antialiased lines fade to nothing over one pixel on each side.
    const double Feather = Element.bAntialias ? 1.0 : 0.0;
    // Same colour with no alpha, so the soft edge changes only in opacity and does not darken as
    // it would when fading to black.
    FLinearColor Clear = Element.Tint;
    Clear.A = 0.0f;
    for (std::size_t Index = 0; Index + 1 < Element.Points.size(); ++Index)
    {
        const FVector2D A = Element.Transform.TransformPoint(Element.Points[Index]);
        const FVector2D B = Element.Transform.TransformPoint(Element.Points[Index + 1]);
        const FVector2D Delta = B - A;
        const double Length = std::sqrt(Delta | Delta);
        // Repeated points have no direction, and the normal below would divide by zero.
        if (Length <= 0.0)
        {
            continue;
        }
        // The segment's direction turned a quarter and scaled to length 1, so multiplying by a
        // width in pixels gives an offset straight across the line.
        const FVector2D Normal(-Delta.Y / Length, Delta.X / Length);
        const FVector2D Core = Normal * HalfWidth;
        const FVector2D Edge = Normal * (HalfWidth + Feather);
        const FVector2D Centre[4] = {A + Core, B + Core, B - Core, A - Core};
        const FVector2D UVs[4] = {Solid, Solid, Solid, Solid};
        const FLinearColor Solidc[4] = {Element.Tint, Element.Tint, Element.Tint, Element.Tint};
        AddQuad(Batch.Vertices, Batch.Indices, Centre, UVs, Solidc);
        // Adds a fading strip on both sides of the solid core, sharing its edges. With a half
        // width of 0.5 the line is solid to 0.5 from its centre and gone at 1.5, using three quads
        // a segment instead of one.
        if (Feather > 0.0)
        {
            const FVector2D Upper[4] = {A + Edge, B + Edge, B + Core, A + Core};
            const FLinearColor UpperColors[4] = {Clear, Clear, Element.Tint, Element.Tint};
            AddQuad(Batch.Vertices, Batch.Indices, Upper, UVs, UpperColors);
            const FVector2D Lower[4] = {A - Core, B - Core, B - Edge, A - Edge};
            const FLinearColor LowerColors[4] = {Element.Tint, Element.Tint, Clear, Clear};
            AddQuad(Batch.Vertices, Batch.Indices, Lower, UVs, LowerColors);
        }
    }
}

// Section: gradients

void FSlateElementBatcher::AddGradient(const FSlateDrawElement& Element, FPendingBatch& Batch)
{
    const FVector2D Solid = FSlateFontAtlas::GetSolidUV();
    // The orientation names the lines of equal colour, not the direction of change:
    // Orient_Vertical changes along X.
    const bool bAlongX = Element.GradientOrientation == Orient_Vertical;
    const double Length = bAlongX ? Element.LocalSize.X : Element.LocalSize.Y;
    const double Across = bAlongX ? Element.LocalSize.Y : Element.LocalSize.X;
    // A copy, because the stops are sorted and extended below while the element stays as painted.
    std::vector<FSlateGradientStop> Stops = Element.GradientStops;
    // Stable, so stops at the same position keep their given order; two of them there make a hard
    // change from the first colour to the second.
    std::stable_sort(Stops.begin(), Stops.end(),
                     [bAlongX](const FSlateGradientStop& A, const FSlateGradientStop& B)
                     { return bAlongX ? A.Position.X < B.Position.X : A.Position.Y < B.Position.Y; });
    const auto Along = [bAlongX](const FSlateGradientStop& Stop)
    { return bAlongX ? Stop.Position.X : Stop.Position.Y; };
    // Ends take the colour of the nearest stop.
    Stops.insert(Stops.begin(),
                 FSlateGradientStop{bAlongX ? FVector2D(0.0, 0.0) : FVector2D(0.0, 0.0), Stops.front().Color});
    // With the stop added in front, this covers the whole length. On a length of 100, red at 30
    // and blue at 80 give plain red to 30, a blend to 80 and plain blue to 100.
    Stops.push_back(FSlateGradientStop{bAlongX ? FVector2D(Length, 0.0) : FVector2D(0.0, Length), Stops.back().Color});
    const FVector2D UVs[4] = {Solid, Solid, Solid, Solid};
    for (std::size_t Index = 0; Index + 1 < Stops.size(); ++Index)
    {
        // Stops outside the box are moved to its edge with their full colour, not cut part way
        // through the blend: one at -50 shows its own colour at 0.
        const double Start = std::clamp(Along(Stops[Index]), 0.0, Length);
        const double End = std::clamp(Along(Stops[Index + 1]), 0.0, Length);
        // Drops spans left without length by the clamping, by stops at equal positions or by a
        // stop sitting right on an end.
        if (End <= Start)
        {
            continue;
        }
        const FLinearColor C0 = Multiply(Stops[Index].Color, Element.Tint);
        const FLinearColor C1 = Multiply(Stops[Index + 1].Color, Element.Tint);
        const auto Point = [&](double AlongValue, double AcrossValue)
        {
            return Element.Transform.TransformPoint(bAlongX ? FVector2D(AlongValue, AcrossValue)
                                                            : FVector2D(AcrossValue, AlongValue));
        };
        if (bAlongX)
        {
            // Both branches list the corners top-left, top-right, bottom-right, bottom-left; what
            // differs is which two share the start colour, the left pair here and the top pair in
            // the other branch.
            const FVector2D Corners[4] = {Point(Start, 0), Point(End, 0), Point(End, Across), Point(Start, Across)};
            const FLinearColor Colors[4] = {C0, C1, C1, C0};
            AddQuad(Batch.Vertices, Batch.Indices, Corners, UVs, Colors);
        }
        else
        {
            const FVector2D Corners[4] = {Point(Start, 0), Point(Start, Across), Point(End, Across), Point(End, 0)};
            const FLinearColor Colors[4] = {C0, C0, C1, C1};
            AddQuad(Batch.Vertices, Batch.Indices, Corners, UVs, Colors);
        }
    }
}

// Section: custom geometry

void FSlateElementBatcher::AddCustomVerts(const FSlateDrawElement& Element, FPendingBatch& Batch)
{
    // CustomVerts must be set; MakeCustomVerts adds no element for a null buffer.
    const std::vector<FSlateRenderVertex>& Local = Element.CustomVerts->GetLocalRenderVertices();
    const std::vector<uint32>& LocalIndices = Element.CustomVerts->GetIndices();
    const std::size_t Base = Batch.Vertices.size();
    const std::size_t Count = Local.size();
    // Grown once and then written through a pointer, which stays valid because nothing else is
    // added to Batch.Vertices before the end of this function.
    Batch.Vertices.resize(Base + Count);
    FSlateRenderVertex* const Placed = Batch.Vertices.data() + Base;
    const FSlateRenderTransform& Transform = Element.Transform;
    const FLinearColor& Tint = Element.Tint;
    // An untransformed, untinted buffer is copied as it is.
    if (Transform.IsIdentity() && Tint == FLinearColor::White)
    {
        std::copy(Local.begin(), Local.end(), Placed);
    }
    else
    {
        // In float like the vertices themselves, so the pass stays simple enough to vectorise.
        const float M00 = static_cast<float>(Transform.M00), M01 = static_cast<float>(Transform.M01);
        const float M10 = static_cast<float>(Transform.M10), M11 = static_cast<float>(Transform.M11);
        const float X0 = static_cast<float>(Transform.Translation.X), Y0 = static_cast<float>(Transform.Translation.Y);
        for (std::size_t Index = 0; Index < Count; ++Index)
        {
            const FSlateRenderVertex& From = Local[Index];
            FSlateRenderVertex& To = Placed[Index];
            To.X = M00 * From.X + M01 * From.Y + X0;
            To.Y = M10 * From.X + M11 * From.Y + Y0;
            To.U = From.U;
            To.V = From.V;
            // The buffer's colours are already linear, so the tint is a plain product and the
            // shared buffer itself is left unchanged.
            To.R = From.R * Tint.R;
            To.G = From.G * Tint.G;
            To.B = From.B * Tint.B;
            To.A = From.A * Tint.A;
        }
    }
    // Without a texture the batch draws from the font atlas, where the caller's UVs would pick up
    // glyphs, so they are replaced by the solid spot. This has to follow both branches above,
    // which write the caller's UVs.
    if (Batch.State.TextureKind != ESlateBatchTexture::Texture)
    {
        const FVector2D Solid = FSlateFontAtlas::GetSolidUV();
        for (std::size_t Index = 0; Index < Count; ++Index)
        {
            Placed[Index].U = static_cast<float>(Solid.X);
            Placed[Index].V = static_cast<float>(Solid.Y);
        }
    }
    // The buffer's indices count from its own first vertex, so they are shifted by the vertices
    // already in the batch: with 40 there, index 2 becomes 42.
    AppendRebased(Batch.Indices, LocalIndices, static_cast<uint32>(Base));
}
