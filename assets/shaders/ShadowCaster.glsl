// Depth of the sun's shadow casters, seen from the sun (the forward renderer's shadow pass).
// Both faces: thin and open shapes cast too.
#shader Hidden/ShadowCaster
#cull off

#vertex
layout(location = 0) in vec3 a_Position;
uniform mat4 _MatrixMVP;
void main() { gl_Position = _MatrixMVP * vec4(a_Position, 1.0); }

#fragment
void main() {}
