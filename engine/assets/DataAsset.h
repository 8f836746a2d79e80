#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine
{
// Base of data assets: records loaded once from a file under assets/ that outlive scenes.
class DataAsset : public Object
{
public:
    // The file it was loaded from, relative to the asset folder.
    const std::string& GetPath() const { return m_Path; }

private:
    friend class AssetDatabase;
    std::string m_Path;
};
} // namespace engine
