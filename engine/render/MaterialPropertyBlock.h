#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine
{
class Texture;

// Named shader properties: the storage of a Material, of the shader globals and of per-draw
// overrides. Names are the uniform names of the GLSL source ("_SplatTex", "_SplatMatrix"); a
// property no pass declares is kept and ignored. Colours are linear RGBA vectors. Values are kept
// by the name's id (PropertyToId), so a draw looks up each uniform by a number its shader pass
// resolved once, not by hashing its name.
class MaterialPropertyBlock
{
public:
    using Value = std::variant<float, int, glm::vec4, glm::mat4, std::vector<float>, std::vector<glm::vec4>,
                               std::vector<glm::mat4>, std::shared_ptr<const Texture>>;

    // The same number for the same name for the whole run; ids are small and dense.
    static int PropertyToId(const std::string& _Name);

    void SetFloat(const std::string& _Name, float _Value) { m_Values[PropertyToId(_Name)] = _Value; }
    void SetInt(const std::string& _Name, int _Value) { m_Values[PropertyToId(_Name)] = _Value; }
    void SetVector(const std::string& _Name, const glm::vec4& _Value) { m_Values[PropertyToId(_Name)] = _Value; }
    void SetColor(const std::string& _Name, const glm::vec4& _Value) { m_Values[PropertyToId(_Name)] = _Value; }
    void SetMatrix(const std::string& _Name, const glm::mat4& _Value) { m_Values[PropertyToId(_Name)] = _Value; }
    void SetFloatArray(const std::string& _Name, std::vector<float> _Values)
    {
        m_Values[PropertyToId(_Name)] = std::move(_Values);
    }
    void SetVectorArray(const std::string& _Name, std::vector<glm::vec4> _Values)
    {
        m_Values[PropertyToId(_Name)] = std::move(_Values);
    }
    void SetMatrixArray(const std::string& _Name, std::vector<glm::mat4> _Values)
    {
        m_Values[PropertyToId(_Name)] = std::move(_Values);
    }
    void SetTexture(const std::string& _Name, std::shared_ptr<const Texture> _Texture)
    {
        m_Values[PropertyToId(_Name)] = std::move(_Texture);
    }

    // Missing or of another kind: 0, the zero vector, the identity, an empty list, null.
    float GetFloat(const std::string& _Name) const;
    int GetInt(const std::string& _Name) const;
    glm::vec4 GetVector(const std::string& _Name) const;
    glm::vec4 GetColor(const std::string& _Name) const { return GetVector(_Name); }
    glm::mat4 GetMatrix(const std::string& _Name) const;
    std::vector<float> GetFloatArray(const std::string& _Name) const;
    std::vector<glm::vec4> GetVectorArray(const std::string& _Name) const;
    std::vector<glm::mat4> GetMatrixArray(const std::string& _Name) const;
    std::shared_ptr<const Texture> GetTexture(const std::string& _Name) const;

    bool Has(const std::string& _Name) const { return Find(_Name) != nullptr; }
    const Value* Find(const std::string& _Name) const;
    const Value* Find(int _Id) const
    {
        const auto it = m_Values.find(_Id);
        return it == m_Values.end() ? nullptr : &it->second;
    }
    void Remove(const std::string& _Name) { m_Values.erase(PropertyToId(_Name)); }
    void Clear() { m_Values.clear(); }
    bool IsEmpty() const { return m_Values.empty(); }

private:
    std::unordered_map<int, Value> m_Values;
};
} // namespace engine
