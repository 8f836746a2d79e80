/*
 * Evaluates keyed curves and reads them from JSON. FieldTraits::Read hands each array element to
 * ReadKey, which checks every number through ReadNumber, and the constructor then sorts the
 * finished list. Evaluate relies on that order for its binary search. Errors are reported through
 * the LoadContext, whose pushed indices and names are popped again on success and failure alike.
 */
#include "engine/curves/AnimationCurve.h"

#include "engine/assets/LoadContext.h"

#include <algorithm>
#include <cmath>

namespace engine
{
AnimationCurve::AnimationCurve(std::vector<CurveKey> _Keys) : m_Keys(std::move(_Keys))
{
    // Stability keeps keys of equal time in their given order, which makes a jump possible. With
    // inner keys (1, 0) and (1, 5), the curve approaches 0 just before time 1 and reads 5 at time
    // 1.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const CurveKey& _A, const CurveKey& _B) { return _A.time < _B.time; });
}

AnimationCurve AnimationCurve::Linear(float _T0, float _V0, float _T1, float _V1)
{
    // Two equal times would divide by zero, so the slope is then flat.
    const float slope = _T1 != _T0 ? (_V1 - _V0) / (_T1 - _T0) : 0.0f;
    return AnimationCurve({{_T0, _V0, slope, slope}, {_T1, _V1, slope, slope}});
}

float AnimationCurve::Evaluate(float _Time) const
{
    if (m_Keys.empty())
        return 0.0f;
    // NaN reads as the start, so a bad input never leaves the curve's range.
    if (!(_Time > m_Keys.front().time))
        return m_Keys.front().value;
    if (_Time >= m_Keys.back().time)
        return m_Keys.back().value;
    // The two early returns leave a time strictly inside the key range, so the search finds
    // neither the first key nor the end, and both neighbours exist.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), _Time,
                                       [](float _T, const CurveKey& _K) { return _T < _K.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f)
        return b.value;
    // From (0, 0) to (2, 4) with slopes of 2, time 1 gives s = 0.5. The value terms add 0 and 2,
    // the tangent terms add 0.5 and -0.5, and the result is 2, on the straight line.
    const float s = (_Time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, so they scale with the segment's length.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * span * a.outTangent +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

namespace
{
bool ReadNumber(const nlohmann::json& _J, float& _V, LoadContext& _Ctx)
{
    if (!_J.is_number() || !std::isfinite(_J.get<double>()))
        return _Ctx.Fail("expected a finite number, found " + LoadContext::Describe(_J));
    _V = _J.get<float>();
    return true;
}

bool ReadKey(const nlohmann::json& _J, CurveKey& _Key, LoadContext& _Ctx)
{
    if (_J.is_array())
    {
        if (_J.size() != 2 && _J.size() != 4)
            return _Ctx.Fail("a curve key is [time, value] or [time, value, inTangent, outTangent]");
        // The order matches the array form. With two elements the loop stops early and both
        // tangents keep their default of 0.
        float* parts[4] = {&_Key.time, &_Key.value, &_Key.inTangent, &_Key.outTangent};
        for (size_t i = 0; i < _J.size(); ++i)
        {
            _Ctx.Push(i);
            const bool ok = ReadNumber(_J[i], *parts[i], _Ctx);
            _Ctx.Pop();
            if (!ok)
                return false;
        }
        return true;
    }
    if (!_J.is_object() || !_J.contains("time") || !_J.contains("value"))
        return _Ctx.Fail("a curve key is an array or an object with \"time\" and \"value\"");
    for (const auto& [name, value] : _J.items())
    {
        float* target = name == "time"         ? &_Key.time
                        : name == "value"      ? &_Key.value
                        : name == "inTangent"  ? &_Key.inTangent
                        : name == "outTangent" ? &_Key.outTangent
                                               : nullptr;
        _Ctx.Push(name);
        // An unknown name fails the load instead of being skipped, so a misspelt tangent is
        // reported.
        const bool ok = target ? ReadNumber(value, *target, _Ctx) : _Ctx.Fail("unknown key field \"" + name + "\"");
        _Ctx.Pop();
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

bool FieldTraits<AnimationCurve>::Read(const nlohmann::json& _J, AnimationCurve& _V, LoadContext& _Ctx)
{
    if (!_J.is_array())
        return _Ctx.Fail("expected an array of curve keys, found " + LoadContext::Describe(_J));
    // Keys are gathered in a local list, so a failure part way leaves _V as it was.
    std::vector<CurveKey> keys(_J.size());
    for (size_t i = 0; i < _J.size(); ++i)
    {
        _Ctx.Push(i);
        const bool ok = ReadKey(_J[i], keys[i], _Ctx);
        _Ctx.Pop();
        if (!ok)
            return false;
    }
    _V = AnimationCurve(std::move(keys));
    return true;
}
} // namespace engine
