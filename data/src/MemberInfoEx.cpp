#include "tessel/data/MemberInfoEx.h"

#include "ListTypes.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/Type.h"
#include "runtime/UnicodeWhite.h"
#include "tessel/Reflect.h"
#include "tessel/StringConvert.h"
#include "tessel/StringConvertSplit.h"
#include "tessel/data/Attributes.h"
#include "tessel/data/Record.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace Tessel::Data {

namespace Detail {

// Appends the parts of a cell to a list member that holds a std::vector of a built-in element type.
struct ListTextOps {
    const std::type_info* storage;
    void (*append)(const Runtime::DataMember& member, Runtime::Instance target, std::string_view text);
};

namespace {

const Tessel::detail::SeparatorSet& ListSeparators() {
    static const Tessel::detail::SeparatorSet separators(StringConvert::DefaultListSeparators);
    return separators;
}

// Appends the parts of `text` to `list`; on a part that fails the list keeps those before it.
template <class E>
void AppendPieces(std::vector<E>& list, std::string_view text) {
    // A cell's list is short: its pieces are cut once, and the list grows once to hold them all.
    constexpr std::size_t held = 32;
    std::string_view pieces[held];
    const std::size_t count = Tessel::detail::TakePieces(text, ListSeparators(), pieces);
    if (count < held) {
        list.reserve(list.size() + count);
        for (std::size_t i = 0; i < count; ++i) list.push_back(StringConvert::To<E>(pieces[i]));
    } else {
        list.reserve(list.size() + Tessel::detail::CountPieces(text, ListSeparators()));
        Tessel::detail::ForEachPiece(text, ListSeparators(),
                                     [&list](std::string_view piece) { list.push_back(StringConvert::To<E>(piece)); });
    }
}

template <class E>
void AppendTyped(const Runtime::DataMember& member, Runtime::Instance target, std::string_view text) {
    // A field's list is filled where it lies; a property's goes out through its getter and back in.
    if (void* address = member.ValueAddress(target)) {
        AppendPieces(*static_cast<std::vector<E>*>(address), text);
        return;
    }
    const Runtime::MemberAccess<std::vector<E>> access(member);
    std::vector<E> list = access.Get(target);
    try {
        AppendPieces(list, text);
    } catch (...) {
        // The member's list keeps the parts read before the one that failed.
        try {
            access.Set(target, std::move(list));
        } catch (...) {
        }
        throw;
    }
    access.Set(target, std::move(list));
}

template <class E>
constexpr ListTextOps Typed() {
    return {&typeid(std::vector<E>), &AppendTyped<E>};
}

constexpr ListTextOps typedLists[] = {
    Typed<bool>(),         Typed<char16_t>(),      Typed<std::int8_t>(),  Typed<std::uint8_t>(),
    Typed<std::int16_t>(), Typed<std::uint16_t>(), Typed<std::int32_t>(), Typed<std::uint32_t>(),
    Typed<std::int64_t>(), Typed<std::uint64_t>(), Typed<float>(),        Typed<double>(),
    Typed<std::string>(),
};

const ListTextOps* FindListText(const Runtime::DataMember& member) {
    for (const ListTextOps& ops : typedLists)
        if (*ops.storage == member.StorageType()) return &ops;
    return nullptr;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) noexcept {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto a = static_cast<unsigned char>(text[i]);
        auto b = static_cast<unsigned char>(prefix[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + ('a' - 'A'));
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + ('a' - 'A'));
        if (a != b) return false;
    }
    return true;
}

template <class M>
bool IsSerializedOn(const M* member, const Runtime::Type& declaring, const Runtime::Type& objType) {
    if (member->IsStatic()) return false;
    if (&declaring != &objType && member->GetAccess() == Runtime::Access::Private) return false;
    return member->template GetAttribute<SerializeFieldAttribute>(false) != nullptr;
}

}  // namespace

}  // namespace Detail

MemberInfoEx::MemberInfoEx(const Runtime::MemberInfo* member) {
    InitData();
    if (member == nullptr || member->Kind() == Runtime::MemberKind::Type)
        throw Runtime::ArgumentError("a member descriptor describes a field or a property");
    if (member->Kind() == Runtime::MemberKind::Field)
        field = static_cast<const Runtime::FieldInfo*>(member);
    else
        prop = static_cast<const Runtime::PropertyInfo*>(member);
    const Runtime::DataMember& described = Member();
    memberType = &described.ValueType();
    if (const auto* mark = described.GetAttribute<SerializeFieldAttribute>(false))
        originType = mark->originType;
    if (memberType->IsGenericType() && Reflect::IsList(memberType)) {
        isList = true;
        elementType = Reflect::GetGenericArg0(memberType);
        listText_ = Detail::FindListText(described);
        Detail::NoteListType(*memberType);
    }
}

