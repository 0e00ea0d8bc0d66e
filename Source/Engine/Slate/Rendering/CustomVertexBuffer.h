#pragma once

#include "Core/CoreTypes.h"
#include "Slate/Rendering/SlateVertex.h"

#include <memory>
#include <span>
#include <vector>

class FSlateCustomVertexBuffer;
// Draw elements hold custom geometry by this handle: painting the same buffer every frame neither
// copies nor re-checks it, and a list built for another thread keeps it alive.
using FSlateCustomVertexBufferRef = std::shared_ptr<const FSlateCustomVertexBuffer>;

// Triangles in local space, checked once when made and unchangeable after. A widget whose geometry
// stays the same keeps the handle and varies only what the element carries (transform, tint).
class FSlateCustomVertexBuffer
{
public:
    // Null, with a warning, when an index is past the vertices or a vertex is not finite; null
    // without one when there is no whole triangle.
    static FSlateCustomVertexBufferRef Create(std::vector<FSlateVertex> Vertices, std::span<const uint16> Indices);
    static FSlateCustomVertexBufferRef Create(std::vector<FSlateVertex> Vertices, std::span<const uint32> Indices);

    const std::vector<FSlateVertex>& GetVertices() const { return Vertices; }
    const std::vector<uint32>& GetIndices() const { return Indices; }
    bool Has32BitIndices() const { return b32BitIndices; }
    // The vertices still in local space, converted once to the renderer's form (linear colour),
    // so batching only has to place and tint them.
    const std::vector<FSlateRenderVertex>& GetLocalRenderVertices() const { return LocalRenderVertices; }

private:
    template <typename IndexType>
    static FSlateCustomVertexBufferRef CreateChecked(std::vector<FSlateVertex> Vertices,
                                                     std::span<const IndexType> Indices, bool b32Bit);

    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    std::vector<FSlateRenderVertex> LocalRenderVertices;
    bool b32BitIndices = false;
};
