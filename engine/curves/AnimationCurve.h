#pragma once

#include "engine/assets/FieldTraits.h"

#include <vector>

namespace engine
{
// One key of a curve: the value at a time and the slopes on either side of it.
struct CurveKey
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// An easing curve of one variable: cubic Hermite segments between keys sorted by time. Before the
// first key and after the last the curve holds their values; a curve without keys is 0.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> _Keys);

    // A straight line from (_T0, _V0) to (_T1, _V1).
    static AnimationCurve Linear(float _T0, float _V0, float _T1, float _V1);

    float Evaluate(float _Time) const;
    const std::vector<CurveKey>& GetKeys() const { return m_Keys; }

private:
    std::vector<CurveKey> m_Keys;
};

// In files a curve is an array of keys, each [time, value] (flat tangents) or
// [time, value, inTangent, outTangent], or an object {"time", "value", "inTangent", "outTangent"}.
template <>
struct FieldTraits<AnimationCurve> : PlainCopy<AnimationCurve>
{
    static bool Read(const nlohmann::json& _J, AnimationCurve& _V, LoadContext& _Ctx);
};
} // namespace engine
