// Writes the seed corpus of every fuzz target, one folder per target, from the fixture writers:
//     VertigyroFuzzSeeds <output folder>
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Behavior/BehaviorFuzzInput.h"
#include "Fixtures/Cities/BurningCity.h"
#include "Fixtures/Flight/BusyHelicopter.h"
#include "Fixtures/Missions/BurningMissionCity.h"
#include "Fixtures/Replay/ReplayTakes.h"
#include "Fixtures/Saves/BusySavedCity.h"
#include "Fixtures/Saves/FilledSaveGame.h"
#include "Fixtures/Traffic/AmbientVehiclesCity.h"
#include "Fixtures/Traffic/BusyAmbientVehicles.h"
#include "Fixtures/Traffic/TrafficSmokeRun.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"
#include "Fixtures/Writers/Files/MediaClipWriter.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Image/PngWriter.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroGroundAgentRecord.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/Save/VertigyroTrafficRecord.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Saves one seed as Folder/Target/Name, so target FuzzCityFile and name plain.ux2 end up in
// Folder/FuzzCityFile/plain.ux2. A failed save prints the file helper's reason to stderr and
// returns false, which the callers pass on up to main. Target is plain text that nothing here
// checks: a misspelt one would just fill another folder.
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

// Copies by the string's length and adds no terminating zero, so a text seed ends with its last
// character and an empty text becomes a seed of zero bytes.
std::vector<uint8> ToBytes(const std::string& Text)
{
    return std::vector<uint8>(Text.begin(), Text.end());
}

