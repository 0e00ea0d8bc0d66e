#pragma once

#include "Core/CoreTypes.h"

#include <string>

// One captured pose of a recordable actor; the actor fills it and reads it back.
struct FVertigyroReplaySample
{
    float Location[3] = {0.0f, 0.0f, 0.0f};
    float Rotation[3] = {0.0f, 0.0f, 0.0f};       // pitch, yaw, roll
    float VisualRotation[3] = {0.0f, 0.0f, 0.0f}; // pitch, yaw, roll
    float AuxAngleA = 0.0f;
    float AuxAngleB = 0.0f;
    uint16 NameIndex = 0xFFFF;
    uint16 SubIndex = 0;
    uint8 Flags = 0; // bit 0: hidden
    uint8 Extra = 17;

    // A change worth a new key: any index field at all, or a float by more than 0.05.
    bool Differs(const FVertigyroReplaySample& Other) const;
};

// What an actor reports once so that a review can rebuild a puppet for it.
struct FVertigyroReplayActorDescription
{
    std::string MeshTableName;
    std::string FigureName;
    int32 BehaviorClass = 0;
    int32 FigureVariant = 0;
};
