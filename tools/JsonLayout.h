#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tools
{
// Writes level files the way they are written by hand: two-space indents, "key": value, and
// any object or array that fits on its line kept on one line. Key order is kept.
class JsonLayout
{
public:
    static constexpr size_t c_LineWidth = 100;

    static std::string Format(const nlohmann::ordered_json& _Value);

private:
    static std::string Inline(const nlohmann::ordered_json& _Value);
    static void Write(const nlohmann::ordered_json& _Value, size_t _Indent, size_t _Used, std::string& _Out);
};
} // namespace tools
