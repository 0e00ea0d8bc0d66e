// The rebuild's power-line steps: each pylon follows its neighbours and the slope, and sagging
// wires join the matching stubs of neighbouring pylons.
#include "City/Actor/Rebuild/CityRebuildContext.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Mesh/CityPowerLines.h"
#include "City/Model/CityQueries.h"
#include "City/Model/Tiles/CityPowerLineCodes.h"

#include <algorithm>
#include <array>

namespace
{
// Works out a power-line code for each tile, then hangs wires between neighbouring pylons. The
// codes go into the context's table and the file's tiles stay as they were; GetPowerLineCode reads
// that table once it is filled. The wire step collects the stubs of each pylon code once, looks
// them up by tile code and appends the wires to the vertex-colour section, so it has to run before
// the sections are created.
constexpr uint8 FirstPowerLineCode = 14;
constexpr uint8 LastPowerLineCode = 28;
constexpr int32 PowerLineCodeCount = LastPowerLineCode - FirstPowerLineCode + 1;

using FStubLists = std::array<std::optional<std::vector<FCityWireStub>>, PowerLineCodeCount>;

FStubLists CollectStubLists(const AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    FStubLists Lists;
    // Codes 14 to 28 fill slots 0 to 14. A code whose pylon is not in the library leaves its slot
    // unset, which is not the same as a pylon with an empty stub list.
    for (int32 Code = FirstPowerLineCode; Code <= LastPowerLineCode; ++Code)
    {
        const std::vector<FColor>* Palette = nullptr;
        const FQuorlMeshObject* Pylon = Context.MeshLibrary.FindObjectForBuildingCode(Code, Palette);
        if (!Pylon)
        {
            continue;
        }
        // The stubs must come from the lowered pylon, or the wires would start at the height of
        // the unlowered one.
        Pylon = GetLoweredPylonObject(Context, Pylon);
        Lists[Code - FirstPowerLineCode] =
            CollectWireStubs(*Pylon, Palette, City.OriginalMeshUnitsPerCentimeter, Context.ObjectScale,
                             City.OriginalTexturedFaceFallbackColor);
    }
    return Lists;
}

// Null for a code outside the range and for an unset slot. The result points into Lists, which
// must outlive it.
const std::vector<FCityWireStub>* FindStubs(const FStubLists& Lists, uint8 Code)
{
    if (Code < FirstPowerLineCode || Code > LastPowerLineCode || !Lists[Code - FirstPowerLineCode])
    {
        return nullptr;
    }
    return &*Lists[Code - FirstPowerLineCode];
}

// The stubs of one direction, in the order they pair with the neighbour's.
std::vector<const FCityWireStub*> StubsTowards(const std::vector<FCityWireStub>& Stubs, uint8 Direction)
{
    std::vector<const FCityWireStub*> Out;
    for (const FCityWireStub& Stub : Stubs)
    {
        if (Stub.Direction == Direction)
        {
            Out.push_back(&Stub);
        }
    }
    const bool bAcrossY = Direction == PowerLineEast || Direction == PowerLineWest;
    // Sorting runs across the wire's direction, so that wires do not cross: stubs at Y -30 and 10
    // on one pylon pair with those at -30 and 10 on its eastern neighbour.
    std::stable_sort(Out.begin(), Out.end(),
                     [bAcrossY](const FCityWireStub* A, const FCityWireStub* B)
                     { return bAcrossY ? A->Near.Y < B->Near.Y : A->Near.X < B->Near.X; });
    return Out;
}
} // namespace

void ComputePowerLineCodes(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    (void)City;
    Context.PowerLineCodes.assign(CityTileCount, 0);
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            Context.PowerLineCodes[X + CityTilesPerSide * Y] =
                ComputePowerLineCode(Context.City, Context.CornerGrid, X, Y);
        }
    }
}

uint8 GetPowerLineCode(const FCityRebuildContext& Context, int32 X, int32 Y)
{
    const int32 Index = X + CityTilesPerSide * Y;
    // Until ComputePowerLineCodes has sized the table, the code from the city file is used. X and
    // Y must be on the map, since the index is not checked.
    if (Context.PowerLineCodes.size() == static_cast<std::size_t>(CityTileCount))
    {
        return Context.PowerLineCodes[Index];
    }
    return Context.City.Tiles[Index].BuildingCode;
}

