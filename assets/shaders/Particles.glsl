// Particle billboards: the texture (alpha is the shape) times the particle's colour, blended
// over the scene without writing depth. Positions arrive in world space.
#shader Particles
#cull off
#zwrite off
#blend srcalpha oneminussrcalpha

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform mat4 _MatrixVP;
out vec2 v_UV;
out vec4 v_Color;
void main()
{
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
}

#fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    o_Color = texture(_MainTex, v_UV) * v_Color;
}
