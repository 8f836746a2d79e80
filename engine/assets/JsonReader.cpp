/*
 * Finds a parse error's place by counting newlines up to its offset.
 */
#include "engine/assets/JsonReader.h"

namespace engine
{
std::pair<size_t, size_t> JsonReader::LineAndColumn(const std::string& _Text, size_t _Offset)
{
    size_t line = 1, column = 1;
    // An offset past the end stops there; 2 in "a\nb" gives {2, 1}.
    for (size_t i = 0; i < _Offset && i < _Text.size(); ++i)
    {
        if (_Text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            // Counts bytes, so a two-byte UTF-8 letter adds two.
            ++column;
        }
    }
    return {line, column};
}
} // namespace engine
