#include "tessel/StringConvert.h"

#include "runtime/AsciiText.h"
#include "runtime/CharText.h"
#include "runtime/Convert.h"
#include "runtime/Culture.h"
#include "runtime/EnumText.h"
#include "runtime/NumberText.h"
#include "runtime/UnicodeWhite.h"
#include "tessel/IDictionaryUtils.h"
#include "tessel/Reflect.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Tessel {

std::unordered_map<const Runtime::Type*, StringConvert::ParseAdaptor> StringConvert::_parsers;
std::unordered_map<const Runtime::Type*, StringConvert::FormatAdaptor> StringConvert::_formatters;
std::unordered_map<const Runtime::Type*, StringConvert::TypedListAdaptor> StringConvert::_numberLists;

namespace {




Runtime::Object BoxText(std::optional<std::string_view> text) {
    return text ? Runtime::Box(std::string(*text)) : Runtime::Object();
}

// The built-in parsers for a present text, which the runtime's slots call once per cell.
template <class N>
bool ParseNumberText(std::string_view text, N& result) {
    if (Runtime::TryParsePlainNumber(text, result)) return true;
    result = N{};
    return Runtime::ParseNumber(text, Runtime::Culture::Current(), result) == Runtime::NumberParse::Ok;
}

bool ParseCharText(std::string_view text, char16_t& result) {
    result = 0;
    return Runtime::TryGetSingleChar(text, result);
}

// "1", "0", "True" or "False" in any letter case, with white space around.
bool TryParseBool(std::string_view s, bool& result) {
    result = false;
    if (s.empty()) return false;
    const std::string_view trimmed = Runtime::TrimUnicodeWhite(s);
    if (trimmed == "1") {
        result = true;
        return true;
    }
    if (trimmed == "0") return true;
    if (Runtime::EqualsAsciiIgnoreCase(trimmed, "True")) {
        result = true;
        return true;
    }
    return Runtime::EqualsAsciiIgnoreCase(trimmed, "False");
}

// A built-in parser for the runtime's slot (a present text) and as a typed parser, where an absent
// text fails like an unreadable one. Held as function objects, each is called straight from its slot.
template <class T, bool (*Present)(std::string_view, T&)>
struct BuiltinParser {
    bool operator()(std::string_view text, T& result) const { return Present(text, result); }
    bool operator()(std::optional<std::string_view> text, T& result) const {
        if (!text) {
            result = T{};
            return false;
        }
        return Present(*text, result);
    }
};

bool IsSignedKind(Runtime::TypeKind kind) {
    return kind == Runtime::TypeKind::Int8 || kind == Runtime::TypeKind::Int16 || kind == Runtime::TypeKind::Int32 ||
           kind == Runtime::TypeKind::Int64;
}

// The enumeration parse rule: a member or number by the standard parse, then the member with the
// type's name (less a final "Type") in front, then a 32-bit number that is a member's value, else zero.
std::uint64_t ParseEnumRule(std::optional<std::string_view> text, const Runtime::Type& enumType) {
    const bool ignoreCase = StringConvert::EnumIgnoreCase;
    std::uint64_t value = 0;
    if (text && Runtime::TryParseEnum(enumType, *text, ignoreCase, value)) return value;

    std::string prefixed = enumType.Name();
    if (prefixed.ends_with("Type")) prefixed.resize(prefixed.size() - 4);
    prefixed += text.value_or("");
    if (Runtime::TryParseEnum(enumType, prefixed, ignoreCase, value)) return value;

    std::int32_t number = 0;
    if (text && Runtime::ParseNumber(*text, Runtime::Culture::Current(), number) == Runtime::NumberParse::Ok) {
        // Members keep their values sign-extended from a signed underlying type, zero-extended from an
        // unsigned one; a negative number names no member of an unsigned enumeration.
        const bool isSigned = IsSignedKind(enumType.EnumUnderlyingType()->Kind());
        if (isSigned || number >= 0) {
            const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(number));
            for (const Runtime::EnumMember& member : enumType.EnumMembers())
                if (member.value == bits) return member.value;
        }
    }
    return 0;
}

}  // namespace

const detail::SeparatorSet& StringConvert::ListSeparatorSet() {
    static const detail::SeparatorSet separators(DefaultListSeparators);
    return separators;
}

const detail::SeparatorSet& StringConvert::DictSeparatorSet() {
    static const detail::SeparatorSet separators(DefaultDictSeparators);
    return separators;
}

