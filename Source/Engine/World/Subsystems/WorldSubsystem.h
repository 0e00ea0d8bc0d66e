#pragma once

#include "World/Subsystems/Subsystem.h"

class UWorld;

// A subsystem made for every world and destroyed with it.
class UWorldSubsystem : public USubsystem
{
    DECLARE_CLASS(UWorldSubsystem, USubsystem)

    UWorld* GetWorld() const override;
    // After every subsystem of the world has initialised.
    virtual void PostInitialize() {}
    // When the world begins play, before any actor's BeginPlay.
    virtual void OnWorldBeginPlay(UWorld& InWorld) { (void)InWorld; }
};

// A world subsystem ticked each frame before the actors, with the world's (dilated) delta.
class UTickableWorldSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UTickableWorldSubsystem, UWorldSubsystem)

    virtual void Tick(float DeltaTime) { (void)DeltaTime; }
    virtual bool IsTickable() const { return true; }
    virtual bool IsTickableWhenPaused() const { return false; }
};
