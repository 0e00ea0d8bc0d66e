#pragma once

#include "Core/Logging/OutputDevice.h"

#include <mutex>
#include <string>
#include <vector>

struct FCapturedLogLine
{
    std::string Category;
    ELogVerbosity::Type Verbosity = ELogVerbosity::Log;
    std::string Message;
    // As printed: "LogCategory: Warning: text".
    std::string Line;
};

// Records every log message while it lives, so tests can read what was logged. With
// bMuteStderr the expected noise stays off the terminal.
class FLogCapture : public FOutputDevice
{
public:
    explicit FLogCapture(bool bMuteStderr = false);
    ~FLogCapture() override;

    FLogCapture(const FLogCapture&) = delete;
    FLogCapture& operator=(const FLogCapture&) = delete;

    void Serialize(std::string_view Message, ELogVerbosity::Type Verbosity, std::string_view Category) override;

    std::vector<FCapturedLogLine> GetLines() const;
    // Number of printed lines containing Needle.
    int32 CountContaining(std::string_view Needle) const;
    bool Contains(std::string_view Needle) const { return CountContaining(Needle) > 0; }
    void Clear();

private:
    mutable std::mutex Mutex;
    std::vector<FCapturedLogLine> Lines;
    bool bMutesStderr;
};
