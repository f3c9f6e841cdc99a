// Questions about types at run time, for the text conversions, the data tables and hot-update code:
// list and dictionary tests, generic arguments, field and data-member discovery, value setting with
// the general conversion, and the scan of the loaded assemblies' types.
#pragma once

#include "runtime/Array.h"
#include "runtime/Assembly.h"
#include "runtime/BindingFlags.h"
#include "runtime/DataMember.h"
#include "runtime/Errors.h"
#include "runtime/Object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel {

// The lazy sequence GetAllTypes returns. Each walk lists the types again, assembly by assembly, and a
// listing error surfaces while walking. Its iterators share the assembly list, so they stay valid
// after the sequence itself is gone.
class TypeScan {
public:
    struct Source {
        std::vector<const Runtime::Assembly*> assemblies;
        bool userAssemblyOnly;
    };

    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = const Runtime::Type*;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        const Runtime::Type* operator*() const { return types[position]; }
        Iterator& operator++() {
            ++position;
            Settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return source == nullptr; }

    private:
        friend class TypeScan;
        explicit Iterator(std::shared_ptr<const Source> source_) : source(std::move(source_)) { Settle(); }
        // Moves on to the next type, taking the next assembly's types when these are used up; at the
        // end it lets go of the source.
        void Settle();

        std::shared_ptr<const Source> source;
        std::size_t nextAssembly = 0;
        std::vector<const Runtime::Type*> types;
        std::size_t position = 0;
    };

    Iterator begin() const { return Iterator(source); }
    std::default_sentinel_t end() const { return {}; }

private:
    friend struct Reflect;
    explicit TypeScan(Source source_) : source(std::make_shared<const Source>(std::move(source_))) {}

    std::shared_ptr<const Source> source;
};

struct Reflect {
    // An assembly whose full display name begins with one of these belongs to the platform (the
    // runtime or the engine); every other one is a user assembly. The entries: the runtime's core
    // library, the standard-library facade, the standard library's family, the runtime
    // implementation's family, the runtime vendor's family, the engine's package family, the engine's
    // core module family, the engine's editor module family.
    static constexpr std::array<std::string_view, 8> SystemAssemblyPrefixList{
        "corelib", "stdlib", "Std.", "Runtime.", "Platform.", "EngineKit.", "Engine.", "EngineEditor.",
    };

    // True for every array type, the growable list and any other type with the untyped list
    // interface; false for an absent type.
    static bool IsList(const Runtime::Type* type) noexcept;
    // The same for the untyped dictionary interface (hash map, sorted map, MultiDictionary).
    static bool IsDictionary(const Runtime::Type* type) noexcept;

    // The type argument at that position; null when `type` is not generic (arrays are not) or has
    // fewer arguments. Raise NullReferenceError for an absent type; GetGenericArgAt raises
    // IndexOutOfRangeError for a negative index.
    static const Runtime::Type* GetGenericArg0(const Runtime::Type* type);
    static const Runtime::Type* GetGenericArg1(const Runtime::Type* type);
    static const Runtime::Type* GetGenericArg2(const Runtime::Type* type);
    static const Runtime::Type* GetGenericArgAt(const Runtime::Type* type, std::int32_t index);

    using FieldList = std::vector<const Runtime::FieldInfo*>;

    // Appends to `result` (created when it holds no list, never cleared) the fields `bindingFlags`
    // select that `objType` itself declares, in declaration order, then, when `inherit` is true,
    // those each base type declares, nearest first (private ones of the bases included when the flags
    // ask for non-public fields), skipping those `predicate` rejects. Raises NullReferenceError for an
    // absent `objType`.
    static void GetFields(const Runtime::Type* objType, Runtime::BindingFlags bindingFlags, bool inherit,
                          std::optional<FieldList>& result,
                          const std::function<bool(const Runtime::FieldInfo*)>& predicate = {});

    // The public or non-public property of that name, else the field of that name, among static
    // members declared on `objType` when `isStatic` is set, or among instance members (inherited
    // non-private ones too) otherwise. Null for an absent type or name, or when nothing bears it.
    static const Runtime::DataMember* GetDataMember(const Runtime::Type* objType, std::optional<std::string_view> name,
                                                    bool isStatic);

    // GetDataMember for each of `names`, aligned with them (null for an absent name or one no member
    // bears); no array for an absent type or names array.
    static std::optional<Runtime::Array<const Runtime::DataMember*>> GetDataMemebers(
        const Runtime::Type* objType, const Runtime::Array<std::optional<std::string>>* names, bool isStatic);

    // Stores `value` into `member` on `instanceObj` (absent for a static member). A value of exactly the
    // member's type is stored as it is; any other goes through the general conversion under the
    // invariant culture first, whose errors (InvalidCastError, FormatError, OverflowError) leave the
    // member unchanged. The member's own errors propagate: ArgumentError for a property without a
    // setter or an instance of another type, TargetError for an instance member without an instance.
    // An absent `member` does nothing. The absent value stores the member type's default: C++ text and
    // containers have no absent state, so a text member receives the empty text.
    static void SetValue(const Runtime::DataMember* member, const Runtime::Object& value,
                         const Runtime::Object& instanceObj);
    // The member is looked up as by GetDataMember, among instance members when `instanceObj` is present
    // and among static ones when it is absent. No member of that name, or an absent type or name: no
    // effect.
    static void SetValue(const Runtime::Type* objType, std::optional<std::string_view> name,
                         const Runtime::Object& value, const Runtime::Object& instanceObj);

    // The first mark that is a T (or derives from T), the element's own first and then, when
    // `inherit` is true and the element is a type, those of its base types; null when there is none.
    // Raises NullReferenceError for an absent element.
    template <class T>
    static const T* GetFirstAttribute(const Runtime::MemberInfo* element, bool inherit) {
        if (element == nullptr) throw Runtime::NullReferenceError("GetFirstAttribute needs an element");
        return element->GetAttribute<T>(inherit);
    }

    // False when the assembly's full display name begins with an entry of SystemAssemblyPrefixList
    // (case-sensitive). Raises NullReferenceError for an absent assembly.
    static bool IsUserAssembly(const Runtime::Assembly* assembly);

    // The assembly's types in registration order; when some of them cannot be loaded, the others in
    // the same order. Raises NullReferenceError for an absent assembly.
    static std::vector<const Runtime::Type*> GetLoadableTypes(const Runtime::Assembly* assembly);

    // The types of the assemblies loaded at the call, assembly by assembly in load order, skipping
    // platform assemblies when `userAssemblyOnly` is set. Assemblies loaded later are not part of it.
    static TypeScan GetAllTypes(bool userAssemblyOnly = true);

private:
    static Runtime::Object ChangeType(const Runtime::Object& value, const Runtime::Type& conversionType);
};

}  // namespace Tessel