// Builds two whole cities and two hand-assembled files. Plain keeps the writer's defaults, while
// Varied turns on the optional chunks and gives the tiles differing values, so the two seeds lead
// the reader through different data.
bool WriteCityFileSeeds(const std::string& Folder)
{
    using EStorage = FCityFileWriter::EChunkStorage;
    FCityFileWriter Plain;
    FCityFileWriter Varied;
    Varied.bWriteEverySizedChunk = true;
    for (int32 Index = 0; Index < FCityFileWriter::TileCount; ++Index)
    {
        // The patterns repeat at different lengths, so neighbouring tiles seldom agree in all
        // three tables. Altitudes keep the low 16 bits of the product: index 1772 would give 65564
        // - 65536 = 28. Terrain codes run from 0 to 19 in groups of seven tiles, starting over at
        // index 140, and building codes run from 0 to 250, starting over at index 251.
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
    // Assemble gets an empty chunk list for header.ux2, so that seed holds only what the assembler
    // writes around the chunks. The calls run from left to right and stop at the first one that
    // fails.
    return WriteSeed(Folder, "FuzzCityFile", "plain.ux2", Plain.Build()) &&
           WriteSeed(Folder, "FuzzCityFile", "varied.ux2", Varied.Build()) &&
           WriteSeed(Folder, "FuzzCityFile", "small.ux2", Small) &&
           WriteSeed(Folder, "FuzzCityFile", "header.ux2", FCityFileWriter::Assemble({}));
}

bool WriteTweakFileSeeds(const std::string& Folder)
{
    // Each entry is a different spelling the parser has to settle: a number, a decimal,
    // hexadecimal text, an exponent with a trailing f, indented comment lines, a section name
    // padded with spaces, a value that itself contains an equals sign, and a number with a leading
    // zero.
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
    // Lines end in a lone carriage return here, so a reader that splits only at line feeds would
    // see the whole file as one line. The last line adds text with no equals sign, which is
    // neither a section nor a pair.
    Broken.LineBreak = "\r";
    Broken.Section("A").Value("k", "v").Blank().Line("  no equals sign here");
    // The third seed starts with the UTF-8 byte order mark EF BB BF. The last hex escape ends
    // there because the bracket after it is no hex digit; a letter from A to F in that place would
    // be taken into the escape. It also has a blank line, a negative number, spaces around an
    // equals sign and a number ending in its decimal point.
    return WriteSeed(Folder, "FuzzTweakFile", "heli.twk", ToBytes(Heli.ToString())) &&
           WriteSeed(Folder, "FuzzTweakFile", "broken.twk", ToBytes(Broken.ToString())) &&
           WriteSeed(Folder, "FuzzTweakFile", "bom.twk", ToBytes("\xEF\xBB\xBF[x]\nA=-5\n\nb = 1.\n"));
}

// Director blocks: a fresh director, and a city burning at tier 4 with every table in use.
bool WriteMissionDirectorStateSeeds(const std::string& Folder)
{
    FBurningCity Fresh(1, 1);
    FBurningCity Ablaze(4, 12345, 2);
    // The name and the tables are filled before the ticks run, so the saved block shows a fire
    // that has developed for 600 ticks and not just its starting values.
    Ablaze.SetEveryTableAblaze(2);
    Ablaze.Director.Events[1].Name = "Fire \xC3\xA9t\xC3\xA9"; // stored as 16-bit characters
    for (int32 Tick = 0; Tick < 600; ++Tick)
    {
        // Set again on each pass, so every tick starts from the same step whatever the director
        // did with the value in the tick before, and the seed does not depend on real elapsed
        // time.
        Ablaze.Director.SmoothedDeltaTime = 1092;
        Ablaze.Director.TickFlames();
    }
    return WriteSeed(Folder, "FuzzMissionDirectorState", "fresh.bin", Fresh.SaveBlock()) &&
           WriteSeed(Folder, "FuzzMissionDirectorState", "ablaze.bin", Ablaze.SaveBlock());
}

// Particle pools: a fresh one, and one busy with water, an explosion, sparks and dots.
bool WriteParticleStateSeeds(const std::string& Folder)
{
    UVertigyroParticleFXComponent* const Pool = NewObject<UVertigyroParticleFXComponent>(nullptr, "SeedEffects");
    std::vector<uint8> Fresh;
    std::vector<uint8> Busy;
    // The fresh record has to be taken before the first spawn, because the same pool is then
    // filled for the busy one. The vectors own their bytes, so the pool can be destroyed before
    // they are written out.
    Pool->CaptureState(Fresh);
    Pool->SpawnPointEffect(FVector(100.0, 200.0, 300.0), -1, -1);
    Pool->SpawnTypedEffect(5, FVector(0.0, 0.0, 500.0), FVector(400.0, 0.0, -50.0), 0.0f, -1, -1);
    Pool->SpawnTypedEffect(12, FVector(0.0), FVector(0.0), 0.0f, 2, 3);
    Pool->SpawnBurstEffect(FVector(0.0), 12, 300.0f, 100.0f, 10.0f, FLinearColor::White, 1.0f, -100.0f);
    // One step moves the new effects on from their spawn values, so the busy record holds slots in
    // the middle of their life.
    Pool->UpdateEffects(0.2f);
    Pool->CaptureState(Busy);
    Pool->ConditionalBeginDestroy();
    return WriteSeed(Folder, "FuzzParticleState", "fresh.bin", Fresh) &&
           WriteSeed(Folder, "FuzzParticleState", "busy.bin", Busy);
}

// Weapon pools: a fresh one, and one busy with missiles and a burst of rounds in flight.
bool WriteVuvedePoolStateSeeds(const std::string& Folder)
{
    UVertigyroVuvedePoolComponent* const Pool = NewObject<UVertigyroVuvedePoolComponent>(nullptr, "SeedWeapons");
    std::vector<uint8> Fresh;
    std::vector<uint8> Busy;
    // As with the particle pool, one pool serves both seeds, so this capture must stay ahead of
    // the first launch.
    Pool->CaptureState(Fresh);
    for (int32 Shot = 0; Shot < 3; ++Shot)
    {
        // The launch points lie 100 apart along Y, at 0, 100 and 200, so the three missiles get
        // records that differ in position.
        Pool->LaunchMissile(FVector(0.0, Shot * 100.0, 5000.0), FVector(1.0, 0.0, -0.2), 65536 * 5);
    }
    for (int32 Shot = 0; Shot < 20; ++Shot)
    {
        // The rounds share one muzzle position but fan out: the sideways part of the direction
        // grows from 0 for the first shot to 19 * 0.02 = 0.38 for the last. No time passes between
        // the shots; the single step after the loop moves them all together.
        Pool->FireMachineGun(FVector(0.0, 0.0, 5000.0), FVector(1.0, Shot * 0.02, 0.0), 0);
    }
    Pool->AdvanceFrame(0.075f);
    Pool->CaptureState(Busy);
    Pool->ConditionalBeginDestroy();
    return WriteSeed(Folder, "FuzzVuvedePoolState", "fresh.bin", Fresh) &&
           WriteSeed(Folder, "FuzzVuvedePoolState", "busy.bin", Busy);
}

// Tear-gas pools: a fresh one, and one with canisters in flight and a cloud puffing.
bool WriteTearGasPoolStateSeeds(const std::string& Folder)
{
    UVertigyroTearGasPoolComponent* const Pool = NewObject<UVertigyroTearGasPoolComponent>(nullptr, "SeedTearGas");
    std::vector<uint8> Fresh;
    std::vector<uint8> Busy;
    Pool->CaptureState(Fresh);
    Pool->LaunchCanister(FVector(0.0, 0.0, 5000.0), FVector(1.0, 0.0, 0.3), 65536 * 5, -1);
    // The first canister gets 120 steps of 0.05, a total of 6, before the second is launched. With
    // the last step of 0.075 their ages at the capture are 6.075 and 0.075, so one record holds
    // both a late and an early stage. Launching both before the loop would lose that spread.
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Pool->AdvanceFrame(0.05f);
    }
    Pool->LaunchCanister(FVector(100.0, 0.0, 5000.0), FVector(0.0, 1.0, 0.0), 0, 3);
    Pool->AdvanceFrame(0.075f);
    Pool->CaptureState(Busy);
    Pool->ConditionalBeginDestroy();
    return WriteSeed(Folder, "FuzzTearGasPoolState", "fresh.bin", Fresh) &&
           WriteSeed(Folder, "FuzzTearGasPoolState", "busy.bin", Busy);
}

