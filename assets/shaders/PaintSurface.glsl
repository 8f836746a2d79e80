// The look of paintable objects: the base colour (material colour, texture, vertex colour) with
// the paint of _SplatTex over it in _SplatColor1 to _SplatColor4. Each texel shows the strongest
// of its channels only, so colours never mix into a third; the step at the paint's edge is
// smoothed over about a screen pixel.
#shader Velvik/PaintSurface

#common
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec3 v_Normal;
VARYING vec2 v_UV;
VARYING vec2 v_UV2;
VARYING vec4 v_Color;

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec2 a_UV2;
layout(location = 4) in vec4 a_Color;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
void main()
{
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_Normal = normalize(transpose(mat3(_WorldToObject)) * a_Normal);
    v_UV = a_UV;
    v_UV2 = a_UV2;
    v_Color = a_Color;
    gl_Position = _MatrixVP * world;
}

#fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _SplatTex;
uniform vec4 _SplatColor1;
uniform vec4 _SplatColor2;
uniform vec4 _SplatColor3;
uniform vec4 _SplatColor4;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
out vec4 o_Color;
void main()
{
    vec4 base = _Color * texture(_MainTex, v_UV) * v_Color;
    vec4 paint = texture(_SplatTex, v_UV2);
    vec4 splatColor = _SplatColor1;
    float strongest = paint.r;
    if (paint.g > strongest) { strongest = paint.g; splatColor = _SplatColor2; }
    if (paint.b > strongest) { strongest = paint.b; splatColor = _SplatColor3; }
    if (paint.a > strongest) { strongest = paint.a; splatColor = _SplatColor4; }
    float edge = max(fwidth(strongest), 0.02);
    float cover = smoothstep(0.5 - edge, 0.5 + edge, strongest);
    vec3 albedo = mix(base.rgb, splatColor.rgb, cover);
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, -normalize(_LightDirection.xyz)), 0.0);
    vec3 light = _AmbientColor.rgb + _LightColor.rgb * diffuse;
    o_Color = vec4(albedo * light, base.a);
}
