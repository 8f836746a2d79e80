// The lit surface of level geometry: its base colour (_Color, _MainTex, vertex colours) under
// the sun, the sky's ambient light and the sun's shadow (see LitSurface.glsl), plus a highlight
// when _Glossiness > 0. The texture look-up and the highlight are variants, paid only by
// materials that set them.
#shader Standard
#variant MAIN_TEX _MainTex
#variant GLOSS _Glossiness

#vertex
#include "LitSurface.glsl"
void main() { gl_Position = _MatrixVP * LitSurfaceVertex(); }

#fragment
#include "LitSurface.glsl"
out vec4 o_Color;

void main()
{
    vec3 normal = normalize(v_Normal);
    vec4 albedo = Albedo();
    float shadow = SunShadow();
    vec3 color = albedo.rgb * Lighting(normal, shadow);
#ifdef GLOSS
    color += v_LightColor * (Highlight(Facing(normal), v_Gloss.y) * v_Gloss.x * shadow);
#endif
    o_Color = vec4(color, albedo.a);
}

// Pass 0 without shadows; pass 1, drawn while the light casts them, with.
#pass 0

#pass 1
#common
#define SHADOWS 1
