// The descriptor of one field or property of a record type, as the data layer uses it: it binds a
// sheet column to its member by name, sets the member from a cell's text, reads and stores values,
// and lists the serialized members of a record type in the order of the binary form.
//
// A descriptor is built once and then costs no lookup: setting a member from text goes through the
// member's own C++ type (runtime/TextParser.h), and a list member of a built-in element type appends
// each part without boxing.
#pragma once

#include "runtime/Array.h"
#include "runtime/DataMember.h"
#include "runtime/Instance.h"
#include "runtime/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Data {

namespace Detail {
struct ListTextOps;
}

class MemberInfoEx {
public:
    // Raises ArgumentError when `member` is absent or is neither a field nor a property.
    explicit MemberInfoEx(const Runtime::MemberInfo* member);

    // Converts a cell's text and stores it. A list member appends the parts of `value` (cut at ','
    // and ';', empty parts dropped) to the list it holds; any other member takes the converted text.
    // With an `originType` the text is read as that type first and then converted to the member's
    // type by the general conversion. Conversion errors propagate and store nothing; for a list,
    // the parts read before the failure stay appended.
    void SetValue(Runtime::Instance instanceObj, std::string_view value) const;
    // Stores `value` unchanged; the member's store errors (ArgumentError for a value of another type
    // or a property without a setter) propagate.
    void SetValue(Runtime::Instance instanceObj, const Runtime::Object& value) const;
    // The member's value, boxed.
    Runtime::Object GetValue(Runtime::Instance instanceObj) const;

    // The field or property described.
    const Runtime::DataMember& Member() const noexcept;

    // The lookup of GetMember for each name, aligned with `names` (none where nothing matches or the
    // name is absent); no array for an absent type or names array. An empty name raises
    // IndexOutOfRangeError, for the whole call.
    static std::optional<std::vector<std::optional<MemberInfoEx>>> GetMembers(
        const Runtime::Type* objType, const Runtime::Array<std::optional<std::string>>* names);
    // The member a column name binds to: one leading '#' or '@' dropped and white space trimmed, then
    // a public property of exactly that name with getter and setter, a public field of exactly that
    // name, or the first non-public field whose name (without one leading '_') begins with it, letter
    // case aside. None for an absent type or name, or when nothing matches. Raises
    // IndexOutOfRangeError for an empty name.
    static std::optional<MemberInfoEx> GetMember(const Runtime::Type* objType, std::optional<std::string_view> name);
    // The members marked SerializeFieldAttribute in the order of the binary form: the properties,
    // then the fields; in each group the type's own in declaration order, then each base type's,
    // nearest first, without the private members of the bases. None for an absent type.
    static std::optional<std::vector<MemberInfoEx>> GetSerializeFields(const Runtime::Type* objType);

    const Runtime::PropertyInfo* prop = nullptr;
    const Runtime::FieldInfo* field = nullptr;
    // The declared type (the list type for a list member).
    const Runtime::Type* memberType = nullptr;
    const Runtime::Type* originType = nullptr;
    // The element type of a list member; null otherwise.
    const Runtime::Type* elementType = nullptr;
    bool isList = false;

private:
    void SetListText(Runtime::Instance instanceObj, std::string_view value) const;

    // The typed appends of a list member whose element type has a built-in parse; null otherwise.
    const Detail::ListTextOps* listText_ = nullptr;
};

}  // namespace Tessel::Data
