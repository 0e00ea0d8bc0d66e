#pragma once

#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"

// People behaviour tracing: three console switches (Vertigyro.People.Trace, .TraceOpcodes and
// .TraceStates), the person-state filter and the gates that decide, before anything is formatted,
// whether a line goes to LogVertigyroPeople, to the take being recorded, or nowhere.

DECLARE_LOG_CATEGORY_EXTERN(LogVertigyroPeople, Log, All);

bool IsPeopleTraceEnabled();
bool IsOpcodeTraceEnabled();
// Refreshes the filter from Vertigyro.People.TraceStates first.
bool IsPersonStateTraced(int32 PersonState);
// The interpreter's call and record lines are logged for this person state.
bool IsBehaviorRecordTraceWanted(int32 PersonState);
const char* GetPersonStateTraceName(int32 PersonState);

// Where one trace line goes; a line is formatted only when it goes somewhere.
struct FVertigyroTraceGate
{
    bool bLog = false;
    bool bRecord = false;
    uint8 ReplayKind = 0;
    // The replay event's value.
    int32 PersonState = 0;

    bool IsOpen() const { return bLog || bRecord; }
};

// The interpreter's CALL and opcode lines: logged under both trace switches and the filter,
// recorded (kind 2) while a take records with opcode recording.
FVertigyroTraceGate GetRecordTraceGate(int32 PersonState);
// The host's SELECT and GOTO lines: logged under the trace switch and the filter, recorded (kind 1)
// whenever a take records.
FVertigyroTraceGate GetHostTraceGate(int32 PersonState);
// A line that is only ever logged.
FVertigyroTraceGate GetLogOnlyTraceGate(bool bWanted);

// Formats the line once and sends it where the gate says; nothing happens with a closed gate.
// The format is always a literal; names go in as %s arguments.
void WritePeopleTraceLine(const FVertigyroTraceGate& Gate, const char* Format, ...)
    __attribute__((format(printf, 2, 3)));
