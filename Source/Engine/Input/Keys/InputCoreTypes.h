#pragma once

#include "Core/CoreTypes.h"

enum EInputEvent : uint8
{
    IE_Pressed = 0,
    IE_Released = 1,
    IE_Repeat = 2,
    IE_DoubleClick = 3,
    IE_Axis = 4,
    IE_MAX = 5,
};

// One physical device for as long as it stays connected: a reconnected pad gets a new id.
struct FInputDeviceId
{
    int32 Id = -1;

    static FInputDeviceId CreateFromInternalId(int32 InId) { return FInputDeviceId{InId}; }
    int32 GetId() const { return Id; }
    bool IsValid() const { return Id >= 0; }
    friend bool operator==(const FInputDeviceId&, const FInputDeviceId&) = default;
};

// The keyboard and mouse are device 0; pads count up from 1.
inline constexpr FInputDeviceId KeyboardMouseInputDeviceId{0};

// The local player a device drives. This game has one: every pad drives player 0.
struct FPlatformUserId
{
    int32 Id = -1;

    static FPlatformUserId CreateFromInternalId(int32 InId) { return FPlatformUserId{InId}; }
    int32 GetInternalId() const { return Id; }
    bool IsValid() const { return Id >= 0; }
    friend bool operator==(const FPlatformUserId&, const FPlatformUserId&) = default;
};

inline constexpr FPlatformUserId PrimaryPlatformUserId{0};
