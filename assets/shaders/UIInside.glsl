// The inside of an image drawn by UI.glsl's passes 3 and 4: its vertex colour, premultiplied
// (the alpha does not change across an inside; an opaque one, pass 4, comes out unchanged).
// Included into both stages' sections; each takes its own half.
#ifdef VERTEX
out vec4 v_Color;
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_Color;
uniform mat4 _MatrixMVP;
void main()
{
    v_Color = vec4(a_Color.rgb * a_Color.a, a_Color.a);
    gl_Position = _MatrixMVP * vec4(a_Position.xy, 0.0, 1.0);
}
#else
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    o_Color = v_Color;
}
#endif
