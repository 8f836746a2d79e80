#pragma once

#include <memory>

namespace engine
{
// A data asset held by a field; the asset is shared by everything that names its file.
template <class T>
using AssetRef = std::shared_ptr<T>;
} // namespace engine
