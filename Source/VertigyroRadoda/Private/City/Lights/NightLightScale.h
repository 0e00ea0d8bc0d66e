#pragma once

class UObject;

// The share of a night light's intensity that shows now: the world's night alpha blended from
// DaytimeShare (both clamped to 0..1) at full day to 1 at full night; a world without a
// day-and-night cycle counts as night.
float GetNightLightScale(const UObject* WorldContextObject, float DaytimeShare);

// A steady day or night touches no light: true, storing Scale in LastApplied, only when Scale moved
// more than 1/512 from it (a LastApplied of -1 always moves).
bool TakeLightScaleChange(float Scale, float& LastApplied);
