// One triangle covering the screen, without vertex data. u_Depth places it in depth (the sky
// sits at the far value so only uncovered pixels take it).
uniform float u_Depth;

out vec2 v_ScreenUV;
out vec2 v_NDC;

void main()
{
    vec2 Corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_ScreenUV = Corner;
    v_NDC = Corner * 2.0 - 1.0;
    gl_Position = vec4(v_NDC, u_Depth, 1.0);
}
