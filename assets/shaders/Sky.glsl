// The sky gradient behind cameras that clear with SKYBOX, drawn as a full-screen pass right
// after the clear. Colours come from the scene's RenderSettings.
#shader Hidden/Sky
#cull off
#ztest always
#zwrite off

#vertex
layout(location = 0) in vec3 a_Position;
out vec2 v_Clip;
void main()
{
    v_Clip = a_Position.xy;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}

#fragment
uniform mat4 _SkyInverseViewProjection;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyGround;
uniform float _SunGlow;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
in vec2 v_Clip;
out vec4 o_Color;
void main()
{
    // The view ray through this pixel, from its points on the near and far planes.
    vec4 nearPoint = _SkyInverseViewProjection * vec4(v_Clip, -1.0, 1.0);
    vec4 farPoint = _SkyInverseViewProjection * vec4(v_Clip, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = direction.y;
    vec3 color = up >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(up, 0.6))
                           : mix(_SkyHorizon.rgb, _SkyGround.rgb, pow(min(-up * 4.0, 1.0), 0.5));
    float towardsLight = max(dot(direction, _LightDirection.xyz), 0.0) * _LightDirection.w;
    color += _LightColor.rgb * _SunGlow * (pow(towardsLight, 64.0) * 0.8 + pow(towardsLight, 8.0) * 0.15);
    o_Color = vec4(color, 1.0);
}
