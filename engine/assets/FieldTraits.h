/*
 * Defines, type by type, how a field is filled from JSON and how a clone copies it. Read checks
 * the JSON kind and range, then writes the value, or reports through LoadContext and returns
 * false; containers call the Read of their element type and push the index so that errors can name
 * the place. References are the exception: Read only queues a lookup, which runs once the objects
 * can be found by path. Copy is a plain assignment for most types, while vectors and references
 * pass the CloneMap along. A failed Read may leave its target partly written.
 */
#pragma once

#include "engine/assets/CloneMap.h"
#include "engine/assets/EnumNames.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine
{
// How a field type is read from a file and copied by a clone. Specialise for new field types:
//   static bool Read(const nlohmann::json&, T&, LoadContext&);   // false after ctx.Fail(...)
//   static void Copy(const T& _From, T& _To, const CloneMap&);
template <class T, class Enable = void>
struct FieldTraits;

// Base for types whose copy does not depend on the clone map. A type that holds a Ref needs its
// own Copy, or its clone would keep pointing at the originals.
template <class T>
struct PlainCopy
{
    static void Copy(const T& _From, T& _To, const CloneMap&) { _To = _From; }
};

// An integer of the file into an integral type, refused when it does not fit.
template <class T>
bool ReadInteger(const nlohmann::json& _J, T& _V, LoadContext& _Ctx)
{
    // A number written with a fraction, such as 3.0, is stored as floating point and refused here,
    // even though its value is whole.
    if (!_J.is_number_integer())
        return _Ctx.Fail("expected an integer, found " + LoadContext::Describe(_J));
    using Limits = std::numeric_limits<T>;
    // Each case compares in a type that holds both sides, so nothing wraps before the test. For
    // uint8_t, 300 takes the unsigned case and fails against 255; -1 takes the last case and fails
    // the test against 0. For int8_t, -129 fails against -128.
    bool fits = false;
    if (_J.is_number_unsigned())
        fits = _J.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
    else if constexpr (Limits::is_signed)
        fits = _J.get<int64_t>() >= static_cast<int64_t>(Limits::min()) &&
               _J.get<int64_t>() <= static_cast<int64_t>(Limits::max());
    else
        fits = _J.get<int64_t>() >= 0 && static_cast<uint64_t>(_J.get<int64_t>()) <= static_cast<uint64_t>(Limits::max());
    if (!fits)
        return _Ctx.Fail("integer " + _J.dump() + " is out of range (" + std::to_string(Limits::min()) + " to " +
                         std::to_string(Limits::max()) + ")");
    _V = _J.get<T>();
    return true;
}

// A number of the file into a float, refused beyond the float's range.
inline bool ReadFloat(const nlohmann::json& _J, float& _V, LoadContext& _Ctx)
{
    if (!_J.is_number())
        return _Ctx.Fail("expected a number, found " + LoadContext::Describe(_J));
    const double value = _J.get<double>();
    // The range is tested as a double, before narrowing: 1e39 is refused because a float ends near
    // 3.4e38. The condition is negated as a whole so that NaN, for which both comparisons are
    // false, is refused as well.
    if (!(value >= -static_cast<double>(std::numeric_limits<float>::max()) &&
          value <= static_cast<double>(std::numeric_limits<float>::max())))
        return _Ctx.Fail("number " + _J.dump() + " is out of the range of a float");
    _V = static_cast<float>(value);
    return true;
}

template <>
struct FieldTraits<bool> : PlainCopy<bool>
{
    static bool Read(const nlohmann::json& _J, bool& _V, LoadContext& _Ctx)
    {
        if (!_J.is_boolean())
            return _Ctx.Fail("expected a boolean, found " + LoadContext::Describe(_J));
        _V = _J.get<bool>();
        return true;
    }
};

// std::is_integral also holds for bool, which is left out here so that it keeps its own reader and
// accepts only JSON true and false.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T>
{
    static bool Read(const nlohmann::json& _J, T& _V, LoadContext& _Ctx) { return ReadInteger(_J, _V, _Ctx); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T>
{
    static bool Read(const nlohmann::json& _J, T& _V, LoadContext& _Ctx)
    {
        // A float goes through the range check; wider types take the number as parsed.
        if constexpr (std::is_same_v<T, float>)
            return ReadFloat(_J, _V, _Ctx);
        if (!_J.is_number())
            return _Ctx.Fail("expected a number, found " + LoadContext::Describe(_J));
        _V = _J.get<T>();
        return true;
    }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string>
{
    static bool Read(const nlohmann::json& _J, std::string& _V, LoadContext& _Ctx)
    {
        if (!_J.is_string())
            return _Ctx.Fail("expected a string, found " + LoadContext::Describe(_J));
        _V = _J.get<std::string>();
        return true;
    }
};

// Vectors are arrays of numbers; a four-component vector also reads "#RRGGBB" or "#RRGGBBAA".
template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>>
{
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(const nlohmann::json& _J, V& _V, LoadContext& _Ctx)
    {
        // Decided at compile time, since ReadHex writes four components and would go out of bounds
        // on a shorter vector.
        if constexpr (N == 4)
        {
            if (_J.is_string())
                return ReadHex(_J.get<std::string>(), _V, _Ctx);
        }
        if (!_J.is_array() || _J.size() != static_cast<size_t>(N))
            return _Ctx.Fail("expected an array of " + std::to_string(N) + " numbers, found " + LoadContext::Describe(_J));
        for (glm::length_t i = 0; i < N; ++i)
        {
            if (!_J[i].is_number())
                return _Ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
            // The index is pushed only around the call that may fail, and popped before the result
            // is tested, so the context's path is balanced on both ways out.
            _Ctx.Push(static_cast<size_t>(i));
            const bool ok = ReadFloat(_J[i], _V[i], _Ctx);
            _Ctx.Pop();
            if (!ok)
                return false;
        }
        return true;
    }

    static bool ReadHex(const std::string& _Text, V& _V, LoadContext& _Ctx)
    {
        // Checking every character after the # first means that std::stoi below gets two hex
        // digits each time, so it can't throw or accept a sign or a space.
        if ((_Text.size() != 7 && _Text.size() != 9) || _Text[0] != '#' ||
            _Text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return _Ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + _Text + "\"");
        // Component i takes the two digits at offset 1 + 2 * i. For "#FF8000" the offsets 1, 3 and
        // 5 give 255, 128 and 0, so 1.0, about 0.502 and 0.0; offset 7 is past the end, so alpha
        // becomes 1.0. With nine characters, offset 7 holds the alpha digits.
        for (int i = 0; i < 4; ++i)
            _V[i] = (1 + 2 * i < static_cast<int>(_Text.size())) ? std::stoi(_Text.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f : 1.0f;
        return true;
    }
};

// Rotations are Euler degrees [x, y, z] (applied z, x, y) or a quaternion {"w","x","y","z"}.
template <>
struct FieldTraits<glm::quat> : PlainCopy<glm::quat>
{
    static bool Read(const nlohmann::json& _J, glm::quat& _V, LoadContext& _Ctx)
    {
        if (_J.is_object())
        {
            float q[4] = {};
            int i = 0;
            // The keys are visited with w first because the glm::quat constructor below takes its
            // arguments in that order.
            for (const char* key : {"w", "x", "y", "z"})
            {
                if (!_J.contains(key) || !_J[key].is_number())
                    return _Ctx.Fail("expected a quaternion with numbers w, x, y and z");
                _Ctx.Push(key);
                const bool ok = ReadFloat(_J[key], q[i++], _Ctx);
                _Ctx.Pop();
                if (!ok)
                    return false;
            }
            const glm::quat rotation(q[0], q[1], q[2], q[3]);
            // Normalizing divides by the length, so zero is refused. The length can also overflow
            // although each component is a valid float: 1e30 squared is beyond the float range and
            // gives infinity.
            if (!(glm::length(rotation) > 0.0f) || !std::isfinite(glm::length(rotation)))
                return _Ctx.Fail("a quaternion needs a finite length above zero");
            // Files may give any scale: w = 2 with x, y and z at 0 is stored as w = 1.
            _V = glm::normalize(rotation);
            return true;
        }
        glm::vec3 euler(0.0f);
        if (!FieldTraits<glm::vec3>::Read(_J, euler, _Ctx))
            return false;
        _V = EulerToQuat(euler);
        return true;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E>
{
    static bool Read(const nlohmann::json& _J, E& _V, LoadContext& _Ctx)
    {
        if constexpr (EnumNames<E>::c_Defined)
        {
            // Only the values the enumeration names: any other is no value of it.
            if (_J.is_number_integer())
            {
                // Unsigned values above INT64_MAX would turn negative in the int64_t comparison
                // below; 18446744073709551615 would become -1 and match an enumerator of that
                // value.
                const bool huge = _J.is_number_unsigned() && _J.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
                for (const auto& [text, value] : EnumNames<E>::Get())
                    if (!huge && _J.get<int64_t>() == static_cast<int64_t>(value))
                    {
                        _V = value;
                        return true;
                    }
                return _Ctx.Fail("integer " + _J.dump() + " is not a value of this enumeration");
            }
            if (_J.is_string())
            {
                const std::string name = _J.get<std::string>();
                // Matching is exact, including case, and the first entry wins when a text is
                // listed twice.
                for (const auto& [text, value] : EnumNames<E>::Get())
                    if (text == name)
                    {
                        _V = value;
                        return true;
                    }
                std::string known;
                for (const auto& [text, value] : EnumNames<E>::Get())
                    known += (known.empty() ? "" : ", ") + std::string(text);
                return _Ctx.Fail("unknown value \"" + name + "\" (one of: " + known + ")");
            }
            return _Ctx.Fail("expected a name or an integer, found " + LoadContext::Describe(_J));
        }
        // Without names there is no list to check against, so an integer is accepted whenever it
        // fits the underlying type, whether or not an enumerator has that value.
        std::underlying_type_t<E> raw{};
        if (!ReadInteger(_J, raw, _Ctx))
            return false;
        _V = static_cast<E>(raw);
        return true;
    }
};

template <class T>
struct FieldTraits<std::vector<T>>
{
    static bool Read(const nlohmann::json& _J, std::vector<T>& _V, LoadContext& _Ctx)
    {
        if (!_J.is_array())
            return _Ctx.Fail("expected an array, found " + LoadContext::Describe(_J));
        // Clearing before the resize makes each element start from its default value instead of
        // keeping what the field held before.
        _V.clear();
        // Sized first: deferred reference steps keep pointers to the elements.
        _V.resize(_J.size());
        for (size_t i = 0; i < _J.size(); ++i)
        {
            _Ctx.Push(i);
            const bool ok = FieldTraits<T>::Read(_J[i], _V[i], _Ctx);
            _Ctx.Pop();
            if (!ok)
                return false;
        }
        return true;
    }
    static void Copy(const std::vector<T>& _From, std::vector<T>& _To, const CloneMap& _Map)
    {
        // The target takes the source's size, then each element is copied through its own traits,
        // so a vector of references is remapped to the cloned objects just as a single reference
        // is.
        _To.resize(_From.size());
        for (size_t i = 0; i < _From.size(); ++i)
            FieldTraits<T>::Copy(_From[i], _To[i], _Map);
    }
};

// A reference to an object of the same file, by path of names from a root ("Canvas/HUD/Bar").
// For a component type the object must carry that component. null means none.
template <class T>
struct FieldTraits<Ref<T>>
{
    static bool Read(const nlohmann::json& _J, Ref<T>& _V, LoadContext& _Ctx)
    {
        if (_J.is_null())
        {
            _V.Reset();
            return true;
        }
        if (!_J.is_string())
            return _Ctx.Fail("expected a path to an object of this file, found " + LoadContext::Describe(_J));
        const std::string path = _J.get<std::string>();
        // The queued step writes through this address, so the field's owner must stay alive and in
        // place until the deferred steps have run. The path is captured by value because the step
        // outlives this call.
        Ref<T>* field = &_V;
        // The named object may appear later in the file than this field, so the lookup waits. The
        // true returned below therefore means only that the JSON had the right form; a dangling
        // path is reported when the step runs.
        _Ctx.Defer([field, path](LoadContext& _C) {
            GameObject* object = _C.FindObject(path);
            if (!object)
                return _C.Fail("dangling reference: no object \"" + path + "\" in this file");
            if constexpr (std::is_same_v<T, GameObject>)
                *field = object;
            else
            {
                T* component = object->GetComponent<T>();
                if (!component)
                    return _C.Fail("dangling reference: object \"" + path + "\" has no component of the needed type");
                *field = component;
            }
            return true;
        });
        return true;
    }
    static void Copy(const Ref<T>& _From, Ref<T>& _To, const CloneMap& _Map)
    {
        T* target = _From.Get();
        // A target inside the cloned hierarchy is replaced by its copy, and one outside it is
        // kept. The map must already hold the hierarchy's objects and components when fields are
        // copied, or an inner reference would still lead to the original. A null target is not in
        // the map, because Add takes references, so it stays null.
        if (Object* mapped = _Map.Find(target))
            _To = dynamic_cast<T*>(mapped);
        else
            _To = target;
    }
};

// A layer mask: an array of layer names, or an integer.
struct LayerMask
{
    // A mask that the file does not mention includes all 32 layers.
    uint32_t value = ~0u;
    // The range test comes before the shift, which is undefined for a negative count or for 32 and
    // above. With value 5, bits 0 and 2 are set, so layers 0 and 2 are contained and layer 1 is
    // not.
    bool Contains(int _Layer) const { return _Layer >= 0 && _Layer < 32 && (value & (1u << _Layer)) != 0; }
};

template <>
struct FieldTraits<LayerMask> : PlainCopy<LayerMask>
{
    static bool Read(const nlohmann::json& _J, LayerMask& _V, LoadContext& _Ctx)
    {
        if (_J.is_number_integer())
        {
            // -1 is every layer, as files write it.
            int64_t mask = 0;
            // Read as int64_t so that both -1 and 4294967295 fit and the exact limits can be
            // tested afterwards.
            if (!ReadInteger(_J, mask, _Ctx))
                return false;
            if (mask < -1 || mask > static_cast<int64_t>(UINT32_MAX))
                return _Ctx.Fail("layer mask " + _J.dump() + " is out of range (-1 to 4294967295)");
            // The conversion to unsigned wraps modulo 2^32, so -1 becomes 4294967295, with every
            // bit set.
            _V.value = static_cast<uint32_t>(mask);
            return true;
        }
        if (!_J.is_array())
            return _Ctx.Fail("expected an array of layer names, found " + LoadContext::Describe(_J));
        // Starts from no layers instead of the default, so an empty array means an empty mask.
        _V.value = 0;
        for (const auto& name : _J)
        {
            // An entry that is not a string becomes -1 and so gets the same error as an unknown
            // name.
            const int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
            if (layer < 0)
                return _Ctx.Fail("unknown layer " + name.dump());
            // Names are combined by or, so their order and repeats do not matter: layers 0 and 3
            // give 1 | 8 = 9.
            _V.value |= 1u << layer;
        }
        return true;
    }
};
} // namespace engine
