/*
 * Builds replay clips from constants and from arithmetic on frame, track and index numbers, with
 * nothing random, so that two calls give equal clips. The two small takes share MakeKey and
 * MakeEvent, while the ten-minute take fills its tracks from MakeTenMinuteKey and its events and
 * spawns in loops. Names, track ids and effect components are referred to by number, so the lists
 * at the top of a take and the numbers used further down must change together.
 * WriteReplayClipBytes turns a clip into file bytes.
 */
#include "Fixtures/Replay/ReplayTakes.h"

#include "Replay/Hooks/VertigyroReplayNameTable.h"
#include "Replay/VertigyroReplayClipFile.h"

#include <cstdlib>
#include <string>

namespace
{
FVertigyroReplayKey MakeKey(int32 Frame, float X, float Yaw, uint16 NameIndex)
{
    FVertigyroReplayKey Key;
    Key.Frame = Frame;
    Key.Sample.Location[0] = X;
    Key.Sample.Location[1] = -2.5f;
    Key.Sample.Location[2] = 1200.0f;
    Key.Sample.Rotation[1] = Yaw;
    Key.Sample.VisualRotation[0] = 4.0f;
    Key.Sample.AuxAngleA = 350.0f;
    Key.Sample.AuxAngleB = 10.0f;
    Key.Sample.NameIndex = NameIndex;
    // Follows the frame, so that keys of one track differ here even where the constant fields
    // agree.
    Key.Sample.SubIndex = static_cast<uint16>(Frame);
    Key.Sample.Flags = 2;
    Key.Sample.Extra = 9;
    return Key;
}

FVertigyroReplayEvent MakeEvent(int32 Frame, EVertigyroReplayEventKind Kind, const char* Text)
{
    FVertigyroReplayEvent Event;
    Event.Frame = Frame;
    Event.SourceTrackId = 1;
    Event.Kind = static_cast<uint8>(Kind);
    Event.Value = Frame * 3;
    // Sound and the kinds numbered after it get an id, the others 0: a Sound event at frame 6 gets
    // 46. Only Sound itself also gets flags, so the order of the enum matters here.
    Event.SoundId = Kind >= EVertigyroReplayEventKind::Sound ? 40 + Frame : 0;
    Event.SoundFlags = Kind == EVertigyroReplayEventKind::Sound ? 2 : 0;
    Event.Position[0] = 100.0f * static_cast<float>(Frame);
    Event.Position[2] = -50.0f;
    Event.Text = Text;
    return Event;
}

constexpr int32 MovingTrackCount = 60;
constexpr int32 EventCount = 20000;
constexpr int32 SpawnCount = 5000;

FVertigyroReplayKey MakeTenMinuteKey(int32 Frame, int32 TrackIndex)
{
    FVertigyroReplayKey Key;
    Key.Frame = Frame;
    // Tracks start 400 units apart and advance one unit a frame: track 2 at frame 50 is at 850.
    Key.Sample.Location[0] = static_cast<float>(TrackIndex * 400 + Frame);
    Key.Sample.Location[2] = 1500.0f + static_cast<float>(Frame % 100);
    // Stays within -180 to 179 and wraps on the way: frame 51 gives 177 and frame 52 gives -176,
    // so the yaw jumps across the half turn again and again.
    Key.Sample.Rotation[1] = static_cast<float>((Frame * 7) % 360 - 180);
    Key.Sample.AuxAngleA = static_cast<float>((Frame * 31) % 360);
    // Twelve is the number of names MakeTenMinuteReplayTake puts in the table; a larger divisor
    // would give indices past its end.
    Key.Sample.NameIndex = static_cast<uint16>(Frame % 12);
    return Key;
}

} // namespace

