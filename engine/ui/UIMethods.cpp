/*
 * Keeps the lookup from a type name and a method name to a call, filled through Add and read
 * through Find and GetMethodNames.
 */
#include "engine/ui/UIMethods.h"

namespace engine
{
// A static inside the function is built on first use, so initialisers of other source files can
// add to it in any order.
std::map<std::string, std::map<std::string, UIMethods::Method>>& UIMethods::Table()
{
    static std::map<std::string, std::map<std::string, Method>> s_Table;
    return s_Table;
}

bool UIMethods::Add(const std::string& _TypeName, const std::string& _MethodName, Method _Method)
{
    // A name registered twice keeps the later call.
    Table()[_TypeName][_MethodName] = std::move(_Method);
    return true;
}

const UIMethods::Method* UIMethods::Find(const std::string& _TypeName, const std::string& _MethodName)
{
    const auto type = Table().find(_TypeName);
    if (type == Table().end())
        return nullptr;
    const auto method = type->second.find(_MethodName);
    return method == type->second.end() ? nullptr : &method->second;
}

std::vector<std::string> UIMethods::GetMethodNames(const std::string& _TypeName)
{
    std::vector<std::string> names;
    if (const auto type = Table().find(_TypeName); type != Table().end())
        for (const auto& [name, method] : type->second)
            names.push_back(name);
    return names;
}
} // namespace engine
