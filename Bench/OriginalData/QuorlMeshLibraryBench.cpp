// Loading a mesh library of three files holding 2,000 objects in all, and building the triangle
// buffers of every object. The objects mix the shapes the game's art is made of: boxes, capped
// cylinders, houses with roofs and aerial lines, and finely divided domes. Each step is timed on
// its own; "WholeLoad" is read, parse and index of the three files together.
#include "OriginalData/Mesh/MeshTriangleBuffers.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include "Core/Strings/Printf.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace
{
using FWriter = FQuorlMeshFileWriter;
// Builds one synthetic library of three mesh files and times the stages of using it: loading from
// disk, parsing from memory, indexing, and turning objects into triangles. The shape makers feed
// MakeBenchObject, which picks shape, size and name from a running index, so every run gets the
// same content. The finished library is a function-local static shared by the benchmarks, kept
// both as files in a temporary folder and as bytes in memory. Each benchmark fetches it before its
// loop, so building it is not timed, and ends a successful run by reporting its sizes through
// SetCounters.
constexpr int32 ObjectsPerFile[3] = {700, 600, 700};
constexpr double Pi = 3.14159265358979323846;

// Closes a cylinder side with two polygon caps. The caps rely on the side's vertices being
// interleaved, even indices on one rim and odd indices on the other.
FWriter::FObject MakeCappedCylinder(std::string Name, int32 Segments)
{
    FWriter::FObject Cylinder =
        FWriter::MakeCylinderSide(std::move(Name), 0, Segments, 3 * FWriter::RawOne, 8 * FWriter::RawOne, 20);
    std::vector<uint16> Bottom;
    std::vector<uint16> Top;
    // Counting down while appending to Bottom but inserting at the front of Top gives the caps
    // opposite winding. With 3 segments, Bottom becomes 4, 2, 0 and Top becomes 1, 3, 5.
    for (int32 Segment = Segments - 1; Segment >= 0; --Segment)
    {
        Bottom.push_back(static_cast<uint16>(2 * Segment));
        Top.insert(Top.begin(), static_cast<uint16>(2 * Segment + 1));
    }
    Cylinder.AddFace(Bottom, 21);
    Cylinder.AddFace(Top, 22);
    return Cylinder;
}

// Puts a four-sided roof and two line faces on a cube. The literal indices 2, 3, 7 and 6 depend on
// the order in which MakeCube lays out its corners.
FWriter::FObject MakeHouse(std::string Name)
{
    FWriter::FObject House = FWriter::MakeCube(std::move(Name), 0, 4 * FWriter::RawOne, 30);
    // Taken before the vertices are added, so it is the index the next one receives; the aerial
    // tip then lands at Apex + 1.
    const uint16 Apex = static_cast<uint16>(House.Vertices.size());
    House.Vertices.emplace_back(0, 7 * FWriter::RawOne, 0);
    House.Vertices.emplace_back(0, 12 * FWriter::RawOne, 0); // aerial tip
    // The pairs walk the closed ring 2, 3, 7, 6 and back to 2, and each edge forms one roof
    // triangle with the apex.
    for (const auto& [A, B] : std::array<std::pair<uint16, uint16>, 4>{{{2, 3}, {3, 7}, {7, 6}, {6, 2}}})
    {
        House.AddFace({A, B, Apex}, 31);
    }
    House.AddFace({Apex, static_cast<uint16>(Apex + 1)}, 32);
    // Corners 2 and 7 lie opposite each other on that ring, so this two-vertex face runs
    // diagonally under the roof.
    House.AddFace({2, 7}, 11, 11);
    return House;
}

// Lays out Rings + 1 rows of Segments vertices, from the pole down to the equator, and joins
// neighbouring rows with quads. With 6 rings and 16 segments that is 112 vertices and 96 faces.
// Indices are cast to uint16, so the vertex count must not exceed 65536.
FWriter::FObject MakeDome(std::string Name, int32 Rings, int32 Segments)
{
    FWriter::FObject Dome;
    Dome.Name = std::move(Name);
    for (int32 Ring = 0; Ring <= Rings; ++Ring)
    {
        // Runs from 0 at the pole to a quarter turn at the last ring. At ring 0 the sine is zero,
        // so that whole row shares one position and the first band's quads have two coincident
        // corners.
        const double Polar = 0.5 * Pi * Ring / Rings;
        for (int32 Segment = 0; Segment < Segments; ++Segment)
        {
            const double Azimuth = 2.0 * Pi * Segment / Segments;
            const double Radius = 6.0 * FWriter::RawOne;
            Dome.Vertices.emplace_back(static_cast<int32>(Radius * std::sin(Polar) * std::cos(Azimuth)),
                                       static_cast<int32>(Radius * std::cos(Polar)),
                                       static_cast<int32>(Radius * std::sin(Polar) * std::sin(Azimuth)));
        }
    }
    for (int32 Ring = 0; Ring < Rings; ++Ring)
    {
        for (int32 Segment = 0; Segment < Segments; ++Segment)
        {
            // The modulo joins the last segment back to the first: with 16 segments, At(2, 16)
            // gives 32, the same vertex as At(2, 0).
            const auto At = [Segments](int32 R, int32 S) { return static_cast<uint16>(R * Segments + S % Segments); };
            Dome.AddFace({At(Ring, Segment), At(Ring + 1, Segment), At(Ring + 1, Segment + 1), At(Ring, Segment + 1)},
                         static_cast<uint8>(40 + Ring));
        }
    }
    return Dome;
}

// Derives everything from Index, so the library is the same on every run. Out of every ten objects
// one is a dome, three are houses, two are cylinders and four are cubes.
FWriter::FObject MakeBenchObject(int32 Index)
{
    const std::string Prefixes[] = {"RD", "TR", "OBJ", "TREE", "AP"};
    // Names repeat across the library while GeoId does not: indices 1 and 601 both become TR1,
    // whereas 301 is a multiple of 7 and becomes TR1H.
    std::string Name = Printf("%s%d%s", Prefixes[Index % 5].c_str(), Index % 300, (Index % 7 == 0) ? "H" : "");
    FWriter::FObject Object;
    switch (Index % 10)
    {
    case 0:
        Object = MakeDome(std::move(Name), 6, 16);
        break;
    case 1:
    case 4:
    case 7:
        Object = MakeHouse(std::move(Name));
        break;
    case 2:
    case 5:
        // Gives 12 to 24 segments; index 2 gets 14.
        Object = MakeCappedCylinder(std::move(Name), 12 + Index % 13);
        break;
    default:
        // The colour argument wraps at 256, so index 259 passes 3.
        Object = FWriter::MakeCube(std::move(Name), 0, (1 + Index % 5) * FWriter::RawOne, uint8(Index));
        break;
    }
    Object.GeoId = Index;
    return Object;
}

// Holds the same three files twice, on disk for the loading benchmarks and as bytes for the
// parse-only one, so that the latter involves no file access.
struct FBenchLibrary
{
    FTemporaryFolder Folder;
    std::array<std::vector<uint8>, 3> FileBytes;
    int64 FaceCount = 0;

    FBenchLibrary()
    {
        std::array<FWriter, 3> Writers;
        // Runs on across the files instead of restarting, so they hold indices 0 to 699, 700 to
        // 1299 and 1300 to 1999.
        int32 Next = 0;
        for (int32 File = 0; File < 3; ++File)
        {
            for (int32 Object = 0; Object < ObjectsPerFile[File]; ++Object)
            {
                Writers[File].Objects.push_back(MakeBenchObject(Next++));
                FaceCount += static_cast<int64>(Writers[File].Objects.back().Faces.size());
            }
            FileBytes[File] = Writers[File].Build();
        }
        WriteQuorlMeshLibrary(Folder, "Install", Writers);
    }

    // Must name the same subfolder that the constructor wrote to.
    std::string Root() const { return Folder.File("Install"); }
};

// The static is constructed on the first call and kept until the program exits, so whichever
// benchmark runs first pays for it, outside its timed loop.
const FBenchLibrary& GetBenchLibrary()
{
    static const FBenchLibrary Library;
    return Library;
}

void SetCounters(benchmark::State& State)
{
    const FBenchLibrary& Bench = GetBenchLibrary();
    // Must equal the sum of ObjectsPerFile; change both together.
    State.counters["Objects"] = 2000;
    State.counters["Faces"] = static_cast<double>(Bench.FaceCount);
    State.counters["FileBytes"] =
        static_cast<double>(Bench.FileBytes[0].size() + Bench.FileBytes[1].size() + Bench.FileBytes[2].size());
}

void WholeLoad(benchmark::State& State)
{
    const std::string Root = GetBenchLibrary().Root();
    FQuorlMeshLibrary Library;
    std::string Error;
    for (auto _ : State)
    {
        if (!Library.LoadFromOriginalGameRoot(Root, Error))
        {
            State.SkipWithError(Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(Library.Files.data());
    }
    SetCounters(State);
}
BENCHMARK(WholeLoad)->Unit(benchmark::kMillisecond);

void ParseFromMemory(benchmark::State& State)
{
    const FBenchLibrary& Bench = GetBenchLibrary();
    FQuorlMeshFile File;
    std::string Error;
    for (auto _ : State)
    {
        // One iteration covers all three files, so its time compares with one whole load. Each
        // parse reuses File, hence the result is marked as used inside this loop.
        for (const std::vector<uint8>& Bytes : Bench.FileBytes)
        {
            if (!FQuorlMeshFile::Parse(Bytes, File, "bench.qrl", Error))
            {
                State.SkipWithError(Error.c_str());
                return;
            }
            benchmark::DoNotOptimize(File.Objects.data());
        }
    }
    SetCounters(State);
}
BENCHMARK(ParseFromMemory)->Unit(benchmark::kMillisecond);

// Loads once outside the timing, then rebuilds only the lookup tables from the files already in
// memory.
void IndexFiles(benchmark::State& State)
{
    FQuorlMeshLibrary Loaded;
    std::string Error;
    if (!Loaded.LoadFromOriginalGameRoot(GetBenchLibrary().Root(), Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    for (auto _ : State)
    {
        // Loading has already filled these tables, and each pass fills them again, so they are
        // emptied first to make every pass start alike. The clearing is part of the measured time.
        Loaded.NameIndex.clear();
        Loaded.BuildingCodeIndex.clear();
        Loaded.BuildingCodePriorities.clear();
        for (int32 File = 0; File < 3; ++File)
        {
            Loaded.IndexFile(File);
        }
        benchmark::DoNotOptimize(Loaded.NameIndex.size());
    }
    SetCounters(State);
}
BENCHMARK(IndexFiles)->Unit(benchmark::kMillisecond);

void BuildEveryObject(benchmark::State& State)
{
    FQuorlMeshLibrary Library;
    std::string Error;
    if (!Library.LoadFromOriginalGameRoot(GetBenchLibrary().Root(), Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    FMeshTriangleBuffers Buffers;
    int64 Triangles = 0;
    for (auto _ : State)
    {
        // Restarted on each pass so that the counter reports the triangles of one pass, however
        // many iterations run.
        Triangles = 0;
        for (const FQuorlMeshFile& File : Library.Files)
        {
            for (const FQuorlMeshObject& Object : File.Objects)
            {
                Object.BuildTriangleBuffers(&File.Palette, 0.0f, 1.0f, false, FLinearColor::White, Buffers);
                // Three entries make one triangle. The count is read right after each build
                // because the next object reuses the same buffers.
                Triangles += static_cast<int64>(Buffers.Triangles.size() / 3);
            }
        }
        benchmark::DoNotOptimize(Triangles);
    }
    SetCounters(State);
    State.counters["Triangles"] = static_cast<double>(Triangles);
}
BENCHMARK(BuildEveryObject)->Unit(benchmark::kMillisecond);

// Measures the full path from disk to triangles in one figure, without the triangle counting that
// BuildEveryObject does.
void WholeLoadAndBuild(benchmark::State& State)
{
    const std::string Root = GetBenchLibrary().Root();
    FQuorlMeshLibrary Library;
    FMeshTriangleBuffers Buffers;
    std::string Error;
    for (auto _ : State)
    {
        if (!Library.LoadFromOriginalGameRoot(Root, Error))
        {
            State.SkipWithError(Error.c_str());
            break;
        }
        for (const FQuorlMeshFile& File : Library.Files)
        {
            for (const FQuorlMeshObject& Object : File.Objects)
            {
                Object.BuildTriangleBuffers(&File.Palette, 0.0f, 1.0f, false, FLinearColor::White, Buffers);
            }
        }
        benchmark::DoNotOptimize(Buffers.Positions.data());
    }
    SetCounters(State);
}
BENCHMARK(WholeLoadAndBuild)->Unit(benchmark::kMillisecond);
} // namespace
