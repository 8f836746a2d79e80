#pragma once

#include "engine/services/SocialClient.h"

#include <string>
#include <vector>

namespace engine
{
// Counts initialisations, for tests; with a journal, appends "social.Initialize" to it.
class RecordingSocialClient : public SocialClient
{
public:
    explicit RecordingSocialClient(std::vector<std::string>* _Journal = nullptr) : m_Journal(_Journal) {}

    void Initialize() override
    {
        ++m_InitializeCount;
        if (m_Journal)
            m_Journal->push_back("social.Initialize");
    }

    int GetInitializeCount() const { return m_InitializeCount; }

private:
    std::vector<std::string>* m_Journal;
    int m_InitializeCount = 0;
};
} // namespace engine
