#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/curves/CurvePath.h"
#include "engine/render/DebugLines.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine
{
// Whether a path's points are world positions or positions in the path object's own space.
enum class PathSpace : int32_t
{
    LOCAL = 0,
    WORLD = 1
};

// A curve path set in a level file: {"type": "CurvePath", "m_Points": [[x, y, z], ...],
// "m_Closed": false, "m_Space": "LOCAL"}. Local points are placed by the object's transform
// when the path is built, on creation; the path does not follow the object afterwards.
class CurvePathComponent : public Component, public DebugDrawer
{
public:
    static void DeclareFields(Fields<CurvePathComponent>& _F);

    std::vector<glm::vec3> m_Points;
    bool m_Closed = false;
    PathSpace m_Space = PathSpace::LOCAL;
    glm::vec4 m_DebugColor{1.0f, 0.85f, 0.1f, 1.0f};

    // Built on first use (creation, or the first query of a component made in code).
    const CurvePath& GetPath();
    // Builds again from the fields and the transform as they are now.
    void Rebuild();

    void Awake() override;
    void OnDebugDraw() override;

private:
    CurvePath m_Path;
    bool m_Built = false;
};
} // namespace engine

ENGINE_ENUM_NAMES(engine::PathSpace, {"LOCAL", engine::PathSpace::LOCAL}, {"WORLD", engine::PathSpace::WORLD})
