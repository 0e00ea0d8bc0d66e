#pragma once

#include "City/Hangar/VertigyroHangarMenuHost.h"
#include "Object/WeakObjectPtr.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <memory>

class APlayerController;
class AVertigyroHangar;
class SVertigyroHangarMenu;
class UObject;
class UVertigyroHangarArt;

// The hangar screen of the world: at most one hangar shows it at a time. Opening it readies the
// career (prices from the install, the flown helicopter owned) and gives the screen the input;
// closing it gives the game its input back and puts the pilot outside the door.
class UVertigyroHangarMenuSession : public UWorldSubsystem, public IVertigyroHangarMenuHost
{
    DECLARE_CLASS(UVertigyroHangarMenuSession, UWorldSubsystem)

public:
    // Null without object, world or subsystem.
    static UVertigyroHangarMenuSession* Get(const UObject* WorldContextObject);

    void Deinitialize() override;

    void OfferHangarMenu(AVertigyroHangar& Hangar, AActor& Visitor) override;
    void OpenHangarMenu(AVertigyroHangar& Hangar, APlayerController* Controller) override;
    void CloseHangarMenu(AVertigyroHangar& Hangar) override;
    bool IsHangarMenuOpen(const AVertigyroHangar& Hangar) const override;

    // The pilot on foot, turned towards the door's facing, just outside the door plane.
    static void PushPilotOutOfHangar(AVertigyroHangar& Hangar);

    bool IsAnyMenuOpen() const { return MenuHangar.IsValid() && MenuWidget != nullptr; }
    const std::shared_ptr<SVertigyroHangarMenu>& GetMenuWidget() const { return MenuWidget; }
    // The art of the hangar whose screen was last opened; an outer of that hangar.
    UVertigyroHangarArt* GetHangarArt() const;

private:
    // The screen goes whether or not its hangar still lives.
    void RemoveMenu();

    TWeakObjectPtr<AVertigyroHangar> MenuHangar;
    TWeakObjectPtr<UVertigyroHangarArt> HangarArt;
    std::shared_ptr<SVertigyroHangarMenu> MenuWidget;
    TWeakObjectPtr<APlayerController> MenuController;
};

// Whether a hangar of the context's world shows its screen; false for a null context.
bool IsAnyHangarMenuOpen(const UObject* WorldContextObject);