void StringConvert::RegisterBuiltins() {
    const auto builtin = []<class T, bool (*Present)(std::string_view, T&)>(BuiltinParser<T, Present> parser) {
        Register<T>(parser, parser, true);
        // The slot calls the built-in parser straight, with no std::function in between.
        Runtime::TextParser<T>::func.SetPlain(Present);
        if constexpr (detail::QuickNumber<T>) _numberLists.insert_or_assign(&Runtime::TypeOf<std::vector<T>>(), &ToNumberListObject<T>);
    };
    builtin(BuiltinParser<char16_t, &ParseCharText>{});
    builtin(BuiltinParser<std::int8_t, &ParseNumberText<std::int8_t>>{});
    builtin(BuiltinParser<std::uint8_t, &ParseNumberText<std::uint8_t>>{});
    builtin(BuiltinParser<std::int16_t, &ParseNumberText<std::int16_t>>{});
    builtin(BuiltinParser<std::uint16_t, &ParseNumberText<std::uint16_t>>{});
    builtin(BuiltinParser<std::int32_t, &ParseNumberText<std::int32_t>>{});
    builtin(BuiltinParser<std::uint32_t, &ParseNumberText<std::uint32_t>>{});
    builtin(BuiltinParser<std::int64_t, &ParseNumberText<std::int64_t>>{});
    builtin(BuiltinParser<std::uint64_t, &ParseNumberText<std::uint64_t>>{});
    builtin(BuiltinParser<float, &ParseNumberText<float>>{});
    builtin(BuiltinParser<double, &ParseNumberText<double>>{});
    builtin(BuiltinParser<bool, &TryParseBool>{});

    // Members of the other types read their text by the same rules as To(text, type): an enumeration
    // without boxing, unless a parser was registered for it, and everything else boxed.
    Runtime::SetTextConversion({
        [](std::optional<std::string_view> text, const Runtime::Type& enumType) -> std::uint64_t {
            if (const ParseAdaptor parser = IDictionaryUtils::GetValue(_parsers, &enumType)) {
                const Runtime::Object value = parser(text);
                return value ? enumType.Enum()->read(value.Address()) : 0;
            }
            return ParseEnumRule(text, enumType);
        },
        [](std::optional<std::string_view> text, const Runtime::Type& type) { return To(text, &type); },
    });
}

Runtime::Object StringConvert::To(std::optional<std::string_view> text, const Runtime::Type* type) {
    EnsureReady();
    if (type == nullptr) throw Runtime::ArgumentError("a text cannot be converted to an absent type");
    if (type == &Runtime::TypeOf<std::string>()) return BoxText(text);
    if (const ParseAdaptor parser = IDictionaryUtils::GetValue(_parsers, type)) return parser(text);
    if (const TypedListAdaptor list = IDictionaryUtils::GetValue(_numberLists, type)) return list(text, *type);
    if (type->IsEnum()) return ToEnum(text, *type);
    if (type->IsArray()) return ToArray(text, *type);
    if (Reflect::IsList(type)) return ToList(text, *type);
    if (!Reflect::IsDictionary(type)) return Runtime::ChangeType(BoxText(text), *type, Runtime::Culture::Invariant());
    return ToDictionary(text, *type);
}

Runtime::Object StringConvert::ToEnum(std::optional<std::string_view> text, const Runtime::Type& type) {
    return type.Enum()->box(ParseEnumRule(text, type));
}

Runtime::Object StringConvert::ToArray(std::optional<std::string_view> text, const Runtime::Type& type) {
    const Runtime::Array<std::string> pieces = SplitValues(text);
    const Runtime::Object array = type.CreateArray(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) type.List()->set(array.Address(), i, To(pieces[i], type.ElementType()));
    return array;
}

Runtime::Object StringConvert::ToList(std::optional<std::string_view> text, const Runtime::Type& type) {
    const Runtime::Array<std::string> pieces = SplitValues(text);
    const Runtime::Type* elementType = Reflect::GetGenericArg0(&type);
    const Runtime::Object list = type.CreateDefault();
    for (const std::string& piece : pieces) type.List()->add(list.Address(), To(piece, elementType));
    return list;
}

