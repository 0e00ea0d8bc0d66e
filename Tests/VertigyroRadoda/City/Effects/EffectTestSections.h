/*
 * Compares two mesh sections exactly, without tolerance, so both must come from the same
 * arithmetic.
 */
#pragma once

#include "Render/Mesh/ProcMeshSection.h"

#include <gtest/gtest.h>

// Kept cards must be exactly what a fresh drawing gives: every vertex, the triangles and the box.
inline void ExpectSameSection(const FProcMeshSection& Kept, const FProcMeshSection& Fresh)
{
    // Fatal, because the loop indexes both buffers by the size of the first. It leaves this
    // helper, not the calling test.
    ASSERT_EQ(Kept.ProcVertexBuffer.size(), Fresh.ProcVertexBuffer.size());
    for (std::size_t Index = 0; Index < Kept.ProcVertexBuffer.size(); ++Index)
    {
        const FProcMeshVertex& A = Kept.ProcVertexBuffer[Index];
        const FProcMeshVertex& B = Fresh.ProcVertexBuffer[Index];
        // Fatal too, so the first differing vertex is reported and not every one after it.
        ASSERT_TRUE(A.Position == B.Position && A.UV0 == B.UV0 && A.Normal == B.Normal &&
                    A.Tangent.TangentX == B.Tangent.TangentX && A.Color == B.Color)
            << "vertex " << Index;
    }
    EXPECT_EQ(Kept.ProcIndexBuffer, Fresh.ProcIndexBuffer);
    EXPECT_EQ(Kept.SectionLocalBox.Min, Fresh.SectionLocalBox.Min);
    EXPECT_EQ(Kept.SectionLocalBox.Max, Fresh.SectionLocalBox.Max);
}
