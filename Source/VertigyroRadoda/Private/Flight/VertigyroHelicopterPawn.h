#pragma once

#include "Core/CoreTypes.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "World/GameFramework/Pawn.h"

#include <string>

struct FVertigyroHelicopterDefinition;
class AUrbanexCityActor;
class USceneComponent;
class UVertigyroFlashingLightsComponent;

// The player's helicopter. For now it holds its type, its equipment and the tool rules; flight,
// tools in use, camera and HUD come with their own parts.
class AVertigyroHelicopterPawn : public APawn
{
    DECLARE_CLASS(AVertigyroHelicopterPawn, APawn)

    AVertigyroHelicopterPawn();

    // Section: components
    USceneComponent* SceneRoot = nullptr;
    UVertigyroFlashingLightsComponent* FlashingLightsComponent = nullptr;

    // Section: type and equipment
    // Registry row of the current type.
    int32 ActiveHelicopterTypeIndex = 0;
    // The fallback key when the index names no row.
    std::string HelicopterTypeName = "Schweizer 300";
    FVertigyroEquipmentState EquipmentState;
    // Kept equal to whether the water cannon is available, after every equipment change.
    bool bWaterCannonInstalled = false;

    // Section: tools
    EVertigyroHelicopterTool SelectedTool = EVertigyroHelicopterTool::WaterBucket;
    // The one-line notice under the tool status.
    std::string ToolNotice;

    // The row of ActiveHelicopterTypeIndex, else the row named by HelicopterTypeName, else null
    // (and the craft counts as unarmed).
    const FVertigyroHelicopterDefinition* GetCurrentHelicopterDefinition() const;
    int32 GetHelicopterTypeIndex() const { return ActiveHelicopterTypeIndex; }
    bool IsVuvedeHelicopter() const;

    EVertigyroToolAvailability GetToolAvailability(EVertigyroHelicopterTool Tool) const;
    bool IsToolAvailable(EVertigyroHelicopterTool Tool) const;
    // Tools 0..4 always, the weapons only on an armed type, anything else never.
    bool IsToolSelectable(EVertigyroHelicopterTool Tool) const;

    // Buying tear gas fills the launcher; selling it empties the career rounds (granted ones stay).
    void SetCareerEquipmentOwned(EVertigyroHelicopterTool Tool, bool bOwned);
    // A tear-gas grant loads the launcher only when it is empty; a revoke keeps the rounds.
    void SetDebugToolGrant(EVertigyroHelicopterTool Tool, bool bGranted);
    // Tops the granted rounds up so that career and granted rounds make a full launcher.
    void DebugRefillTearGas();

    // Section: pass-throughs for the debug and settings panels; they keep no state of their own.
    // 1 without the component.
    float GetFlashingLightIntensityScale() const;
    // A negative or non-finite scale counts as 0; sets the pawn's lights, the city's and the
    // saved setting.
    void SetFlashingLightIntensityScale(float Scale);
    // 0 without the vehicle-material subsystem.
    float GetVehicleMetallic() const;
    void SetVehicleMetallic(float Metallic);
    // 4 without a city actor.
    float GetWaterTextureFramesPerSecond() const;
    void SetWaterTextureFramesPerSecond(float FramesPerSecond);

    // Section: tool status (filled in with the tools in use)
    void RefreshToolStatus() {}
    void UpdateToolFallbackNotice() {}

private:
    void OnEquipmentChanged();
    AUrbanexCityActor* FindCityActor() const;
};
