#pragma once

#include "engine/audio/AudioClip.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
// The sounds of the run by name. A name may hold several variants; a play picks one of them, so
// that a sound heard often does not repeat itself exactly.
class AudioClipLibrary
{
public:
    using ClipPtr = std::shared_ptr<const AudioClip>;

    // Adds a variant under the clip's name.
    static void Add(ClipPtr _Clip);
    static bool Has(const std::string& _Name);
    static const std::vector<ClipPtr>& GetVariants(const std::string& _Name);
    // One variant, chosen with _Random01 in [0, 1); null for an unknown name.
    static ClipPtr Pick(const std::string& _Name, float _Random01);
    static std::vector<std::string> GetNames();
    static void Clear();

private:
    static std::map<std::string, std::vector<ClipPtr>>& Clips();
};
} // namespace engine
