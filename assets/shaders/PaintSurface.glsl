// The lit surface of paintable objects: Standard's base look (see LitSurface.glsl for the lighting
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
// set them.
#shader Velvik/PaintSurface
#variant MAIN_TEX _MainTex
#variant GLOSS _Glossiness

#common
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_UV2;
// The paint's colours of channels 0 to 3.
flat VARYING mat4 v_SplatColors;

#vertex
#include "LitSurface.glsl"
layout(location = 3) in vec2 a_UV2;
uniform vec4 _SplatColor1;
uniform vec4 _SplatColor2;
uniform vec4 _SplatColor3;
uniform vec4 _SplatColor4;
void main()
{
    vec4 world = LitSurfaceVertex();
    v_UV2 = a_UV2;
    v_SplatColors = mat4(_SplatColor1, _SplatColor2, _SplatColor3, _SplatColor4);
    gl_Position = _MatrixVP * world;
}

#fragment
#include "LitSurface.glsl"
uniform sampler2D _SplatTex;
out vec4 o_Color;
// How high the paint layer stands (world units) and how glossy it is.
const float c_PaintThickness = 0.02;
const float c_PaintGlossiness = 0.7;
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
    // The tilted normal times det, whose sign is taken once, on the scale; a pixel seen edge-on
    // (det 0, no area) gets none.
    vec3 bumped = det * _Normal - (dFdx(_Height) * r1 + dFdy(_Height) * r2);
    return bumped * (sign(det) * inversesqrt(max(dot(bumped, bumped), 1e-20)));
}

void main()
{
    vec3 normal = normalize(v_Normal);
    vec4 albedo = Albedo();

    // The strongest and the second strongest channel, from the pairs (r, g) and (b, a), without
    // indexing by channel (which costs a select per channel per use). A bias far below what
    // filtering can tell apart ranks tied channels, the lowest first, so a compare with each
    // gives one-hot weights without a chain of tie-breaks.
    vec4 paint = texture(_SplatTex, v_UV2);
    vec4 ranked = paint + vec4(3e-6, 2e-6, 1e-6, 0.0);
    vec2 high = max(ranked.xz, ranked.yw);
    vec2 low = min(ranked.xz, ranked.yw);
    float first = max(high.x, high.y);
    float second = max(max(low.x, low.y), min(high.x, high.y));
    vec4 isFirst = step(vec4(first), ranked);
    vec4 isSecond = step(vec4(second), ranked) - isFirst;
    // first >= second, so the step's lower clamp never applies.
    float lead = min((first - second) / max(fwidth(first - second), 1e-3) * 0.5 + 0.75, 1.0);
    vec3 splat = (v_SplatColors * mix(isSecond, isFirst, lead)).rgb;
    float total = min(dot(paint, vec4(1.0)), 1.0);
    float cover = PixelStep(0.5, total);
    albedo.rgb = mix(albedo.rgb, splat, cover);

    // The layer rises over the soft rim of the paint (its strength from about 0.3 to 0.8).
    float height = c_PaintThickness * smoothstep(0.3, 0.8, total);
    vec3 shaded = mix(normal, Bumped(normal, height), cover);
    float shadow = SunShadow();
    vec3 color = albedo.rgb * Lighting(shaded, shadow);
    // One highlight, of the paint where it covers, of the surface elsewhere.
    float facing = Facing(shaded);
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
    highlight += Highlight(facing, v_Gloss.y) * v_Gloss.x * (1.0 - cover);
#endif
    color += v_LightColor * highlight * shadow;
    o_Color = vec4(color, albedo.a);
}

// Pass 0 without shadows; pass 1, drawn while the light casts them, with.
#pass 0

#pass 1
#common
#define SHADOWS 1
