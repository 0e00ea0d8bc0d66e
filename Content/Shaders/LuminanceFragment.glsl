// The log of the pre-exposed scene luminance, written small; its last mip level is the log of the
// geometric mean the automatic exposure reads. Samples darker than u_LuminanceFloor count as that
// floor, so a black night sky or deep shadow cannot drag the exposure without bound.
in vec2 v_ScreenUV;
in vec2 v_NDC;

uniform sampler2D u_SceneColor;
uniform vec2 u_SceneTexelSize;
uniform float u_LuminanceFloor;

out vec4 o_Color;

void main()
{
    // Four taps between texels, so each small pixel averages a patch of the scene.
    vec2 Offset = u_SceneTexelSize * 0.5;
    float Sum = 0.0;
    Sum += log(max(Luminance(texture(u_SceneColor, v_ScreenUV + vec2(-Offset.x, -Offset.y)).rgb), u_LuminanceFloor));
    Sum += log(max(Luminance(texture(u_SceneColor, v_ScreenUV + vec2(Offset.x, -Offset.y)).rgb), u_LuminanceFloor));
    Sum += log(max(Luminance(texture(u_SceneColor, v_ScreenUV + vec2(-Offset.x, Offset.y)).rgb), u_LuminanceFloor));
    Sum += log(max(Luminance(texture(u_SceneColor, v_ScreenUV + vec2(Offset.x, Offset.y)).rgb), u_LuminanceFloor));
    o_Color = vec4(Sum * 0.25, 0.0, 0.0, 1.0);
}
