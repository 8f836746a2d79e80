#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Mesh;

// The level building blocks. Every primitive is centred on its bounding box, has outward
// normals (smooth on curved surfaces), uv in world units along each face, white vertex colours
// unless given, and a second uv set in which every face is its own chart (see MeshBuilder):
// no two triangles share texels, so each paintable surface point owns its paint.
// Vertex colours of a primitive: a vertical gradient from its lowest to its highest point.
struct MeshColors
{
    glm::vec4 bottom{1.0f};
    glm::vec4 top{1.0f};
};

class ProceduralMesh
{
public:
    using Colors = MeshColors;

    static std::shared_ptr<Mesh> Box(const glm::vec3& _Size, const Colors& _Colors = {});
    // Faces +y; x by z, split into _Segments squares a side.
    static std::shared_ptr<Mesh> Plane(const glm::vec2& _Size, int _Segments = 1, const Colors& _Colors = {});
    // Upright along y.
    static std::shared_ptr<Mesh> Cylinder(float _Radius, float _Height, int _Segments = 24, const Colors& _Colors = {});
    // Six bulged cube faces (even texel density, no poles); _Segments quads a face edge.
    static std::shared_ptr<Mesh> Sphere(float _Radius, int _Segments = 8, const Colors& _Colors = {});
    // A wedge rising along +z: ground level at -z, full height at +z; footprint x by z.
    static std::shared_ptr<Mesh> Ramp(const glm::vec3& _Size, const Colors& _Colors = {});
    // _Steps steps rising along +z within the box _Size.
    static std::shared_ptr<Mesh> Stairs(const glm::vec3& _Size, int _Steps = 4, const Colors& _Colors = {});
    // A semicircular arch in the xy plane spanning x, _Depth deep along z, standing on legs of
    // _LegHeight below the springing line. _Radius is the outer radius.
    static std::shared_ptr<Mesh> Arch(float _Radius, float _Thickness, float _Depth, float _LegHeight = 0.0f,
                                      int _Segments = 16, const Colors& _Colors = {});
    // A ring lying in the xz plane: _Radius to the centre of the tube.
    static std::shared_ptr<Mesh> Torus(float _Radius, float _Tube, int _Segments = 24, int _TubeSegments = 12,
                                       const Colors& _Colors = {});
    // An open tube upright along y, with wall thickness _OuterRadius - _InnerRadius.
    static std::shared_ptr<Mesh> Pipe(float _OuterRadius, float _InnerRadius, float _Height, int _Segments = 24,
                                      const Colors& _Colors = {});

    // From a description such as {"primitive": "box", "size": [2, 1, 2]}; the same description
    // gives the same shared mesh. Null with _Error set (what is wrong, naming the key) when the
    // description is bad. Keys by primitive (defaults in brackets):
    //   box: size [1,1,1]; plane: size [1,1] (x, z), segments [1]; cylinder: radius [0.5],
    //   height [1], segments [24]; sphere: radius [0.5], segments [8]; ramp / wedge: size [1,1,1];
    //   stairs: size [1,1,1], steps [4]; arch: radius [1.5], thickness [0.5], depth [1],
    //   legHeight [0], segments [16]; torus: radius [1], tube [0.25], segments [24],
    //   tubeSegments [12]; pipe: outerRadius [0.5], innerRadius [0.4], height [1], segments [24].
    //   Every primitive: color ["#FFFFFF"] and bottomColor [color] for a vertical gradient of
    //   vertex colours.
    static std::shared_ptr<const Mesh> FromDescription(const nlohmann::json& _Description, std::string& _Error);
    static std::vector<std::string> GetPrimitiveNames();
};
} // namespace engine
