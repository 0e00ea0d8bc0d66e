/*
 * Keeps one installed plug-in pointer that is never null, since setting null selects the built-in
 * null object.
 */
#include "Render/Upscaling/UpscalerPlugins.h"

namespace
{
FNullUpscalerPlugins GNullUpscalerPlugins;
IUpscalerPlugins* GInstalledUpscalerPlugins = &GNullUpscalerPlugins;
} // namespace

IUpscalerPlugins& GetUpscalerPlugins()
{
    return *GInstalledUpscalerPlugins;
}

void SetUpscalerPlugins(IUpscalerPlugins* Plugins)
{
    GInstalledUpscalerPlugins = Plugins ? Plugins : &GNullUpscalerPlugins;
}
