// The lit surface of level geometry.
//
// Lighting uniforms, set as shader globals by the forward renderer before each camera draws
// (surface shaders that want the same light declare the same names and reuse Lighting()):
//   uniform vec4 _LightDirection;       xyz: unit vector from the surface towards the light;
//                                       w: 1 when the scene has a light, 0 when it has none
//   uniform vec4 _LightColor;           rgb: the light's colour times its intensity
//   uniform vec4 _AmbientSky;           rgb: ambient light arriving from above
//   uniform vec4 _AmbientGround;        rgb: ambient light arriving from below
//   uniform vec4 _WorldSpaceCameraPos;  xyz: the drawing camera's position
//   uniform highp sampler2DShadow _ShadowMap;  the light's shadow map (depth, compared)
//   uniform mat4 _ShadowMatrix;         world position to the map's uv and depth
//   uniform vec4 _ShadowParams;         x: strength, y: one texel in uv, z: depth bias,
//                                       w: offset along the normal in world units
// The light that reaches a surface with unit world normal n is
//   mix(_AmbientGround, _AmbientSky, n.y * 0.5 + 0.5) + _LightColor * max(dot(n, L), 0) * _LightDirection.w * shadow
// where shadow runs from 1 in the light down to 1 - strength in full shadow (SunShadow), and
// the surface colour is albedo times that, plus a highlight when _Glossiness > 0.
//
// Material properties: _Color (base colour, files default it to white), _MainTex (base
// texture over uv, white when unset), _Glossiness (0 matte .. 1 sharp highlight). Vertex
// colours multiply the base colour. The texture look-up and the highlight are variants, paid
// only by materials that set them.
#shader Standard
#variant MAIN_TEX _MainTex
#variant GLOSS _Glossiness

#common
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _ShadowMatrix;
uniform vec4 _ShadowParams;

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
#ifdef SHADOWS
// The shadow map coordinates of a world point, moved off its surface along the normal so
// the surface does not shadow itself; never past the far plane, which reads lit.
vec3 ShadowCoord(vec3 _World, vec3 _Normal)
{
    vec3 coord = (_ShadowMatrix * vec4(_World + _Normal * _ShadowParams.w, 1.0)).xyz;
    return vec3(coord.xy, min(coord.z - _ShadowParams.z, 1.0));
}
#endif
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
#ifdef SHADOWS
out vec3 v_ShadowCoord;
#endif
void main()
{
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    // The inverse transpose keeps normals upright under non-uniform scale.
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
#ifdef SHADOWS
    v_ShadowCoord = ShadowCoord(world.xyz, normalize(v_Normal));
#endif
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = _MatrixVP * world;
}

#fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
#ifdef SHADOWS
in vec3 v_ShadowCoord;
uniform highp sampler2DShadow _ShadowMap;

// One compared, filtered look-up: the four nearest texels' tests blended, a soft edge a texel
// wide (a few centimetres over an arena); more look-ups cost a phone too much per pixel.
float SunShadow(vec3 _Coord) { return 1.0 - _ShadowParams.x * (1.0 - texture(_ShadowMap, _Coord)); }
#endif

vec3 Lighting(vec3 _Normal, float _Shadow)
{
    vec3 ambient = mix(_AmbientGround.rgb, _AmbientSky.rgb, _Normal.y * 0.5 + 0.5);
    float diffuse = max(dot(_Normal, _LightDirection.xyz), 0.0) * _LightDirection.w * _Shadow;
    return ambient + _LightColor.rgb * diffuse;
}

void main()
{
    vec3 normal = normalize(v_Normal);
#ifdef MAIN_TEX
    vec4 albedo = _Color * texture(_MainTex, v_UV) * v_Color;
#else
    vec4 albedo = _Color * v_Color;
#endif
#ifdef SHADOWS
    float shadow = SunShadow(v_ShadowCoord);
#else
    float shadow = 1.0;
#endif
    vec3 color = albedo.rgb * Lighting(normal, shadow);
#ifdef GLOSS
    {
        vec3 toCamera = normalize(_WorldSpaceCameraPos.xyz - v_WorldPosition);
        vec3 halfway = normalize(toCamera + _LightDirection.xyz);
        float glossiness = max(_Glossiness, 0.0);
        float power = exp2(10.0 * glossiness + 1.0);
        float highlight = pow(max(dot(normal, halfway), 0.0), power) * glossiness * _LightDirection.w * shadow;
        color += _LightColor.rgb * highlight;
    }
#endif
    o_Color = vec4(color, albedo.a);
}

// Pass 0 without shadows; pass 1, drawn while the light casts them, with.
#pass 0

#pass 1
#common
#define SHADOWS 1
