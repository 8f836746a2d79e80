#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Quorvex
{
// A serialisable list of strings that prints itself as "[a, b, c]".
class ListContainer
{
public:
    // May be absent; printed like an empty list then.
    std::optional<std::vector<std::string>> dataList;

    std::string ToString() const;
};

// JSON form {"dataList": [...]}; an absent list is written as null, and null or a missing key
// reads as absent.
void to_json(nlohmann::json& _Json, const ListContainer& _Container);
void from_json(const nlohmann::json& _Json, ListContainer& _Container);
} // namespace Quorvex
