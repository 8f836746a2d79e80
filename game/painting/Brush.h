#pragma once

#include "engine/assets/FieldTraits.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine
{
class Texture;
}

namespace Velvik
{
// How splats look: an atlas of splat images, the cell to use, size, turn and paint channel.
class Brush
{
public:
    // The atlas, a grid of splatsX by splatsY images.
    std::shared_ptr<const engine::Texture> splatTexture;
    int splatsX = 1;
    int splatsY = 1;
    // Cell counted row by row from 0; -1 draws a random cell per splat.
    int splatIndex = -1;
    // Edge of the splat volume in world units, before the random factor.
    float splatScale = 1.0f;
    float splatRandomScaleMin = 1.0f;
    float splatRandomScaleMax = 1.0f;
    // Degrees about the surface normal; the random extra turn is drawn from [-R, R].
    float splatRotation = 0.0f;
    float splatRandomRotation = 180.0f;
    // 0 to 3; any other value erases.
    int splatChannel = 0;

    void CopyBrush(const Brush& _Brush) { *this = _Brush; }
    // One-hot mask of the channel, zero for an erasing brush.
    glm::vec4 getMask() const;
    // The cell as (1/splatsX, 1/splatsY, column/splatsX, row/splatsY). An index past the grid is
    // reset to 0 for good; -1 draws a cell.
    glm::vec4 getTile();
};
} // namespace Velvik

namespace engine
{
// A brush in files is an object of its field names; "splatTexture" names a built-in texture
// resource ("splats").
template <> struct FieldTraits<Velvik::Brush> : PlainCopy<Velvik::Brush>
{
    static bool Read(const nlohmann::json& _J, Velvik::Brush& _V, LoadContext& _Ctx);
};
} // namespace engine
