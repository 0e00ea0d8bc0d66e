/*
 * Turns a caller's vertices and indices into an immutable collision mesh with its search
 * structures ready. Both Create overloads filter the triangles and pass the arrays to Build, which
 * keeps the double-precision data, copies it to single precision for Bullet, and makes a bounding
 * volume tree over the copy and a column grid over the original. The tree comes from sorting
 * leaves along a space-filling curve, then cutting that order recursively into nodes. Bullet's
 * objects point into the copied arrays, so those are filled first and left alone afterwards.
 */
#include "Collision/Scene/CollisionTriangleMesh.h"

#include "Collision/Scene/CollisionBullet.h"
#include "Collision/Scene/TriangleColumnGrid.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace
{
// Keeps the triangles whose three indices name vertices; SourceTriangles maps kept triangles back
// to the caller's numbering and stays empty when nothing was dropped.
template <typename IndexType>
void KeepValidTriangles(int64 NumVertices, const std::vector<IndexType>& InIndices, std::vector<int32>& OutIndices,
                        std::vector<int32>& OutSourceTriangles)
{
    const int32 NumSourceTriangles = static_cast<int32>(InIndices.size() / 3);
    OutIndices.reserve(InIndices.size());
    bool bDropped = false;
    for (int32 Triangle = 0; Triangle < NumSourceTriangles; ++Triangle)
    {
        // Widening first lets one range test serve both index types: a negative int32 stays
        // negative, and a large uint32 doesn't wrap.
        const int64 Corners[3] = {static_cast<int64>(InIndices[3 * Triangle]),
                                  static_cast<int64>(InIndices[3 * Triangle + 1]),
                                  static_cast<int64>(InIndices[3 * Triangle + 2])};
        bool bValid = true;
        for (const int64 Corner : Corners)
        {
            bValid = bValid && Corner >= 0 && Corner < NumVertices;
        }
        if (!bValid)
        {
            if (!bDropped)
            {
                bDropped = true;
                // The first drop ends the identity numbering, so the triangles kept so far are
                // written out now. With triangle 1 of 4 invalid, this adds 0 and later passes add
                // 2 and 3, giving {0, 2, 3}.
                for (int32 Kept = 0; Kept < Triangle; ++Kept)
                {
                    OutSourceTriangles.push_back(Kept);
                }
            }
            continue;
        }
        for (const int64 Corner : Corners)
        {
            OutIndices.push_back(static_cast<int32>(Corner));
        }
        if (bDropped)
        {
            OutSourceTriangles.push_back(Triangle);
        }
    }
}
// Spreads the low 16 bits of Value to every third bit.
uint64 SpreadBits3(uint64 Value)
{
    // Each step splits the groups of bits and moves the upper halves up, leaving two-bit gaps for
    // the other axes: 0b11 becomes 0b1001, and bit 15 ends at bit 45.
    Value &= 0xffffull;
    Value = (Value | (Value << 16)) & 0x0000ff0000ffull;
    Value = (Value | (Value << 8)) & 0x00f00f00f00full;
    Value = (Value | (Value << 4)) & 0x0c30c30c30c3ull;
    Value = (Value | (Value << 2)) & 0x249249249249ull;
    return Value;
}

// Bullet's own tree build picks each split from the variance of the range and partitions it,
// which costs several passes over every leaf per level and dominated rebuilding a large terrain.
// This one orders the leaves once along a Morton curve of their centres and cuts ranges of that
// order where their codes first differ. It fills Bullet's own node layout, so every query walks
// it as usual.
class FMortonOptimizedBvh : public btOptimizedBvh
{
public:
    // Needs at least one triangle, as BuildRange can't end on an empty range. The quantization box
    // has to be set before the leaves are made, and the leaves sorted before nodes are built from
    // them.
    void Build(const std::vector<btScalar>& Vertices, const std::vector<int>& Indices, const btVector3& AabbMin,
               const btVector3& AabbMax)
    {
        m_useQuantization = true;
        setQuantizationValues(AabbMin, AabbMax);
        const int NumTriangles = static_cast<int>(Indices.size() / 3);
        MakeLeaves(Vertices, Indices, NumTriangles);
        // N leaves need N - 1 inner nodes, so 2 * N slots are enough, and BuildRange can hold
        // references into the array because it doesn't grow during the build.
        m_quantizedContiguousNodes.resize(2 * NumTriangles);
        m_curNodeIndex = 0;
        BuildRange(0, NumTriangles);
        // BuildRange adds headers only under nodes too big for one subtree, so a small tree has
        // none yet and gets a single header covering it from the root.
        if (m_SubtreeHeaders.size() == 0)
        {
            btBvhSubtreeInfo& Subtree = m_SubtreeHeaders.expand();
            Subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
            Subtree.m_rootNodeIndex = 0;
            Subtree.m_subtreeSize =
                m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
        }
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
        m_quantizedLeafNodes.clear();
        m_leafNodes.clear();
        SortedCodes = std::vector<uint64>();
    }

private:
    void MakeLeaves(const std::vector<btScalar>& Vertices, const std::vector<int>& Indices, int NumTriangles)
    {
        // The same padded leaf boxes Bullet makes, so flat triangles still have volume.
        const btScalar MinDimension = btScalar(0.002);
        const btScalar HalfMinDimension = btScalar(0.001);
        const btVector3 Extent = m_bvhAabbMax - m_bvhAabbMin;
        const btScalar LargestExtent = std::max({Extent.x(), Extent.y(), Extent.z(), btScalar(1e-6)});
        // For a box of 1000 x 1000 x 10, X and Y reach cell 65535 but Z only about 655, so Z fills
        // 10 of its 16 bits.
        const btScalar CodeScale = btScalar(65535) / LargestExtent;
        std::vector<btQuantizedBvhNode> Unordered(static_cast<std::size_t>(NumTriangles));
        std::vector<std::pair<uint64, int>> Keys(static_cast<std::size_t>(NumTriangles));
        for (int Triangle = 0; Triangle < NumTriangles; ++Triangle)
        {
            btVector3 Min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            btVector3 Max(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
            for (int Corner = 0; Corner < 3; ++Corner)
            {
                const btScalar* const P = &Vertices[3 * static_cast<std::size_t>(Indices[3 * Triangle + Corner])];
                const btVector3 Point(P[0], P[1], P[2]);
                Min.setMin(Point);
                Max.setMax(Point);
            }
            for (int Axis = 0; Axis < 3; ++Axis)
            {
                if (Max[Axis] - Min[Axis] < MinDimension)
                {
                    Max[Axis] += HalfMinDimension;
                    Min[Axis] -= HalfMinDimension;
                }
            }
            btQuantizedBvhNode& Node = Unordered[Triangle];
            // The last argument picks the rounding, down for the minimum and up for the maximum,
            // so the quantized box still encloses the padded one.
            quantizeWithClamp(&Node.m_quantizedAabbMin[0], Min, 0);
            quantizeWithClamp(&Node.m_quantizedAabbMax[0], Max, 1);
            // Bullet tells leaves from inner nodes by sign: a leaf holds its triangle number, zero
            // or more, and an inner node a negated escape index.
            Node.m_escapeIndexOrTriangleIndex = Triangle;
            // One scale for all axes: a flat terrain's height then takes few of the code's bits and
            // the top cuts run across the ground, not through its heights.
            uint64 Code = 0;
            for (int Axis = 0; Axis < 3; ++Axis)
            {
                const btScalar Centre = (Min[Axis] + Max[Axis]) * btScalar(0.5) - m_bvhAabbMin[Axis];
                const btScalar Cell = std::clamp(Centre * CodeScale, btScalar(0), btScalar(65535));
                Code |= SpreadBits3(static_cast<uint64>(Cell)) << Axis;
            }
            Keys[Triangle] = {Code, Triangle};
        }
        std::sort(Keys.begin(), Keys.end());
        m_quantizedLeafNodes.resize(NumTriangles);
        SortedCodes.resize(static_cast<std::size_t>(NumTriangles));
        for (int Leaf = 0; Leaf < NumTriangles; ++Leaf)
        {
            m_quantizedLeafNodes[Leaf] = Unordered[Keys[Leaf].second];
            SortedCodes[Leaf] = Keys[Leaf].first;
        }
    }

    // Where the highest bit that differs across the range turns on, so each child is one side of a
    // spatial cut and its box stays tight; the middle when every code in the range is the same.
    int FindSplit(int Start, int End) const
    {
        // Expects at least two leaves. The codes are sorted, so high bits shared by the first and
        // last are shared by all between. For 0b0010, 0b0011, 0b0110, 0b0111 the highest differing
        // bit is 0b0100, and searching for that value splits after the second leaf. The first code
        // lacks the bit and the last has it, so neither side is empty.
        const uint64 First = SortedCodes[Start];
        const uint64 Last = SortedCodes[End - 1];
        if (First == Last)
        {
            return Start + (End - Start) / 2;
        }
        const uint64 Bit = uint64(1) << (63 - std::countl_zero(First ^ Last));
        const uint64 Prefix = First & ~(Bit - 1);
        const auto Begin = SortedCodes.begin();
        return static_cast<int>(std::lower_bound(Begin + Start, Begin + End, Prefix | Bit) - Begin);
    }

    // Writes the nodes for leaves [Start, End) depth first: the node, its left subtree, then its
    // right, with m_curNodeIndex as the next free slot. Three leaves split after the first give
    // root 0, leaf 1, inner node 2 and leaves 3 and 4. Boxes are merged on the way back up, once
    // both children are complete.
    void BuildRange(int Start, int End)
    {
        const int NodeIndex = m_curNodeIndex;
        if (End - Start == 1)
        {
            assignInternalNodeFromLeafNode(NodeIndex, Start);
            ++m_curNodeIndex;
            return;
        }
        const int Split = FindSplit(Start, End);
        ++m_curNodeIndex;
        const int LeftChild = m_curNodeIndex;
        BuildRange(Start, Split);
        const int RightChild = m_curNodeIndex;
        BuildRange(Split, End);
        btQuantizedBvhNode& Node = m_quantizedContiguousNodes[NodeIndex];
        const btQuantizedBvhNode& Left = m_quantizedContiguousNodes[LeftChild];
        const btQuantizedBvhNode& Right = m_quantizedContiguousNodes[RightChild];
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            Node.m_quantizedAabbMin[Axis] = std::min(Left.m_quantizedAabbMin[Axis], Right.m_quantizedAabbMin[Axis]);
            Node.m_quantizedAabbMax[Axis] = std::max(Left.m_quantizedAabbMax[Axis], Right.m_quantizedAabbMax[Axis]);
        }
        // The number of nodes in this subtree, itself included: a query that misses the box skips
        // ahead by it. With the three leaves above it is 5 for the root and 3 for node 2.
        const int EscapeIndex = m_curNodeIndex - NodeIndex;
        if (EscapeIndex * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
        {
            // Reads the children's escape indices for their sizes, so it relies on both recursions
            // having finished.
            updateSubtreeHeaders(LeftChild, RightChild);
        }
        setInternalNodeEscapeIndex(NodeIndex, EscapeIndex);
    }

    std::vector<uint64> SortedCodes;
};
} // namespace

FCollisionTriangleMesh::~FCollisionTriangleMesh() = default;

std::shared_ptr<const FCollisionTriangleMesh> FCollisionTriangleMesh::Create(std::vector<FVector> InVertices,
                                                                             const std::vector<uint32>& InIndices)
{
    std::vector<int32> Indices;
    std::vector<int32> SourceTriangles;
    // The vertex count is read before the vertices are moved away below. Vertices no triangle uses
    // are kept, so the indices need no renumbering.
    KeepValidTriangles(static_cast<int64>(InVertices.size()), InIndices, Indices, SourceTriangles);
    return Build(std::move(InVertices), std::move(Indices), std::move(SourceTriangles));
}

std::shared_ptr<const FCollisionTriangleMesh> FCollisionTriangleMesh::Create(std::vector<FVector> InVertices,
                                                                             const std::vector<int32>& InIndices)
{
    std::vector<int32> Indices;
    std::vector<int32> SourceTriangles;
    KeepValidTriangles(static_cast<int64>(InVertices.size()), InIndices, Indices, SourceTriangles);
    return Build(std::move(InVertices), std::move(Indices), std::move(SourceTriangles));
}

std::shared_ptr<const FCollisionTriangleMesh> FCollisionTriangleMesh::Build(std::vector<FVector>&& InVertices,
                                                                            std::vector<int32>&& InIndices,
                                                                            std::vector<int32>&& InSourceTriangles)
{
    if (InIndices.empty())
    {
        return nullptr;
    }
    std::shared_ptr<FCollisionTriangleMesh> Mesh(new FCollisionTriangleMesh());
    Mesh->Vertices = std::move(InVertices);
    Mesh->Indices = std::move(InIndices);
    Mesh->SourceTriangles = std::move(InSourceTriangles);
    Mesh->Bounds = FBox(Mesh->Vertices);

    auto Bullet = std::make_unique<FCollisionTriangleMeshBullet>();
    Bullet->Vertices.reserve(Mesh->Vertices.size() * 3);
    for (const FVector& Vertex : Mesh->Vertices)
    {
        Bullet->Vertices.push_back(static_cast<btScalar>(Vertex.X));
        Bullet->Vertices.push_back(static_cast<btScalar>(Vertex.Y));
        Bullet->Vertices.push_back(static_cast<btScalar>(Vertex.Z));
    }
    Bullet->Indices.assign(Mesh->Indices.begin(), Mesh->Indices.end());
    // Stores raw pointers into the two vectors, with strides in bytes, so neither may be resized
    // from here on.
    Bullet->MeshInterface = std::make_unique<btTriangleIndexVertexArray>(
        Mesh->GetNumTriangles(), Bullet->Indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(Mesh->Vertices.size()), Bullet->Vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The box the shape would find by searching every triangle six times, found in one pass.
    btVector3 AabbMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 AabbMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    // Walks the indices, not the vertices, so points without a triangle don't widen the box.
    for (const int Index : Bullet->Indices)
    {
        const btScalar* const P = &Bullet->Vertices[3 * static_cast<std::size_t>(Index)];
        const btVector3 Point(P[0], P[1], P[2]);
        AabbMin.setMin(Point);
        AabbMax.setMax(Point);
    }
    // Has to come before the shape is made: its constructor takes this box if there is one and
    // searches the mesh otherwise.
    Bullet->MeshInterface->setPremadeAabb(AabbMin, AabbMax);
    // The flags ask for a quantized tree and for none to be built here, since the one made below
    // is used instead.
    Bullet->Shape = std::make_unique<btBvhTriangleMeshShape>(Bullet->MeshInterface.get(), true, false);
    auto Tree = std::make_unique<FMortonOptimizedBvh>();
    Tree->Build(Bullet->Vertices, Bullet->Indices, Bullet->Shape->getLocalAabbMin(), Bullet->Shape->getLocalAabbMax());
    Bullet->Tree = std::move(Tree);
    // The shape keeps only a raw pointer and doesn't own the tree, so Bullet->Tree has to hold it.
    Bullet->Shape->setOptimizedBvh(Bullet->Tree.get());
    Mesh->Bullet = std::move(Bullet);
    Mesh->Columns = FTriangleColumnGrid::Build(Mesh->Vertices, Mesh->Indices);
    return Mesh;
}
