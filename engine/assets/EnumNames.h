/*
 * Maps enumerators to the texts that stand for them in files. The macro specialises EnumNames with
 * c_Defined set to true and a Get() that builds its list on first call and keeps it for the rest
 * of the program. Use the macro at global scope, before the enumeration is first read as a field.
 * The list stores string views, which do not own their text, so give it literals.
 */
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace engine
{
// Names of an enumeration's values for files; specialise with ENGINE_ENUM_NAMES. Without names
// an enumeration field reads as its integer value.
template <class E>
struct EnumNames
{
    // Tested at compile time by the field reader, so Get() is not needed for an enumeration
    // without names.
    static constexpr bool c_Defined = false;
};
} // namespace engine

// ENGINE_ENUM_NAMES(game::GamePhase, {"MAIN_MENU", game::GamePhase::MAIN_MENU}, ...)
#define ENGINE_ENUM_NAMES(E, ...)                                                                             \
    template <>                                                                                               \
    struct engine::EnumNames<E>                                                                               \
    {                                                                                                         \
        static constexpr bool c_Defined = true;                                                               \
        static const std::vector<std::pair<std::string_view, E>>& Get()                                       \
        {                                                                                                     \
            static const std::vector<std::pair<std::string_view, E>> s_Names{__VA_ARGS__};                    \
            return s_Names;                                                                                   \
        }                                                                                                     \
    };
