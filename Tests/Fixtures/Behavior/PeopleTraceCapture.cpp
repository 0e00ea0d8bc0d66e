/*
 * Collects the replay events and log lines a test causes, and drives three console variables and
 * two global recording flags for it. Events arrive through a plain function that fills one static
 * list shared by all captures, while the log is held per object. Two captures alive at once would
 * therefore mix their events, and the first one destroyed would remove the hook for both.
 */
#include "Fixtures/Behavior/PeopleTraceCapture.h"

#include "Core/Console/IConsoleManager.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"

namespace
{
constexpr const char* SwitchNames[] = {"Vertigyro.People.Trace", "Vertigyro.People.TraceOpcodes",
                                       "Vertigyro.People.TraceStates"};

std::vector<FPeopleTraceCapture::FEvent>& RecordedEvents()
{
    static std::vector<FPeopleTraceCapture::FEvent> Events;
    return Events;
}

void KeepEvent(const FVertigyroReplayEventInput& Input)
{
    // Input without text is kept as an empty string, so a reader of the events cannot tell the two
    // apart.
    RecordedEvents().push_back({Input.Kind, Input.Text.value_or(std::string()), Input.Value});
}

IConsoleVariable& Switch(int32 Index)
{
    // The variable must already be registered under this name.
    return *IConsoleManager::Get().FindConsoleVariable(SwitchNames[Index]);
}
} // namespace

FPeopleTraceCapture::FPeopleTraceCapture()
{
    RecordedEvents().clear();
    SetReplayEventHook(&KeepEvent);
}

FPeopleTraceCapture::~FPeopleTraceCapture()
{
    // The hook goes first, so that no event can reach the list while the rest is undone.
    SetReplayEventHook(nullptr);
    GVertigyroReplayRecording = false;
    GVertigyroReplayRecordOpcodes = false;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Switch(Index).Unset(ECVF_SetByCode);
    }
    RecordedEvents().clear();
}

void FPeopleTraceCapture::SetTrace(bool bTrace, bool bOpcodes)
{
    Switch(0).Set(bTrace ? 1 : 0);
    Switch(1).Set(bOpcodes ? 1 : 0);
}

void FPeopleTraceCapture::SetStates(const char* States)
{
    Switch(2).Set(States);
}

void FPeopleTraceCapture::SetRecording(bool bRecording, bool bRecordOpcodes)
{
    GVertigyroReplayRecording = bRecording;
    GVertigyroReplayRecordOpcodes = bRecordOpcodes;
}

std::vector<std::string> FPeopleTraceCapture::GetPeopleLines() const
{
    std::vector<std::string> Lines;
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        if (Line.Category == "LogVertigyroPeople")
        {
            Lines.push_back(Line.Message);
        }
    }
    return Lines;
}

const std::vector<FPeopleTraceCapture::FEvent>& FPeopleTraceCapture::GetEvents() const
{
    return RecordedEvents();
}

void FPeopleTraceCapture::Clear()
{
    Log.Clear();
    RecordedEvents().clear();
}
