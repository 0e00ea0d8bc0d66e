#pragma once

#include "World/SceneComponent.h"

#include <string>

// The pool of typed particle effects of the helicopter, the ambient vehicles and the missions.
class UVertigyroParticleFXComponent : public USceneComponent
{
    DECLARE_CLASS(UVertigyroParticleFXComponent, USceneComponent)

    // Prepares the effect art from the original game; false with the reason when it cannot.
    bool InitializeFromOriginalGame(const std::string& OriginalGameRoot, std::string& OutError);
};
