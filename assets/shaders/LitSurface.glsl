// The sun, the sky's ambient light and the sun's shadow, shared by the lit surface shaders
// (Standard, the paint surface). Include it at the top of both their #vertex and #fragment
// sections (after a pass's #common, which defines SHADOWS for the form that receives shadows;
// the shader's GLOSS and MAIN_TEX variants switch its highlight and texture look-up).
//
// Lighting uniforms, set as shader globals by the forward renderer before each camera draws:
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
// where shadow runs from 1 in the light down to 1 - strength in full shadow (SunShadow).
//
// Material properties: _Color (base colour), _MainTex (base texture over uv), _Glossiness
// (0 matte .. 1 sharp highlight of power 2^(10 * glossiness + 1)). Vertex colours multiply the
// base colour.
//
// The draw's constants reach the pixels as flat varyings: on llvmpipe each uniform a fragment
// stage reads costs about as much per pixel as a dozen operations, a varying almost nothing.
#ifndef VARYING
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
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
// The ambient light of an upright normal and how it changes with the normal's height.
flat VARYING vec3 v_AmbientMiddle;
flat VARYING vec3 v_AmbientSlope;
#ifdef GLOSS
// x: glossiness (0 matte .. 1 sharp); y: the highlight's power times -1 / ln 2 (see Highlight).
flat VARYING vec2 v_Gloss;
#endif
#ifdef SHADOWS
VARYING vec3 v_ShadowCoord;
#endif

#ifdef VERTEX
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

// Sets the lit surface's varyings of this vertex; its world position.
vec4 LitSurfaceVertex()
{
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    // The inverse transpose keeps normals upright under non-uniform scale.
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
#ifdef SHADOWS
    // The map coordinates, moved off the surface along the normal so the surface does not
    // shadow itself; never past the far plane, which reads lit.
    vec3 coord = (_ShadowMatrix * vec4(world.xyz + normalize(v_Normal) * _ShadowParams.w, 1.0)).xyz;
    v_ShadowCoord = vec3(coord.xy, min(coord.z - _ShadowParams.z, 1.0));
#endif
    v_UV = a_UV;
    v_Color = _Color * a_Color;
    v_ToCamera = _WorldSpaceCameraPos.xyz - world.xyz;
    v_Light = vec4(_LightDirection.xyz, _ShadowParams.x);
    v_LightColor = _LightColor.rgb * _LightDirection.w;
    v_AmbientMiddle = (_AmbientSky.rgb + _AmbientGround.rgb) * 0.5;
    v_AmbientSlope = (_AmbientSky.rgb - _AmbientGround.rgb) * 0.5;
#ifdef GLOSS
    float glossiness = max(_Glossiness, 0.0);
    v_Gloss = vec2(glossiness, -1.442695 * exp2(10.0 * glossiness + 1.0));
#endif
    return world;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
#ifdef SHADOWS
uniform highp sampler2DShadow _ShadowMap;
#endif

vec4 Albedo()
{
#ifdef MAIN_TEX
    return v_Color * texture(_MainTex, v_UV);
#else
    return v_Color;
#endif
}

// One compared, filtered look-up: the four nearest texels' tests blended, a soft edge a texel
// wide (a few centimetres over an arena); more look-ups cost a phone too much per pixel. It is
// still the dearest step of a lit pixel on llvmpipe (about a third of Standard's cost).
float SunShadow()
{
#ifdef SHADOWS
    return 1.0 - v_Light.w * (1.0 - texture(_ShadowMap, v_ShadowCoord));
#else
    return 1.0;
#endif
}

// The ambient and the sun's light reaching a surface of unit normal _Normal.
vec3 Lighting(vec3 _Normal, float _Shadow)
{
    vec3 ambient = v_AmbientMiddle + v_AmbientSlope * _Normal.y;
    float diffuse = max(dot(_Normal, v_Light.xyz), 0.0) * _Shadow;
    return ambient + v_LightColor * diffuse;
}

// How squarely the unit normal faces the half-way direction between the light and the camera.
float Facing(vec3 _Normal)
{
    vec3 halfway = normalize(normalize(v_ToCamera) + v_Light.xyz);
    return max(dot(_Normal, halfway), 0.0);
}

// _Facing to the power p, given _Power = -p / ln 2: 2^(-p * -log2(x)), with -ln(x) from its
// series in u = 1 - x to the cubic term. Weighted by its glossiness it stays within 0.2 / 255
// of pow for every glossiness; pow's logarithm costs llvmpipe about as much as the rest of the
// highlight together.
float Highlight(float _Facing, float _Power)
{
    float u = 1.0 - _Facing;
    return exp2(_Power * u * (1.0 + u * (0.5 + u * 0.3333333)));
}
#endif
