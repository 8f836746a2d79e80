#include "game/painting/PaintTarget.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "game/painting/PaintScoreBoard.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <cmath>

#include <string>

ENGINE_REGISTER_COMPONENT(Velvik::PaintTarget, "PaintTarget")

namespace Velvik
{
namespace
{
constexpr int c_MaxBatch = 10;
const glm::vec4 c_Cleared(0.0f);

// A turn and an even scale (columns at right angles and of one length), to rounding: a map under
// which normals keep their angles.
bool IsSimilarity(const glm::mat3& _Linear)
{
    const float scale = glm::dot(_Linear[0], _Linear[0]);
    if (!(scale > 1e-12f))
        return false;
    const float tolerance = 1e-4f * scale;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(glm::dot(_Linear[i], _Linear[i]) - scale) > tolerance)
            return false;
        if (std::abs(glm::dot(_Linear[i], _Linear[(i + 1) % 3])) > tolerance)
            return false;
    }
    return true;
}
} // namespace

void PaintTarget::DeclareFields(engine::Fields<PaintTarget>& _F)
{
    _F.Add("paintTextureSize", &PaintTarget::paintTextureSize)
        .Add("PaintAllSplats", &PaintTarget::PaintAllSplats)
        .Add("m_ColorableSurface", &PaintTarget::m_ColorableSurface)
        .Add("debugTexture", &PaintTarget::debugTexture)
        .Add("restrictSplatPass", &PaintTarget::restrictSplatPass);
}

PaintTarget::~PaintTarget() = default;

void PaintTarget::Awake()
{
    ChooseTextureSize();
}

void PaintTarget::ChooseTextureSize()
{
    // The texture follows the object's size; the value from the file is never used.
    paintTextureSize = TextureSize::Texture128x128;
    const engine::Collider* collider = GetComponent<engine::Collider>();
    if (!collider)
        return;
    const glm::vec3 size = collider->GetBounds().GetSize();
    auto all = [&](float _Limit) { return size.x < _Limit && size.y < _Limit && size.z < _Limit; };
    auto any = [&](float _Limit) { return size.x > _Limit || size.y > _Limit || size.z > _Limit; };
    if (all(4.0f))
        paintTextureSize = TextureSize::Texture64x64;
    if (all(2.0f))
        paintTextureSize = TextureSize::Texture32x32;
    if (any(8.0f))
        paintTextureSize = TextureSize::Texture256x256;
    if (any(12.0f))
        paintTextureSize = TextureSize::Texture512x512;
    if (any(15.0f))
        paintTextureSize = TextureSize::Texture1024x1024;
}

void PaintTarget::Start()
{
    // Again: a mesh collider built from the object's mesh has its shape only once it is enabled,
    // after every creation step of its file.
    ChooseTextureSize();
    PaintScoreBoard::Get(GetGameObject().GetScene()).Register(GetInstanceId());
    CheckValid();
    SetupPaint();
}

void PaintTarget::Update()
{
    if (!PaintAllSplats)
    {
        PaintSplats();
        return;
    }
    while (PaintSplats())
    {
    }
}

void PaintTarget::OnDestroy()
{
    if (PaintScoreBoard* board = PaintScoreBoard::Find())
        board->Forget(GetInstanceId());
}

void PaintTarget::CheckValid()
{
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    paintRenderer = renderer;
    if (!renderer)
        return;
    for (const std::shared_ptr<engine::Material>& material : renderer->GetSharedMaterials())
        if (!material || !material->GetShader() || material->GetShader()->GetName().find("Paint") == std::string::npos)
            return;
    validTarget = true;
    bHasMeshCollider = GetComponent<engine::MeshCollider>() != nullptr;
}

void PaintTarget::SetupPaint()
{
    CreateCamera();
    CreateMaterials();
    CreateTextures();
    RenderTextures();
    ClearPaint();
}

void PaintTarget::CreateCamera()
{
    engine::Scene& scene = GetGameObject().GetScene();
    engine::GameObject* holder = scene.Find("PaintCamera");
    if (holder)
    {
        renderCamera = holder->GetComponent<engine::Camera>();
        if (renderCamera)
            return;
    }
    else
        holder = &scene.CreateObject("PaintCamera");
    engine::Camera* camera = holder->AddComponent<engine::Camera>();
    // Clears nothing itself: with no target texture it would clear the window. Every command
    // list it runs clears its own target.
    camera->m_ClearFlags = engine::CameraClearFlags::NOTHING;
    camera->m_BackgroundColor = c_Cleared;
    camera->m_Orthographic = true;
    camera->m_OrthographicSize = 1.0f;
    camera->SetAspect(1.0f);
    camera->m_NearClipPlane = 0.0f;
    camera->m_FarClipPlane = 1.0f;
    camera->m_UseOcclusionCulling = false;
    camera->m_CullingMask.value = 1u << engine::Layers::NameToLayer("Nothing");
    camera->SetEnabled(false);
    renderCamera = camera;
}

