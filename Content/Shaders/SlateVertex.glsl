// UI vertices arrive in window pixels, row 0 at the top.
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_TexCoord;
layout(location = 2) in vec4 a_Color;

uniform vec2 u_ViewportSize;

out vec2 v_TexCoord;
out vec4 v_Color;

void main()
{
    vec2 NDC = vec2(a_Position.x / u_ViewportSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ViewportSize.y * 2.0);
    v_TexCoord = a_TexCoord;
    v_Color = a_Color;
    gl_Position = vec4(NDC, 0.0, 1.0);
}
