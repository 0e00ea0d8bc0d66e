#pragma once

// Hardware ray tracing needs a ray-tracing graphics interface, which the OpenGL renderer is not.
inline bool IsHardwareRayTracingAvailable()
{
    return false;
}