const Runtime::DataMember& MemberInfoEx::Member() const noexcept {
    if (prop != nullptr) return *prop;
    return *field;
}

Runtime::Object MemberInfoEx::GetValue(Runtime::Instance instanceObj) const { return Member().GetValue(instanceObj); }

void MemberInfoEx::SetValue(Runtime::Instance instanceObj, const Runtime::Object& value) const {
    Member().SetValue(instanceObj, value);
}

void MemberInfoEx::SetValue(Runtime::Instance instanceObj, std::string_view value) const {
    if (isList) {
        SetListText(instanceObj, value);
    } else if (originType != nullptr) {
        Member().SetValue(instanceObj, Runtime::ChangeType(StringConvert::To(value, originType), *memberType));
    } else {
        // The member's own parse is the framework's conversion of its type.
        Member().SetText(instanceObj, value);
    }
}

void MemberInfoEx::SetListText(Runtime::Instance instanceObj, std::string_view value) const {
    if (listText_ != nullptr && originType == nullptr) {
        listText_->append(Member(), instanceObj, value);
        return;
    }
    const Runtime::DataMember& described = Member();
    Runtime::Object current = described.GetValue(instanceObj);
    const bool existed = current.HasValue() && Reflect::IsList(current.GetType()) && !current.GetType()->List()->fixedSize;
    Runtime::Object list = existed ? current : memberType->CreateDefault();
    const Runtime::ListOps& ops = *list.GetType()->List();
    try {
        Tessel::detail::ForEachPiece(value, Detail::ListSeparators(), [&](std::string_view piece) {
            Runtime::Object item = originType != nullptr
                                       ? Runtime::ChangeType(StringConvert::To(piece, originType), *elementType)
                                       : StringConvert::To(piece, elementType);
            ops.add(list.Address(), item);
        });
    } catch (...) {
        if (existed) {
            try {
                described.SetValue(instanceObj, list);
            } catch (...) {
            }
        }
        throw;
    }
    described.SetValue(instanceObj, list);
}

std::optional<MemberInfoEx> MemberInfoEx::GetMember(const Runtime::Type* objType, std::optional<std::string_view> name) {
    if (objType == nullptr || !name) return std::nullopt;
    if (name->empty()) throw Runtime::IndexOutOfRangeError("a column name is empty: its first character is out of range");
    std::string_view lookup = *name;
    if (lookup.front() == static_cast<char>(Record::PrefixComment) || lookup.front() == static_cast<char>(Record::PrefixL10n))
        lookup.remove_prefix(1);
    lookup = Runtime::TrimUnicodeWhite(lookup);

    using Runtime::BindingFlags;
    const BindingFlags publicInstance = BindingFlags::Instance | BindingFlags::Public;
    if (const auto* property = objType->GetProperty(lookup, publicInstance);
        property != nullptr && property->HasGetter() && property->HasSetter())
        return MemberInfoEx(property);
    if (const auto* publicField = objType->GetField(lookup, publicInstance)) return MemberInfoEx(publicField);
    for (const auto* hidden : objType->GetFields(BindingFlags::Instance | BindingFlags::NonPublic)) {
        std::string_view fieldName = hidden->Name();
        if (!fieldName.empty() && fieldName.front() == '_') fieldName.remove_prefix(1);
        if (Detail::StartsWithIgnoringCase(fieldName, lookup)) return MemberInfoEx(hidden);
    }
    return std::nullopt;
}

std::optional<std::vector<std::optional<MemberInfoEx>>> MemberInfoEx::GetMembers(
    const Runtime::Type* objType, const Runtime::Array<std::optional<std::string>>* names) {
    if (objType == nullptr || names == nullptr) return std::nullopt;
    std::vector<std::optional<MemberInfoEx>> members;
    members.reserve(names->size());
    for (const auto& name : *names)
        members.push_back(name ? GetMember(objType, std::string_view(*name)) : std::nullopt);
    return members;
}

std::optional<std::vector<MemberInfoEx>> MemberInfoEx::GetSerializeFields(const Runtime::Type* objType) {
    if (objType == nullptr) return std::nullopt;
    std::vector<MemberInfoEx> members;
    for (const Runtime::Type* level = objType; level != nullptr; level = level->BaseType())
        for (const auto* property : level->DeclaredProperties())
            if (Detail::IsSerializedOn(property, *level, *objType)) members.emplace_back(property);
    for (const Runtime::Type* level = objType; level != nullptr; level = level->BaseType())
        for (const auto* own : level->DeclaredFields())
            if (Detail::IsSerializedOn(own, *level, *objType)) members.emplace_back(own);
    return members;
}

}  // namespace Tessel::Data
