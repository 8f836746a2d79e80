// The lit surface of paintable objects: Standard's base look (see Standard.glsl for the lighting
// globals and _Color, _MainTex, _Glossiness) with the paint of _SplatTex over it, read through
// the second texture coordinates, in the colours _SplatColor1 to _SplatColor4 of channels 0 to 3.
//
// Paint shows where the channels together pass one half; each point takes the colour of its
// strongest channel, so two sides' colours meet at a clean line instead of mixing. Both steps
// are smoothed over about one screen pixel: the splat edge is soft, the regions are not.
//
// Paint reads as wet: it is a thin layer whose height follows its strength, so its edges tilt
// the normal (from screen-space derivatives of that height and of the position: no extra texture
// reads) and catch the light on one side and shade on the other; and it carries a glossy
// highlight of its own, whatever the surface's _Glossiness.
//
// The surface's texture look-up and its own highlight are variants, paid only by materials that
// set them (see Standard.glsl).
#shader Velvik/PaintSurface
#variant MAIN_TEX _MainTex
#variant GLOSS _Glossiness

#common
// The draw's constants reach the pixels as flat varyings (see Standard.glsl).
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec3 v_Normal;
VARYING vec2 v_UV;
VARYING vec2 v_UV2;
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
// The paint's colours of channels 0 to 3.
flat VARYING mat4 v_SplatColors;
#ifdef GLOSS
// x: the surface's glossiness (0 matte .. 1 sharp), y: its highlight's power.
flat VARYING vec2 v_Gloss;
#endif

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec2 a_UV2;
layout(location = 4) in vec4 a_Color;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _WorldSpaceCameraPos;
// The sun's shadow: see Standard.glsl.
uniform mat4 _ShadowMatrix;
uniform vec4 _ShadowParams;
uniform vec4 _Color;
uniform float _Glossiness;
uniform vec4 _SplatColor1;
uniform vec4 _SplatColor2;
uniform vec4 _SplatColor3;
uniform vec4 _SplatColor4;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
#ifdef SHADOWS
out vec3 v_ShadowCoord;

vec3 ShadowCoord(vec3 _World, vec3 _Normal)
{
    vec3 coord = (_ShadowMatrix * vec4(_World + _Normal * _ShadowParams.w, 1.0)).xyz;
    return vec3(coord.xy, min(coord.z - _ShadowParams.z, 1.0));
}
#endif
void main()
{
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
#ifdef SHADOWS
    v_ShadowCoord = ShadowCoord(world.xyz, normalize(v_Normal));
#endif
    v_UV = a_UV;
    v_UV2 = a_UV2;
    v_Color = _Color * a_Color;
    v_ToCamera = _WorldSpaceCameraPos.xyz - world.xyz;
    v_Light = vec4(_LightDirection.xyz, _ShadowParams.x);
    v_LightColor = _LightColor.rgb * _LightDirection.w;
    v_AmbientSky = _AmbientSky.rgb;
    v_AmbientGround = _AmbientGround.rgb;
    v_SplatColors = mat4(_SplatColor1, _SplatColor2, _SplatColor3, _SplatColor4);
#ifdef GLOSS
    float glossiness = max(_Glossiness, 0.0);
    v_Gloss = vec2(glossiness, exp2(10.0 * glossiness + 1.0));
#endif
    gl_Position = _MatrixVP * world;
}

#fragment
uniform sampler2D _MainTex;
uniform sampler2D _SplatTex;
out vec4 o_Color;
// How high the paint layer stands (world units) and how glossy it is.
const float c_PaintThickness = 0.02;
const float c_PaintGlossiness = 0.7;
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

// The step from 0 to 1 at _Edge, about one pixel wide on screen.
float PixelStep(float _Edge, float _Value)
{
    float width = max(fwidth(_Value), 1e-3);
    return clamp((_Value - _Edge) / width + 0.5, 0.0, 1.0);
}

