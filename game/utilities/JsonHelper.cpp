/*
 * Does the file access and error logging for the JSON templates of the header, which turn records
 * into text and back. Loading passes through ReadText before parsing, and saving through WriteText
 * after the text is complete, so a record that cannot be converted never touches the file.
 */
#include "game/utilities/JsonHelper.h"

#include "engine/core/Log.h"
#include "engine/core/UserData.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Quorvex
{
bool JsonHelper::ReadText(const std::string& _FilePath, std::string& _Text)
{
    // The error_code overloads report failure without throwing; a query that fails here counts as
    // a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(_FilePath, ec))
        return false;
    // A folder opens as a stream on Linux and then reads as nothing.
    std::ifstream in;
    if (!std::filesystem::is_directory(_FilePath, ec))
        in.open(_FilePath, std::ios::binary);
    if (in.is_open())
        _Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A folder was never opened and ends here. An empty file passes as empty text, and the parser
    // then reports it.
    if (!in.is_open() || in.bad())
    {
        engine::Log::Error("JsonHelper: cannot read " + _FilePath);
        return false;
    }
    return true;
}

bool JsonHelper::WriteText(const std::string& _FilePath, const std::string& _Text, bool _Append)
{
    if (!_Append)
        return engine::UserData::WriteFileAtomically(_FilePath, _Text);
    const std::filesystem::path path(_FilePath);
    std::error_code ec;
    // A failure here is not checked, because the open below then fails and is logged.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << _Text;
    // Pushes buffered text out first, so that a failed write shows in the stream state tested
    // next.
    out.flush();
    if (!out)
    {
        engine::Log::Error("JsonHelper: cannot append to " + _FilePath);
        return false;
    }
    return true;
}

void JsonHelper::LogUnreadable(const std::string& _Source, const std::string& _Fault)
{
    engine::Log::Error("JsonHelper: cannot load " + _Source + ": " + _Fault);
}

void JsonHelper::LogUnwritable(const std::string& _Target, const std::string& _Fault)
{
    engine::Log::Error("JsonHelper: cannot write " + _Target + ": " + _Fault);
}

std::string JsonHelper::ShortText(const std::string& _Text)
{
    constexpr size_t c_Shown = 40;
    return _Text.size() <= c_Shown ? _Text : _Text.substr(0, c_Shown) + "...";
}
} // namespace Quorvex
