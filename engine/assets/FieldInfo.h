#pragma once

#include "engine/assets/FieldTraits.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine
{
// One editor-set field of a registered type, erased over the owning class.
class FieldInfo
{
public:
    explicit FieldInfo(std::string _Name) : m_Name(std::move(_Name)) {}
    virtual ~FieldInfo() = default;
    const std::string& GetName() const { return m_Name; }
    virtual bool Read(const nlohmann::json& _Value, Object& _Owner, LoadContext& _Ctx) const = 0;
    virtual void Copy(const Object& _From, Object& _To, const CloneMap& _Map) const = 0;

private:
    std::string m_Name;
};

template <class C, class M, class F>
class MemberField final : public FieldInfo
{
public:
    MemberField(std::string _Name, F M::*_Member) : FieldInfo(std::move(_Name)), m_Member(_Member) {}

    bool Read(const nlohmann::json& _Value, Object& _Owner, LoadContext& _Ctx) const override
    {
        M& owner = static_cast<M&>(static_cast<C&>(_Owner));
        return FieldTraits<F>::Read(_Value, owner.*m_Member, _Ctx);
    }
    void Copy(const Object& _From, Object& _To, const CloneMap& _Map) const override
    {
        const M& from = static_cast<const M&>(static_cast<const C&>(_From));
        M& to = static_cast<M&>(static_cast<C&>(_To));
        FieldTraits<F>::Copy(from.*m_Member, to.*m_Member, _Map);
    }

private:
    F M::*m_Member;
};

// The list a class fills in its static DeclareFields(Fields<C>&): each editor-set field once,
// by the name it has in files. Members of base classes may be declared too.
template <class C>
class Fields
{
public:
    template <class M, class F>
    Fields& Add(const char* _Name, F M::*_Member)
    {
        static_assert(std::is_base_of_v<M, C>, "the member must belong to the class or a base of it");
        m_Fields.push_back(std::make_unique<MemberField<C, M, F>>(_Name, _Member));
        return *this;
    }
    std::vector<std::unique_ptr<FieldInfo>> Take() { return std::move(m_Fields); }

private:
    std::vector<std::unique_ptr<FieldInfo>> m_Fields;
};
} // namespace engine
