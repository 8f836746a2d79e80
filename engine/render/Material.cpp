#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <set>

namespace engine
{
namespace
{
using Value = MaterialPropertyBlock::Value;

// Pads or cuts a list to the uniform's element count, so unused elements read zero.
template <class T>
std::vector<T> Fit(const std::vector<T>& _Values, GLint _Size)
{
    std::vector<T> fitted(static_cast<size_t>(_Size), T(0.0f));
    std::copy_n(_Values.begin(), std::min(_Values.size(), fitted.size()), fitted.begin());
    return fitted;
}

template <class T>
std::vector<T> AsList(const Value* _Value)
{
    if (!_Value)
        return {};
    if (const auto* list = std::get_if<std::vector<T>>(_Value))
        return *list;
    if (const auto* single = std::get_if<T>(_Value))
        return {*single};
    return {};
}

std::vector<float> AsFloats(const Value* _Value)
{
    if (_Value)
        if (const int* asInt = std::get_if<int>(_Value))
            return {static_cast<float>(*asInt)};
    return AsList<float>(_Value);
}

void ApplyValue(const Shader::Uniform& _Uniform, const Value* _Value)
{
    const GLint loc = _Uniform.location;
    switch (_Uniform.type)
    {
    case GL_FLOAT:
    {
        const std::vector<float> values = Fit(AsFloats(_Value), _Uniform.size);
        glUniform1fv(loc, _Uniform.size, values.data());
        break;
    }
    case GL_INT:
    case GL_BOOL:
    {
        int value = 0;
        if (_Value)
        {
            if (const int* asInt = std::get_if<int>(_Value))
                value = *asInt;
            else if (const float* asFloat = std::get_if<float>(_Value))
                value = static_cast<int>(*asFloat);
        }
        glUniform1i(loc, value);
        break;
    }
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
    {
        const std::vector<glm::vec4> values = Fit(AsList<glm::vec4>(_Value), _Uniform.size);
        // Narrower vectors take the leading components of each element.
        if (_Uniform.type == GL_FLOAT_VEC4)
        {
            glUniform4fv(loc, _Uniform.size, glm::value_ptr(values[0]));
            break;
        }
        const int width = _Uniform.type == GL_FLOAT_VEC3 ? 3 : 2;
        std::vector<float> packed;
        for (const glm::vec4& v : values)
            packed.insert(packed.end(), &v.x, &v.x + width);
        if (width == 3)
            glUniform3fv(loc, _Uniform.size, packed.data());
        else
            glUniform2fv(loc, _Uniform.size, packed.data());
        break;
    }
    case GL_FLOAT_MAT4:
    {
        const std::vector<glm::mat4> values = Fit(AsList<glm::mat4>(_Value), _Uniform.size);
        glUniformMatrix4fv(loc, _Uniform.size, GL_FALSE, glm::value_ptr(values[0]));
        break;
    }
    default:
        break;
    }
}

// A value that switches a variant on: a texture, or anything not zero.
bool IsSet(const Value& _Value)
{
    return std::visit(
        [](const auto& _V)
        {
            using T = std::decay_t<decltype(_V)>;
            if constexpr (std::is_same_v<T, std::shared_ptr<const Texture>>)
                return _V != nullptr;
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>)
                return _V != 0;
            else if constexpr (std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::mat4>)
                return _V != T(0.0f);
            else
                return std::any_of(_V.begin(), _V.end(),
                                   [](const auto& _E) { return _E != std::decay_t<decltype(_E)>(0.0f); });
        },
        _Value);
}

void BindTexture(const Shader::Uniform& _Uniform, const Value* _Value)
{
    const Texture* texture = nullptr;
    if (_Value)
        if (const auto* shared = std::get_if<std::shared_ptr<const Texture>>(_Value))
            texture = shared->get();
    if (!texture)
        texture = &Graphics::GetWhiteTexture();
    texture->PrepareForSampling();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(_Uniform.textureUnit));
    glBindTexture(GL_TEXTURE_2D, texture->GetId());
}
} // namespace

Material::Material(std::shared_ptr<Shader> _Shader) : m_Shader(std::move(_Shader))
{
    if (m_Shader)
        m_Name = m_Shader->GetName();
}

Material::Material(const std::string& _ShaderName) : Material(Shader::Find(_ShaderName)) {}

int Material::GetPassCount() const { return m_Shader ? m_Shader->GetPassCount() : 0; }

unsigned Material::GetVariants(const MaterialPropertyBlock* _Overrides) const
{
    if (!m_Shader)
        return 0;
    unsigned bits = 0;
    const std::vector<Shader::Variant>& variants = m_Shader->GetVariants();
    for (size_t v = 0; v < variants.size(); ++v)
    {
        const std::string& name = variants[v].property;
        const Value* value = _Overrides ? _Overrides->Find(name) : nullptr;
        if (!value)
            value = m_Properties.Find(name);
        if (!value)
            value = Shader::Globals().Find(name);
        if (value && IsSet(*value))
            bits |= 1u << v;
    }
    return bits;
}

const Shader::Pass* Material::SetPass(int _Pass, const MaterialPropertyBlock* _Overrides) const
{
    const Shader::Pass* pass = m_Shader ? m_Shader->GetPass(_Pass, GetVariants(_Overrides)) : nullptr;
    if (!pass)
    {
        static std::set<std::pair<const Shader*, int>> s_Reported;
        if (s_Reported.insert({m_Shader.get(), _Pass}).second)
        {
            if (!m_Shader)
                Log::Error("Material " + m_Name + " has no shader; its draws are skipped");
            else if (!m_Shader->HasPass(_Pass))
                Log::Error("Shader " + m_Shader->GetName() + " has no pass " + std::to_string(_Pass) +
                           "; its draws are skipped");
        }
        return nullptr;
    }
    glUseProgram(pass->program);
    pass->state.Apply();
    const MaterialPropertyBlock& globals = Shader::Globals();
    for (const Shader::Uniform& uniform : pass->uniforms)
    {
        const Value* value = _Overrides ? _Overrides->Find(uniform.name) : nullptr;
        if (!value)
            value = m_Properties.Find(uniform.name);
        if (!value)
            value = globals.Find(uniform.name);
        if (uniform.textureUnit >= 0)
            BindTexture(uniform, value);
        else
            ApplyValue(uniform, value);
    }
    glActiveTexture(GL_TEXTURE0);
    return pass;
}
} // namespace engine
