/*
 * Holds the one installed back end pointer and stands in a built-in null back end when none is
 * set, so GetInputBackend has something to return from the start. The pointer is stored, not
 * owned.
 */
#include "Input/Backend/InputBackend.h"

#include "Input/Backend/NullInputBackend.h"

namespace
{
IInputBackend* GInstalledInputBackend = nullptr;

FNullInputBackend& GetDefaultNullBackend()
{
    static FNullInputBackend Backend;
    return Backend;
}
} // namespace

std::string FHardwareDeviceIdentifier::ToString() const
{
    if (InputClassName.empty())
    {
        return HardwareDeviceIdentifier;
    }
    return HardwareDeviceIdentifier.empty() ? InputClassName : InputClassName + " " + HardwareDeviceIdentifier;
}

IInputBackend& GetInputBackend()
{
    return GInstalledInputBackend ? *GInstalledInputBackend : GetDefaultNullBackend();
}

void SetInputBackend(IInputBackend* Backend)
{
    IInputBackend& Previous = GetInputBackend();
    IInputBackend& Next = Backend ? *Backend : GetDefaultNullBackend();
    FGenericApplicationMessageHandler* Handler = Previous.GetMessageHandler();
    // The one left behind must not keep a handler that may die before it is installed again.
    Previous.SetMessageHandler(nullptr);
    // Handler was read before the detach above, so reinstalling the current back end, where
    // Previous and Next are one object, gives it its handler back.
    Next.SetMessageHandler(Handler);
    GInstalledInputBackend = Backend;
}
