// Rasterises a mesh in its second texture-coordinate space: each covered texel gets the world
// position of the surface point it covers, with a = 1 (a = 0 is left where nothing is drawn).
#shader Hidden/PaintPos
#cull off
#ztest always
#zwrite off

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_UV2;
uniform mat4 _ObjectToWorld;
out vec3 v_World;
void main()
{
    v_World = (_ObjectToWorld * vec4(a_Position, 1.0)).xyz;
    gl_Position = vec4(a_UV2 * 2.0 - 1.0, 0.0, 1.0);
}

#fragment
in vec3 v_World;
out vec4 o_Color;
void main()
{
    o_Color = vec4(v_World, 1.0);
}
