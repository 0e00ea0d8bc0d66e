/*
 * Registers itself with the global redirector for as long as it lives and stores each message it
 * is handed, guarded by its own mutex so other threads may log meanwhile.
 */
#include "Core/Logging/LogCapture.h"

#include "Core/Logging/OutputDeviceRedirector.h"

FLogCapture::FLogCapture(bool bMuteStderr) : bMutesStderr(bMuteStderr)
{
    if (bMutesStderr)
    {
        FOutputDeviceRedirector::Get().PushStderrMute();
    }
    FOutputDeviceRedirector::Get().AddOutputDevice(this);
}

FLogCapture::~FLogCapture()
{
    // Removal waits for the redirector's lock, so a message being delivered by another thread
    // finishes before the members are destroyed.
    FOutputDeviceRedirector::Get().RemoveOutputDevice(this);
    if (bMutesStderr)
    {
        FOutputDeviceRedirector::Get().PopStderrMute();
    }
}

void FLogCapture::Serialize(std::string_view Message, ELogVerbosity::Type Verbosity, std::string_view Category)
{
    FCapturedLogLine Captured;
    Captured.Category = Category;
    Captured.Verbosity = Verbosity;
    Captured.Message = Message;
    Captured.Line = FormatLogLine(Category, Verbosity, Message);
    const std::lock_guard Lock(Mutex);
    Lines.push_back(std::move(Captured));
}

std::vector<FCapturedLogLine> FLogCapture::GetLines() const
{
    const std::lock_guard Lock(Mutex);
    return Lines;
}

int32 FLogCapture::CountContaining(std::string_view Needle) const
{
    const std::lock_guard Lock(Mutex);
    int32 Count = 0;
    for (const FCapturedLogLine& Captured : Lines)
    {
        // A line counts once however often Needle occurs in it, and an empty Needle matches every
        // line.
        if (Captured.Line.find(Needle) != std::string::npos)
        {
            ++Count;
        }
    }
    return Count;
}

void FLogCapture::Clear()
{
    const std::lock_guard Lock(Mutex);
    Lines.clear();
}
