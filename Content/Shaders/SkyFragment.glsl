// The sky behind everything: the frame's sky colours along the pixel's ray with the moon disc and
// the stars, through the height fog as if the sky were u_SkyFogDistance away, pre-exposed. The
// stars are compiled in only with SKY_STARS: the rasteriser would work them out for every pixel.
in vec2 v_ScreenUV;
in vec2 v_NDC;

out vec4 o_Color;

uniform vec3 u_MoonDirection;      // towards the moon
uniform vec3 u_MoonRadiance;       // nits; black without a moon
uniform float u_MoonDiscCos;
uniform mat4 u_StarRotation;       // world directions into the star field's frame
uniform float u_StarNits;          // the brightest star
uniform float u_StarDensity;       // fraction of sky cells holding a star

// Cells of 0.3 degrees on the faces of a cube around the viewer; a star sits in a few of them.
const float StarCellsPerFace = 300.0;

vec3 StarRadiance(vec3 Ray)
{
    vec3 Local = mat3(u_StarRotation) * Ray;
    vec3 Extent = abs(Local);
    vec2 Face;
    float FaceId;
    if (Extent.x >= Extent.y && Extent.x >= Extent.z)
    {
        Face = Local.yz / Extent.x;
        FaceId = sign(Local.x);
    }
    else if (Extent.y >= Extent.z)
    {
        Face = Local.xz / Extent.y;
        FaceId = 2.0 + sign(Local.y);
    }
    else
    {
        Face = Local.xy / Extent.z;
        FaceId = 4.0 + sign(Local.z);
    }
    vec2 Grid = (Face * 0.5 + 0.5) * StarCellsPerFace;
    vec2 Cell = floor(Grid) + vec2(FaceId * 331.0, FaceId * 173.0);
    if (Hash12(Cell) >= u_StarDensity)
    {
        return vec3(0.0);
    }
    vec2 Center = vec2(Hash12(Cell + 11.0), Hash12(Cell + 23.0)) * 0.6 + 0.2;
    float Distance = length(fract(Grid) - Center);
    // Most stars are faint: brightness falls with the cube of a uniform draw.
    float Magnitude = Hash12(Cell + 41.0);
    float Brightness = Magnitude * Magnitude * Magnitude;
    return vec3(0.9, 0.95, 1.0) * (u_StarNits * Brightness * (1.0 - smoothstep(0.1, 0.3, Distance)));
}

vec3 CelestialRadiance(vec3 Ray)
{
    vec3 Light = vec3(0.0);
    if (dot(Ray, u_MoonDirection) > u_MoonDiscCos)
    {
        Light += u_MoonRadiance;
    }
#ifdef SKY_STARS
    if (Ray.z > -0.05)
    {
        Light += StarRadiance(Ray);
    }
#endif
    return Light;
}

void main()
{
    vec3 Ray = normalize(u_CameraForward + v_NDC.x * u_TanHalfFov.x * u_CameraRight + v_NDC.y * u_TanHalfFov.y * u_CameraUp);
    vec3 Color = ApplyHeightFog(SkyRadiance(Ray) + CelestialRadiance(Ray), Ray, u_SkyFogDistance);
    o_Color = vec4(Color * u_Exposure, 1.0);
}
