#pragma once

#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "game/painting/PaintScoreBoard.h"
#include "game/painting/PaintTarget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace paint_test
{
// A one-texel white atlas: every splat paints its whole square at full strength.
inline std::shared_ptr<engine::Texture2D> SolidAtlas()
{
    auto atlas = std::make_shared<engine::Texture2D>(1, 1, false);
    atlas->Fill(glm::vec4(1.0f));
    atlas->Apply(false);
    return atlas;
}

// A flat square of edge _Size in the local xz plane, centred on the origin and facing +y, whose
// second texture coordinates map it onto [_Uv0, _Uv1]: one chart with a known texel footprint.
inline std::shared_ptr<engine::Mesh> Square(float _Size, glm::vec2 _Uv0 = {0.0f, 0.0f}, glm::vec2 _Uv1 = {1.0f, 1.0f})
{
    auto mesh = std::make_shared<engine::Mesh>();
    const float h = _Size * 0.5f;
    mesh->SetVertices({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetUV2({{_Uv0.x, _Uv0.y}, {_Uv1.x, _Uv0.y}, {_Uv1.x, _Uv1.y}, {_Uv0.x, _Uv1.y}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

// The same square as collider triangles, with its second texture coordinates, for picks.
inline void SetColliderMesh(engine::MeshCollider& _Collider, const engine::Mesh& _Mesh)
{
    _Collider.SetMesh(_Mesh.GetVertices(), _Mesh.GetTriangles(0), _Mesh.GetUV2());
}

struct TargetSpec
{
    std::shared_ptr<const engine::Mesh> mesh;
    glm::vec3 position{0.0f};
    // A box collider of this size; zero means none (unless meshCollider).
    glm::vec3 boxSize{0.0f};
    bool meshCollider = false;
    std::vector<std::string> shaders{"Velvik/PaintSurface"};
    bool renderer = true;
};

inline Velvik::PaintTarget& MakeTarget(engine::Scene& _Scene, const std::string& _Name, const TargetSpec& _Spec)
{
    engine::GameObject& object = _Scene.CreateObject(_Name);
    object.GetTransform().SetPosition(_Spec.position);
    if (_Spec.mesh)
        object.AddComponent<engine::MeshFilter>()->SetMesh(_Spec.mesh);
    if (_Spec.renderer)
    {
        std::vector<std::shared_ptr<engine::Material>> materials;
        for (const std::string& shader : _Spec.shaders)
        {
            auto material = std::make_shared<engine::Material>(shader);
            material->SetColor("_SplatColor1", {0.0f, 0.2f, 1.0f, 1.0f});
            material->SetColor("_SplatColor2", {1.0f, 0.1f, 0.1f, 1.0f});
            material->SetColor("_SplatColor3", {0.0f, 1.0f, 0.0f, 1.0f});
            material->SetColor("_SplatColor4", {1.0f, 1.0f, 0.0f, 1.0f});
            materials.push_back(material);
        }
        object.AddComponent<engine::MeshRenderer>()->SetSharedMaterials(materials);
    }
    if (_Spec.meshCollider && _Spec.mesh)
        SetColliderMesh(*object.AddComponent<engine::MeshCollider>(), *_Spec.mesh);
    else if (_Spec.boxSize != glm::vec3(0.0f))
        object.AddComponent<engine::BoxCollider>()->SetSize(_Spec.boxSize);
    return *object.AddComponent<Velvik::PaintTarget>();
}

// A splat volume of edge _Size centred on _Center, axis-aligned (local y = world y).
inline Velvik::Paint MakePaint(const glm::vec3& _Center, float _Size, int _Channel,
                               std::shared_ptr<const engine::Texture> _Atlas)
{
    Velvik::Paint paint;
    paint.brush.splatTexture = std::move(_Atlas);
    paint.brush.splatChannel = _Channel;
    paint.paintMatrix = glm::inverse(glm::scale(glm::translate(glm::mat4(1.0f), _Center), glm::vec3(_Size)));
    paint.channelMask = paint.brush.getMask();
    paint.scaleBias = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    return paint;
}

inline std::vector<glm::u8vec4> Texels(const engine::RenderTexture& _Texture)
{
    return _Texture.ReadTexels32();
}

// The paint texture the last batch wrote (the one the object shows).
inline const engine::RenderTexture& Visible(const Velvik::PaintTarget& _Target)
{
    return _Target.evenFrame ? *_Target.splatTexAlt : *_Target.splatTex;
}

inline int CountChannel(const std::vector<glm::u8vec4>& _Texels, int _Channel)
{
    int count = 0;
    for (const glm::u8vec4& texel : _Texels)
        if (texel[_Channel] > 127)
            ++count;
    return count;
}

// The scene's painting state: targets waiting for a refresh, and every registered target's score.
inline size_t QueuedTargets()
{
    const Velvik::PaintScoreBoard* board = Velvik::PaintScoreBoard::Find();
    return board ? board->GetRefreshQueue().size() : 0u;
}
inline std::map<uint64_t, glm::vec4> TargetScores()
{
    const Velvik::PaintScoreBoard* board = Velvik::PaintScoreBoard::Find();
    return board ? board->GetTargetScores() : std::map<uint64_t, glm::vec4>{};
}

// Nothing waits to be drawn, nor for a coverage refresh or a count on its way back.
inline bool CoverageSettled(engine::Scene& _Scene)
{
    for (Velvik::PaintTarget* target : _Scene.FindComponents<Velvik::PaintTarget>(true))
        if (!target->m_Splats.empty())
            return false;
    return Velvik::PaintTarget::IsCoverageSettled();
}

// Frames until every count has come back. Counts come back a few frames after they are sent
// without the frame ever waiting for them; test frames are so short that the rasteriser's threads,
// on a loaded machine, may take many of them, so each frame here first lets the GPU finish.
inline bool SettleCoverage(const engine_test::TestScene& _Scene, int _MaxFrames = 100)
{
    for (int frame = 0; frame < _MaxFrames && !CoverageSettled(_Scene.Get()); ++frame)
    {
        glFinish();
        _Scene.RunFrames(1);
    }
    return CoverageSettled(_Scene.Get());
}

// A fresh scene and fresh painting statics for each test; information lines kept quiet.
class PaintFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        engine::Log::SetQuiet(true);
        Velvik::PaintTarget::ClearScores();
        m_Scene = std::make_unique<engine_test::TestScene>();
        ASSERT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        m_Atlas = SolidAtlas();
    }
    void TearDown() override
    {
        m_Scene.reset();
        Velvik::PaintTarget::ClearAllPaint();
        Velvik::PaintTarget::ClearScores();
    }

    engine::Scene& Scene() const { return m_Scene->Get(); }
    void RunFrames(int _Count = 1) const { m_Scene->RunFrames(_Count); }

    std::unique_ptr<engine_test::TestScene> m_Scene;
    std::shared_ptr<engine::Texture2D> m_Atlas;
};
} // namespace paint_test
