// What a material file sees and fills. A material file (Materials/<ShaderName>.glsl) defines,
// for the fragment stage,
//     void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
// and, when it moves vertices (it then defines MATERIAL_VERTEX_OFFSET),
//     void MaterialVertex(inout FMaterialVertex Vertex)
// Its parameters are uniforms named Material_<ParameterName> (float, vec4 or sampler2D).

struct FMaterialVertex
{
    vec3 WorldPosition;          // camera-relative
    vec3 AbsoluteWorldPosition;
    vec3 WorldNormal;
    vec4 Color;                  // vertex colour bytes / 255, not decoded
    vec2 UV0;
    vec2 UV1;
};

struct FMaterialPixel
{
    vec3 WorldPosition;          // camera-relative
    vec3 AbsoluteWorldPosition;
    vec3 WorldNormal;            // unit length, facing the viewer on two-sided materials
    vec4 Color;
    vec2 UV0;
    vec2 UV1;
    bool bFrontFacing;
};

struct FMaterialSurface
{
    vec3 BaseColor;              // albedo, linear
    vec3 Normal;                 // world, unit length
    float Roughness;
    float Specular;              // 0.5 is 4 % reflectance, as the engine's materials take it
    vec3 Emissive;               // nits
    float Opacity;               // masked: compared with the clip value; translucent: coverage
};
