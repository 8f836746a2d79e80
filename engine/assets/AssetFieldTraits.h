/*
 * Lets fields name other asset files: the path in the JSON goes to AssetDatabase, and the field
 * receives the shared pointer that comes back. Copying is plain, so a cloned object shares its
 * templates and data assets with the original instead of duplicating them.
 */
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldTraits.h"
#include "engine/assets/Template.h"

#include <type_traits>

namespace engine
{
// A template field: a path under the asset folder ("templates/Bullet.json"); null means none.
template <>
struct FieldTraits<TemplateRef> : PlainCopy<TemplateRef>
{
    static bool Read(const nlohmann::json& _J, TemplateRef& _V, LoadContext& _Ctx)
    {
        if (_J.is_null())
        {
            _V.reset();
            return true;
        }
        if (!_J.is_string())
            return _Ctx.Fail("expected the path of a template file, found " + LoadContext::Describe(_J));
        _V = AssetDatabase::GetTemplate(_J.get<std::string>(), _Ctx);
        // GetTemplate has already recorded the failure in _Ctx, so a null result needs no second
        // message.
        return _V != nullptr;
    }
};

// A data-asset field: a path under the asset folder ("data/Bullet.json"); null means none.
template <class T>
struct FieldTraits<AssetRef<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> : PlainCopy<AssetRef<T>>
{
    static bool Read(const nlohmann::json& _J, AssetRef<T>& _V, LoadContext& _Ctx)
    {
        if (_J.is_null())
        {
            _V.reset();
            return true;
        }
        if (!_J.is_string())
            return _Ctx.Fail("expected the path of a data asset file, found " + LoadContext::Describe(_J));
        std::shared_ptr<DataAsset> asset = AssetDatabase::GetDataAsset(_J.get<std::string>(), _Ctx);
        if (!asset)
            return false;
        // The cache holds assets by their base type, so the field's type is checked here. On a
        // mismatch the field ends up null, while the asset stays cached for fields that do fit it.
        _V = std::dynamic_pointer_cast<T>(asset);
        if (!_V)
            return _Ctx.Fail("the data asset \"" + _J.get<std::string>() + "\" is not of the needed type");
        return true;
    }
};
} // namespace engine
