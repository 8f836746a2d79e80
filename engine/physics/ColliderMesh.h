#pragma once

#include "engine/assets/FieldTraits.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
// The triangles of a mesh collider, shared and never changed once built: Bullet reads the
// positions and indices in place for as long as the shape lives.
struct ColliderMesh
{
    std::vector<glm::vec3> positions;
    // Three per triangle.
    std::vector<uint32_t> indices;
    // One per position, or none.
    std::vector<glm::vec2> uv2;

    // An empty text when the arrays fit together, else what is wrong.
    std::string Validate() const;
};

// In files: {"positions": [[x, y, z], ...], "indices": [i, ...], "uv2": [[u, v], ...]}.
template <>
struct FieldTraits<std::shared_ptr<const ColliderMesh>>
{
    static bool Read(const nlohmann::json& _J, std::shared_ptr<const ColliderMesh>& _V, LoadContext& _Ctx);
    static void Copy(const std::shared_ptr<const ColliderMesh>& _From, std::shared_ptr<const ColliderMesh>& _To,
                     const CloneMap&)
    {
        _To = _From;
    }
};
} // namespace engine
