// The sky behind cameras that clear with SKYBOX, with an optional ground plane out to the
// horizon, drawn over a grid across the screen at the far plane (ForwardRenderer). Pass 0 is
// drawn after the opaque geometry with the depth test, so only pixels nothing else covers are
// shaded; pass 1 is the same sky drawn first, for targets without a depth buffer. Colours come from the scene's RenderSettings.
#shader Hidden/Sky
#cull off
#zwrite off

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
out vec3 v_Direction;
out float v_Fog;
// The draw's constants reach the pixels as flat varyings: on llvmpipe each uniform a fragment
// stage reads costs about as much per pixel as a dozen operations, a varying almost nothing.
flat out vec3 v_Horizon;
flat out vec3 v_Top;
// rgb: the colour below the horizon (the lit ground or the sky's lower colour); a: 1 with the
// ground.
flat out vec4 v_Below;
flat out vec3 v_ToLight;
flat out vec3 v_Glow;
void main()
{
    // The view ray through this point, from its points on the near and far planes. Across the
    // screen it changes linearly, so the pixels interpolate it and only normalise.
    vec4 nearPoint = _SkyInverseViewProjection * vec4(a_Position.xy, -1.0, 1.0);
    vec4 farPoint = _SkyInverseViewProjection * vec4(a_Position.xy, 1.0, 1.0);
    v_Direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    // How much of the ground shows through the fog: its exponential changes slowly and is 0 at
    // the horizon, so the grid's points work it out and the pixels interpolate it.
    float up = normalize(v_Direction).y;
    float below = _WorldSpaceCameraPos.y - _Ground.y;
    v_Fog = up < 0.0 ? exp(-below / max(-up, 1e-4) * _Ground.z) : 0.0;
    // The ground is lit as a floor facing up.
    vec3 lit = _GroundColor.rgb * (_AmbientSky.rgb + _LightColor.rgb * max(_LightDirection.y, 0.0) * _LightDirection.w);
    float ground = below > 0.0 ? _Ground.x : 0.0;
    v_Horizon = _SkyHorizon.rgb;
    v_Top = _SkyTop.rgb;
    v_Below = vec4(mix(_SkyGround.rgb, lit, ground), ground);
    v_ToLight = _LightDirection.xyz * _LightDirection.w;
    v_Glow = _LightColor.rgb * _SunGlow;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}

#fragment
in vec3 v_Direction;
in float v_Fog;
flat in vec3 v_Horizon;
flat in vec3 v_Top;
flat in vec4 v_Below;
flat in vec3 v_ToLight;
flat in vec3 v_Glow;
out vec4 o_Color;
void main()
{
    vec3 direction = normalize(v_Direction);
    float up = direction.y;
    // Above the horizon up^0.6, below min(4 |up|, 1)^0.5, both from the square root: a cubic in
    // it is within 0.003 of the power, and pow's logarithm and exponential cost much more.
    float root = sqrt(abs(up));
    float rise = root * (0.55834 + root * (0.97685 + root * (-0.86810 + root * 0.33475)));
    // Below, the ground fades into the horizon with distance; without one, the sky's lower
    // colour rises from it.
    float fall = mix(min(2.0 * root, 1.0), v_Fog, v_Below.a);
    vec3 color = up >= 0.0 ? mix(v_Horizon, v_Top, rise) : mix(v_Horizon, v_Below.rgb, fall);
    // Powers 8 and 64 by squaring: cheaper than pow's log and exp.
    float towardsLight = max(dot(direction, v_ToLight), 0.0);
    float glow2 = towardsLight * towardsLight;
    float glow8 = glow2 * glow2;
    glow8 *= glow8;
    float glow64 = glow8 * glow8;
    glow64 *= glow64;
    glow64 *= glow64;
    color += v_Glow * (glow64 * 0.8 + glow8 * 0.15);
    o_Color = vec4(color, 1.0);
}

#pass 0
#ztest lequal

#pass 1
#ztest always