void PaintTarget::CreateMaterials()
{
    paintBlitMaterial = std::make_unique<engine::Material>("Hidden/PaintBlit");
    worldPosMaterial = std::make_unique<engine::Material>("Hidden/PaintPos");
}

void PaintTarget::CreateTextures()
{
    const int size = static_cast<int>(paintTextureSize);
    splatTex = std::make_shared<engine::RenderTexture>(size, size, engine::RenderTextureFormat::RGBA8);
    splatTexAlt = std::make_shared<engine::RenderTexture>(size, size, engine::RenderTextureFormat::RGBA8);
    worldPosTex = std::make_shared<engine::RenderTexture>(size, size, WorldPositionFormat());
    worldNormalTex = std::make_shared<engine::RenderTexture>(size, size, engine::RenderTextureFormat::RGBA8);
    m_SurfaceTexels.reset();
    if (!paintRenderer)
        return;
    const glm::vec4 sizeVector(static_cast<float>(size), static_cast<float>(size), 0.0f, 0.0f);
    for (const std::shared_ptr<engine::Material>& material : paintRenderer->GetMaterials())
    {
        if (!material)
            continue;
        material->SetTexture("_SplatTex", splatTex);
        material->SetTexture("_WorldPosTex", worldPosTex);
        material->SetVector("_SplatTexSize", sizeVector);
    }
}

engine::RenderTextureFormat PaintTarget::WorldPositionFormat()
{
    // Half floats keep a position within 16 units of the origin to 1/256 of a unit, a fraction of
    // a texel of any paint texture there; the arenas stay well inside that. Full floats where
    // half-float targets cannot be drawn into.
    static const bool s_HalfRenders = engine::RenderTexture(4, 4, engine::RenderTextureFormat::RGBA16F).IsComplete();
    return s_HalfRenders ? engine::RenderTextureFormat::RGBA16F : engine::RenderTextureFormat::RGBA32F;
}

void PaintTarget::Execute(const engine::CommandList& _List)
{
    engine::Camera* camera = renderCamera.Get();
    if (!camera)
    {
        // The camera went with its scene while this target lives on (a tool's scratch scene).
        CreateCamera();
        camera = renderCamera.Get();
    }
    camera->AddCommandList(&_List);
    camera->Render();
    camera->RemoveAllCommandLists();
}

void PaintTarget::DrawWorldPositions(engine::CommandList& _List, int _Pass)
{
    _List.SetRenderTarget(_Pass == 0 ? worldPosTex.get() : worldNormalTex.get());
    _List.ClearRenderTarget(true, true, c_Cleared);
    engine::MeshRenderer* renderer = paintRenderer.Get();
    const engine::Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return;
    // Positions in object space; normals in the normal frame.
    const glm::mat4 matrix = _Pass == 0 ? glm::mat4(1.0f) : glm::mat4(m_NormalFrame);
    const int count = static_cast<int>(renderer->GetSharedMaterials().size());
    for (int i = 0; i < count; ++i)
        _List.DrawMesh(*mesh, matrix, *worldPosMaterial, i, _Pass);
}

void PaintTarget::RenderTextures()
{
    engine::Transform& transform = GetTransform();
    transform.SetHasChanged(false);
    const glm::mat3 linear(transform.GetLocalToWorldMatrix());
    m_NormalFrame = IsSimilarity(linear) || glm::determinant(linear) == 0.0f ? glm::mat3(1.0f) : linear;

    engine::CommandList list("PaintTarget world positions");
    DrawWorldPositions(list, 0);
    DrawWorldPositions(list, 1);
    Execute(list);

    const float size = static_cast<float>(paintTextureSize);
    paintBlitMaterial->SetVector("_SplatTexSize", glm::vec4(size, size, 0.0f, 0.0f));
    // The scratch of the extension lives for the bake only (GL frees it once the passes ran).
    worldPosTexTemp = std::make_shared<engine::RenderTexture>(worldPosTex->GetWidth(), worldPosTex->GetHeight(),
                                                              worldPosTex->GetFormat());
    engine::Graphics::Blit(worldPosTex.get(), worldPosTexTemp.get(), *paintBlitMaterial, 2);
    engine::Graphics::Blit(worldPosTexTemp.get(), worldPosTex.get(), *paintBlitMaterial, 2);
    worldPosTexTemp.reset();
    {
        // The normals are extended into the same texels as the positions (same coverage, same
        // rule), through a scratch texture of their own format that the bake lets go.
        engine::RenderTexture scratch(static_cast<int>(size), static_cast<int>(size),
                                      engine::RenderTextureFormat::RGBA8);
        engine::Graphics::Blit(worldNormalTex.get(), &scratch, *paintBlitMaterial, 2);
        engine::Graphics::Blit(&scratch, worldNormalTex.get(), *paintBlitMaterial, 2);
    }
    paintBlitMaterial->SetTexture("_WorldPosTex", worldPosTex);
    paintBlitMaterial->SetTexture("_WorldNormalTex", worldNormalTex);
    m_Tiles.Measure(*worldPosTex, *paintBlitMaterial);
    if (!m_SurfaceTexels)
        ReadSurfaceTexels();

    engine::MeshRenderer* renderer = paintRenderer.Get();
    engine::Material* first = renderer ? renderer->GetMaterial() : nullptr;
    if (first && debugTexture == PaintDebug::splatTex)
        first->SetTexture("_MainTex", splatTex);
    else if (first && debugTexture == PaintDebug::worldPosTex)
        first->SetTexture("_MainTex", worldPosTex);
}

