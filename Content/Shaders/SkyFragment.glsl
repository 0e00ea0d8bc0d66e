// The sky behind everything: the frame's sky colours along the pixel's ray, through the height
// fog as if the sky were u_SkyFogDistance away, pre-exposed.
in vec2 v_ScreenUV;
in vec2 v_NDC;

out vec4 o_Color;

void main()
{
    vec3 Ray = normalize(u_CameraForward + v_NDC.x * u_TanHalfFov.x * u_CameraRight + v_NDC.y * u_TanHalfFov.y * u_CameraUp);
    vec3 Color = ApplyHeightFog(SkyRadiance(Ray), Ray, u_SkyFogDistance);
    o_Color = vec4(Color * u_Exposure, 1.0);
}
