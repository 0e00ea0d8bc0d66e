/*
 * Picks a figure's column on the PEOPLE1 sheet, loads that sheet as a texture and builds the flat
 * card that shows one cell of it. The column comes from the mesh name if that names one, and
 * otherwise from a hash of the agent's name. LoadPeople1Texture accepts one exact sheet size,
 * because BuildSpriteCardMesh computes its texture coordinates from fixed dimensions.
 */
#include "OriginalAssets/PeopleSpriteSheetAssets.h"

#include "Core/Memory/ScratchArray.h"
#include "Core/Strings/Printf.h"
#include "Object/Object.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/Images/WindowsBitmap8.h"
#include "OriginalData/People/PeopleSpriteSheet.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"

#include <algorithm>

namespace
{
// Half the card's width per unit of height: half of 27 / 33.
constexpr float CardHalfWidthPerHeight = 0.4090909f;
// These two must agree with People1Sheet::Width and Height, or the cards would show parts of
// neighbouring cells.
constexpr float InverseSheetWidth = 1.0f / 324.0f;
constexpr float InverseSheetHeight = 1.0f / 99.0f;

int32 GetAgentColumn(const UObject* Agent)
{
    if (!Agent)
    {
        return People1Sheet::DefaultColumn;
    }
    // Gives 1 to 11, so column 0 never comes from the hash: a hash of 25 leaves 3 and gives column
    // 4.
    return 1 + static_cast<int32>(GetAgentNameHash(Agent) % 11u);
}
} // namespace

uint32 GetAgentNameHash(const UObject* Agent)
{
    if (!Agent)
    {
        return 0;
    }
    const FName Name = Agent->GetFName();
    const uint32 ComparisonIndex = Name.GetComparisonIndex();
    const uint32 Sum = ComparisonIndex + static_cast<uint32>(Name.GetNumber());
    // Unsigned arithmetic, so overflow wraps. Index 5 with number 0 gives a sum of 5, then 5 ^
    // (320 + 0x9E3779B9 + 5 + 1) = 0x9E377AFA, which GetAgentColumn turns into column 10.
    return Sum ^ ((Sum << 6) + 0x9E3779B9u + ComparisonIndex + (Sum >> 2));
}

int32 GetPeople1SpriteVariant(std::string_view MeshName, const UObject* Agent)
{
    return GetPeople1NamedColumn(MeshName).value_or(GetAgentColumn(Agent));
}

// OutTexture is null after every failure, as it is cleared first and set by the last step alone.
bool LoadPeople1Texture(UObject* Outer, const std::string& OriginalGameRoot, UTexture2D*& OutTexture,
                        std::string& OutError)
{
    OutTexture = nullptr;
    const std::string Path = GetPeople1BmpPath(OriginalGameRoot);
    if (Path.empty())
    {
        OutError = "Original game root is empty.";
        return false;
    }
    FQuorlImage Image;
    if (!ReadWindowsBitmap8(Path, Image, OutError, WindowsBitmapTransparentPaletteIndex))
    {
        return false;
    }
    if (Image.Width != People1Sheet::Width || Image.Height != People1Sheet::Height)
    {
        OutError = Printf("'%s' decoded to %dx%d, expected the PEOPLE1 sheet size %dx%d.", Path.c_str(), Image.Width,
                          Image.Height, People1Sheet::Width, People1Sheet::Height);
        return false;
    }
    OutTexture = CreateTransientTextureFromImage(Outer, Image, RuntimeTextureNames::People1);
    if (!OutTexture)
    {
        OutError = Printf("Could not create runtime texture for '%s'.", Path.c_str());
        return false;
    }
    return true;
}

void BuildSpriteCardMesh(UProceduralMeshComponent* Component, int32 Column, int32 Row, float Height)
{
    if (!Component)
    {
        return;
    }
    const int32 CellColumn = std::clamp(Column, 0, People1Sheet::Columns - 1);
    const int32 CellRow = std::clamp(Row, 0, People1Sheet::Rows - 1);
    // A height of 33 gives a half width of 13.5, so the card is 27 wide and keeps the cell's
    // proportions.
    const float HalfWidth = Height * CardHalfWidthPerHeight;

    // Cards change frames while people walk: borrowed arrays keep that free of allocations.
    const TScratchArray<FVector> Positions;
    *Positions = {FVector(0.0, -HalfWidth, 0.0), FVector(0.0, HalfWidth, 0.0), FVector(0.0, HalfWidth, Height),
                  FVector(0.0, -HalfWidth, Height)};
    const TScratchArray<int32> Triangles;
    *Triangles = {0, 1, 2, 0, 2, 3};
    const TScratchArray<FVector> Normals;
    Normals->assign(4, FVector(1.0, 0.0, 0.0));
    const TScratchArray<FProcMeshTangent> Tangents;
    Tangents->assign(4, FProcMeshTangent(0.0, 1.0, 0.0));
    const TScratchArray<FLinearColor> Colors;
    Colors->assign(4, FLinearColor::White);

    // With cells 27 wide, column 2 runs from 54 / 324 = 0.167 to 81 / 324 = 0.25.
    const float U0 = static_cast<float>(CellColumn * People1Sheet::CellWidth) * InverseSheetWidth;
    const float U1 =
        static_cast<float>(CellColumn * People1Sheet::CellWidth + People1Sheet::CellWidth) * InverseSheetWidth;
    // V grows downwards in the image, so the cell's lower edge has the larger value and belongs to
    // the two vertices at height 0. UV0 must keep the vertex order of Positions.
    const float VBottom =
        static_cast<float>(CellRow * People1Sheet::CellHeight + People1Sheet::CellHeight) * InverseSheetHeight;
    const float VTop = static_cast<float>(CellRow * People1Sheet::CellHeight) * InverseSheetHeight;
    const TScratchArray<FVector2D> UV0;
    *UV0 = {FVector2D(U0, VBottom), FVector2D(U1, VBottom), FVector2D(U1, VTop), FVector2D(U0, VTop)};

    // The previous frame's card is removed first, so the component holds just the new section 0.
    Component->ClearAllMeshSections();
    Component->CreateMeshSection_LinearColor(0, *Positions, *Triangles, *Normals, *UV0, *Colors, *Tangents, false,
                                             false);
}
