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
// The light that reaches a surface with unit world normal n is
//   mix(_AmbientGround, _AmbientSky, n.y * 0.5 + 0.5) + _LightColor * max(dot(n, L), 0) * _LightDirection.w
// and the surface colour is albedo times that, plus a highlight when _Glossiness > 0.
//
// Material properties: _Color (base colour, files default it to white), _MainTex (base
// texture over uv, white when unset), _Glossiness (0 matte .. 1 sharp highlight). Vertex
// colours multiply the base colour.
#shader Standard

#common
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientGround;
uniform vec4 _WorldSpaceCameraPos;

#vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main()
{
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    // The inverse transpose keeps normals upright under non-uniform scale.
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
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

vec3 Lighting(vec3 _Normal)
{
    vec3 ambient = mix(_AmbientGround.rgb, _AmbientSky.rgb, _Normal.y * 0.5 + 0.5);
    float diffuse = max(dot(_Normal, _LightDirection.xyz), 0.0) * _LightDirection.w;
    return ambient + _LightColor.rgb * diffuse;
}

void main()
{
    vec3 normal = normalize(v_Normal);
    vec4 albedo = _Color * texture(_MainTex, v_UV) * v_Color;
    vec3 color = albedo.rgb * Lighting(normal);
    if (_Glossiness > 0.0)
    {
        vec3 toCamera = normalize(_WorldSpaceCameraPos.xyz - v_WorldPosition);
        vec3 halfway = normalize(toCamera + _LightDirection.xyz);
        float power = exp2(10.0 * _Glossiness + 1.0);
        float highlight = pow(max(dot(normal, halfway), 0.0), power) * _Glossiness * _LightDirection.w;
        color += _LightColor.rgb * highlight;
    }
    o_Color = vec4(color, albedo.a);
}
