/*
 * Turns a runtime type into its bare class name for log messages, without namespaces or template
 * arguments.
 */
#include "game/core/SingletonMB.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game
{
std::string SimpleClassName(const std::type_info& _Type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(_Type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : _Type.name();
    // "game::View<game::MainMenuView>" reads as "View"; "game::GameManager" as "GameManager".
    if (const size_t angle = name.find('<'); angle != std::string::npos)
        name.resize(angle);
    // Template arguments must be cut before this search, or the last colons could lie inside them.
    if (const size_t colons = name.rfind("::"); colons != std::string::npos)
        name = name.substr(colons + 2);
    return name;
}
} // namespace game
