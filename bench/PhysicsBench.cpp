// Physics queries in a world the size of a level: a ground mesh, mesh-collider props, primitive
// colliders, two trigger volumes and a few projectiles.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Builds one scene of mesh, box, sphere and capsule colliders and times ray casts, sphere
// overlaps, sphere sweeps and world steps against it. Grid, Box and Sphere return plain triangle
// arrays; the Level constructor gives them to mesh colliders, adds the primitive ones and then
// syncs the physics world. The benchmarks share that Level through GetLevel, and those that need
// query points pick them with a counter that starts at zero. Two of them also move the
// projectiles, which stay where they were left for the benchmark that runs next.
struct MeshArrays
{
    std::vector<glm::vec3> positions;
    // Three entries to a triangle, each an index into positions.
    std::vector<uint32_t> indices;
    // Runs parallel to positions, one uv2 for each vertex, so the builders push both together.
    std::vector<glm::vec2> uv2;
};

// A square plane in xz, _Cells x _Cells quads, uv2 over the whole square.
MeshArrays Grid(float _Size, int _Cells)
{
    MeshArrays m;
    // Both loops include _Cells itself because a side of n quads needs n + 1 vertices: the 32-cell
    // ground has 33 x 33 = 1089 vertices and 2048 triangles.
    for (int z = 0; z <= _Cells; ++z)
        for (int x = 0; x <= _Cells; ++x)
        {
            const glm::vec2 f(static_cast<float>(x) / _Cells, static_cast<float>(z) / _Cells);
            m.positions.push_back({(f.x - 0.5f) * _Size, 0.0f, (f.y - 0.5f) * _Size});
            m.uv2.push_back(f);
        }
    const uint32_t row = static_cast<uint32_t>(_Cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(_Cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(_Cells); ++x)
        {
            // Vertices are stored one z row after another. With 32 cells the quad at x 1, z 2 has
            // a = 2 * 33 + 1 = 67, b = 68, c = 100 and d = 101.
            const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            // With a, c, b the cross product of the edges points to +y, so the plane faces up.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A unit box as 12 triangles, one uv2 chart per face.
MeshArrays Box()
{
    MeshArrays m;
    const glm::vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face)
    {
        const glm::vec3 n = normals[face];
        // u must not be parallel to n, or the cross product below would be zero; the two y faces
        // therefore take the x axis instead of y.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        // Faces share no vertices, since a corner needs a different uv2 on each of its three
        // charts: 24 vertices, not 8.
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            // Bit 0 of corner picks the side along u and bit 1 the side along v, so corner 2 is at
            // -u, +v.
            const float su = (corner & 1) ? 0.5f : -0.5f, sv = (corner & 2) ? 0.5f : -0.5f;
            m.positions.push_back(n * 0.5f + u * su + v * sv);
            // The charts are six strips side by side: face 2 covers x from 2/6 to 3/6 and the full
            // height.
            m.uv2.push_back({(face + su + 0.5f) / 6.0f, sv + 0.5f});
        }
        // Since v is n cross u, u cross v gives n back, and this order makes both triangles face
        // outwards.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    return m;
}

// A UV sphere of radius 0.5.
MeshArrays Sphere(int _Rings, int _Segments)
{
    MeshArrays m;
    for (int r = 0; r <= _Rings; ++r)
        for (int s = 0; s <= _Segments; ++s)
        {
            // The last segment repeats the positions of the first with uv2 x at 1 instead of 0, so
            // the chart does not wrap back across the seam.
            const float theta = glm::pi<float>() * r / _Rings, phi = glm::two_pi<float>() * s / _Segments;
            m.positions.push_back(
                0.5f * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
            m.uv2.push_back({static_cast<float>(s) / _Segments, static_cast<float>(r) / _Rings});
        }
    const uint32_t row = static_cast<uint32_t>(_Segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(_Rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(_Segments); ++s)
        {
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Wound to face outwards. The top and bottom rows each collapse to a pole, so one
            // triangle of each quad there has practically no area.
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}

// Owns the scene and the query points: a ground, 8 props, 4 domes, 12 walls, 8 barrels, 4 posts, 2
// triggers and 4 projectiles, 43 colliders in all.
class Level
{
public:
    Level()
    {
        engine::Log::SetQuiet(true);
        // The fixed seed comes before the first draw, so barrels and query points repeat from run
        // to run. They share one sequence: another draw among the barrels would shift the points
        // as well.
        engine::Random::InitState(7);
        const MeshArrays ground = Grid(30.0f, 32);
        const MeshArrays box = Box();
        const MeshArrays sphere = Sphere(8, 16);
        AddMesh("ground", {0, 0, 0}, glm::vec3(1.0f), ground);
        for (int i = 0; i < 8; ++i)
        {
            const float a = glm::two_pi<float>() * i / 8.0f;
            const glm::vec3 size(2.0f + i % 3, 1.5f + i % 2, 2.0f);
            // Half the height as y puts the base of the box on the ground; prop 1 is 3 x 2.5 x 2
            // and sits at y 1.25.
            AddMesh("prop", {6.0f * std::sin(a), size.y * 0.5f, 6.0f * std::cos(a)}, size, box);
        }
        for (int i = 0; i < 4; ++i)
            AddMesh("dome", {i < 2 ? -10.0f : 10.0f, 1.0f, i % 2 ? -10.0f : 10.0f}, glm::vec3(3.0f), sphere);
        for (int i = 0; i < 12; ++i)
        {
            engine::GameObject& o = m_Scene.CreateObject("wall");
            const float a = glm::two_pi<float>() * i / 12.0f;
            o.GetTransform().SetPosition({14.0f * std::sin(a), 1.0f, 14.0f * std::cos(a)});
            // The yaw follows the angle on the ring, so the thin side of a wall faces the centre.
            // Neighbours are about 7.25 apart and 7 wide, which nearly closes the ring.
            o.GetTransform().SetEulerAngles({0, glm::degrees(a), 0});
            o.AddComponent<engine::BoxCollider>()->SetSize({7, 2, 0.5f});
        }
        for (int i = 0; i < 8; ++i)
        {
            engine::GameObject& o = m_Scene.CreateObject("barrel");
            o.GetTransform().SetPosition(
                {engine::Random::Range(-9.0f, 9.0f), 0.5f, engine::Random::Range(-9.0f, 9.0f)});
            o.AddComponent<engine::SphereCollider>();
        }
        for (int i = 0; i < 4; ++i)
        {
            engine::GameObject& o = m_Scene.CreateObject("post");
            o.GetTransform().SetPosition({-3.0f + 2.0f * i, 1.0f, 0.0f});
            o.AddComponent<engine::CapsuleCollider>();
        }
        for (int i = 0; i < 2; ++i)
        {
            engine::GameObject& o = m_Scene.CreateObject("bonus");
            o.GetTransform().SetPosition({i ? 3.0f : -3.0f, 1.0f, 3.0f});
            engine::BoxCollider& trigger = *o.AddComponent<engine::BoxCollider>();
            trigger.SetSize(glm::vec3(1.5f));
            trigger.SetTrigger(true);
        }
        for (int i = 0; i < 4; ++i)
        {
            engine::GameObject& o = m_Scene.CreateObject("projectile");
            o.GetTransform().SetPosition({0.0f, 5.0f, -12.0f + i});
            o.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
            m_Projectiles.push_back(&o.GetTransform());
        }
        // Where splashes and bullet hits happen: over the arena, near the props.
        for (int i = 0; i < 256; ++i)
            m_Points.push_back({engine::Random::Range(-12.0f, 12.0f), engine::Random::Range(0.3f, 2.5f),
                                engine::Random::Range(-12.0f, 12.0f)});
        // Comes after the last object is placed, and so before the first timed query.
        engine::PhysicsWorld::Get().Sync();
    }

    // The index wraps, so callers can pass a counter that never stops: 300 gives point 44.
    const glm::vec3& Point(size_t _I) const { return m_Points[_I % m_Points.size()]; }
    // Positions are worked out from _Step, not added up, so they do not drift, and the path starts
    // again after 300 steps. Step 100 puts the first projectile at y 4, z -7.
    void MoveProjectiles(size_t _Step)
    {
        for (size_t i = 0; i < m_Projectiles.size(); ++i)
            m_Projectiles[i]->SetPosition({0.0f, 5.0f - 0.01f * static_cast<float>(_Step % 300),
                                           -12.0f + static_cast<float>(i) + 0.05f * static_cast<float>(_Step % 300)});
    }
    static size_t ColliderCount() { return engine::PhysicsWorld::Get().GetColliderCount(); }

private:
    void AddMesh(const char* _Name, const glm::vec3& _Position, const glm::vec3& _Scale, const MeshArrays& _Mesh)
    {
        engine::GameObject& o = m_Scene.CreateObject(_Name);
        o.GetTransform().SetPosition(_Position);
        o.GetTransform().SetLocalScale(_Scale);
        // The arrays go in unscaled; the size comes from the transform, which lets one unit box
        // serve all the props.
        o.AddComponent<engine::MeshCollider>()->SetMesh(_Mesh.positions, _Mesh.indices, _Mesh.uv2);
    }

    engine::Scene m_Scene{"Bench", 0};
    // Not owned: these point into objects of m_Scene, which must outlive their use in
    // MoveProjectiles.
    std::vector<engine::Transform*> m_Projectiles;
    std::vector<glm::vec3> m_Points;
};

// Built on the first call. The benchmarks call this ahead of their timed loops, so the building is
// not counted.
Level& GetLevel()
{
    static Level s_Level;
    return s_Level;
}

// The splash ray pattern with the projectile defaults: the down ray and two rings of 12, length 3.
int SplashPattern(const glm::vec3& _Origin)
{
    int hits = 0;
    constexpr float c_Length = 3.0f;
    hits += engine::Physics::Raycast(_Origin, {0, -1, 0}, c_Length).has_value();
    // The first ring is level, the second points 45 degrees down. With the ray above that makes 25
    // casts, so the result lies between 0 and 25.
    for (float down : {0.0f, -1.0f})
        for (int i = 0; i < 12; ++i)
        {
            const float a = glm::radians(30.0f * static_cast<float>(i));
            hits += engine::Physics::Raycast(_Origin, {std::sin(a), down, std::cos(a)}, c_Length).has_value();
        }
    return hits;
}

void BM_SplashPattern(benchmark::State& _State)
{
    Level& level = GetLevel();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : _State)
        hits += SplashPattern(level.Point(i++));
    _State.counters["colliders"] = static_cast<double>(Level::ColliderCount());
    // i equals the number of patterns cast, as it goes up once per iteration.
    _State.counters["hits/pattern"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_SplashPattern);

// The same with projectiles moved between patterns, as in play: the moved colliders are pushed first.
void BM_SplashPatternAfterMoves(benchmark::State& _State)
{
    Level& level = GetLevel();
    size_t i = 0;
    for (auto _ : _State)
    {
        // Uses i before the next line raises it, so the move and the pattern belong to the same
        // step.
        level.MoveProjectiles(i);
        benchmark::DoNotOptimize(SplashPattern(level.Point(i++)));
    }
}
BENCHMARK(BM_SplashPatternAfterMoves);

void BM_OverlapSphere(benchmark::State& _State)
{
    Level& level = GetLevel();
    // Benchmark arguments are whole numbers, so the radius comes in tenths: 15 means 1.5 and 30
    // means 3.
    const float radius = static_cast<float>(_State.range(0)) / 10.0f;
    size_t i = 0, found = 0;
    for (auto _ : _State)
        found += engine::Physics::OverlapSphere(level.Point(i++), radius).size();
    _State.counters["found/query"] = static_cast<double>(found) / static_cast<double>(i);
}
BENCHMARK(BM_OverlapSphere)->Arg(15)->Arg(30);

void BM_CameraRay(benchmark::State& _State)
{
    Level& level = GetLevel();
    size_t i = 0;
    for (auto _ : _State)
    {
        const glm::vec3 target = level.Point(i++);
        // Outside the ring of walls and above it, looking in from behind.
        const glm::vec3 origin(0.0f, 12.0f, -20.0f);
        benchmark::DoNotOptimize(engine::Physics::Raycast(origin, target - origin));
    }
}
BENCHMARK(BM_CameraRay);

void BM_SphereCastAll(benchmark::State& _State)
{
    Level& level = GetLevel();
    size_t i = 0;
    for (auto _ : _State)
        benchmark::DoNotOptimize(engine::Physics::SphereCastAll(level.Point(i++), 1.0f, {0, -1, 0}));
}
BENCHMARK(BM_SphereCastAll);

void BM_PhysicsStepWithMovers(benchmark::State& _State)
{
    Level& level = GetLevel();
    size_t i = 0;
    for (auto _ : _State)
    {
        level.MoveProjectiles(i++);
        // The move comes first, so each step has four changed colliders to deal with.
        engine::PhysicsWorld::StepFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_PhysicsStepWithMovers);
} // namespace

// Supplies main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
