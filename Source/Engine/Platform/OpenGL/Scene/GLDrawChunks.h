#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <epoxy/gl.h>

#include <vector>

// A run of a big section's triangles, or of an instanced component's instances, that lie close
// together. The renderer culls and lights each run on its own, so a city-wide mesh costs only
// what the view sees, and each pixel loops only over the lights that can reach its run.
struct FGLDrawChunk
{
    // Indices (triangle runs) or instances (instance runs).
    uint32 First = 0;
    uint32 Count = 0;
    // A sphere round everything in the run, and the half-size of the box round it, both centred on
    // Center, in the component's space.
    FVector Center = FVector::ZeroVector;
    double Radius = 0.0;
    FVector Extent = FVector::ZeroVector;
    // Instance runs only: the vertex array whose instance attributes start at this run.
    GLuint VertexArray = 0;
    // A cell's parts on a finer grid, which together cover the cell's run in order (each
    // bordering the one before it); empty when one part holds everything. Parts have no parts.
    std::vector<FGLDrawChunk> Parts;
};

namespace GLDrawChunks
{
// A mesh is split on a grid over its ground plan with cells of about this size, and never into
// more than this many cells a side: enough to cull and light a city block apart from the next,
// and to leave out the parts of the sea round the city that are off screen. Runs in view with the
// same lights join into one draw, so fine cells do not turn one mesh into hundreds of draws.
inline constexpr double CellSizeCm = 5000.0;
inline constexpr int32 MaxCellsPerSide = 48;
// Each cell is split again into this many parts a side (12.5 m): a cell that lights reach is
// drawn part by part, so a pixel loops only over the lights near its part rather than every
// headlight and lamp of the block. Unlit cells still draw whole.
inline constexpr int32 PartsPerSide = 4;

// Reorders Indices (three per triangle, into Positions) so that each cell's triangles are
// contiguous, and returns the cells that hold any, in an order where each run borders the one
// before it, each with its parts. One chunk for a mesh within one cell; none without triangles.
std::vector<FGLDrawChunk> GroupTriangles(const std::vector<FVector>& Positions, std::vector<uint32>& Indices);

// Whether the runs split a mesh at all (more than one cell, or a cell in parts).
inline bool IsSplit(const std::vector<FGLDrawChunk>& Chunks)
{
    return Chunks.size() > 1 || (Chunks.size() == 1 && !Chunks[0].Parts.empty());
}

// The same for spheres (instances' bounds): OutOrder lists the spheres chunk by chunk.
std::vector<FGLDrawChunk> GroupSpheres(const std::vector<FVector>& Centers, const std::vector<double>& Radii,
                                       std::vector<uint32>& OutOrder);
} // namespace GLDrawChunks