bool WriteFigureAdjustmentsSeeds(const std::string& Folder)
{
    // The two raw strings join into one document, split in the middle of the offset array. Two
    // part names under the same figure differ only in case, which makes the reader decide whether
    // they are the same part.
    const char* const Valid = R"({"version": 1, "figures": {"Blonde": {"head": {"visible": false, "offset": [1, -2.5, )"
                              R"(3], "scale": [100, 0.01, 1]}, "HEAD": {"offset": [0,0,0], "scale": [1,1,1]}}}})";
    // The JSON itself is well formed and only the type is wrong, text where a boolean is expected,
    // so the input gets past the syntax check and reaches the check of the member's value.
    const char* const Invalid = R"({"version": 1, "figures": {"Ranger": {"legs": {"visible": "no"}}}})";
    return WriteSeed(Folder, "FuzzFigureAdjustments", "valid.json", ToBytes(Valid)) &&
           WriteSeed(Folder, "FuzzFigureAdjustments", "invalid.json", ToBytes(Invalid));
}

// A full layout, the edge cases of its members and one of each refusal.
bool WriteFlapLayoutSeeds(const std::string& Folder)
{
    std::string ManyMembers = "{";
    // The bound is inclusive, so the object gets 513 members, E0 to E512, one more than 512.
    // Changing <= to < would drop that extra member. The comma goes in front of each member but
    // the first, which leaves no trailing comma to make the JSON malformed.
    for (int32 Index = 0; Index <= 512; ++Index)
    {
        ManyMembers += (Index ? ",\"E" : "\"E") + std::to_string(Index) + "\":{}";
    }
    ManyMembers += "}";
    // Each seed fails or strains the reader at a different point. The edges seed mixes names that
    // differ only in case, an object or a number where the other is usual, and very large and
    // small values. The array seed is valid JSON whose root is no object. In the UTF-8 seed, C3
    // opens a two-byte character but 28 cannot continue it. The long name has 129 letters, one
    // more than 128.
    const std::pair<const char*, std::string> Seeds[] = {
        {"empty.json", ""},
        {"layout.json",
         R"({"GlobalScale": 1.768292, "Button_Megaphone": {"x": 0, "y": -0.5655175, "scaleX": 1, )"
         R"("scaleY": 1}, "CanisterLamp_7": {"x": 0.19999999, "y": -0.2, "scaleX": 1.1, "scaleY": 1.1}})"},
        {"edges.json", R"({"GlobalScale": 0.3, "globalscale": {"x": 1}, "Button_Megaphone": {"x": 2}, "Odd": 5, )"
                       R"("Far": {"x": 1e9, "scaleX": 0.001, "scaleY": "x"}, "button_megaphone": {"y": 1}})"},
        {"cut.json", R"({"Button_Megaphone": {"x": )"},
        {"array.json", "[1, 2]"},
        {"badutf8.json", "{\"Button_\xC3\x28\": {}}"},
        {"many.json", ManyMembers},
        {"longname.json", "{\"" + std::string(129, 'N') + "\": {}}"},
    };
    for (const auto& [Name, Text] : Seeds)
    {
        if (!WriteSeed(Folder, "FuzzFlapLayout", Name, ToBytes(Text)))
        {
            return false;
        }
    }
    return true;
}

