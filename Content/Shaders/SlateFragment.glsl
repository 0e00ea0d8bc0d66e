// UI colours are linear; the frame below is already tone-mapped and sRGB-encoded, so the result
// is encoded here and blended as the bytes it will be shown as.
in vec2 v_TexCoord;
in vec4 v_Color;

uniform sampler2D u_Texture;
// 0: glyph atlas (coverage in red); 1: a colour texture.
uniform int u_TextureKind;
uniform int u_Disabled;

out vec4 o_Color;

vec3 EncodeSRGB(vec3 Linear)
{
    vec3 Low = Linear * 12.92;
    vec3 High = 1.055 * pow(Linear, vec3(1.0 / 2.4)) - 0.055;
    return mix(Low, High, step(vec3(0.0031308), Linear));
}

void main()
{
    vec4 Color = v_Color;
    vec4 Texel = texture(u_Texture, v_TexCoord);
    if (u_TextureKind == 0)
    {
        Color.a *= Texel.r;
    }
    else
    {
        Color *= Texel;
    }
    if (u_Disabled != 0)
    {
        float Grey = dot(Color.rgb, vec3(0.2126, 0.7152, 0.0722));
        Color.rgb = mix(Color.rgb, vec3(Grey), 0.85);
        Color.a *= 0.45;
    }
    o_Color = vec4(EncodeSRGB(clamp(Color.rgb, 0.0, 1.0)), clamp(Color.a, 0.0, 1.0));
}
