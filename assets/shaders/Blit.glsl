// Plain copy of "_MainTex" into the target: Graphics::Blit without a material.
#shader Hidden/Blit
#cull off
#ztest always
#zwrite off

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
out vec2 v_UV;
void main()
{
    v_UV = a_UV;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}

#fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Color;
void main()
{
    o_Color = texture(_MainTex, v_UV);
}
