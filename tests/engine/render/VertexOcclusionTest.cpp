/*
 * Checks baked vertex shading on a small scene: a floor slab, a still block resting on it, a crate
 * of the same size with a Rigidbody, and an object carrying the VertexOcclusion component. The
 * scene is loaded from JSON, the crate's mesh pointer is saved, and one frame is run. Only then
 * are the meshes read back and the brightness of their lowest and highest vertices compared.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace
{
// The box collider gets the same size as the drawn box. _Moves adds a kinematic Rigidbody, the one
// difference between Crate and Block apart from name and place.
json Shape(const std::string& _Name, const glm::vec3& _Position, const glm::vec3& _Size, bool _Moves)
{
    json components = {
        {{"type", "MeshFilter"}, {"m_Mesh", {{"primitive", "box"}, {"size", {_Size.x, _Size.y, _Size.z}}}}},
        {{"type", "MeshRenderer"}, {"m_Materials", {{{"shader", "Standard"}}}}},
        {{"type", "BoxCollider"}, {"m_Size", {_Size.x, _Size.y, _Size.z}}}};
    if (_Moves)
        components.push_back({{"type", "Rigidbody"}, {"m_IsKinematic", true}});
    return {{"name", _Name},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}}},
            {"components", components}};
}

// Mean brightness of the vertices at the lowest or the highest height of the mesh.
float MeanShadeAtHeight(const engine::Mesh& _Mesh, bool _Lowest)
{
    // Start beyond any height used here, so the first vertex replaces it whichever way the search
    // goes.
    float extreme = _Lowest ? 1e9f : -1e9f;
    for (const glm::vec3& p : _Mesh.GetVertices())
        extreme = _Lowest ? std::min(extreme, p.y) : std::max(extreme, p.y);
    float sum = 0.0f;
    int count = 0;
    for (size_t i = 0; i < _Mesh.GetVertexCount(); ++i)
        if (std::abs(_Mesh.GetVertices()[i].y - extreme) < 1e-4f)
        {
            // A vertex without a colour counts as full brightness, so a mesh with no colours at
            // all gives 1.
            sum += i < _Mesh.GetColors().size() ? _Mesh.GetColors()[i].r : 1.0f;
            ++count;
        }
    return sum / static_cast<float>(std::max(count, 1));
}
} // namespace

TEST(VertexOcclusionTest, FeetOfStillShapesDarkenWhileMovingAndSharedMeshesStayAsTheyWere)
{
    engine_test::GLTestContext::Ensure();
    // The floor is 1 high and centred at -0.5, so its top is at 0; the blocks are 2 high and
    // centred at 1, so they stand exactly on it.
    const json objects = {Shape("Floor", {0, -0.5f, 0}, {20, 1, 20}, false),
                          Shape("Block", {0, 1, 0}, {2, 2, 2}, false),
                          Shape("Crate", {5, 1, 0}, {2, 2, 2}, true),
                          {{"name", "Baker"}, {"components", {{{"type", "VertexOcclusion"}, {"m_Strength", 0.6}}}}}};
    engine_test::TestScene scene(json{{"objects", objects}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // Taken before the first frame, to be compared with what the crate holds afterwards. Holding
    // the shared_ptr also keeps that mesh alive.
    const std::shared_ptr<const engine::Mesh> shared =
        scene.Get().Find("Crate")->GetComponent<engine::MeshFilter>()->GetMesh();
    scene.RunFrames(1);

    const engine::Mesh& block = *scene.Get().Find("Block")->GetComponent<engine::MeshFilter>()->GetMesh();
    const float feet = MeanShadeAtHeight(block, true);
    const float top = MeanShadeAtHeight(block, false);
    // The floor hides much of what the bottom corners see; nothing stands over the top.
    EXPECT_LT(feet, 0.92f);
    EXPECT_GT(top, 0.97f);
    // A strength of 0.6 can take away at most 0.6 of the brightness: 1 - 0.6 = 0.4.
    EXPECT_GE(feet, 0.4f) << "never darker than the strength allows";

    // A moving shape keeps the shared mesh, untouched.
    const std::shared_ptr<const engine::Mesh>& crate =
        scene.Get().Find("Crate")->GetComponent<engine::MeshFilter>()->GetMesh();
    EXPECT_EQ(crate, shared);
    EXPECT_TRUE(crate->GetColors().empty() || MeanShadeAtHeight(*crate, true) == 1.0f);
    // Both boxes have the same size, so the crate's untouched mesh shows what the block's looked
    // like: the shading may change colours, but not vertices or triangles.
    EXPECT_EQ(block.GetVertexCount(), crate->GetVertexCount());
    EXPECT_EQ(block.GetTriangles(0), crate->GetTriangles(0));
}
