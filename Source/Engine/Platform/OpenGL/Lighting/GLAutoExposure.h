#pragma once

// The camera's automatic exposure. Shaders write radiance times the exposure into the scene
// target ("pre-exposed"), so values stay in half-float range from noon to midnight; after each
// frame the average luminance of that target is measured and the exposure for the next frame
// follows it, adapting in steps of light value over time like an eye. The measurement lags one
// frame behind the picture, and is what the game's effect brightness reads back.
class FGLAutoExposure
{
public:
    // Fraction of white the average scene luminance is shown at (before the tone curve).
    static constexpr float MiddleGrey = 0.18f;
    // The adapted luminance stays within these (nits): night stays dark, noon does not blind.
    static constexpr float MinAdaptedNits = 0.5f;
    static constexpr float MaxAdaptedNits = 120000.0f;
    // Light values per second the adaptation moves towards the measurement, brightening and
    // darkening.
    static constexpr float BrighteningSpeed = 3.0f;
    static constexpr float DarkeningSpeed = 1.5f;
    // Pre-exposed luminance below which a sample counts as this floor when measuring: five light
    // values under middle grey.
    static constexpr float MeasurementFloor = MiddleGrey / 32.0f;

    // Nits to target units for the frame about to be drawn.
    float GetExposure() const { return Exposure; }
    // Before the first measurement the exposure is guessed from the key light: a white surface
    // under it (illuminance / pi) shown a little below white.
    void GuessFromKeyLight(float KeyIlluminanceLux);
    // The geometric mean luminance (nits) of the frame just drawn; the first one is taken at once,
    // later ones are approached at the adaptation speed over DeltaSeconds.
    void AddMeasurement(float AverageLuminanceNits, float DeltaSeconds);

    bool HasMeasurement() const { return bHasMeasurement; }
    float GetMeasuredLuminanceNits() const { return MeasuredNits; }
    float GetAdaptedLuminanceNits() const { return AdaptedNits; }

private:
    void SetAdapted(float Nits);

    float Exposure = MiddleGrey / 1000.0f;
    float AdaptedNits = 1000.0f;
    float MeasuredNits = 0.0f;
    bool bHasMeasurement = false;
};
