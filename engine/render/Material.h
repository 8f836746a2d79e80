#pragma once

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

#include <memory>
#include <string>

namespace engine
{
// A shader with its own property values. Copying gives an independent instance sharing the
// shader: the per-object materials of renderers are copies of a shared one.
class Material
{
public:
    explicit Material(std::shared_ptr<Shader> _Shader);
    // A material of the named shader (null shader, logged, when the library has none).
    explicit Material(const std::string& _ShaderName);

    const std::shared_ptr<Shader>& GetShader() const { return m_Shader; }
    void SetShader(std::shared_ptr<Shader> _Shader) { m_Shader = std::move(_Shader); }
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }
    int GetPassCount() const;

    void SetFloat(const std::string& _Name, float _Value) { m_Properties.SetFloat(_Name, _Value); }
    void SetInt(const std::string& _Name, int _Value) { m_Properties.SetInt(_Name, _Value); }
    void SetVector(const std::string& _Name, const glm::vec4& _Value) { m_Properties.SetVector(_Name, _Value); }
    void SetColor(const std::string& _Name, const glm::vec4& _Value) { m_Properties.SetColor(_Name, _Value); }
    void SetMatrix(const std::string& _Name, const glm::mat4& _Value) { m_Properties.SetMatrix(_Name, _Value); }
    void SetFloatArray(const std::string& _Name, std::vector<float> _Values)
    {
        m_Properties.SetFloatArray(_Name, std::move(_Values));
    }
    void SetVectorArray(const std::string& _Name, std::vector<glm::vec4> _Values)
    {
        m_Properties.SetVectorArray(_Name, std::move(_Values));
    }
    void SetMatrixArray(const std::string& _Name, std::vector<glm::mat4> _Values)
    {
        m_Properties.SetMatrixArray(_Name, std::move(_Values));
    }
    void SetTexture(const std::string& _Name, std::shared_ptr<const Texture> _Texture)
    {
        m_Properties.SetTexture(_Name, std::move(_Texture));
    }

    float GetFloat(const std::string& _Name) const { return m_Properties.GetFloat(_Name); }
    int GetInt(const std::string& _Name) const { return m_Properties.GetInt(_Name); }
    glm::vec4 GetVector(const std::string& _Name) const { return m_Properties.GetVector(_Name); }
    glm::vec4 GetColor(const std::string& _Name) const { return m_Properties.GetColor(_Name); }
    glm::mat4 GetMatrix(const std::string& _Name) const { return m_Properties.GetMatrix(_Name); }
    std::vector<glm::vec4> GetVectorArray(const std::string& _Name) const { return m_Properties.GetVectorArray(_Name); }
    std::vector<glm::mat4> GetMatrixArray(const std::string& _Name) const { return m_Properties.GetMatrixArray(_Name); }
    std::shared_ptr<const Texture> GetTexture(const std::string& _Name) const { return m_Properties.GetTexture(_Name); }
    // Set on this material itself (globals do not count).
    bool HasProperty(const std::string& _Name) const { return m_Properties.Has(_Name); }
    MaterialPropertyBlock& GetProperties() { return m_Properties; }
    const MaterialPropertyBlock& GetProperties() const { return m_Properties; }

    // Binds the pass's program, render state, uniforms and textures for the next draw. Each
    // uniform takes its value from _Overrides, then this material, then the shader globals;
    // with none it is zero (a texture: opaque white), so no value leaks from the last user of
    // the program. Properties the pass does not declare are ignored. False, logged once, when
    // there is no shader or the pass is missing or broken: the caller skips the draw. The form of
    // the pass follows the shader's variants (see Shader.h) on the same lookup of properties;
    // the result is the form bound.
    const Shader::Pass* SetPass(int _Pass, const MaterialPropertyBlock* _Overrides = nullptr) const;
    // The variant bits a draw with these overrides uses.
    unsigned GetVariants(const MaterialPropertyBlock* _Overrides = nullptr) const;

private:
    std::shared_ptr<Shader> m_Shader;
    std::string m_Name;
    MaterialPropertyBlock m_Properties;
};
} // namespace engine
