// The user interface: pass 0 draws an image with a sprite (a rounded box by distance, optional
// outline ring, soft edge, gradient, sprite and fill mask) over a unit quad; pass 1 draws text
// quads from a glyph atlas page in their vertex colours; pass 2 draws images without a sprite,
// many in one mesh, each image's shape in its vertices and its fill already cut as geometry;
// pass 3 draws the insides of those images, where the shape covers every pixel wholly, in
// their vertex colours (UIInside.glsl); pass 4 is pass 3 for opaque insides, without blending.
// Output is premultiplied so the frame's alpha stays 1.
#shader Hidden/UI
#cull off
#ztest always
#zwrite off
#blend one oneminussrcalpha
// Images without a sprite skip the texture look-up (pass 0).
#variant MAIN_TEX _MainTex

#common
// Signed distance from a rounded box of half size _Half and corner radius _R about the origin.
float RoundedBox(vec2 _P, vec2 _Half, float _R)
{
    vec2 q = abs(_P) - _Half + _R;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - _R;
}

#pass 0
#common
// The draw's values reach the pixels as flat varyings: on llvmpipe each uniform a fragment
// stage reads costs about as much per pixel as a dozen operations, a varying almost nothing.
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_UV;
// The colour, its alpha times the node's.
flat VARYING vec4 v_Color;
// Size of the rectangle in its own units (canvas units), the margin the quad extends past it
// on every side so that a soft edge is not cut off, and the corner radius.
flat VARYING vec4 v_Box;
// Outline width, softness, gradient.
flat VARYING vec3 v_Edge;
// Method (0 none, 1 horizontal, 2 vertical, 3 radial), amount, origin, clockwise.
flat VARYING vec4 v_Fill;

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
uniform mat4 _MatrixMVP;
uniform vec4 _Color;
uniform float _Alpha;
uniform vec2 _Size;
uniform float _Pad;
uniform float _Radius;
uniform float _Outline;
uniform float _Softness;
uniform float _Gradient;
uniform vec4 _Fill;
void main()
{
    v_UV = a_UV;
    v_Color = vec4(_Color.rgb, _Color.a * _Alpha);
    v_Box = vec4(_Size, _Pad, _Radius);
    v_Edge = vec3(_Outline, _Softness, _Gradient);
    v_Fill = _Fill;
    gl_Position = _MatrixMVP * vec4(a_Position.xy, 0.0, 1.0);
}

#fragment
uniform sampler2D _MainTex;
out vec4 o_Color;

const float c_TwoPi = 6.28318530718;

// Share of the pixel inside the filled part, with a one-pixel soft edge.
float FillMask(vec2 _Local, vec2 _Half)
{
    int method = int(v_Fill.x + 0.5);
    float amount = v_Fill.y;
    int origin = int(v_Fill.z + 0.5);
    if (method == 0 || amount >= 1.0)
        return 1.0;
    if (amount <= 0.0)
        return 0.0;
    if (method == 1 || method == 2)
    {
        float along = method == 1 ? _Local.x : _Local.y;
        float size = method == 1 ? v_Box.x : v_Box.y;
        float from = origin == 1 ? size - along : along;
        float edge = (amount * size - from) / max(fwidth(along), 1e-4);
        return clamp(edge + 0.5, 0.0, 1.0);
    }
    vec2 p = _Local - _Half;
    vec2 dir = origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : origin == 3 ? vec2(-1.0, 0.0) : vec2(0.0, -1.0);
    float counterClockwise = atan(dir.x * p.y - dir.y * p.x, dot(dir, p));
    float angle = v_Fill.w > 0.5 ? -counterClockwise : counterClockwise;
    if (angle < 0.0)
        angle += c_TwoPi;
    float distanceToEdge = (amount * c_TwoPi - angle) * length(p);
    float pixel = max(fwidth(p.x) + fwidth(p.y), 1e-4) * 0.5;
    return clamp(distanceToEdge / pixel + 0.5, 0.0, 1.0);
}