void PaintTarget::ReadSurfaceTexels()
{
    // Read once, at the first bake, which waits for the GPU anyway (the tile boxes).
    const int size = worldPosTex->GetWidth();
    engine::RenderTexture mask(size, size, engine::RenderTextureFormat::RGBA8);
    engine::Graphics::Blit(worldPosTex.get(), &mask, *paintBlitMaterial, 4);
    const std::vector<glm::u8vec4> texels = mask.ReadTexels32();
    auto surface = std::make_shared<std::vector<uint8_t>>(texels.size());
    for (size_t i = 0; i < texels.size(); ++i)
        (*surface)[i] = texels[i].a > 127 ? 1 : 0;
    m_SurfaceTexels = std::move(surface);
}

void PaintTarget::RecordWrite(int _Which)
{
    m_WriteSerials[_Which == 0 ? 0 : 1] = ++s_PaintWrites;
}

void PaintTarget::ClearPaint()
{
    if (!splatTex || !splatTexAlt)
        return;
    engine::CommandList list("PaintTarget clear");
    list.SetRenderTarget(splatTex.get());
    list.ClearRenderTarget(true, true, c_Cleared);
    list.SetRenderTarget(splatTexAlt.get());
    list.ClearRenderTarget(true, true, c_Cleared);
    Execute(list);
    RecordWrite(0);
    RecordWrite(1);
    m_Tiles.RecordCleared();
}

void PaintTarget::PaintSplat(const Paint& _Paint)
{
    PaintScoreBoard::Get(GetGameObject().GetScene()).Enqueue(*this);
    m_Splats.push_back(_Paint);
    if (m_Splats.back().targetMatrix == glm::mat4(0.0f))
        m_Splats.back().targetMatrix = GetTransform().GetLocalToWorldMatrix();
}

bool PaintTarget::HasChangedShape() const
{
    const glm::mat3 linear(GetTransform().GetLocalToWorldMatrix());
    return !IsSimilarity(linear * glm::inverse(m_NormalFrame)) && glm::determinant(linear) != 0.0f;
}

void PaintTarget::SetOnMaterials(const char* _Name, const std::shared_ptr<engine::RenderTexture>& _Texture)
{
    engine::MeshRenderer* renderer = paintRenderer.Get();
    if (!renderer)
        return;
    for (const std::shared_ptr<engine::Material>& material : renderer->GetMaterials())
        if (material)
            material->SetTexture(_Name, _Texture);
}

