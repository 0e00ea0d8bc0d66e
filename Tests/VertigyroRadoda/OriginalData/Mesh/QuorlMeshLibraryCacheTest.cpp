/*
 * Loads a small mesh library from a temporary folder, then asks for one object's triangles with
 * repeated and changed arguments, where equal pointers mean a reused build and unequal ones a
 * separate build.
 */
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

#include <array>

TEST(QuorlMeshLibraryCacheTest, TrianglesAreBuiltOncePerObjectAndArguments)
{
    FTemporaryFolder Folder;
    FQuorlMeshFileWriter Mesh;
    Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCube("CAR", 1));
    // The library is written as three files, so two writers without objects fill the places after
    // the one holding CAR.
    const std::array<FQuorlMeshFileWriter, 3> Files = {Mesh, FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
    WriteQuorlMeshLibrary(Folder, "", Files);
    std::string Error;
    const auto Library = LoadSharedQuorlMeshLibrary(Folder.Path(), Error);
    ASSERT_NE(Library, nullptr) << Error;
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* Object = Library->FindObjectByName("CAR", Palette);
    ASSERT_NE(Object, nullptr);

    const FLinearColor Grey(0.33f, 0.34f, 0.35f, 1.0f);
    const auto First = GetSharedTriangleBuffers(*Object, Palette, 0.0f, 0.25f, true, Grey);
    EXPECT_EQ(GetSharedTriangleBuffers(*Object, Palette, 0.0f, 0.25f, true, Grey), First);
    // Only the fourth argument differs from First, so an equal pointer here would mean that the
    // lookup ignores it.
    const auto Larger = GetSharedTriangleBuffers(*Object, Palette, 0.0f, 0.5f, true, Grey);
    EXPECT_NE(Larger, First);
    EXPECT_NE(GetSharedTriangleBuffers(*Object, Palette, 0.0f, 0.25f, false, Grey), First);

    // Built with the same arguments as Larger, so equal contents show that 0.5 reached the build
    // itself.
    FMeshTriangleBuffers Direct;
    Object->BuildTriangleBuffers(Palette, 0.0f, 0.5f, true, Grey, Direct);
    EXPECT_EQ(Larger->Positions, Direct.Positions);
    EXPECT_EQ(Larger->Triangles, Direct.Triangles);
}
