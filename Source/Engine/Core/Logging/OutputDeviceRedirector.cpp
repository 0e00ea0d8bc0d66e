/*
 * Fans each log message out to stderr and then to the registered devices, in the order they were
 * added. One mutex guards the device list and the mute count, and is held during delivery, so
 * messages from different threads don't interleave.
 */
#include "Core/Logging/OutputDeviceRedirector.h"

#include <algorithm>
#include <cstdio>

FOutputDeviceRedirector& FOutputDeviceRedirector::Get()
{
    static FOutputDeviceRedirector Redirector;
    return Redirector;
}

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
    const std::lock_guard Lock(Mutex);
    // Null and repeated devices are ignored, so a device gets each message once and a single
    // removal is enough.
    if (Device && std::find(Devices.begin(), Devices.end(), Device) == Devices.end())
    {
        Devices.push_back(Device);
    }
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device)
{
    const std::lock_guard Lock(Mutex);
    std::erase(Devices, Device);
}

void FOutputDeviceRedirector::Serialize(std::string_view Message, ELogVerbosity::Type Verbosity,
                                        std::string_view Category)
{
    // Recursive: a device may itself log (a console echo) without deadlocking.
    const std::lock_guard Lock(Mutex);
    if (StderrMuteCount == 0 || Verbosity == ELogVerbosity::Fatal)
    {
        const std::string Line = FormatLogLine(Category, Verbosity, Message);
        std::fprintf(stderr, "%s\n", Line.c_str());
    }
    // A device may add or remove devices while handling a message, which would invalidate
    // iterators into Devices itself.
    const std::vector<FOutputDevice*> Snapshot = Devices;
    for (FOutputDevice* Device : Snapshot)
    {
        Device->Serialize(Message, Verbosity, Category);
    }
}

void FOutputDeviceRedirector::Flush()
{
    const std::lock_guard Lock(Mutex);
    std::fflush(stderr);
    for (FOutputDevice* Device : Devices)
    {
        Device->Flush();
    }
}

void FOutputDeviceRedirector::PushStderrMute()
{
    const std::lock_guard Lock(Mutex);
    ++StderrMuteCount;
}

void FOutputDeviceRedirector::PopStderrMute()
{
    const std::lock_guard Lock(Mutex);
    // Mutes nest, so two pushes need two pops; a surplus pop stays at 0.
    StderrMuteCount = std::max(0, StderrMuteCount - 1);
}
