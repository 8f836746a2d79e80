// Rasterises a mesh in its second texture-coordinate space, marking each covered texel with a = 1
// (a = 0 is left where nothing is drawn). Pass 0 writes the position of the surface point the
// texel covers, through the matrix it is drawn with (paint targets draw it with none, in their
// own space, so a target that moves keeps it); pass 1 its unit normal through the same matrix,
// as rgb = normal * 0.5 + 0.5, which an 8-bit texture holds to within half a degree, plenty for
// fading splats by angle. Both passes cover exactly the same texels, so pass 2 of Hidden/PaintBlit
// extends both alike.
#shader Hidden/PaintPos
#cull off
#ztest always
#zwrite off

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec2 a_UV2;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
out vec3 v_World;
out vec3 v_Normal;
void main()
{
    v_World = (_ObjectToWorld * vec4(a_Position, 1.0)).xyz;
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
    gl_Position = vec4(a_UV2 * 2.0 - 1.0, 0.0, 1.0);
}

#pass 0
#fragment
in vec3 v_World;
out vec4 o_Color;
void main()
{
    o_Color = vec4(v_World, 1.0);
}

#pass 1
#fragment
in vec3 v_Normal;
out vec4 o_Color;
void main()
{
    // A mesh without normals leaves zeros: such texels take paint from every direction.
    float length2 = dot(v_Normal, v_Normal);
    vec3 normal = length2 > 1e-12 ? v_Normal * inversesqrt(length2) : vec3(0.0);
    o_Color = vec4(normal * 0.5 + 0.5, 1.0);
}