void main()
{
    vec2 size = v_Box.xy;
    vec2 local = v_UV * (size + 2.0 * v_Box.z) - v_Box.z;
    vec2 uv = local / size;
    vec2 halfSize = size * 0.5;
    float radius = clamp(v_Box.w, 0.0, min(halfSize.x, halfSize.y));
    float d = RoundedBox(local - halfSize, halfSize, radius);
    float width = max(fwidth(d), 1e-4) + v_Edge.y;
    float coverage = clamp(0.5 - d / width, 0.0, 1.0);
    if (v_Edge.x > 0.0)
        coverage *= clamp(0.5 + (d + v_Edge.x) / width, 0.0, 1.0);
    coverage *= FillMask(local, halfSize);
#ifdef MAIN_TEX
    vec4 tex = texture(_MainTex, clamp(uv, 0.0, 1.0));
#else
    vec4 tex = vec4(1.0);
#endif
    vec3 rgb = v_Color.rgb * tex.rgb * mix(1.0 - v_Edge.z, 1.0 + v_Edge.z, clamp(uv.y, 0.0, 1.0));
    float a = v_Color.a * tex.a * coverage;
    o_Color = vec4(rgb * a, a);
}

#pass 1
#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform mat4 _MatrixMVP;
uniform vec4 _Tint;
uniform float _Alpha;
out vec2 v_UV;
out vec4 v_Color;
void main()
{
    v_UV = a_UV;
    // Tint and alpha here rather than in the fragment stage, which then reads no uniforms.
    v_Color = a_Color * _Tint * vec4(1.0, 1.0, 1.0, _Alpha);
    gl_Position = _MatrixMVP * vec4(a_Position.xy, 0.0, 1.0);
}

#fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    float a = texture(_MainTex, v_UV).a * v_Color.a;
    o_Color = vec4(v_Color.rgb * a, a);
}

#pass 2
#vertex
layout(location = 0) in vec3 a_Position;
// The image's size in its own units and its corner radius, no more than half the shorter side.
layout(location = 1) in vec3 a_Normal;
// This corner in the image's own units, from the rectangle's corner.
layout(location = 2) in vec2 a_UV;
// The image's outline width and softness.
layout(location = 3) in vec2 a_UV2;
// Colour, its gradient worked out at the vertex; its alpha times the node's and, across a
// fill's edge, the share of it shown.
layout(location = 4) in vec4 a_Color;
uniform mat4 _MatrixMVP;
out vec2 v_Local;
flat out vec3 v_Shape;
flat out vec2 v_Edge;
out vec4 v_Color;
void main()
{
    v_Local = a_UV;
    v_Shape = a_Normal;
    v_Edge = a_UV2;
    v_Color = a_Color;
    gl_Position = _MatrixMVP * vec4(a_Position.xy, 0.0, 1.0);
}

#fragment
in vec2 v_Local;
flat in vec3 v_Shape;
flat in vec2 v_Edge;
in vec4 v_Color;
out vec4 o_Color;
void main()
{
    vec2 halfSize = v_Shape.xy * 0.5;
    float d = RoundedBox(v_Local - halfSize, halfSize, v_Shape.z);
    float inverseWidth = 1.0 / (max(fwidth(d), 1e-4) + v_Edge.y);
    float coverage = clamp(0.5 - d * inverseWidth, 0.0, 1.0);
    coverage *= v_Edge.x > 0.0 ? clamp(0.5 + (d + v_Edge.x) * inverseWidth, 0.0, 1.0) : 1.0;
    float a = v_Color.a * coverage;
    o_Color = vec4(v_Color.rgb * a, a);
}

#pass 3
#vertex
#include "UIInside.glsl"
#fragment
#include "UIInside.glsl"

#pass 4
#blend off
#vertex
#include "UIInside.glsl"
#fragment
#include "UIInside.glsl"
