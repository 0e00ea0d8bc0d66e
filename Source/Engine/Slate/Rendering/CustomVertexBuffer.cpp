/*
 * Turns caller-supplied triangles into a shared, read-only buffer. Both Create overloads go
 * through CreateChecked, which rejects bad input first, then widens the indices to 32 bits and
 * converts the vertices once, so that painting the buffer again repeats none of this work.
 */
#include "Slate/Rendering/CustomVertexBuffer.h"

#include "Core/Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogSlateCustomVerts, Log, All);

template <typename IndexType>
FSlateCustomVertexBufferRef FSlateCustomVertexBuffer::CreateChecked(std::vector<FSlateVertex> Vertices,
                                                                    std::span<const IndexType> Indices, bool b32Bit)
{
    IndexType Highest = 0;
    for (const IndexType Index : Indices)
    {
        Highest = Index > Highest ? Index : Highest;
    }
    // The highest index stands for all of them. The empty test matters: with no indices Highest
    // stays 0, which would look out of range for an empty vertex list and log a misleading
    // warning.
    if (!Indices.empty() && static_cast<std::size_t>(Highest) >= Vertices.size())
    {
        UE_LOG(LogSlateCustomVerts, Warning, "Custom geometry with index %u past its %d vertices was dropped.",
               static_cast<uint32>(Highest), static_cast<int32>(Vertices.size()));
        return nullptr;
    }
    for (const FSlateVertex& Vertex : Vertices)
    {
        if (Vertex.Position.ContainsNaN() || Vertex.TexCoords.ContainsNaN())
        {
            UE_LOG(LogSlateCustomVerts, Warning, "Custom geometry with a non-finite vertex was dropped.");
            return nullptr;
        }
    }
    // Comes after the other checks, so one or two indices that are out of range still get their
    // warning.
    if (Indices.size() < 3)
    {
        return nullptr;
    }
    const std::shared_ptr<FSlateCustomVertexBuffer> Buffer(new FSlateCustomVertexBuffer());
    Buffer->Indices.assign(Indices.begin(), Indices.end());
    // Indices are stored as 32-bit either way; this flag keeps which width the caller passed.
    Buffer->b32BitIndices = b32Bit;
    Buffer->LocalRenderVertices.reserve(Vertices.size());
    for (const FSlateVertex& Vertex : Vertices)
    {
        const FLinearColor Color(Vertex.Color);
        Buffer->LocalRenderVertices.push_back(
            FSlateRenderVertex{static_cast<float>(Vertex.Position.X), static_cast<float>(Vertex.Position.Y),
                               static_cast<float>(Vertex.TexCoords.X), static_cast<float>(Vertex.TexCoords.Y), Color.R,
                               Color.G, Color.B, Color.A});
    }
    // Has to follow the conversion loop, which still reads Vertices; the move then keeps the
    // originals without a copy.
    Buffer->Vertices = std::move(Vertices);
    return Buffer;
}

FSlateCustomVertexBufferRef FSlateCustomVertexBuffer::Create(std::vector<FSlateVertex> Vertices,
                                                             std::span<const uint16> Indices)
{
    return CreateChecked(std::move(Vertices), Indices, false);
}

FSlateCustomVertexBufferRef FSlateCustomVertexBuffer::Create(std::vector<FSlateVertex> Vertices,
                                                             std::span<const uint32> Indices)
{
    return CreateChecked(std::move(Vertices), Indices, true);
}
