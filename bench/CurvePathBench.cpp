// Sampling curve paths by distance, as a mover does every frame: the point and the rotation at a
// distance, on paths of a few to many control points, against building the arc-length table.
#include "engine/curves/CurvePath.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <vector>

namespace
{
// A wavy closed ring of _Count control points, radius about 10.
engine::CurvePath Ring(int _Count)
{
    std::vector<glm::vec3> points;
    for (int i = 0; i < _Count; ++i)
    {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(_Count);
        const float r = 10.0f + 2.0f * std::sin(3.0f * a);
        points.emplace_back(r * std::cos(a), 1.0f + std::sin(5.0f * a), r * std::sin(a));
    }
    return engine::CurvePath(points, true);
}

void BM_PointAndRotationAtDistance(benchmark::State& _State)
{
    const engine::CurvePath path = Ring(static_cast<int>(_State.range(0)));
    const float step = path.GetLength() / 997.0f;
    float distance = 0.0f;
    for (auto _ : _State)
    {
        benchmark::DoNotOptimize(path.GetPointAtDistance(distance, engine::EndOfPathMode::LOOP));
        benchmark::DoNotOptimize(path.GetRotationAtDistance(distance, engine::EndOfPathMode::LOOP));
        distance += step;
    }
    _State.SetItemsProcessed(_State.iterations());
}
BENCHMARK(BM_PointAndRotationAtDistance)->Arg(4)->Arg(16)->Arg(256);

void BM_BuildTable(benchmark::State& _State)
{
    for (auto _ : _State)
        benchmark::DoNotOptimize(Ring(static_cast<int>(_State.range(0))).GetLength());
    _State.SetItemsProcessed(_State.iterations());
}
BENCHMARK(BM_BuildTable)->Arg(4)->Arg(16)->Arg(256);
} // namespace

BENCHMARK_MAIN();
