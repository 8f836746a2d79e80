/*
 * Holds the loaded sounds in one map from name to variants, in the order they were added. Clips
 * are shared, so one that is still playing outlives Clear, while references from GetVariants do
 * not.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>

namespace engine
{
std::map<std::string, std::vector<AudioClipLibrary::ClipPtr>>& AudioClipLibrary::Clips()
{
    static std::map<std::string, std::vector<ClipPtr>> s_Clips;
    return s_Clips;
}

void AudioClipLibrary::Add(ClipPtr _Clip)
{
    if (_Clip)
        Clips()[_Clip->GetName()].push_back(std::move(_Clip));
}

bool AudioClipLibrary::Has(const std::string& _Name)
{
    return Clips().count(_Name) != 0;
}

const std::vector<AudioClipLibrary::ClipPtr>& AudioClipLibrary::GetVariants(const std::string& _Name)
{
    // An unknown name gets this shared empty list, so the lookup never adds an entry.
    static const std::vector<ClipPtr> s_None;
    const auto it = Clips().find(_Name);
    return it == Clips().end() ? s_None : it->second;
}

AudioClipLibrary::ClipPtr AudioClipLibrary::Pick(const std::string& _Name, float _Random01)
{
    const std::vector<ClipPtr>& variants = GetVariants(_Name);
    if (variants.empty())
        return nullptr;
    // With 3 variants 0.5 gives index 1; a value of 1.0 would give 3 and is held to 2.
    const size_t index = std::min(variants.size() - 1,
                                  static_cast<size_t>(std::max(0.0f, _Random01) * static_cast<float>(variants.size())));
    return variants[index];
}

std::vector<std::string> AudioClipLibrary::GetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, variants] : Clips())
        names.push_back(name);
    return names;
}

void AudioClipLibrary::Clear()
{
    Clips().clear();
}
} // namespace engine
