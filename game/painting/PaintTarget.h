#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "game/painting/Brush.h"
#include "game/painting/Paint.h"
#include "game/painting/PaintDebug.h"
#include "game/painting/SplatTiles.h"
#include "game/painting/TextureSize.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace engine
{
class Camera;
class CommandList;
class GameObject;
class Material;
class MeshRenderer;
class RenderTexture;
enum class RenderTextureFormat;
class Texture2D;
} // namespace engine

namespace Velvik
{
// A paintable object. Its paint lives in a pair of square RGBA8 textures laid over the mesh by the
// mesh's second texture-coordinate set (r, g, b, a = channels 0 to 3). A splat is a box volume in
// the world: every texel whose surface point falls inside it takes paint. The surface points are
// baked once, in the object's own space, and each splat volume is taken into that space with the
// object's matrix of when it was hit, so an object that moves and turns is never baked again.
// Queued splats are drawn ten at a time, reading one texture of the pair and writing the other.
//
// Batches are drawn only over the tiles of the texture that their splat volumes can reach (and the
// tiles the previous batch wrote, to bring the pair up to date), which leaves both textures exactly
// as a pass over the whole texture would; set restrictSplatPass to false for the whole-texture pass.
class PaintTarget : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<PaintTarget>& _F);

    // Layers of the queries that look for paintable objects around a hit: all of them, "Ignore
    // Raycast" included (that layer keeps objects out of aiming and flight rays, not out of paint).
    static constexpr uint32_t c_PaintQueryLayers = ~0u;

    ~PaintTarget() override;

    // Edge of all the target's textures; chosen from the collider's size on creation.
    TextureSize paintTextureSize = TextureSize::Texture128x128;
    // Draw every queued splat in the frame it is queued, not one batch a frame.
    bool PaintAllSplats = false;
    // Share of the paint texture's texels that the mesh's layout covers (ComputeSurface).
    float m_ColorableSurface = 0.0f;
    PaintDebug debugTexture = PaintDebug::none;
    engine::Ref<engine::Camera> renderCamera;
    std::shared_ptr<engine::RenderTexture> splatTex;
    std::shared_ptr<engine::RenderTexture> splatTexAlt;
    // CPU copy of the current paint texture for colour picking.
    std::shared_ptr<engine::Texture2D> splatTexPick;
    bool bPickDirty = true;
    bool validTarget = false;
    bool bHasMeshCollider = false;
    // The surface point of each texel in the object's own space (xyz; a marks covered texels, see
    // PaintBlit.glsl): the object's world matrix maps it to where the point is now.
    std::shared_ptr<engine::RenderTexture> worldPosTex;
    // Scratch of the bake, released after it (none between bakes).
    std::shared_ptr<engine::RenderTexture> worldPosTexTemp;
    // Unit surface normal per texel (rgb = normal * 0.5 + 0.5, a as in worldPosTex), baked with the
    // positions in the object's own space (see GetNormalFrame): splats fade on surfaces turned
    // away from their own normal.
    std::shared_ptr<engine::RenderTexture> worldNormalTex;
    // Queued splats, oldest first.
    std::vector<Paint> m_Splats;
    // True: the next batch writes splatTex; false: splatTexAlt.
    bool evenFrame = false;
    engine::Ref<engine::MeshRenderer> paintRenderer;
    std::unique_ptr<engine::Material> paintBlitMaterial;
    std::unique_ptr<engine::Material> worldPosMaterial;
    // Draw batches over the tiles their splats can reach only (same result, less work).
    bool restrictSplatPass = true;

    // Counts every draw into any target's paint textures; GetWriteSerial gives the count at a
    // texture's last draw.
    static inline uint64_t s_PaintWrites = 0;

    // Mean coverage per channel over the scene's targets: x = player (channel 0), y = enemy
    // (channel 1). Published by the scene's PaintScoreBoard, which owns the rest of the scoring.
    static inline glm::vec4 s_Scores{0.0f};
    // The splat projector PaintObject places for each splat; goes with the scene.
    static inline engine::Ref<engine::GameObject> splatObject;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Queues one splat and puts the target on the refresh queue.
    void PaintSplat(const Paint& _Paint);
    // Clears both paint textures; queued splats stay queued.
    void ClearPaint();
    // Authoring step: sets m_ColorableSurface from the texels the mesh's layout covers.
    void ComputeSurface();
    // Which texels are surface (1) and which not (0), row by row from the bottom, from the first
    // bake: the layout alone decides it, so a target that moves keeps it.
    const std::shared_ptr<const std::vector<uint8_t>>& GetSurfaceTexels() const { return m_SurfaceTexels; }
    const SplatTiles& GetTiles() const { return m_Tiles; }
    // The tiles whose paint may have changed since the last call; true when the paint was cleared
    // in between (see SplatTiles::TakeChanges).
    bool TakeCoverageChanges(std::vector<int>& _Tiles) { return m_Tiles.TakeChanges(_Tiles); }
    // Texture 0 is splatTex, 1 splatTexAlt. The latest holds the paint as it is now (the other
    // lags a batch); a write serial tells in which order the textures were drawn into.
    int GetLatestPaint() const { return evenFrame ? 1 : 0; }
    const std::shared_ptr<engine::RenderTexture>& GetPaintTexture(int _Which) const
    {
        return _Which == 0 ? splatTex : splatTexAlt;
    }
    uint64_t GetWriteSerial(int _Which) const { return m_WriteSerials[_Which == 0 ? 0 : 1]; }
    // GPU memory of every texture the target holds now.
    size_t GetTextureBytes() const;
    // Number of texels the last batch drew (the whole texture for a whole-texture pass).
    int GetLastBatchTexels() const { return m_LastBatchTexels; }
    // The space worldNormalTex holds its normals in, given by its linear map from object space:
    // the identity (object space) unless the object was stretched unevenly at the bake, when it is
    // that stretch, so that normals stay exact while the object only moves and turns.
    const glm::mat3& GetNormalFrame() const { return m_NormalFrame; }

    // Queues one splat centred on _Point, turned to the surface whose outward normal is _Normal.
    // Nothing at all happens for a missing, destroyed or invalid target.
    static void PaintObject(PaintTarget* _Target, const glm::vec3& _Point, const glm::vec3& _Normal, Brush& _Brush);
    static void PaintObject(const engine::Ref<PaintTarget>& _Target, const glm::vec3& _Point, const glm::vec3& _Normal,
                            Brush& _Brush)
    {
        PaintObject(_Target.Get(), _Point, _Normal, _Brush);
    }
    static void PaintRay(const engine::Ray& _Ray, Brush& _Brush);
    // Along the ray from _Start toward _End, not limited to the segment.
    static void PaintLine(const glm::vec3& _Start, const glm::vec3& _End, Brush& _Brush);
    static void PaintCursor(Brush& _Brush);
    // The splat colour under the ray, black if none.
    static glm::vec4 RayColor(const engine::Ray& _Ray);
    // The channel under the ray, -1 if none.
    static int RayChannel(const engine::Ray& _Ray);
    static glm::vec4 CursorColor();
    static int CursorChannel();

    // Measures one queued target per frame and publishes s_Scores; runs until stopped.
    static engine::Routine ScoreCoroutine();
    static void ClearScores();
    // Nothing waits for a coverage refresh, nor for a count on the GPU.
    static bool IsCoverageSettled();
    // Clears the paint of every target of the scene and releases the coverage scratch textures.
    static void ClearAllPaint();