FVertigyroReplayClip MakeSmallReplayTake()
{
    FVertigyroReplayClip Clip;
    Clip.Name = "Harbour fire";
    Clip.CityKey = "city3";
    Clip.CityLabel = "Port Alder";
    Clip.RecordedAt = FDateTime(2026, 12, 27, 23, 15, 4);
    Clip.FrameCount = 12;
    Clip.NameTable = {"walk", "wave"};
    Clip.EffectComponentIds = {"Helicopter.Effects", "Helicopter.TearGas"};

    FVertigyroReplayTrack Helicopter;
    Helicopter.Id = 1;
    Helicopter.Kind = static_cast<uint8>(EVertigyroReplayTrackKind::Helicopter);
    Helicopter.Label = "Pilot";
    Helicopter.Description.MeshTableName = "HELI1";
    Helicopter.FirstFrame = 0;
    Helicopter.LastFrame = 11;
    // The keys cover no name and both entries of the name table. From frame 4 to frame 11 the yaw
    // moves plainly, but from frame 0 to frame 4 it goes from 170 to -170, which is 20 degrees
    // across the half turn or 340 the long way round.
    Helicopter.Keys = {MakeKey(0, 10.0f, 170.0f, FVertigyroReplayNameTable::None), MakeKey(4, 30.0f, -170.0f, 0),
                       MakeKey(11, 35.0f, -160.0f, 1)};

    FVertigyroReplayTrack Person;
    Person.Id = 2;
    Person.Kind = static_cast<uint8>(EVertigyroReplayTrackKind::Person);
    Person.Label = "Zoë Ñandú";
    Person.RoleId = 7;
    Person.Description = {"", "MAN2", 3, 1};
    // This track begins after the clip's first frame and ends before its last, and its single key
    // stands at its own first frame.
    Person.FirstFrame = 3;
    Person.LastFrame = 9;
    Person.Keys = {MakeKey(3, -40.0f, 90.0f, 0)};
    Clip.Tracks = {Helicopter, Person};

    // Kept in frame order, with two events sharing frame 1. MakeEvent gives each of them source
    // track 1, the helicopter's id.
    Clip.Events = {MakeEvent(0, EVertigyroReplayEventKind::Event, "take started"),
                   MakeEvent(1, EVertigyroReplayEventKind::Decision, "flee"),
                   MakeEvent(1, EVertigyroReplayEventKind::Opcode, "WALK 12"),
                   MakeEvent(2, EVertigyroReplayEventKind::Mission, "Fire at the docks"),
                   MakeEvent(5, EVertigyroReplayEventKind::Mark, "Mark 1"),
                   MakeEvent(6, EVertigyroReplayEventKind::Sound, ""),
                   MakeEvent(7, EVertigyroReplayEventKind::SoundOff, ""),
                   MakeEvent(8, EVertigyroReplayEventKind::SoundPosition, "")};

    // Each field follows from Form, so the spawns can be told apart: form 3 gets frame 5, IntA 13,
    // ByteA 203, FlagByte 1, FloatA 1.5, IntD -3 and IntE 3000. Form 6 alone uses the second
    // effect component. The frames run from 2 to 8, inside the take's 12.
    for (uint8 Form = 0; Form <= 6; ++Form)
    {
        FVertigyroReplayEffectSpawn Spawn;
        Spawn.Frame = 2 + Form;
        Spawn.Form = Form;
        Spawn.ComponentIndex = Form == 6 ? 1 : 0;
        Spawn.IntA = 10 + Form;
        Spawn.ByteA = static_cast<uint8>(200 + Form);
        Spawn.FlagByte = Form & 1;
        Spawn.Location[0] = 5.0f * Form;
        Spawn.Direction[2] = -1.0f;
        Spawn.FloatA = 0.5f * Form;
        Spawn.IntD = -Form;
        Spawn.IntE = Form * 1000;
        Spawn.Color[1] = 0.25f;
        Clip.EffectSpawns.push_back(Spawn);
    }
    return Clip;
}

