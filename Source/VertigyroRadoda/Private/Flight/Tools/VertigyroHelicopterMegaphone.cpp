// The megaphone's voices and broadcast, and the ground agents that react to a tool's event.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Tiles/VertigyroSquareSpiral.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>

namespace
{
constexpr int32 MegaphoneMessageCount = static_cast<int32>(EVertigyroMegaphoneMessage::Count);
// Past this band the spot is out of the megaphone's reach.
constexpr int32 MegaphoneMaxBand = 2;
constexpr int32 MegaphoneSpiralSize = 5;

bool IsBeforeIgnoringCase(const std::string& A, const std::string& B)
{
    return CompareIgnoreCase(A, B) < 0;
}
} // namespace

// The voice and the notice do not depend on the spot: with no valid target in reach the message
// still plays and the call still returns true, but no agent is asked to react.
bool AVertigyroHelicopterPawn::BroadcastMegaphoneMessage()
{
    PlayMegaphoneVoice(SelectedMegaphoneMessage);
    // The target is the one UpdateSpotlight stored last, so while the spot is frozen the broadcast
    // keeps going to the same place.
    if (SpotlightTarget.bValid && SpotlightTarget.Band <= MegaphoneMaxBand)
    {
        FVertigyroReactionEvent Event;
        Event.Mode = EVertigyroReactionMode::Megaphone;
        Event.Source = this;
        Event.TileX = SpotlightTarget.TileX;
        Event.TileY = SpotlightTarget.TileY;
        Event.Location = SpotlightTarget.Location;
        Event.Value = SelectedMegaphoneMessage;
        ReactAgentsNearTile(Event, MegaphoneSpiralSize);
    }
    ToolNotice = Printf("Broadcast '%s'.",
                        std::string(GetMegaphoneMessageName(static_cast<uint8>(SelectedMegaphoneMessage))).c_str());
    return true;
}

// Plays one recording of the message and moves that message's cursor on, so repeated broadcasts go
// through its files in turn. Only the locally controlled helicopter gets an audio subsystem here;
// on others the call does nothing.
void AVertigyroHelicopterPawn::PlayMegaphoneVoice(int32 Message)
{
    UVertigyroAudioSubsystem* const Audio = IsLocallyControlled() ? UVertigyroAudioSubsystem::Get(this) : nullptr;
    if (!Audio || Message < 0 || Message >= MegaphoneMessageCount)
    {
        return;
    }
    if (!bMegaphoneVoicesScanned)
    {
        // Set before the search, so a folder without voices is not searched again on each
        // broadcast. Files added after the first scan are not picked up.
        bMegaphoneVoicesScanned = true;
        const FVertigyroSoundFolders& Folders = Audio->GetSoundFolders();
        const std::string Folder = FPaths::Combine(Folders.SoundFolder, Folders.LanguageFolder);
        std::vector<std::string> Names;
        for (int32 Index = 0; Index < MegaphoneMessageCount; ++Index)
        {
            // The two digits are the message's index: message 3 looks for MG_03_*.WAV.
            IFileManager::Get().FindFiles(Names, FPaths::Combine(Folder, Printf("MG_%02d_*.WAV", Index)), true, false);
            // The install came from a system that lists names ignoring case.
            std::stable_sort(Names.begin(), Names.end(), IsBeforeIgnoringCase);
            MegaphoneVoiceFiles[Index].clear();
            for (const std::string& Name : Names)
            {
                MegaphoneVoiceFiles[Index].push_back(FPaths::Combine(Folder, Name));
            }
        }
    }
    const std::vector<std::string>& Files = MegaphoneVoiceFiles[Message];
    if (Files.empty())
    {
        return;
    }
    int32& Cursor = MegaphoneVoiceCursors[Message];
    // The list is not empty here, so the upper bound is at least 0 and the index below stays
    // inside the list.
    Cursor = std::clamp(Cursor, 0, static_cast<int32>(Files.size()) - 1);
    // The named one-shot finds the file again, by its name, in the language folder first.
    Audio->PlayNamedOneShot(FPaths::GetBaseFilename(Files[Cursor]), true, 1.0f, true);
    // With three files the cursor runs 0, 1, 2 and then 0 again.
    Cursor = (Cursor + 1) % static_cast<int32>(Files.size());
}

// Sends the event to the agents on the tiles spiralling out from the event's own tile, and returns
// how many reacted. The scratch list is shared with ReactAgentsOnTile and passed on by reference,
// so it must not be refilled while the agents are being walked.
int32 AVertigyroHelicopterPawn::ReactAgentsNearTile(const FVertigyroReactionEvent& Event, int32 Size)
{
    if (Event.TileX < 0 || Event.TileY < 0)
    {
        return 0;
    }
    GenerateSquareSpiral(FIntPoint(Event.TileX, Event.TileY), Size, ReactionTileScratch);
    return ReactAgentsOnTiles(Event, ReactionTileScratch);
}

int32 AVertigyroHelicopterPawn::ReactAgentsOnTile(const FVertigyroReactionEvent& Event)
{
    // A negative tile means the event has no place in the city. It must stop here, because
    // ReactAgentsOnTiles marks agents without a tile as (-1, -1) and they would all match.
    if (Event.TileX < 0 || Event.TileY < 0)
    {
        return 0;
    }
    ReactionTileScratch.assign(1, FIntPoint(Event.TileX, Event.TileY));
    return ReactAgentsOnTiles(Event, ReactionTileScratch);
}

// Walks the agents and looks each one's tile up in the list, rather than walking the tiles, so an
// agent is asked at most once even if a tile is listed twice.
int32 AVertigyroHelicopterPawn::ReactAgentsOnTiles(const FVertigyroReactionEvent& Event,
                                                   const std::vector<FIntPoint>& Tiles)
{
    UWorld* const World = GetWorld();
    if (!World || Tiles.empty())
    {
        return 0;
    }
    const AUrbanexCityActor* const City = FindCityActor();
    AVertigyroTrafficSystemActor* const Traffic = FindTrafficSystemActor();
    int32 Count = 0;
    for (TActorIterator<AVertigyroGroundAgent> It(World); It; ++It)
    {
        AVertigyroGroundAgent* const Agent = *It;
        // The sender does not react to its own event.
        if (!Agent || Agent == Event.Source)
        {
            continue;
        }
        FIntPoint Tile(-1, -1);
        float Height = 0.0f;
        uint8 TileClass = 0;
        if (!City || !City->SampleGroundAtLocation(Agent->GetActorLocation(), Height, TileClass, &Tile))
        {
            // Drops whatever a failed sample may have left in Tile, so an agent off the city
            // cannot match by a half-written value.
            Tile = FIntPoint(-1, -1);
        }
        if (std::find(Tiles.begin(), Tiles.end(), Tile) == Tiles.end())
        {
            continue;
        }
        // Vehicles are settled by the traffic system, other agents by themselves. Without a
        // traffic system a vehicle does not react and is not counted.
        const bool bReacted = Agent->AgentKind == EVertigyroGroundAgentKind::Vehicle
                                  ? Traffic && Traffic->ResolveJamVehicle(Agent, Event)
                                  : Agent->ReactToEvent(Event);
        Count += bReacted ? 1 : 0;
    }
    return Count;
}
