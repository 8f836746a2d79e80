/*
 * Maps property names to small numbers and reads typed values back out of a block. Each getter by
 * name goes through Find and PropertyToId, then checks the kind held by the variant. Float and int
 * convert into each other; for other kinds a mismatch gives the default.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine
{
namespace
{
template <class T>
T GetAs(const MaterialPropertyBlock& _Block, const std::string& _Name, T _Default)
{
    if (const MaterialPropertyBlock::Value* value = _Block.Find(_Name))
        if (const T* typed = std::get_if<T>(value))
            return *typed;
    return _Default;
}
} // namespace

int MaterialPropertyBlock::PropertyToId(const std::string& _Name)
{
    // One table for all blocks, so an id found through one block is good in another. Entries are
    // never removed, and even a lookup of an unknown name adds one.
    static std::unordered_map<std::string, int> s_Ids;
    // The size is read before the insertion: the first name gets 0, the second 1. For a known name
    // the new number is dropped and the old one returned.
    return s_Ids.try_emplace(_Name, static_cast<int>(s_Ids.size())).first->second;
}

const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(const std::string& _Name) const
{
    return Find(PropertyToId(_Name));
}

float MaterialPropertyBlock::GetFloat(const std::string& _Name) const
{
    if (const Value* value = Find(_Name))
        if (const int* asInt = std::get_if<int>(value))
            return static_cast<float>(*asInt);
    return GetAs(*this, _Name, 0.0f);
}

int MaterialPropertyBlock::GetInt(const std::string& _Name) const
{
    // The conversion cuts towards zero: a stored 2.9 reads as 2.
    if (const Value* value = Find(_Name))
        if (const float* asFloat = std::get_if<float>(value))
            return static_cast<int>(*asFloat);
    return GetAs(*this, _Name, 0);
}

glm::vec4 MaterialPropertyBlock::GetVector(const std::string& _Name) const
{
    return GetAs(*this, _Name, glm::vec4(0.0f));
}

glm::mat4 MaterialPropertyBlock::GetMatrix(const std::string& _Name) const
{
    // This default differs from drawing, where a matrix uniform without a value is filled with
    // zeros.
    return GetAs(*this, _Name, glm::mat4(1.0f));
}

std::vector<float> MaterialPropertyBlock::GetFloatArray(const std::string& _Name) const
{
    return GetAs(*this, _Name, std::vector<float>{});
}

std::vector<glm::vec4> MaterialPropertyBlock::GetVectorArray(const std::string& _Name) const
{
    return GetAs(*this, _Name, std::vector<glm::vec4>{});
}

std::vector<glm::mat4> MaterialPropertyBlock::GetMatrixArray(const std::string& _Name) const
{
    return GetAs(*this, _Name, std::vector<glm::mat4>{});
}

std::shared_ptr<const Texture> MaterialPropertyBlock::GetTexture(const std::string& _Name) const
{
    return GetAs(*this, _Name, std::shared_ptr<const Texture>{});
}
} // namespace engine