const FQuorlMeshObject* GetLoweredPylonObject(FCityRebuildContext& Context, const FQuorlMeshObject* Object)
{
    if (!Object || Object->GeoId < FirstLoweredPylonId || Object->GeoId > LastLoweredPylonId)
    {
        return Object;
    }
    // Each lowered pylon is made once per rebuild, on first request, and then shared. The returned
    // pointer is to the context's copy, not to the library's object.
    auto Found = Context.LoweredPylons.find(Object->GeoId);
    if (Found == Context.LoweredPylons.end())
    {
        Found = Context.LoweredPylons.emplace(Object->GeoId, MakeLoweredPylon(*Object)).first;
    }
    return &Found->second;
}

void AppendPowerLineWires(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    if (!City.bRenderOriginalMeshes || !Context.bMeshLibraryLoaded)
    {
        return;
    }
    const FStubLists Lists = CollectStubLists(City, Context);
    const double T = Context.TileSize;
    struct FTileAnchor
    {
        const std::vector<FCityWireStub>* Stubs = nullptr;
        FVector Centre;
    };
    auto Anchor = [&](int32 X, int32 Y)
    {
        FTileAnchor Out;
        // East of the last column and south of the last row there is no tile; the null stub list
        // tells the caller to draw nothing.
        if (X < 0 || Y < 0 || X >= CityTilesPerSide || Y >= CityTilesPerSide)
        {
            return Out;
        }
        Out.Stubs = FindStubs(Lists, GetPowerLineCode(Context, X, Y));
        const float Ground = SampleCornerHeightsBilinear(Context.CornerGrid, X + 0.5, Y + 0.5, Context.HeightScale) +
                             City.OriginalMeshZOffset;
        // Tile Y runs against world Y, with the origin 64 tiles in: tile (0, 0) has its centre at
        // (-63.5 T, 63.5 T).
        Out.Centre = FVector((X + 0.5) * T - 64.0 * T, 64.0 * T - (Y + 0.5) * T, Ground);
        return Out;
    };
    // Each wire is drawn once, from the tile with the smaller x or y.
    struct FDrawnDirection
    {
        uint8 Direction;
        uint8 Opposite;
        int32 Dx;
        int32 Dy;
    };
    static constexpr FDrawnDirection Drawn[] = {{PowerLineEast, PowerLineWest, 1, 0},
                                                {PowerLineSouth, PowerLineNorth, 0, 1}};
    FCityMeshBuffer* Section = nullptr;
    for (int32 Y = 0; Y < CityTilesPerSide; ++Y)
    {
        for (int32 X = 0; X < CityTilesPerSide; ++X)
        {
            const FTileAnchor Here = Anchor(X, Y);
            if (!Here.Stubs)
            {
                continue;
            }
            for (const FDrawnDirection& D : Drawn)
            {
                const std::vector<const FCityWireStub*> A = StubsTowards(*Here.Stubs, D.Direction);
                if (A.empty())
                {
                    continue;
                }
                const FTileAnchor There = Anchor(X + D.Dx, Y + D.Dy);
                if (!There.Stubs)
                {
                    continue;
                }
                const std::vector<const FCityWireStub*> B = StubsTowards(*There.Stubs, D.Opposite);
                // Stubs without a partner get no wire: three against two gives two wires.
                const std::size_t Pairs = std::min(A.size(), B.size());
                if (Pairs > 0 && !Section)
                {
                    // The section is looked up only when a first wire is certain, so a city
                    // without wires does not gain an empty one.
                    Section = &Context.OriginalMeshSections[VertexColorSectionKey];
                }
                for (std::size_t I = 0; I < Pairs; ++I)
                {
                    AppendPowerLineWire(*Section, Here.Centre + A[I]->Near, There.Centre + B[I]->Near, Context.TileSize,
                                        A[I]->Color, Context.ObjectTriangleCount);
                }
            }
        }
    }
}
