#pragma once

#include "Object/ObjectGlobals.h"

// Sampling and storage settings shared by every texture kind. The enumerations keep the
// engine's numbering, which the callers use by value (compression setting 5 is the uncompressed
// vector-displacement setting).
enum TextureFilter : uint8
{
    TF_Nearest = 0,
    TF_Bilinear = 1,
    TF_Trilinear = 2,
    // The texture group's choice; the back ends sample it bilinearly.
    TF_Default = 3,
};

enum TextureAddress : uint8
{
    TA_Wrap = 0,
    TA_Clamp = 1,
    TA_Mirror = 2,
};

enum TextureCompressionSettings : uint8
{
    TC_Default = 0,
    TC_Normalmap = 1,
    TC_Masks = 2,
    TC_Grayscale = 3,
    TC_Displacementmap = 4,
    TC_VectorDisplacementmap = 5,
    TC_HDR = 6,
    TC_EditorIcon = 7,
    TC_Alpha = 8,
    TC_DistanceFieldFont = 9,
    TC_HDR_Compressed = 10,
    TC_BC7 = 11,
};

class UTexture : public UObject
{
    DECLARE_CLASS(UTexture, UObject)

    // Texels hold sRGB-encoded colour; the back end decodes them when sampling.
    bool SRGB = true;
    TextureFilter Filter = TF_Default;
    TextureCompressionSettings CompressionSettings = TC_Default;
    // Kept as data: the whole texture is always resident.
    bool NeverStream = false;

    // Marks the texture's pixels as changed so a back end uploads them again. Each call counts.
    virtual void UpdateResource();
    uint32 GetResourceRevision() const { return ResourceRevision; }

private:
    uint32 ResourceRevision = 0;
};
