// The lit surface of level geometry.
//
// Lighting uniforms, set as shader globals by the forward renderer before each camera draws
// (surface shaders that want the same light declare the same names, read them in the vertex
// stage and reuse Lighting()):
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
// The draw's constants reach the pixels as flat varyings: on llvmpipe each uniform a fragment
// stage reads costs about as much per pixel as a dozen operations, a varying almost nothing.
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec3 v_Normal;
VARYING vec2 v_UV;
// The base colour: the material's times the vertex's.
VARYING vec4 v_Color;
// From the surface to the camera; it changes linearly over a triangle, as the position does.
VARYING vec3 v_ToCamera;
// xyz: towards the light; w: the shadow's strength.
flat VARYING vec4 v_Light;
// The light's colour, zero when the scene has none.
flat VARYING vec3 v_LightColor;
flat VARYING vec3 v_AmbientSky;
flat VARYING vec3 v_AmbientGround;
#ifdef GLOSS
// x: glossiness (0 matte .. 1 sharp), y: the highlight's power.
flat VARYING vec2 v_Gloss;
#endif

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _ShadowMatrix;
uniform vec4 _ShadowParams;
uniform vec4 _Color;
uniform float _Glossiness;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
#ifdef SHADOWS
out vec3 v_ShadowCoord;

// The shadow map coordinates of a world point, moved off its surface along the normal so
// the surface does not shadow itself; never past the far plane, which reads lit.
vec3 ShadowCoord(vec3 _World, vec3 _Normal)
{
    vec3 coord = (_ShadowMatrix * vec4(_World + _Normal * _ShadowParams.w, 1.0)).xyz;
    return vec3(coord.xy, min(coord.z - _ShadowParams.z, 1.0));
}
#endif
void main()
{
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    // The inverse transpose keeps normals upright under non-uniform scale.
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
#ifdef SHADOWS
    v_ShadowCoord = ShadowCoord(world.xyz, normalize(v_Normal));
#endif
    v_UV = a_UV;
    v_Color = _Color * a_Color;
    v_ToCamera = _WorldSpaceCameraPos.xyz - world.xyz;
    v_Light = vec4(_LightDirection.xyz, _ShadowParams.x);
    v_LightColor = _LightColor.rgb * _LightDirection.w;
    v_AmbientSky = _AmbientSky.rgb;
    v_AmbientGround = _AmbientGround.rgb;
#ifdef GLOSS
    float glossiness = max(_Glossiness, 0.0);
    v_Gloss = vec2(glossiness, exp2(10.0 * glossiness + 1.0));
#endif
    gl_Position = _MatrixVP * world;
}

#fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
#ifdef SHADOWS
in vec3 v_ShadowCoord;
uniform highp sampler2DShadow _ShadowMap;

// One compared, filtered look-up: the four nearest texels' tests blended, a soft edge a texel
// wide (a few centimetres over an arena); more look-ups cost a phone too much per pixel.
float SunShadow(vec3 _Coord) { return 1.0 - v_Light.w * (1.0 - texture(_ShadowMap, _Coord)); }
#endif

vec3 Lighting(vec3 _Normal, float _Shadow)
{
    vec3 ambient = mix(v_AmbientGround, v_AmbientSky, _Normal.y * 0.5 + 0.5);
    float diffuse = max(dot(_Normal, v_Light.xyz), 0.0) * _Shadow;
    return ambient + v_LightColor * diffuse;
}

void main()
{
    vec3 normal = normalize(v_Normal);
#ifdef MAIN_TEX
    vec4 albedo = v_Color * texture(_MainTex, v_UV);
#else
    vec4 albedo = v_Color;
#endif
#ifdef SHADOWS
    float shadow = SunShadow(v_ShadowCoord);
#else
    float shadow = 1.0;
#endif
    vec3 color = albedo.rgb * Lighting(normal, shadow);
#ifdef GLOSS
    vec3 halfway = normalize(normalize(v_ToCamera) + v_Light.xyz);
    float highlight = pow(max(dot(normal, halfway), 0.0), v_Gloss.y) * v_Gloss.x * shadow;
    color += v_LightColor * highlight;
#endif
    o_Color = vec4(color, albedo.a);
}

// Pass 0 without shadows; pass 1, drawn while the light casts them, with.
#pass 0

#pass 1
#common
#define SHADOWS 1
