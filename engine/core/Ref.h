/*
 * Pairs a raw pointer with the life token of its target. Reads go through Get, which tests the
 * token before handing out the pointer. Holding a Ref keeps the token in memory, not the target.
 */
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine
{
// The handle every cross-reference is kept in: reads as none once its target is destroyed.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* _Target)
    {
        if (_Target)
        {
            m_Target = _Target;
            m_Life = _Target->GetLifeToken();
        }
    }
    // Allows derived to base, not the reverse. A dead source gives an empty Ref.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& _Other) : Ref(static_cast<T*>(_Other.Get()))
    {
    }

    T* Get() const { return (m_Life && m_Life->alive) ? m_Target : nullptr; }
    T* operator->() const { return Get(); }
    // The target must be alive here and for operator->; test the Ref first.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Two Refs with different dead targets are equal, as both read as null.
    bool operator==(const Ref& _Other) const { return Get() == _Other.Get(); }
    bool operator==(const T* _Other) const { return Get() == _Other; }
    void Reset()
    {
        m_Target = nullptr;
        m_Life.reset();
    }

private:
    T* m_Target = nullptr;
    std::shared_ptr<LifeToken> m_Life;
};
} // namespace engine
