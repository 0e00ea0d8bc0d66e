// Writes the seed corpus of every fuzz target, one folder per target, from the fixture writers:
//     VertigyroFuzzSeeds <output folder>
#include "Fixtures/CityFileWriter.h"
#include "Fixtures/MediaClipWriter.h"
#include "Fixtures/QuorlBitmapWriter.h"
#include "Fixtures/QuorlMeshFileWriter.h"
#include "Fixtures/TweakFileWriter.h"
#include "Fixtures/WaveFileWriter.h"
#include "Fixtures/WindowsBitmapWriter.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
bool WriteSeed(const std::string& Folder, const std::string& Target, const std::string& Name,
               const std::vector<uint8>& Bytes)
{
    const std::string Path = FPaths::Combine(Folder, Target, Name);
    std::string Error;
    if (!FFileHelper::SaveArrayToFile(Bytes, Path, &Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return false;
    }
    return true;
}

std::vector<uint8> ToBytes(const std::string& Text)
{
    return std::vector<uint8>(Text.begin(), Text.end());
}

bool WriteCityFileSeeds(const std::string& Folder)
{
    using EStorage = FCityFileWriter::EChunkStorage;
    FCityFileWriter Plain;
    FCityFileWriter Varied;
    Varied.bWriteEverySizedChunk = true;
    for (int32 Index = 0; Index < FCityFileWriter::TileCount; ++Index)
    {
        Varied.AltitudeWords[Index] = static_cast<uint16>(Index * 37);
        Varied.TerrainCodes[Index] = static_cast<uint8>((Index / 7) % 20);
        Varied.BuildingCodes[Index] = static_cast<uint8>(Index % 251);
    }

    // Small forms reach the header and chunk-walk paths quickly.
    const std::vector<uint8> Small =
        FCityFileWriter::Assemble({{"TEXT", {'o', 'd', 'd'}, EStorage::Raw},
                                   {"CNAM", std::vector<uint8>(32, 'A'), EStorage::Raw},
                                   {"XZZZ", {3, 1, 2, 3, 130, 9, 0}, EStorage::Verbatim},
                                   FCityFileWriter::MakeChunk("XTER", std::vector<uint8>(16384, 16))});
    return WriteSeed(Folder, "FuzzCityFile", "plain.ux2", Plain.Build()) &&
           WriteSeed(Folder, "FuzzCityFile", "varied.ux2", Varied.Build()) &&
           WriteSeed(Folder, "FuzzCityFile", "small.ux2", Small) &&
           WriteSeed(Folder, "FuzzCityFile", "header.ux2", FCityFileWriter::Assemble({}));
}

bool WriteTweakFileSeeds(const std::string& Folder)
{
    FTweakFileWriter Heli;
    Heli.Comment("tuning")
        .Value("Version", 3)
        .Section("Heli0")
        .Value("Ctrl0_Label", "New Cost")
        .Value("Ctrl0_Value", 125000.5)
        .Value("Speed", "0x1F")
        .Value("Lift", "2.5e1f")
        .Line("; comment")
        .Line("   % comment")
        .Section(" Career ")
        .Value("Title", "a=b")
        .Value("Octal", "010");
    FTweakFileWriter Broken;
    Broken.LineBreak = "\r";
    Broken.Section("A").Value("k", "v").Blank().Line("  no equals sign here");
    return WriteSeed(Folder, "FuzzTweakFile", "heli.twk", ToBytes(Heli.ToString())) &&
           WriteSeed(Folder, "FuzzTweakFile", "broken.twk", ToBytes(Broken.ToString())) &&
           WriteSeed(Folder, "FuzzTweakFile", "bom.twk", ToBytes("\xEF\xBB\xBF[x]\nA=-5\n\nb = 1.\n"));
}
// The readers whose writers keep their own seed list.
bool WriteListedSeeds(const std::string& Folder, const std::string& Target,
                      const std::vector<std::pair<std::string, std::vector<uint8>>>& Seeds)
{
    for (const auto& [Name, Bytes] : Seeds)
    {
        if (!WriteSeed(Folder, Target, Name, Bytes))
        {
            return false;
        }
    }
    return true;
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
    if (ArgumentCount != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", Arguments[0]);
        return 2;
    }
    const std::string Folder = Arguments[1];
    const bool bWritten = WriteCityFileSeeds(Folder) && WriteTweakFileSeeds(Folder) &&
                          WriteListedSeeds(Folder, "FuzzQuorlMeshFile", FQuorlMeshFileWriter::MakeFuzzSeeds()) &&
                          WriteListedSeeds(Folder, "FuzzQuorlCompositeBitmap", FQuorlBitmapWriter::MakeFuzzSeeds()) &&
                          WriteListedSeeds(Folder, "FuzzWindowsBitmap", FWindowsBitmapWriter::MakeFuzzSeeds()) &&
                          WriteListedSeeds(Folder, "FuzzWaveFile", FWaveFileWriter::MakeFuzzSeeds()) &&
                          WriteListedSeeds(Folder, "FuzzMediaDemux", MakeMediaClipFuzzSeeds());
    return bWritten ? 0 : 1;
}