// The shipped bindings whole and cut off in the middle of a value.
bool WriteDefaultInputMappingsSeeds(const std::string& Folder)
{
    std::string Shipped;
    std::string Error;
    // Read from the project's config folder, so the seed follows the bindings as they stand now.
    // This is the one text seed here that needs an input file, and without it no seed of this
    // target is written.
    if (!FFileHelper::LoadFileToString(Shipped, FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultInput.ini"),
                                       &Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return false;
    }
    // The search starts halfway so that many whole bindings stay ahead of the cut. In a file of
    // 1000 bytes with a match at 520, the seed keeps 523 bytes and ends in "Sca". With no match it
    // keeps the first 500. That case needs its own branch, since npos + 3 would wrap round to 2.
    const std::size_t Cut = Shipped.find("Scale=", Shipped.size() / 2);
    return WriteSeed(Folder, "FuzzDefaultInputMappings", "shipped.ini", ToBytes(Shipped)) &&
           WriteSeed(Folder, "FuzzDefaultInputMappings", "cut.ini",
                     ToBytes(Shipped.substr(0, Cut == std::string::npos ? Shipped.size() / 2 : Cut + 3)));
}

// The readers whose writers keep their own seed list.
bool WriteListedSeeds(const std::string& Folder, const std::string& Target,
                      const std::vector<std::pair<std::string, std::vector<uint8>>>& Seeds)
{
    // Names and bytes come ready from the writer, so a new seed in its list needs no change here.
    // An empty list writes nothing and still counts as success.
    for (const auto& [Name, Bytes] : Seeds)
    {
        if (!WriteSeed(Folder, Target, Name, Bytes))
        {
            return false;
        }
    }
    return true;
}
// Small PNGs of each colour layout the decoder meets: opaque, translucent, one pixel, a stripe.
bool WriteSlatePngSeeds(const std::string& Folder)
{
    // The images below go out through the PNG writer with full paths and not through WriteSeed, so
    // the target's folder is made here first.
    const std::string Target = FPaths::Combine(Folder, "FuzzSlatePng");
    IFileManager::Get().MakeDirectory(Target, true);
    std::vector<FColor> Checker(8 * 8);
    for (std::size_t Index = 0; Index < Checker.size(); ++Index)
    {
        // Index / 8 is the row and Index % 8 the column, and an odd sum picks opaque red, an even
        // one half-transparent blue. Index 9 is row 1, column 1, sum 2, so blue. Mixing both
        // alphas keeps the image from being treated as fully opaque.
        Checker[Index] = (Index / 8 + Index % 8) % 2 ? FColor(255, 0, 0, 255) : FColor(0, 0, 255, 128);
    }
    const std::vector<FColor> One = {FColor(1, 2, 3, 4)};
    const std::vector<FColor> Stripe(33, FColor(200, 200, 200, 255));
    if (!FPngWriter::WriteBgra8(FPaths::Combine(Target, "checker.png"), 8, 8, Checker) ||
        !FPngWriter::WriteBgra8(FPaths::Combine(Target, "one.png"), 1, 1, One) ||
        !FPngWriter::WriteBgra8(FPaths::Combine(Target, "stripe.png"), 33, 1, Stripe))
    {
        return false;
    }
    // One pixel whose image data starts with an empty IDAT chunk, as a legal PNG may.
    std::vector<uint8> Padded;
    // Starts from the finished one-pixel file, so the rest of the seed is a PNG the writer itself
    // made and only the extra chunk is added by hand.
    if (!FFileHelper::LoadFileToArray(Padded, FPaths::Combine(Target, "one.png")))
    {
        return false;
    }
    const uint8 ImageData[] = {'I', 'D', 'A', 'T'};
    const auto Found = std::search(Padded.begin(), Padded.end(), std::begin(ImageData), std::end(ImageData));
    if (Found - Padded.begin() < 4)
    {
        return false;
    }
    // A PNG chunk is a four-byte length, a four-byte type, the data and a four-byte CRC over type
    // and data. With length zero the CRC covers the type alone, so it is a constant and can be
    // written out here.
    const uint8 EmptyImageData[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // Found points at the type, and the chunk starts four bytes earlier with its length. Where
    // IHDR comes directly before the image data, the type is at 8 + 25 + 4 = 37 and the insertion
    // at 33. Inserting at Found itself would tear the length from its type.
    Padded.insert(Found - 4, std::begin(EmptyImageData), std::end(EmptyImageData));
    return WriteSeed(Folder, "FuzzSlatePng", "empty-first-idat.png", Padded);
}
bool WriteBusySaveGameSeed(const std::string& Folder)
{
    FBusySavedCity Busy;
    std::string Error;
    // The capture runs only if the city was set up without an error; otherwise Save is null and no
    // seed is written.
    UVertigyroSaveGame* const Save =
        Busy.Error.empty() ? Busy.Saves->CaptureSaveGame(Busy.City.World.World, "Busy City", Error) : nullptr;
    if (!Save)
    {
        return false;
    }
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes, true);
    // Writes the object's bare fields without the slot envelope, because the save game target
    // reads its input that way and wraps the same bytes in an envelope itself.
    Save->Serialize(Writer);
    Save->ConditionalBeginDestroy();
    return WriteSeed(Folder, "FuzzSaveGame", "busy-city.bin", Bytes);
}

// Saved games' fields: a new object, a career and a user save, a first-version one, and the busy
// city captured whole (every owner's record as a game writes it).
bool WriteSaveGameSeeds(const std::string& Folder)
{
    // Serializes the object and then destroys it, so each save may be passed in once and must not
    // be used afterwards.
    const auto Payload = [](UVertigyroSaveGame* Save)
    {
        std::vector<uint8> Bytes;
        FMemoryWriter Writer(Bytes, true);
        Save->Serialize(Writer);
        Save->ConditionalBeginDestroy();
        return Bytes;
    };
    // Begins as a filled career save and is then set back. The changes have to come before
    // Payload, which writes the object as it stands at that moment.
    UVertigyroSaveGame* const FirstVersion = MakeFilledSaveGame(EVertigyroSessionKind::Career);
    FirstVersion->FormatVersion = 1;
    FirstVersion->bHasTimeOfDayState = false;
    FirstVersion->bHasRuntimeWorldState = false;
    return WriteSeed(Folder, "FuzzSaveGame", "default.bin", Payload(NewObject<UVertigyroSaveGame>())) &&
           WriteSeed(Folder, "FuzzSaveGame", "career.bin",
                     Payload(MakeFilledSaveGame(EVertigyroSessionKind::Career))) &&
           WriteSeed(Folder, "FuzzSaveGame", "user.bin", Payload(MakeFilledSaveGame(EVertigyroSessionKind::User))) &&
           WriteSeed(Folder, "FuzzSaveGame", "version1.bin", Payload(FirstVersion)) && WriteBusySaveGameSeed(Folder);
}

// Replay clips: a small take with every event kind and spawn form, an empty clip, a one-key track.
bool WriteReplayClipSeeds(const std::string& Folder)
{
    FVertigyroReplayClip Small = MakeSmallReplayTake();
    // Left as constructed, so the seed shows the reader a clip with nothing recorded in it. All
    // three go through the same byte writer that the replay target uses for its round trip.
    FVertigyroReplayClip Empty;
    FVertigyroReplayClip OneKey = MakeOneKeyReplayTake();
    return WriteSeed(Folder, "FuzzReplayClip", "small.vgreplay", WriteReplayClipBytes(Small)) &&
           WriteSeed(Folder, "FuzzReplayClip", "empty.vgreplay", WriteReplayClipBytes(Empty)) &&
           WriteSeed(Folder, "FuzzReplayClip", "one-key.vgreplay", WriteReplayClipBytes(OneKey));
}

// Helicopter records: a craft parked as built, and a busy one in flight with everything out.
bool WriteHelicopterStateSeeds(const std::string& Folder)
{
    AVertigyroHelicopterPawn* const Pawn = NewObject<AVertigyroHelicopterPawn>(nullptr, "SeedHelicopter");
    std::vector<uint8> Parked;
    std::vector<uint8> Busy;
    // Both results are kept in variables rather than returned at once, so the pawn is destroyed
    // whether or not a capture failed. The parked capture must come before the pawn is made busy.
    // Neither file is written unless both captures worked.
    const bool bParked = Pawn->CaptureStateToBytes(Parked);
    MakeHelicopterBusy(*Pawn);
    const bool bBusy = Pawn->CaptureStateToBytes(Busy);
    Pawn->ConditionalBeginDestroy();
    return bParked && bBusy && WriteSeed(Folder, "FuzzHelicopterState", "parked.bin", Parked) &&
           WriteSeed(Folder, "FuzzHelicopterState", "busy.bin", Busy);
}

// Ambient vehicles records: the vehicles as the city made them, and every kind of them at work with
// wrecks lying, one of them without a mesh.
bool WriteAmbientVehiclesRecordSeeds(const std::string& Folder)
{
    std::vector<uint8> Fresh;
    std::vector<uint8> Busy;
    {
        // The inner scopes end each city's life before the next is built, and only the captured
        // bytes outlive them.
        FAmbientVehiclesCity City;
        if (!City.Ambient || !City.Ambient->CaptureSaveState(Fresh))
        {
            return false;
        }
    }
    {
        FBusyAmbientVehicles Working(3);
        // The ready flag is tested first, so the fixture's pointers are not followed when its
        // setup did not succeed.
        if (!Working.bReady || !Working.Fixture->Ambient->CaptureSaveState(Busy))
        {
            return false;
        }
    }
    return WriteSeed(Folder, "FuzzAmbientVehiclesRecord", "fresh.bin", Fresh) &&
           WriteSeed(Folder, "FuzzAmbientVehiclesRecord", "busy.bin", Busy);
}

// Ground agent records: every version of a standing walker, and a knocked-down passenger with a full
// behaviour stack and references.
bool WriteGroundAgentRecordSeeds(const std::string& Folder)
{
    // Takes the record by value, so the caller's record stays as it was whatever the writer does
    // to its copy.
    const auto Write = [](FVertigyroGroundAgentRecord Record)
    {
        std::vector<uint8> Bytes;
        FMemoryWriter Writer(Bytes);
        WriteGroundAgentRecord(Writer, Record);
        return Bytes;
    };
    FVertigyroGroundAgentRecord Walker;
    Walker.MovementSpeedCmPerSec = 230.0f;
    Walker.CurrentClip = "1Wal";
    // Rewrites one walker under each version number from 1 to the current one, giving the reader's
    // handling of each version its own seed. Raising the current version adds a file without a
    // change here.
    for (int32 Version = 1; Version <= VertigyroGroundAgentRecord::Version; ++Version)
    {
        Walker.Version = Version;
        if (!WriteSeed(Folder, "FuzzGroundAgentRecord", "walker-v" + std::to_string(Version) + ".bin", Write(Walker)))
        {
            return false;
        }
    }
    // Starts from the walker, so the speed and current clip set above carry over and only the
    // fields below differ.
    FVertigyroGroundAgentRecord Busy = Walker;
    Busy.Version = VertigyroGroundAgentRecord::Version;
    Busy.AgentKind = 1;
    Busy.MeshTableName = "car1";
    Busy.PedestrianFigureName = "Walker";
    // Fills the stack to exactly MaxFrames, the upper edge of its length, with identical frames.
    // The attributes are all negative to bring signed values into the record.
    Busy.Frames.assign(VertigyroGroundAgentRecord::MaxFrames, {914, 3, {1, -2, 3}});
    Busy.Attributes.fill(-3);
    Busy.CarrierName = "Craft_1";
    Busy.PostTargetName = "Agent_12";
    Busy.bAboardAsPassenger = true;
    Busy.PortraitState = 2;
    Busy.KnockdownPhase = 2;
    Busy.SavedClip = "Stan";
    return WriteSeed(Folder, "FuzzGroundAgentRecord", "busy.bin", Write(Busy));
}

// Traffic records: the fixture city's traffic as it starts, the same after 20 s of the smoke run
// (cars, people and the far crowd), and that one as version 1.
bool WriteTrafficRecordSeeds(const std::string& Folder)
{
    FTrafficSmokeRunOptions Options;
    Options.bSimulateWholeMap = true;
    FTrafficSmokeRun Run(Options);
    std::vector<uint8> Fresh;
    if (!Run.GetSetupError().empty() || !Run.Traffic->CaptureSaveState(Fresh))
    {
        return false;
    }
    // 400 steps of 0.05 s make the 20 s of traffic. The fresh record was captured above, before
    // the first step.
    for (int32 Frame = 0; Frame < 400; ++Frame)
    {
        Run.Step(0.05f);
    }
    std::vector<uint8> Running;
    FVertigyroTrafficRecord Record;
    FVertigyroTrafficRecordLimits Limits;
    // The limit comes from this city's own road nodes, whereas the fuzz target allows a node on
    // every tile, so what parses here is held to the tighter count.
    Limits.RoadNodeCount = static_cast<int32>(Run.Traffic->RoadNodes.size());
    std::vector<uint8> Old;
    // The running bytes are parsed back into a record because the older seed needs one whose
    // version can be changed. A refusal here means the capture does not fit the parser, and no
    // traffic seed is written.
    if (!Run.Traffic->CaptureSaveState(Running) || !ParseTrafficRecord(Running, Limits, Record).empty())
    {
        return false;
    }
    // The writer follows the record's own version, so this one change yields the same traffic in
    // the form of version 1.
    Record.Version = 1;
    return WriteTrafficRecord(Record, Old).empty() && WriteSeed(Folder, "FuzzTrafficRecord", "fresh.bin", Fresh) &&
           WriteSeed(Folder, "FuzzTrafficRecord", "running.bin", Running) &&
           WriteSeed(Folder, "FuzzTrafficRecord", "running-v1.bin", Old);
}

// Pilot records: a fresh pilot, and one carrying a patient.
bool WriteOnFootRecordSeeds(const std::string& Folder)
{
    FTestWorld World;
    AVertigyroOnFootPawn* const Pilot = World->SpawnActor<AVertigyroOnFootPawn>();
    auto* const Patient = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    std::vector<uint8> Fresh;
    std::vector<uint8> Carrying;
    if (!Pilot || !Patient || !Pilot->CaptureState(Fresh))
    {
        return false;
    }
    // Name and event are set before the second capture, so whatever that record takes from the
    // patient is not left at its default.
    Patient->SaveName = FName("Patient_3");
    Patient->MissionEventId = 7;
    // The second capture runs only once the pilot has really taken the patient; otherwise the
    // carrying seed would show empty hands.
    return Pilot->TakeCarriedPerson(Patient) && Pilot->CaptureState(Carrying) &&
           WriteSeed(Folder, "FuzzOnFootRecord", "fresh.bin", Fresh) &&
           WriteSeed(Folder, "FuzzOnFootRecord", "carrying.bin", Carrying);
}

// Mission records: a burning city with log lines, hospitals and hand-offs, one with every list
// empty, and the burning one marked version 2.
bool WriteMissionStateRecordSeeds(const std::string& Folder)
{
    std::vector<uint8> Burning;
    std::vector<uint8> Empty;
    {
        // Each city lives only inside its braces, so the burning one is gone before the one with
        // empty lists is built.
        FBurningMissionCity City({.LogLines = 3, .Hospitals = 2, .Handoffs = 3});
        if (!City.bReady || !City.Missions->CaptureSaveState(Burning))
        {
            return false;
        }
    }
    {
        FBurningMissionCity City({.LogLines = 0, .Hospitals = 0, .Handoffs = 0});
        if (!City.bReady || !City.Missions->CaptureSaveState(Empty))
        {
            return false;
        }
    }
    std::vector<uint8> Version2 = Burning;
    // Changes one byte of the copy, at offset 4, and leaves the rest as captured, so the body
    // keeps its current layout under the older number. This relies on the version staying at that
    // offset and on the record having at least five bytes.
    Version2[4] = 2;
    return WriteSeed(Folder, "FuzzMissionStateRecord", "burning.bin", Burning) &&
           WriteSeed(Folder, "FuzzMissionStateRecord", "empty-lists.bin", Empty) &&
           WriteSeed(Folder, "FuzzMissionStateRecord", "version-2.bin", Version2);
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
    // The count includes the program's own name, so 2 means exactly one argument. Wrong usage
    // exits with 2, which keeps it apart from the 1 of a failed write.
    if (ArgumentCount != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", Arguments[0]);
        return 2;
    }
    const std::string Folder = Arguments[1];
    // The chain stops at the first failure: targets after it get no seeds, and files already
    // written stay in the folder. A new fuzz target needs its call added here, or its seeds are
    // never written.
    const bool bWritten =
        WriteCityFileSeeds(Folder) && WriteTweakFileSeeds(Folder) &&
        WriteListedSeeds(Folder, "FuzzQuorlMeshFile", FQuorlMeshFileWriter::MakeFuzzSeeds()) &&
        WriteListedSeeds(Folder, "FuzzQuorlCompositeBitmap", FQuorlBitmapWriter::MakeFuzzSeeds()) &&
        WriteListedSeeds(Folder, "FuzzWindowsBitmap", FWindowsBitmapWriter::MakeFuzzSeeds()) &&
        WriteMissionDirectorStateSeeds(Folder) &&
        WriteListedSeeds(Folder, "FuzzPeopleDf", FDfFileWriter::MakePeopleFuzzSeeds()) &&
        WriteListedSeeds(Folder, "FuzzPrivAnimDf", FDfFileWriter::MakePrivAnimFuzzSeeds()) &&
        WriteListedSeeds(Folder, "FuzzPeopleBehavior", FBehaviorFuzzInput::MakeFuzzSeeds()) &&
        WriteFigureAdjustmentsSeeds(Folder) &&
        WriteListedSeeds(Folder, "FuzzWaveFile", FWaveFileWriter::MakeFuzzSeeds()) && WriteSlatePngSeeds(Folder) &&
        WriteListedSeeds(Folder, "FuzzMediaDemux", MakeMediaClipFuzzSeeds()) && WriteParticleStateSeeds(Folder) &&
        WriteDefaultInputMappingsSeeds(Folder) && WriteSaveGameSeeds(Folder) && WriteVuvedePoolStateSeeds(Folder) &&
        WriteReplayClipSeeds(Folder) && WriteFlapLayoutSeeds(Folder) && WriteTearGasPoolStateSeeds(Folder) &&
        WriteHelicopterStateSeeds(Folder) && WriteAmbientVehiclesRecordSeeds(Folder) &&
        WriteGroundAgentRecordSeeds(Folder) && WriteTrafficRecordSeeds(Folder) && WriteOnFootRecordSeeds(Folder) &&
        WriteMissionStateRecordSeeds(Folder);
    return bWritten ? 0 : 1;
}
