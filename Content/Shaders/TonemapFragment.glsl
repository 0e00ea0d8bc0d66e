// Pre-exposed scene to display: a filmic curve, then the sRGB encoding (the output target holds
// plain bytes, so the encoding is done here).
in vec2 v_ScreenUV;
in vec2 v_NDC;

uniform sampler2D u_SceneColor;

out vec4 o_Color;

vec3 FilmicCurve(vec3 X)
{
    return clamp((X * (2.51 * X + 0.03)) / (X * (2.43 * X + 0.59) + 0.14), 0.0, 1.0);
}

vec3 EncodeSRGB(vec3 Linear)
{
    vec3 Low = Linear * 12.92;
    vec3 High = 1.055 * pow(Linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(Low, High, step(vec3(0.0031308), Linear));
}

void main()
{
    vec3 Scene = max(texture(u_SceneColor, v_ScreenUV).rgb, vec3(0.0));
    o_Color = vec4(EncodeSRGB(FilmicCurve(Scene)), 1.0);
}