// The normal tilted by a height field over the surface (world units), from how the height and
// the position change between neighbouring pixels (the position's change is the opposite of
// the change of the way to the camera).
vec3 Bumped(vec3 _Normal, float _Height)
{
    vec3 dpdx = -dFdx(v_ToCamera);
    vec3 dpdy = -dFdy(v_ToCamera);
    vec3 r1 = cross(dpdy, _Normal);
    vec3 r2 = cross(_Normal, dpdx);
    float det = dot(dpdx, r1);
    vec3 gradient = sign(det) * (dFdx(_Height) * r1 + dFdy(_Height) * r2);
    vec3 bumped = abs(det) * _Normal - gradient;
    float length2 = dot(bumped, bumped);
    return length2 > 1e-20 ? bumped * inversesqrt(length2) : _Normal;
}

void main()
{
    vec3 normal = normalize(v_Normal);
#ifdef MAIN_TEX
    vec4 albedo = v_Color * texture(_MainTex, v_UV);
#else
    vec4 albedo = v_Color;
#endif

    // The strongest and the second strongest channel, from the pairs (r, g) and (b, a), without
    // indexing by channel (which costs a select per channel per use).
    vec4 paint = texture(_SplatTex, v_UV2);
    vec2 high = max(paint.xz, paint.yw);
    vec2 low = min(paint.xz, paint.yw);
    float first = max(high.x, high.y);
    float second = max(max(low.x, low.y), min(high.x, high.y));
    // One-hot weights of the two: the lowest channel wins a tie, and the second is the strongest
    // of the others.
    vec4 isFirst = step(vec4(first), paint);
    isFirst.yzw *= 1.0 - vec3(isFirst.x, max(isFirst.x, isFirst.y), max(max(isFirst.x, isFirst.y), isFirst.z));
    vec4 others = paint - isFirst * 2.0;
    vec4 isSecond = step(vec4(second), others);
    isSecond.yzw *= 1.0 - vec3(isSecond.x, max(isSecond.x, isSecond.y), max(max(isSecond.x, isSecond.y), isSecond.z));
    float lead = PixelStep(0.0, first - second) * 0.5 + 0.5;
    vec3 splat = mix((v_SplatColors * isSecond).rgb, (v_SplatColors * isFirst).rgb, lead);
    float total = min(dot(paint, vec4(1.0)), 1.0);
    float cover = PixelStep(0.5, total);
    albedo.rgb = mix(albedo.rgb, splat, cover);

    // The layer rises over the soft rim of the paint (its strength from about 0.3 to 0.8).
    float height = c_PaintThickness * smoothstep(0.3, 0.8, total);
    vec3 shaded = mix(normal, Bumped(normal, height), cover);
#ifdef SHADOWS
    float shadow = SunShadow(v_ShadowCoord);
#else
    float shadow = 1.0;
#endif
    vec3 color = albedo.rgb * Lighting(shaded, shadow);
    // One highlight, of the paint where it covers, of the surface elsewhere.
    vec3 halfway = normalize(normalize(v_ToCamera) + v_Light.xyz);
    float facing = max(dot(shaded, halfway), 0.0);
    // The paint's power, 2^(10 * 0.7 + 1) = 256, by eight squarings: cheaper than pow.
    float paintHighlight = facing * facing;
    paintHighlight *= paintHighlight;
    paintHighlight *= paintHighlight;
    paintHighlight *= paintHighlight;
    paintHighlight *= paintHighlight;
    paintHighlight *= paintHighlight;
    paintHighlight *= paintHighlight;
    paintHighlight *= paintHighlight;
    float highlight = paintHighlight * c_PaintGlossiness * cover;
#ifdef GLOSS
    highlight += pow(facing, v_Gloss.y) * v_Gloss.x * (1.0 - cover);
#endif
    color += v_LightColor * highlight * shadow;
    o_Color = vec4(color, albedo.a);
}

// Pass 0 without shadows; pass 1, drawn while the light casts them, with.
#pass 0

#pass 1
#common
#define SHADOWS 1
