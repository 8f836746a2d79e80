#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace Quorvex
{
// Saves and loads single records, or arrays of records, as pretty-printed JSON text files.
//
// A record type opts in by telling nlohmann-json how its public fields map to object keys of the
// same names, next to the type and in its namespace:
//
//     struct Score { std::string name; int points = 0; };
//     NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Score, name, points)
//
// (the _WITH_DEFAULT form lets a key missing from a file keep the field's default; the plain
// form makes it a load error), or by writing to_json(nlohmann::json&, const Score&) and
// from_json(const nlohmann::json&, Score&) by hand. Loading needs a default-constructible type.
//
// Nothing here throws: a file that cannot be read, parsed or written logs an error naming it, and
// the call gives absent, an empty list or false.
class JsonHelper
{
public:
    // Lets a top-level array travel as the object {"array": [...]}.
    template <class T>
    struct Wrapper
    {
        std::vector<T> array;

        friend void to_json(nlohmann::json& _Json, const Wrapper& _Wrapper)
        {
            _Json = nlohmann::json::object();
            _Json["array"] = _Wrapper.array;
        }
        friend void from_json(const nlohmann::json& _Json, Wrapper& _Wrapper)
        {
            _Json.at("array").get_to(_Wrapper.array);
        }
    };

    // Writes the JSON of _item; appends it to the file when append is set, else replaces the file
    // (atomically). False, with an error logged, when nothing was written.
    template <class T>
    static bool Save(const std::string& _filePath, const T& _item, bool append = false)
    {
        const std::optional<std::string> text = ToText(_item, _filePath);
        return text && WriteText(_filePath, *text, append);
    }

    // As Save, with the text of ToJsonArray.
    template <class T>
    static bool SaveArray(const std::string& _filePath, const std::vector<T>& _item, bool append = false)
    {
        const std::optional<std::string> text = ToText(Wrapper<T>{_item}, _filePath);
        return text && WriteText(_filePath, *text, append);
    }

    // The record in the file; absent when there is no such file, or (with an error logged) when it
    // does not hold one.
    template <class T>
    static std::optional<T> Load(const std::string& _filePath)
    {
        std::string text;
        if (!ReadText(_filePath, text))
            return std::nullopt;
        try
        {
            return nlohmann::json::parse(text).get<T>();
        }
        catch (const std::exception& _Error)
        {
            LogUnreadable(_filePath, _Error.what());
            return std::nullopt;
        }
    }

    // The array of the object {"array": [...]} in the file; never absent: empty when there is no
    // such file or (with an error logged) when it does not hold one.
    template <class T>
    static std::vector<T> LoadArray(const std::string& _filePath)
    {
        std::string text;
        if (!ReadText(_filePath, text))
            return {};
        return ParseWrapped<T>(text, _filePath);
    }

    // The array of a bare JSON array text ("[1, 2]"); empty, with an error logged, when the text is
    // not one. It is parsed as it is rather than pasted into a wrapper object, so text after the
    // array cannot smuggle in keys of its own.
    template <class T>
    static std::vector<T> FromJsonArray(const std::string& json)
    {
        try
        {
            const nlohmann::json parsed = nlohmann::json::parse(json);
            if (parsed.is_array())
                return parsed.get<std::vector<T>>();
            LogUnreadable(c_TextSource, "not a JSON array: " + ShortText(json));
        }
        catch (const std::exception& _Error)
        {
            LogUnreadable(c_TextSource, _Error.what());
        }
        return {};
    }

    // The array of an object text {"array": [...]}; empty, with an error logged, when it is not one.
    template <class T>
    static std::vector<T> FromJsonArrayWithWrapper(const std::string& json)
    {
        return ParseWrapped<T>(json, c_TextSource);
    }

    // The pretty-printed JSON of a Wrapper holding the array; empty, with an error logged, when it
    // cannot be written (a string that is not UTF-8).
    template <class T>
    static std::string ToJsonArray(const std::vector<T>& array)
    {
        return ToText(Wrapper<T>{array}, c_TextSource).value_or(std::string());
    }

private:
    static constexpr const char* c_TextSource = "JSON text";
    static constexpr int c_Indent = 4;

    template <class T>
    static std::optional<std::string> ToText(const T& _Item, const std::string& _Target)
    {
        try
        {
            return nlohmann::json(_Item).dump(c_Indent);
        }
        catch (const std::exception& _Error)
        {
            LogUnwritable(_Target, _Error.what());
            return std::nullopt;
        }
    }

    template <class T>
    static std::vector<T> ParseWrapped(const std::string& _Text, const std::string& _Source)
    {
        try
        {
            return nlohmann::json::parse(_Text).get<Wrapper<T>>().array;
        }
        catch (const std::exception& _Error)
        {
            LogUnreadable(_Source, _Error.what());
            return {};
        }
    }

    // False when the file does not exist (silently) or cannot be read (logged).
    static bool ReadText(const std::string& _FilePath, std::string& _Text);
    static bool WriteText(const std::string& _FilePath, const std::string& _Text, bool _Append);
    static void LogUnreadable(const std::string& _Source, const std::string& _Fault);
    static void LogUnwritable(const std::string& _Target, const std::string& _Fault);
    static std::string ShortText(const std::string& _Text);
};
} // namespace Quorvex
