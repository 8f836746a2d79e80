#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace engine
{
// An object hierarchy described by a template file, checked once when first referenced and
// cloned with Instantiate.
class Template
{
public:
    Template(std::string _Path, nlohmann::json _Description)
        : m_Path(std::move(_Path)), m_Description(std::move(_Description))
    {
    }
    // Relative to the asset folder ("templates/Bullet.json").
    const std::string& GetPath() const { return m_Path; }
    const nlohmann::json& GetDescription() const { return m_Description; }

private:
    std::string m_Path;
    nlohmann::json m_Description;
};

using TemplateRef = std::shared_ptr<const Template>;
} // namespace engine