Runtime::Object StringConvert::ToDictionary(std::optional<std::string_view> text, const Runtime::Type& type) {
    const Runtime::DictionaryOps& ops = *type.Dictionary();
    const Runtime::Array<std::string> entries = SplitValues(text);
    const Runtime::Type* keyType = Reflect::GetGenericArg0(&type);
    // A dictionary whose untyped interface maps each key to a list of its second type argument
    // (MultiDictionary) takes that whole list per entry: the value text is read as the list, and a
    // repeated key is a duplicate as in every other dictionary. The typed form gathers instead.
    const Runtime::Type* valueType = Reflect::GetGenericArg1(&type);
    if (valueType != nullptr && valueType != ops.valueType) valueType = ops.valueType;
    const Runtime::Object dictionary = type.CreateDefault();
    for (const std::string& entry : entries) {
        const auto [at, length] = DictSeparatorSet().Find(entry);
        if (length == 0) continue;
        const std::string_view whole = entry;
        const Runtime::Object key = To(whole.substr(0, at), keyType);
        const Runtime::Object value = To(whole.substr(at + length), valueType);
        ops.add(dictionary.Address(), key, value);
    }
    return dictionary;
}

Runtime::Array<std::string> StringConvert::SplitValues(std::optional<std::string_view> text, Separators separator) {
    if (!text || text->empty()) return {};
    std::optional<detail::SeparatorSet> own;
    const detail::SeparatorSet& separators = Choose(separator, own, ListSeparatorSet());
    Runtime::Array<std::string> pieces(detail::CountPieces(*text, separators));
    std::size_t index = 0;
    detail::ForEachPiece(*text, separators, [&](std::string_view piece) { pieces[index++].assign(piece); });
    return pieces;
}

std::string StringConvert::FormatEnum(const Runtime::Type& enumType, std::uint64_t value) {
    std::string text = Runtime::FormatEnum(enumType, value);
    const std::string& name = enumType.Name();
    if (text.starts_with(name)) return text.substr(name.size());
    if (name.ends_with("Type")) {
        const std::string_view shorter = std::string_view(name).substr(0, name.size() - 4);
        if (text.starts_with(shorter)) return text.substr(shorter.size());
    }
    return text;
}

std::optional<std::string> StringConvert::DefaultText(const Runtime::Object& value) {
    const Runtime::Type& type = *value.GetType();
    if (!type.IsConvertible()) return type.FullName();
    const Runtime::Object text =
        Runtime::ChangeType(value, Runtime::TypeOf<std::string>(), Runtime::Culture::Current());
    return *static_cast<const std::string*>(text.Address());
}

namespace {

// Each item's text and `separator`, without the last character of the whole.
std::string ListText(const Runtime::Object& list, std::string_view separator) {
    const Runtime::ListOps& ops = *list.GetType()->List();
    const std::size_t count = ops.count(list.Address());
    if (count == 0) return {};
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (auto item = StringConvert::ToString(ops.get(list.Address(), i))) text += *item;
        text += separator;
    }
    detail::RemoveLastChar(text);
    return text;
}

// Each entry as key, `separatorKV`, value and `separator`, without the last character of the whole.
std::string DictionaryText(const Runtime::Object& dictionary, std::string_view separator, std::string_view separatorKV) {
    const Runtime::DictionaryOps& ops = *dictionary.GetType()->Dictionary();
    if (ops.count(dictionary.Address()) == 0) return {};
    std::string text;
    ops.forEach(dictionary.Address(), [&](const Runtime::Object& key, const Runtime::Object& value) {
        if (auto keyText = StringConvert::ToString(key)) text += *keyText;
        text += separatorKV;
        if (auto valueText = StringConvert::ToString(value)) text += *valueText;
        text += separator;
    });
    detail::RemoveLastChar(text);
    return text;
}

}  // namespace

std::optional<std::string> StringConvert::ToString(const Runtime::Object& value) {
    EnsureReady();
    if (!value) return std::nullopt;
    const Runtime::Type& type = *value.GetType();
    if (&type == &Runtime::TypeOf<std::string>()) return *static_cast<const std::string*>(value.Address());
    if (const FormatAdaptor formatter = IDictionaryUtils::GetValue(_formatters, &type)) return formatter(value);
    if (type.Kind() == Runtime::TypeKind::Bool) return ToString(*static_cast<const bool*>(value.Address()));
    if (type.IsEnum()) return FormatEnum(type, type.Enum()->read(value.Address()));
    if (type.IsArray() || Reflect::IsList(&type)) return ListText(value, DefaultListFormatingSeparator);
    if (Reflect::IsDictionary(&type))
        return DictionaryText(value, DefaultListFormatingSeparator, DefaultDictFormatingSeparator);
    return DefaultText(value);
}

}  // namespace Tessel
