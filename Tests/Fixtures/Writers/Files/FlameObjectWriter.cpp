/*
 * Makes test data for flame effects: a mesh object of single points, and palette entries painted
 * in fire colours.
 */
#include "Fixtures/Writers/Files/FlameObjectWriter.h"

#include "City/Effects/OriginalEffectSelectors.h"

FQuorlMeshFileWriter::FObject MakeFlamePointsObject()
{
    using FWriter = FQuorlMeshFileWriter;
    FWriter::FObject Flame;
    Flame.Name = "FIREPTS";
    Flame.GeoId = 288;
    for (int32 Step = 0; Step < 6; ++Step)
    {
        // The points zigzag upwards: x switches between 0 and 2 units while y climbs from 0 to 20.
        Flame.Vertices.push_back(FIntVector((Step % 2) * 2 * FWriter::RawOne, 4 * Step * FWriter::RawOne, 0));
        Flame.AddFace({static_cast<uint16>(Step)}, static_cast<uint8>(1 + Step % 3), 26);
    }
    return Flame;
}

void PaintFlamePalette(std::vector<FColor>& Palette, int32 First, int32 Count)
{
    for (int32 Index = First; Index < First + Count && Index < static_cast<int32>(Palette.size()); ++Index)
    {
        // Green follows the absolute index, so separate calls continue one ramp; entry 16 gets 52
        // and entry 255 gets 231.
        Palette[static_cast<std::size_t>(Index)] = FColor(255, static_cast<uint8>(40 + Index * 3 / 4), 16, 255);
    }
}

void PaintFireColourGroups(std::vector<FColor>& Palette)
{
    for (int32 Group = 0; Group < EffectColorGroupCount; ++Group)
    {
        for (int32 Position = 0; Position < EffectSelectorPhaseCount; ++Position)
        {
            const int32 Entry = GetColorGroupEntry(Group, Position);
            PaintFlamePalette(Palette, Entry, 1);
        }
    }
}
