#include "City/Effects/Particles/VertigyroParticleFXComponent.h"

IMPLEMENT_CLASS(UVertigyroParticleFXComponent);

bool UVertigyroParticleFXComponent::InitializeFromOriginalGame(const std::string& OriginalGameRoot,
                                                               std::string& OutError)
{
    (void)OriginalGameRoot;
    OutError = "Particle effects are not built yet.";
    return false;
}
