#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Material;
class Mesh;
class RenderTexture;
} // namespace engine

namespace Velvik
{
// The square tiles of one target's paint texture, for drawing a splat batch over part of it.
//
// Each tile knows the box of its reachable texels in the space of the position texture (the
// target's own; measured on the GPU from that texture), so a batch can tell which tiles its splat
// volumes may touch. The pair of paint textures differs only in the tiles the last batch wrote; a
// batch therefore draws its reachable tiles (with the splats that may touch each) and copies the
// other tiles the last batch wrote, after which both textures hold what whole-texture passes
// would have left.
class SplatTiles
{
public:
    static constexpr int c_TileSize = 16;
    // Half sizes of a splat's volume in its local space, as pass 0 of the blit shader reaches:
    // a unit square across, a quarter of that along the normal (local y).
    static constexpr glm::vec3 c_VolumeHalfSize{0.5f, 0.25f, 0.5f};
    // Tiles a side of the groups tested first.
    static constexpr int c_GroupSize = 4;

    SplatTiles();
    ~SplatTiles();
    SplatTiles(const SplatTiles&) = delete;
    SplatTiles& operator=(const SplatTiles&) = delete;

    // Measures the tile boxes of a baked world-position texture with pass 6 of _Blit. Without
    // float render targets the boxes stay unknown and batches fall back to the whole texture.
    void Measure(const engine::RenderTexture& _WorldPositions, engine::Material& _Blit);
    bool HasBounds() const { return m_HasBounds; }

    // Both textures were cleared: the pair is equal and every tile is bare.
    void RecordCleared();

    // Builds the quads of the next batch in clip space, each carrying in its colour the list of
    // the _Count splats that may reach it (see pass 0 of PaintBlit), and records the tiles it
    // writes. Returns the number of texels the quads cover; 0 when there is nothing to draw.
    int BuildBatch(const std::vector<glm::mat4>& _SplatMatrices, int _Count);
    const engine::Mesh& GetMesh() const { return *m_Mesh; }

    // After a pass over the whole texture (or any write the tiles do not know): every tile may
    // differ, and every tile may have changed.
    void RecordWholeTexture();

    // The tiles whose paint may have changed since the last call (row-major indices), for a
    // coverage count of those tiles only; true when the textures were cleared in between (every
    // tile not listed is bare then).
    bool TakeChanges(std::vector<int>& _Tiles);

    int GetTilesPerSide() const { return m_Tiles; }
    int GetTileSize() const { return m_TileSize; }
    // GPU memory of the tile boxes.
    size_t GetTextureBytes() const;
    // A tile's splat bits from the last BuildBatch (tests and benchmarks).
    uint32_t GetTileBits(int _X, int _Y) const { return m_Bits[static_cast<size_t>(_Y * m_Tiles + _X)]; }

private:
    struct Box
    {
        glm::vec3 center{0.0f};
        glm::vec3 extents{0.0f};
        bool reached = false;
    };
    // What a splat needs for the tile test: its matrix, and its box in the tiles' space.
    struct Volume
    {
        // Local axis i of a world point p is dot(rows[i], p) + offsets[i]; absRows hold |rows|.
        glm::vec3 rows[3];
        glm::vec3 absRows[3];
        glm::vec3 offsets{0.0f};
        glm::vec3 center{0.0f};
        glm::vec3 extents{0.0f};
        // What single-precision rounding may move each test by, for any tile of this texture.
        glm::vec3 localMargin{0.0f};
        glm::vec3 worldMargin{0.0f};
    };
    static bool MayTouch(const Box& _Tile, const Volume& _Volume);
    // Both textures of the pair are equal (cleared), or may differ anywhere (an unknown write).
    void MarkPairEqual();
    void MarkPairDifferent();

    int m_Size = 0;
    int m_TileSize = c_TileSize;
    int m_Tiles = 0;
    bool m_HasBounds = false;
    std::vector<Box> m_Boxes;
    // The largest |coordinate| any reachable texel has.
    float m_Reach = 0.0f;
    int m_Groups = 0;
    std::vector<Box> m_GroupBoxes;
    // Tiles where the two paint textures may differ: those the last batch wrote.
    std::vector<uint8_t> m_Differs;
    // Tiles whose paint may have changed since TakeChanges; whether a clear came in between.
    std::vector<uint8_t> m_Changed;
    bool m_Cleared = false;
    std::vector<uint32_t> m_Bits;
    std::unique_ptr<engine::RenderTexture> m_BoundsTexture;
    std::unique_ptr<engine::Mesh> m_Mesh;
};
} // namespace Velvik
