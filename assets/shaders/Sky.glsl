// The sky behind cameras that clear with SKYBOX, with an optional ground plane out to the
// horizon, drawn over a grid across the screen at the far plane (ForwardRenderer, SkyGrid).
// Pass 1 is drawn first, before the scene, over every pixel; pass 0 after the opaque geometry
// with the depth test, so only pixels nothing else covers are shaded (the per-pixel form, whose
// pixels cost more than the depth test). Colours come from the scene's RenderSettings.
//
// The sky is a gradient: its colour is worked out at the grid's points and the pixels only
// interpolate it, as cheap as a pixel gets. The grid has rows close together at the horizon,
// where the gradient bends. Where the sun's glow (a sharp power) adds more than two colour
// steps to the view, or the horizon runs across the screen at a slant, the grid cannot follow
// it: there SkyGrid sets _SkyPerPixel and the pixels work the colour out themselves.
#shader Hidden/Sky
#cull off
#zwrite off
#variant PER_PIXEL _SkyPerPixel

#common
// The sky's colour along a view direction of unit length. _Fog: how much of the ground shows
// through the fog; _Below: rgb the colour below the horizon (the lit ground or the sky's lower
// colour), a 1 with the ground.
vec3 SkyColor(vec3 _Direction, float _Fog, vec3 _Horizon, vec3 _Top, vec4 _Below, vec3 _ToLight, vec3 _Glow)
{
    float up = _Direction.y;
    // Above the horizon up^0.6, below min(4 |up|, 1)^0.5, both from the square root: a cubic in
    // it is within 0.003 of the power, and pow's logarithm and exponential cost much more.
    float root = sqrt(abs(up));
    float rise = root * (0.55834 + root * (0.97685 + root * (-0.86810 + root * 0.33475)));
    // Below, the ground fades into the horizon with distance; without one, the sky's lower
    // colour rises from it.
    float fall = mix(min(2.0 * root, 1.0), _Fog, _Below.a);
    vec3 color = up >= 0.0 ? mix(_Horizon, _Top, rise) : mix(_Horizon, _Below.rgb, fall);
    // Powers 8 and 64 by squaring: cheaper than pow's log and exp.
    float towardsLight = max(dot(_Direction, _ToLight), 0.0);
    float glow2 = towardsLight * towardsLight;
    float glow8 = glow2 * glow2;
    glow8 *= glow8;
    float glow64 = glow8 * glow8;
    glow64 *= glow64;
    glow64 *= glow64;
    return color + _Glow * (glow64 * 0.8 + glow8 * 0.15);
}

#vertex
layout(location = 0) in vec3 a_Position;
uniform mat4 _SkyInverseViewProjection;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyGround;
uniform float _SunGlow;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientSky;
uniform vec4 _WorldSpaceCameraPos;
// x: 1 with a ground plane; y: its height; z: 1 / fog distance.
uniform vec4 _Ground;
uniform vec4 _GroundColor;
#ifdef PER_PIXEL
out vec3 v_Direction;
out float v_Fog;
// The draw's constants reach the pixels as flat varyings: on llvmpipe each uniform a fragment
// stage reads costs about as much per pixel as a dozen operations, a varying almost nothing.
flat out vec3 v_Horizon;
flat out vec3 v_Top;
flat out vec4 v_Below;
flat out vec3 v_ToLight;
flat out vec3 v_Glow;
#else
out vec3 v_Color;
#endif
void main()
{
    // The view ray through this point, from its points on the near and far planes. Across the
    // screen it changes linearly, so the pixels can interpolate it and only normalise.
    vec4 nearPoint = _SkyInverseViewProjection * vec4(a_Position.xy, -1.0, 1.0);
    vec4 farPoint = _SkyInverseViewProjection * vec4(a_Position.xy, 1.0, 1.0);
    vec3 direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    // How much of the ground shows through the fog: its exponential changes slowly and is 0 at
    // the horizon, so the grid's points work it out and the pixels interpolate it.
    float up = normalize(direction).y;
    float below = _WorldSpaceCameraPos.y - _Ground.y;
    float fog = up < 0.0 ? exp(-below / max(-up, 1e-4) * _Ground.z) : 0.0;
    // The ground is lit as a floor facing up.
    vec3 lit = _GroundColor.rgb * (_AmbientSky.rgb + _LightColor.rgb * max(_LightDirection.y, 0.0) * _LightDirection.w);
    float ground = below > 0.0 ? _Ground.x : 0.0;
    vec4 under = vec4(mix(_SkyGround.rgb, lit, ground), ground);
    vec3 toLight = _LightDirection.xyz * _LightDirection.w;
    vec3 glow = _LightColor.rgb * _SunGlow;
#ifdef PER_PIXEL
    v_Direction = direction;
    v_Fog = fog;
    v_Horizon = _SkyHorizon.rgb;
    v_Top = _SkyTop.rgb;
    v_Below = under;
    v_ToLight = toLight;
    v_Glow = glow;
#else
    v_Color = SkyColor(normalize(direction), fog, _SkyHorizon.rgb, _SkyTop.rgb, under, toLight, glow);
#endif
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}

#fragment
#ifdef PER_PIXEL
in vec3 v_Direction;
in float v_Fog;
flat in vec3 v_Horizon;
flat in vec3 v_Top;
flat in vec4 v_Below;
flat in vec3 v_ToLight;
flat in vec3 v_Glow;
#else
in vec3 v_Color;
#endif
out vec4 o_Color;
void main()
{
#ifdef PER_PIXEL
    o_Color = vec4(SkyColor(normalize(v_Direction), v_Fog, v_Horizon, v_Top, v_Below, v_ToLight, v_Glow), 1.0);
#else
    o_Color = vec4(v_Color, 1.0);
#endif
}

#pass 0
#ztest lequal

#pass 1
#ztest always
