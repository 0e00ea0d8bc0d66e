#pragma once

#include "World/Subsystems/WorldSubsystem.h"

#include <memory>

class FCollisionScene;
class UWorld;

// Owns the world's query scene; made with every world and gone with it.
class UCollisionWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UCollisionWorldSubsystem, UWorldSubsystem)

    UCollisionWorldSubsystem();
    ~UCollisionWorldSubsystem() override;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Bodies still registered leave the scene quietly: the world is going away.
    void Deinitialize() override;

    FCollisionScene* GetScene() const { return Scene.get(); }
    // The scene of World, null without a world or once it is torn down.
    static FCollisionScene* FindScene(const UWorld* World);

private:
    std::unique_ptr<FCollisionScene> Scene;
};