private:
    // From the collider's world box: 32 to 1024 texels.
    void ChooseTextureSize();
    void CheckValid();
    void SetupPaint();
    void CreateCamera();
    void CreateMaterials();
    void CreateTextures();
    static engine::RenderTextureFormat WorldPositionFormat();
    void RenderTextures();
    // Draws one batch; false when there was nothing to draw.
    bool PaintSplats();
    // Runs a command list at once through the render camera.
    void Execute(const engine::CommandList& _List);
    // Pass 0 of the position shader into worldPosTex (object space), or pass 1 into
    // worldNormalTex (the normal frame).
    void DrawWorldPositions(engine::CommandList& _List, int _Pass = 0);
    // False when it drew nothing (no tile to draw).
    bool DrawBatch(const std::shared_ptr<const engine::Texture>& _Atlas, engine::RenderTexture& _Destination,
                   const std::vector<glm::mat4>& _Matrices, int _Count);
    void SetOnMaterials(const char* _Name, const std::shared_ptr<engine::RenderTexture>& _Texture);
    // Stretched since the bake in a way the normal frame does not follow (not only moved, turned
    // or scaled evenly): the normals must be baked again.
    bool HasChangedShape() const;

    static void PaintRaycast(const engine::Ray& _Ray, Brush& _Brush, bool _Multi);
    static void UpdatePickColors(PaintTarget& _Target, const engine::RenderTexture& _Texture);
    // The target, pick texel and first material under a ray, for the pick operations.
    static bool PickTexel(const engine::Ray& _Ray, glm::vec4& _Texel, engine::Material*& _Material);

    void RecordWrite(int _Which);
    // Reads which texels are surface (pass 4 of the bake) into m_SurfaceTexels.
    void ReadSurfaceTexels();

    glm::mat3 m_NormalFrame{1.0f};
    std::shared_ptr<const std::vector<uint8_t>> m_SurfaceTexels;
    uint64_t m_WriteSerials[2] = {0, 0};
    SplatTiles m_Tiles;
    int m_LastBatchTexels = 0;
};
} // namespace Velvik
