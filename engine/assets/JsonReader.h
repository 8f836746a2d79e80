#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine
{
// Parses the text of an asset file within the loader's limits. A nesting deeper than
// c_MaxDepth or an array longer than c_MaxArrayLength is an error at its JSON place, as is a
// number outside the range of a double: the builders recurse per level and allocate per
// element, so without the limits a bad file costs the stack or gigabytes instead of an error.
class JsonReader
{
public:
    static constexpr size_t c_MaxDepth = 64;
    static constexpr size_t c_MaxArrayLength = 10000;

    // On failure _Error is one line: "FILE:LINE:COLUMN: what" for text that is not JSON, or
    // "FILE: PLACE: what" for a limit.
    template <class Json>
    static bool Parse(const std::string& _Text, const std::string& _File, Json& _Out, std::string& _Error);

    // Line and column (from 1) of a byte offset.
    static std::pair<size_t, size_t> LineAndColumn(const std::string& _Text, size_t _Offset);

private:
    template <class Json>
    class LimitedSax;
};

template <class Json>
class JsonReader::LimitedSax
{
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    explicit LimitedSax(Json& _Out) : m_Dom(_Out, false) {}

    bool null() { return Value() && m_Dom.null(); }
    bool boolean(bool _V) { return Value() && m_Dom.boolean(_V); }
    bool number_integer(typename Json::number_integer_t _V) { return Value() && m_Dom.number_integer(_V); }
    bool number_unsigned(typename Json::number_unsigned_t _V) { return Value() && m_Dom.number_unsigned(_V); }
    bool number_float(typename Json::number_float_t _V, const typename Json::string_t& _S)
    {
        return Value() && m_Dom.number_float(_V, _S);
    }
    bool string(typename Json::string_t& _V) { return Value() && m_Dom.string(_V); }
    bool binary(typename Json::binary_t& _V) { return Value() && m_Dom.binary(_V); }
    bool start_object(std::size_t _N) { return Value() && Open(false) && m_Dom.start_object(_N); }
    bool key(typename Json::string_t& _K)
    {
        m_Frames.back().key = _K;
        return m_Dom.key(_K);
    }
    bool end_object()
    {
        m_Frames.pop_back();
        return m_Dom.end_object();
    }
    bool start_array(std::size_t _N) { return Value() && Open(true) && m_Dom.start_array(_N); }
    bool end_array()
    {
        m_Frames.pop_back();
        return m_Dom.end_array();
    }
    bool parse_error(std::size_t _Position, const std::string& /*_Token*/, const nlohmann::detail::exception& _Ex)
    {
        m_ErrorByte = _Position;
        m_Error = _Ex.what();
        // Keep the library's reason, drop its "[json.exception...]" prefix and parse position.
        for (const char* reason : {"syntax error", "number overflow"})
            if (const size_t at = m_Error.find(reason); at != std::string::npos)
                m_Error = m_Error.substr(at);
        if (m_Error.rfind("number overflow", 0) == 0)
            m_Error = "number out of range: " + m_Error;
        return false;
    }

    // Set when a limit stopped the parse: where, and what.
    bool m_LimitHit = false;
    std::string m_Place;
    // Set by a syntax error.
    std::string m_Error;
    size_t m_ErrorByte = 0;

private:
    struct Frame
    {
        bool isArray = false;
        size_t count = 0;
        std::string key;
    };

    // Counts an element of the enclosing array and checks its length.
    bool Value()
    {
        if (m_Frames.empty() || !m_Frames.back().isArray)
            return true;
        if (++m_Frames.back().count > c_MaxArrayLength)
            return Limit("an array longer than " + std::to_string(c_MaxArrayLength) + " elements");
        return true;
    }
    bool Open(bool _IsArray)
    {
        m_Frames.push_back({_IsArray, 0, {}});
        if (m_Frames.size() > c_MaxDepth)
            return Limit("nesting deeper than " + std::to_string(c_MaxDepth) + " levels");
        return true;
    }
    bool Limit(const std::string& _What)
    {
        m_LimitHit = true;
        m_Error = _What;
        for (const Frame& frame : m_Frames)
        {
            if (frame.isArray)
                m_Place += "/" + std::to_string(frame.count == 0 ? 0 : frame.count - 1);
            else if (!frame.key.empty())
            {
                m_Place += "/";
                for (char c : frame.key)
                    m_Place += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
            }
        }
        if (m_Place.empty())
            m_Place = "/";
        return false;
    }

    Dom m_Dom;
    std::vector<Frame> m_Frames;
};

template <class Json>
bool JsonReader::Parse(const std::string& _Text, const std::string& _File, Json& _Out, std::string& _Error)
{
    Json result;
    LimitedSax<Json> sax(result);
    const bool ok = Json::sax_parse(_Text, &sax, nlohmann::detail::input_format_t::json, true, false);
    if (ok && sax.m_Error.empty())
    {
        _Out = std::move(result);
        return true;
    }
    if (sax.m_LimitHit)
        _Error = _File + ": " + sax.m_Place + ": " + sax.m_Error;
    else
    {
        const auto [line, column] = LineAndColumn(_Text, sax.m_ErrorByte == 0 ? 0 : sax.m_ErrorByte - 1);
        _Error = _File + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                 (sax.m_Error.empty() ? std::string("not valid JSON") : sax.m_Error);
    }
    return false;
}
} // namespace engine
