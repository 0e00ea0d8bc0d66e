/*
 * Keeps the installed back end pointer and substitutes a null back end, made on first use, when
 * none is installed.
 */
#include "Input/InputBackend.h"

#include "Input/NullInputBackend.h"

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
    // Looked up before GInstalledInputBackend changes; afterwards the same call would return the
    // new back end, and the old handler could not be carried over.
    IInputBackend& Previous = GetInputBackend();
    IInputBackend& Next = Backend ? *Backend : GetDefaultNullBackend();
    Next.SetMessageHandler(Previous.GetMessageHandler());
    GInstalledInputBackend = Backend;
}