bool PaintTarget::PaintSplats()
{
    if (!validTarget || m_Splats.empty() || !splatTex)
        return false;
    bPickDirty = true;
    if (HasChangedShape())
        RenderTextures();

    // One atlas a batch, in queue order; splats of other atlases wait for later batches.
    const std::shared_ptr<const engine::Texture> atlas = m_Splats.front().brush.splatTexture;
    std::vector<glm::mat4> matrices(c_MaxBatch, glm::mat4(0.0f));
    std::vector<glm::vec4> scaleBias(c_MaxBatch, glm::vec4(0.0f));
    std::vector<glm::vec4> masks(c_MaxBatch, glm::vec4(0.0f));
    std::vector<glm::vec4> normals(c_MaxBatch, glm::vec4(0.0f));
    int count = 0;
    size_t at = 0;
    while (count < c_MaxBatch && at < m_Splats.size())
    {
        const Paint& paint = m_Splats[at];
        if (paint.brush.splatTexture != atlas)
        {
            ++at;
            continue;
        }
        // The volume taken into object space as the target was placed when it was hit, so the
        // splat lands where it hit however the target has moved since.
        const glm::mat4& placed =
            paint.targetMatrix != glm::mat4(0.0f) ? paint.targetMatrix : GetTransform().GetLocalToWorldMatrix();
        matrices[static_cast<size_t>(count)] = paint.paintMatrix * placed;
        scaleBias[static_cast<size_t>(count)] = paint.scaleBias;
        masks[static_cast<size_t>(count)] = paint.channelMask;
        glm::vec3 normal = paint.normal;
        if (normal == glm::vec3(0.0f))
        {
            // The volume's local y: the row of the world-to-local matrix that gives it.
            const glm::mat4& toSplat = paint.paintMatrix;
            normal = glm::vec3(toSplat[0][1], toSplat[1][1], toSplat[2][1]);
        }
        // Into the normal frame: the baked normals there are the world ones turned by the frame's
        // map to the world (a turn and an even scale), and a direction keeps its angle to them
        // under the transpose of that map.
        normal = glm::transpose(glm::mat3(placed) * glm::inverse(m_NormalFrame)) * normal;
        const float length = glm::length(normal);
        normals[static_cast<size_t>(count)] = glm::vec4(length > 1e-6f ? normal / length : glm::vec3(0.0f), 0.0f);
        ++count;
        m_Splats.erase(m_Splats.begin() + static_cast<std::ptrdiff_t>(at));
    }

    const float size = static_cast<float>(paintTextureSize);
    paintBlitMaterial->SetVector("_SplatTexSize", glm::vec4(size, size, 0.0f, 0.0f));
    paintBlitMaterial->SetMatrixArray("_SplatMatrix", matrices);
    paintBlitMaterial->SetVectorArray("_SplatScaleBias", std::move(scaleBias));
    paintBlitMaterial->SetVectorArray("_SplatChannelMask", std::move(masks));
    paintBlitMaterial->SetVectorArray("_SplatNormal", std::move(normals));
    paintBlitMaterial->SetInt("_TotalSplats", count);
    paintBlitMaterial->SetTexture("_WorldPosTex", worldPosTex);
    paintBlitMaterial->SetTexture("_WorldNormalTex", worldNormalTex);

    const std::shared_ptr<engine::RenderTexture>& destination = evenFrame ? splatTex : splatTexAlt;
    paintBlitMaterial->SetTexture("_LastSplatTex", evenFrame ? splatTexAlt : splatTex);
    if (DrawBatch(atlas, *destination, matrices, count))
        RecordWrite(evenFrame ? 0 : 1);
    SetOnMaterials("_SplatTex", destination);
    evenFrame = !evenFrame;
    // A batch drawn after this target's refresh (more than ten splats waited, or one came after
    // its own update) would otherwise count only once it is painted again.
    PaintScoreBoard::Get(GetGameObject().GetScene()).Enqueue(*this);
    return true;
}

bool PaintTarget::DrawBatch(const std::shared_ptr<const engine::Texture>& _Atlas, engine::RenderTexture& _Destination,
                            const std::vector<glm::mat4>& _Matrices, int _Count)
{
    if (!restrictSplatPass || !m_Tiles.HasBounds())
    {
        engine::Graphics::Blit(_Atlas.get(), &_Destination, *paintBlitMaterial, 0);
        m_Tiles.RecordWholeTexture();
        m_LastBatchTexels = _Destination.GetWidth() * _Destination.GetHeight();
        return true;
    }
    m_LastBatchTexels = m_Tiles.BuildBatch(_Matrices, _Count);
    if (m_LastBatchTexels == 0)
        return false;
    engine::MaterialPropertyBlock overrides;
    overrides.SetTexture("_MainTex", _Atlas);
    engine::RenderTexture* previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(&_Destination);
    const glm::mat4 identity(1.0f);
    engine::Graphics::DrawMesh(m_Tiles.GetMesh(), identity, *paintBlitMaterial, 0, 0, identity, identity, &overrides);
    engine::Graphics::SetRenderTarget(previous);
    return true;
}

size_t PaintTarget::GetTextureBytes() const
{
    size_t bytes = m_Tiles.GetTextureBytes();
    for (const engine::RenderTexture* texture :
         {splatTex.get(), splatTexAlt.get(), worldPosTex.get(), worldPosTexTemp.get(), worldNormalTex.get()})
        if (texture)
            bytes += texture->GetByteSize();
    // The pick copy has 8 bits a component and no mips.
    if (splatTexPick)
        bytes += static_cast<size_t>(splatTexPick->GetWidth()) * static_cast<size_t>(splatTexPick->GetHeight()) * 4u;
    return bytes;
}

void PaintTarget::ClearAllPaint()
{
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene())
        for (PaintTarget* target : scene->FindComponents<PaintTarget>(true))
            if (target->validTarget)
                target->ClearPaint();
    if (PaintScoreBoard* board = PaintScoreBoard::Find())
        board->ReleaseScratch();
}
} // namespace Velvik
