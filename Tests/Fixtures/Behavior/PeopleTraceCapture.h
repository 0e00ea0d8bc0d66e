#pragma once

#include "Core/CoreTypes.h"
#include "Core/Logging/LogCapture.h"

#include <string>
#include <vector>

// While it lives: the people trace switches as the test sets them, the log captured, and a take's
// event hook installed that keeps every event while the recording flags say a take records. All
// are put back at the end.
class FPeopleTraceCapture
{
public:
    struct FEvent
    {
        uint8 Kind = 0;
        std::string Text;
        int32 Value = 0;
    };

    FPeopleTraceCapture();
    ~FPeopleTraceCapture();
    FPeopleTraceCapture(const FPeopleTraceCapture&) = delete;
    FPeopleTraceCapture& operator=(const FPeopleTraceCapture&) = delete;

    void SetTrace(bool bTrace, bool bOpcodes = false);
    void SetStates(const char* States);
    void SetRecording(bool bRecording, bool bRecordOpcodes = false);

    // The messages logged to LogVertigyroPeople, in order.
    std::vector<std::string> GetPeopleLines() const;
    const std::vector<FEvent>& GetEvents() const;
    void Clear();

private:
    FLogCapture Log{true};
};
