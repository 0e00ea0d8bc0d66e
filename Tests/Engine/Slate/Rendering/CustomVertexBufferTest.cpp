/*
 * Feeds vertex and index arrays to FSlateCustomVertexBuffer::Create and checks that unusable input
 * gives a null buffer. Accepted input is then read back in two forms: the vertices and indices as
 * given, and the converted vertices the renderer uses.
 */
#include "Slate/Rendering/CustomVertexBuffer.h"

#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SlateCustomVertexBuffer, RejectsBadGeometryOnceAndKeepsGoodGeometryInBothForms)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    std::vector<FSlateVertex> Triangle(3);
    Triangle[1].Position = FVector2D(4, 0);
    Triangle[2].Position = FVector2D(0, 2);
    Triangle[2].TexCoords = FVector2D(0.25, 1);
    Triangle[2].Color = FColor(128, 0, 255, 51);

    struct FCase
    {
        const char* Name;
        std::vector<FSlateVertex> Vertices;
        std::vector<uint32> Indices;
        bool bWarns;
    };
    std::vector<FSlateVertex> NonFinitePosition = Triangle;
    NonFinitePosition[1].Position.X = NaN;
    std::vector<FSlateVertex> NonFiniteTexCoords = Triangle;
    NonFiniteTexCoords[0].TexCoords.Y = Inf;
    // Index 3 is one past the end of three vertices. Bad data warns, while too few indices for a
    // triangle simply means there is nothing to draw and stays silent.
    const FCase Cases[] = {
        {"index past the vertices", Triangle, {0, 1, 3}, true},
        {"non-finite position", NonFinitePosition, {0, 1, 2}, true},
        {"non-finite texture coordinates", NonFiniteTexCoords, {0, 1, 2}, true},
        {"no whole triangle", Triangle, {0, 1}, false},
        {"no indices", Triangle, {}, false},
    };
    for (const FCase& Case : Cases)
    {
        // A new capture for each case keeps the warning counts separate.
        FLogCapture Log(true);
        EXPECT_EQ(FSlateCustomVertexBuffer::Create(Case.Vertices, std::span<const uint32>(Case.Indices)), nullptr)
            << Case.Name;
        EXPECT_EQ(Log.CountContaining("Warning"), Case.bWarns ? 1 : 0) << Case.Name;
    }

    // The indices are handed back widened to 32 bits, while the buffer still reports the 16-bit
    // source. The reversed order shows that they aren't sorted.
    const uint16 Indices[] = {2, 1, 0};
    const FSlateCustomVertexBufferRef Buffer =
        FSlateCustomVertexBuffer::Create(Triangle, std::span<const uint16>(Indices));
    ASSERT_NE(Buffer, nullptr);
    EXPECT_FALSE(Buffer->Has32BitIndices());
    EXPECT_EQ(Buffer->GetIndices(), (std::vector<uint32>{2, 1, 0}));
    ASSERT_EQ(Buffer->GetVertices().size(), 3u);
    EXPECT_EQ(Buffer->GetVertices()[2].Color, FColor(128, 0, 255, 51));
    // The renderer's form: still local, colour decoded from sRGB, alpha linear.
    const FSlateRenderVertex& Local = Buffer->GetLocalRenderVertices().at(2);
    EXPECT_FLOAT_EQ(Local.X, 0.0f);
    EXPECT_FLOAT_EQ(Local.Y, 2.0f);
    EXPECT_FLOAT_EQ(Local.U, 0.25f);
    EXPECT_FLOAT_EQ(Local.V, 1.0f);
    // 128 / 255 = 0.502 in sRGB decodes to ((0.502 + 0.055) / 1.055)^2.4, about 0.216.
    EXPECT_NEAR(Local.R, 0.2158605f, 1e-6);
    EXPECT_FLOAT_EQ(Local.G, 0.0f);
    EXPECT_FLOAT_EQ(Local.B, 1.0f);
    // Alpha is only divided: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(Local.A, 0.2f);
}
