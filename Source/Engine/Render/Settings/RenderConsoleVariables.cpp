// The renderer settings the game's graphics options and low-power mode write. The OpenGL back end
// draws the same picture whatever they hold; they exist so those writes land, can be read back
// and can be overridden from the console, with the defaults a desktop renderer starts from.

#include "Core/Console/AutoConsoleVariable.h"

namespace
{
TAutoConsoleVariable<int32> CVarAntiAliasingMethod(
    "r.AntiAliasingMethod", 4,
    "Anti-aliasing method. 0: none, 1: FXAA, 2: temporal AA, 4: temporal super resolution, 5: SMAA.");
TAutoConsoleVariable<int32> CVarDynamicGlobalIlluminationMethod("r.DynamicGlobalIlluminationMethod", 1,
                                                                "Dynamic global illumination. 0: none, 1: Lumen.");
TAutoConsoleVariable<int32> CVarReflectionMethod("r.ReflectionMethod", 1,
                                                 "Reflection method. 0: none, 1: Lumen, 2: screen-space reflections.");
TAutoConsoleVariable<int32>
    CVarLumenHardwareRayTracing("r.Lumen.HardwareRayTracing", 0,
                                "1: Lumen traces with hardware ray tracing where available; 0: software tracing.");
TAutoConsoleVariable<int32> CVarForceAllRayTracingEffects(
    "r.RayTracing.ForceAllRayTracingEffects", -1,
    "-1: each ray-traced effect follows its own setting; 0: every ray-traced effect off; 1: every one on.");
TAutoConsoleVariable<int32>
    CVarMegaLightsAllowed("r.MegaLights.Allowed", 1,
                          "1: the many-lights path may be used; 0: the standard deferred light loop.");
TAutoConsoleVariable<int32> CVarVirtualShadowMaps("r.Shadow.Virtual.Enable", 1,
                                                  "1: virtual shadow maps; 0: conventional shadow maps.");
TAutoConsoleVariable<int32> CVarVolumetricCloud("r.VolumetricCloud", 1,
                                                "1: the sky's volumetric cloud layer is drawn.");
TAutoConsoleVariable<int32> CVarVolumetricFog("r.VolumetricFog", 1, "1: volumetric fog is drawn.");
TAutoConsoleVariable<int32>
    CVarBloomQuality("r.BloomQuality", 5,
                     "Bloom quality. 0: off, 1: one blur pass (cheapest) .. 5: five passes (best).");
} // namespace
