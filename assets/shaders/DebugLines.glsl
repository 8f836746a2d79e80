// Authoring lines over the image: positions arrive already in clip space, colour per vertex.
#shader Hidden/DebugLines
#cull off
#ztest always
#zwrite off
#blend srcalpha oneminussrcalpha

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_Color;
out vec4 v_Color;
void main()
{
    v_Color = a_Color;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}

#fragment
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    o_Color = v_Color;
}
