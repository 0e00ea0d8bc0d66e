// The vertex stage of every mesh program. Instanced meshes feed a per-instance matrix; plain
// meshes leave those attributes at the identity the renderer sets once.

layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_UV0;
layout(location = 4) in vec2 a_UV1;
layout(location = 5) in mat4 a_InstanceToComponent;

uniform mat4 u_ComponentToWorld;   // component to camera-relative world

out vec3 v_WorldPosition;
out vec3 v_WorldNormal;
out vec4 v_Color;
out vec2 v_UV0;
out vec2 v_UV1;

// Normals follow the inverse transpose; the cofactor matrix is that up to the determinant's
// factor, which normalising removes (its sign is kept so mirrored instances light correctly).
vec3 TransformNormal(mat3 M, vec3 Normal)
{
    mat3 Cofactor = mat3(cross(M[1], M[2]), cross(M[2], M[0]), cross(M[0], M[1]));
    return Cofactor * Normal * sign(dot(M[0], cross(M[1], M[2])));
}

void main()
{
    // Matrix times vector twice rather than the matrices' product: the vertex stage runs on the
    // driver's one submitting thread.
    FMaterialVertex Vertex;
    Vertex.WorldPosition = (u_ComponentToWorld * (a_InstanceToComponent * vec4(a_Position, 1.0))).xyz;
    Vertex.AbsoluteWorldPosition = Vertex.WorldPosition + u_CameraLocation;
    Vertex.WorldNormal = TransformNormal(mat3(u_ComponentToWorld) * mat3(a_InstanceToComponent), a_Normal);
    Vertex.Color = a_Color;
    Vertex.UV0 = a_UV0;
    Vertex.UV1 = a_UV1;
#ifdef MATERIAL_VERTEX_OFFSET
    MaterialVertex(Vertex);
#endif
    v_WorldPosition = Vertex.WorldPosition;
    v_WorldNormal = Vertex.WorldNormal;
    v_Color = Vertex.Color;
    v_UV0 = Vertex.UV0;
    v_UV1 = Vertex.UV1;
    gl_Position = u_ViewProjection * vec4(Vertex.WorldPosition, 1.0);
}
