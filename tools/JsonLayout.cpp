/*
 * Turns a JSON value into text, breaking only what is too long for a line. Format starts Write at
 * column 0; Write keeps the one-line form from Inline if it fits, and otherwise puts each item on
 * its own line by calling itself.
 */
#include "tools/JsonLayout.h"

namespace tools
{
std::string JsonLayout::Inline(const nlohmann::ordered_json& _Value)
{
    if (_Value.is_object())
    {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : _Value.items())
        {
            text += (first ? "" : ", ") + nlohmann::ordered_json(key).dump() + ": " + Inline(item);
            first = false;
        }
        return text + "}";
    }
    if (_Value.is_array())
    {
        std::string text = "[";
        for (size_t i = 0; i < _Value.size(); ++i)
            text += (i ? ", " : "") + Inline(_Value[i]);
        return text + "]";
    }
    return _Value.dump();
}

void JsonLayout::Write(const nlohmann::ordered_json& _Value, size_t _Indent, size_t _Used, std::string& _Out)
{
    const std::string flat = Inline(_Value);
    // Plain values and empty brackets cannot be broken up, so they may pass the limit.
    if ((!_Value.is_structured() || _Value.empty()) || _Used + flat.size() <= c_LineWidth)
    {
        _Out += flat;
        return;
    }
    const std::string inner(_Indent + 2, ' ');
    const bool object = _Value.is_object();
    _Out += object ? "{\n" : "[\n";
    size_t i = 0;
    // For an array, items() gives the index as key, which is not used.
    for (const auto& [key, item] : _Value.items())
    {
        _Out += inner;
        size_t used = inner.size();
        if (object)
        {
            const std::string name = nlohmann::ordered_json(key).dump() + ": ";
            _Out += name;
            used += name.size();
        }
        // The 1 leaves room for a comma: after two spaces and "a": the value may take 92
        // characters.
        Write(item, _Indent + 2, used + 1, _Out);
        _Out += ++i < _Value.size() ? ",\n" : "\n";
    }
    _Out += std::string(_Indent, ' ') + (object ? "}" : "]");
}

std::string JsonLayout::Format(const nlohmann::ordered_json& _Value)
{
    std::string out;
    Write(_Value, 0, 0, out);
    return out + "\n";
}
} // namespace tools
