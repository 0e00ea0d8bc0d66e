#pragma once

#include "Core/Logging/OutputDevice.h"

#include <mutex>
#include <vector>

// The process-wide log: every message goes to stderr (unless muted) and to each registered device.
// Safe to use from static initialisers and from any thread.
class FOutputDeviceRedirector : public FOutputDevice
{
public:
    static FOutputDeviceRedirector& Get();

    void AddOutputDevice(FOutputDevice* Device);
    void RemoveOutputDevice(FOutputDevice* Device);

    void Serialize(std::string_view Message, ELogVerbosity::Type Verbosity, std::string_view Category) override;
    void Flush() override;

    // Counted, so nested mutes (tests capturing expected errors) compose.
    void PushStderrMute();
    void PopStderrMute();

private:
    std::recursive_mutex Mutex;
    std::vector<FOutputDevice*> Devices;
    int32 StderrMuteCount = 0;
};
