/*
 * Prints the optional string list and converts it to and from JSON, keeping an absent list
 * distinct from an empty one in JSON though both print alike.
 */
#include "game/utilities/ListContainer.h"

namespace Quorvex
{
std::string ListContainer::ToString() const
{
    if (!dataList || dataList->empty())
        return "[]";
    std::string text = "[";
    for (const std::string& item : *dataList)
        text += item + ", ";
    // Drops the last separator: "[a, b, " becomes "[a, b". The early return for an empty list
    // guarantees there is one.
    text.resize(text.size() - 2);
    return text + "]";
}

void to_json(nlohmann::json& _Json, const ListContainer& _Container)
{
    _Json = nlohmann::json::object();
    if (_Container.dataList)
        _Json["dataList"] = *_Container.dataList;
    else
        _Json["dataList"] = nullptr;
}

void from_json(const nlohmann::json& _Json, ListContainer& _Container)
{
    const auto found = _Json.find("dataList");
    if (found == _Json.end() || found->is_null())
        _Container.dataList.reset();
    else
        _Container.dataList = found->get<std::vector<std::string>>();
}
} // namespace Quorvex