FVertigyroReplayClip MakeOneKeyReplayTake()
{
    FVertigyroReplayClip Clip;
    Clip.Name = "Held";
    Clip.FrameCount = 7;
    FVertigyroReplayTrack Track;
    Track.Id = 1;
    // The track is absent on frames 0 and 1, and its last frame is also the clip's last, 6 of 7
    // frames.
    Track.FirstFrame = 2;
    Track.LastFrame = 6;
    Track.Keys = {MakeKey(2, 1.0f, 45.0f, FVertigyroReplayNameTable::None)};
    Clip.Tracks = {Track};
    return Clip;
}

std::vector<uint8> WriteReplayClipBytes(FVertigyroReplayClip& Clip)
{
    std::vector<uint8> Bytes;
    std::string Error;
    if (!WriteReplayClipToMemory(Clip, Bytes, Error))
    {
        std::abort();
    }
    return Bytes;
}

FVertigyroReplayClip MakeTenMinuteReplayTake()
{
    FVertigyroReplayClip Take;
    Take.Name = "Ten minutes";
    Take.CityKey = "city12";
    Take.FrameCount = TenMinuteReplayTakeFrames;
    for (int32 Index = 0; Index < 12; ++Index)
    {
        Take.NameTable.push_back("clip" + std::to_string(Index));
    }
    Take.EffectComponentIds = {"Helicopter.Effects", "Helicopter.TearGas"};
    // Sized before the loop, so the Track reference taken in each round stays valid.
    Take.Tracks.resize(TenMinuteReplayTakeTracks);
    for (int32 TrackIndex = 0; TrackIndex < TenMinuteReplayTakeTracks; ++TrackIndex)
    {
        FVertigyroReplayTrack& Track = Take.Tracks[TrackIndex];
        Track.Id = TrackIndex + 1;
        Track.Kind = static_cast<uint8>(TrackIndex == 0 ? EVertigyroReplayTrackKind::Helicopter
                                                        : EVertigyroReplayTrackKind::Person);
        Track.Label = "Person " + std::to_string(TrackIndex);
        Track.LastFrame = TenMinuteReplayTakeFrames - 1;
        // Gives 60 * 12,000 + 380 = 720,380 keys in all. A parked track has its one key at frame
        // 0, though its LastFrame is 11,999 like the others'.
        const int32 Keys = TrackIndex < MovingTrackCount ? TenMinuteReplayTakeFrames : 1;
        Track.Keys.reserve(Keys);
        for (int32 Frame = 0; Frame < Keys; ++Frame)
        {
            Track.Keys.push_back(MakeTenMinuteKey(Frame, TrackIndex));
        }
    }
    Take.Events.resize(EventCount);
    for (int32 Index = 0; Index < EventCount; ++Index)
    {
        FVertigyroReplayEvent& Event = Take.Events[Index];
        // Spreads the events evenly in ascending order: indices 0 and 1 fall on frame 0, index 2
        // on frame 1 and the last on frame 11,999. The product peaks near 240 million, which int32
        // holds; past about 178,000 events it would overflow.
        Event.Frame = Index * TenMinuteReplayTakeFrames / EventCount;
        // Runs from 1 to 440, the ids given to the tracks above.
        Event.SourceTrackId = 1 + Index % TenMinuteReplayTakeTracks;
        Event.Kind = static_cast<uint8>(Index % 8);
        // Kinds numbered below Sound carry text and the rest none, as in the small take.
        Event.Text =
            Event.Kind < static_cast<uint8>(EVertigyroReplayEventKind::Sound) ? "decided to flee the fire" : "";
    }
    Take.EffectSpawns.resize(SpawnCount);
    for (int32 Index = 0; Index < SpawnCount; ++Index)
    {
        Take.EffectSpawns[Index].Frame = Index * TenMinuteReplayTakeFrames / SpawnCount;
        Take.EffectSpawns[Index].Form = static_cast<uint8>(Index % 7);
        // Form 6 uses the second component, as in the small take.
        Take.EffectSpawns[Index].ComponentIndex = Index % 7 == 6 ? 1 : 0;
    }
    return Take;
}
