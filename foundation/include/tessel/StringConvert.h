// The framework's text value format: how numbers, truth values, characters, enumerations, arrays,
// lists and dictionaries look as text, and how text that does not fit is read. Numbers, characters,
// bools and enumerations fail soft (an unreadable text gives the zero value); every other type goes
// through the runtime's general conversion, whose errors propagate. Two registries keyed by exact type
// let any code add parsers and formatters for its own types.
//
// The typed family (To<T> and its container forms) reads each type's own parser slot directly, with no
// boxing and no registry lookup; the untyped To(text, type) and ToString(value) serve callers that only
// know a run-time type. Registration runs on the main thread before conversions run on others; nothing
// here locks.
#pragma once

#include "runtime/Array.h"
#include "runtime/NumberText.h"
#include "runtime/Object.h"
#include "runtime/TextParser.h"
#include "runtime/TypeOf.h"
#include "tessel/ContainerConcepts.h"
#include "tessel/Foundation.h"
#include "tessel/MultiDictionary.h"
#include "tessel/StringConvertSplit.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tessel {

namespace detail {

// The containers that the typed family fills with a separator argument after them.
template <class T>
inline constexpr bool IsFilledContainer = false;
template <class T>
inline constexpr bool IsFilledContainer<Runtime::Array<T>> = true;
template <class T, class A>
inline constexpr bool IsFilledContainer<std::vector<T, A>> = true;
template <class K, class V, class H, class Eq, class A>
inline constexpr bool IsFilledContainer<std::unordered_map<K, V, H, Eq, A>> = true;
template <class K, class V, class C, class A>
inline constexpr bool IsFilledContainer<std::map<K, V, C, A>> = true;
template <class K, class V>
inline constexpr bool IsFilledContainer<MultiDictionary<K, V>> = true;

// The number types whose built-in parser has an inline quick read (Runtime::ParsePlainNumber).
template <class T>
concept QuickNumber = std::same_as<T, std::int8_t> || std::same_as<T, std::uint8_t> || std::same_as<T, std::int16_t> ||
                      std::same_as<T, std::uint16_t> || std::same_as<T, std::int32_t> ||
                      std::same_as<T, std::uint32_t> || std::same_as<T, std::int64_t> ||
                      std::same_as<T, std::uint64_t> || std::same_as<T, float> || std::same_as<T, double>;

// Entry count and a walk over key-value pairs in the dictionary's own order.
template <class M>
concept ReadOnlyDictionary = requires(const M& dict) {
    typename M::key_type;
    typename M::mapped_type;
    { dict.size() } -> std::convertible_to<std::size_t>;
    dict.begin()->first;
    dict.begin()->second;
};

// Element count and indexed read; a text is not a list of its characters here.
template <class L>
concept FormattableList =
    ReadOnlyList<L> && !ReadOnlyDictionary<L> && !std::is_convertible_v<const L&, std::string_view>;

}  // namespace detail

class StringConvert {
public:
    StringConvert() = delete;

    // What every formatter of this class writes between items, and between a key and its value.
    static constexpr std::string_view DefaultListFormatingSeparator = ",";
    static constexpr std::string_view DefaultDictFormatingSeparator = ":";
    // Whether enumeration names are matched regardless of letter case; read at each enumeration parse.
    static inline bool EnumIgnoreCase = false;
    // What every parse splits at: items of a list or entries of a dictionary, and a key from its value.
    static constexpr std::u16string_view DefaultListSeparators = u",;";
    static constexpr std::u16string_view DefaultDictSeparators = u":=";

    // A set of separator characters for one call; absent stands for the default set.
    using Separators = std::optional<std::u16string_view>;

    // A typed parser: reads `text` (absent when there is none) into `result` and tells whether it
    // understood it. It writes `result` in every case, the zero value on failure.
    template <class T>
    using ParseFunc = std::function<bool(std::optional<std::string_view> text, T& result)>;

    // ---- The untyped core -------------------------------------------------------------------------

    // A boxed value of `type` read from `text`, or absent. The first rule that fits decides: text is
    // returned as it is (absent stays absent); a parser registered for exactly `type`; the
    // enumeration rule; an array, list or dictionary from its pieces; the general conversion under the
    // invariant culture. Scalars fail soft. Raises ArgumentError for an absent `type`, the general
    // conversion's errors (InvalidCastError, FormatError, OverflowError) for a type no rule reads,
    // DuplicateKeyError for a key repeated in a dictionary text, InvalidOperationError for a container
    // that cannot be created, and whatever a registered parser raises; nothing partial is returned.
    static Runtime::Object To(std::optional<std::string_view> text, const Runtime::Type* type);

    // The text of `value`, or absent for the absent value. The first rule that fits decides: text as it
    // is; a formatter registered for exactly the value's own type; "1" or "0" for a bool; the
    // enumeration format rule; items joined by "," for an array or list, entries as key ":" value
    // joined by "," for a dictionary (an absent item, key or value writes nothing); otherwise the
    // value's own text (numbers in the current culture, a record's full type name). Raises only what a
    // registered formatter or a value's own text raises (ArgumentError for a lone surrogate character).
    static std::optional<std::string> ToString(const Runtime::Object& value);

    // "1" for true and "0" for false. Only a bool takes this form: other numbers would convert to it.
    template <std::same_as<bool> B>
    static std::string ToString(B value) {
        return value ? "1" : "0";
    }

    // The member name without the type's name in front (the enumeration format rule): for a type
    // FruitType, FruitApple gives "Apple" and FruitTypePear gives "Pear".
    template <class E>
        requires std::is_enum_v<E>
    static std::string ToString(E value) {
        const Runtime::Type& type = Runtime::TypeOf<E>();
        return FormatEnum(type, type.Enum()->read(&value));
    }

    // Registers `func` as the parser of exactly T, replacing an earlier one, for the untyped To, the
    // typed family and a member set from text. An empty `func` is registered too: To(text, T) then
    // gives absent, and To<T> and a member of T give T's default.
    template <class T>
    static void AddParser(ParseFunc<T> func) {
        EnsureReady();
        typename Runtime::TextParser<T>::Func slot;
        if (func) slot = [](std::string_view text, T& result) { return ParserHolder<T>::func(text, result); };
        Register<T>(std::move(func), std::move(slot), false);
    }

    // Registers `func` as the formatter of values whose own type is exactly T, replacing an earlier
    // one. An empty `func` formats by the value's own text.
    template <class T>
    static void AddFormatter(std::function<std::optional<std::string>(const T& value)> func) {
        EnsureReady();
        FormaterHolder<T>::func = std::move(func);
        _formatters.insert_or_assign(&Runtime::TypeOf<T>(), &FormaterHolder<T>::ConvertToString);
    }

    // The non-empty pieces of `text` between any of the separator characters (default
    // DefaultListSeparators), in order and untrimmed; none for an absent or empty text.
    static Runtime::Array<std::string> SplitValues(std::optional<std::string_view> text,
                                                   Separators separator = std::nullopt);

    // ---- The typed family -------------------------------------------------------------------------

    // A T read from `text` by T's registered parser, which replaces every other treatment of T (text
    // included); without one, To(text, type) read into a T, where an absent result gives T's default
    // (empty text, null record). Raises what To(text, type) raises.
    template <class T>
    static T To(std::optional<std::string_view> text) {
        if constexpr (detail::QuickNumber<T>) {
            // The built-in parser's common case, inline for as long as no parser replaces it.
            T result{};
            if (ParserHolder<T>::builtin && text && Runtime::TryParsePlainNumber(*text, result)) return result;
        }
        EnsureReady();
        if (const auto& func = ParserHolder<T>::func) {
            T result{};
            func(text, result);
            return result;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            return text ? std::string(*text) : std::string();
        } else {
            T result{};
            Runtime::AssignFrom(result, To(text, &Runtime::TypeOf<T>()));
            return result;
        }
    }

    // The whole text read as one T1, without splitting ("1,2" read as an integer gives 0).
    template <class T1>
    static void To(std::optional<std::string_view> text, T1& p1) {
        p1 = To<T1>(text);
    }

    // The text split by DefaultListSeparators, piece i read into output i, or the output's default
    // when there are fewer pieces; pieces beyond the outputs are ignored. Empty pieces are dropped
    // before counting, so "1,,3" read as three integers gives 1, 3 and 0. Errors of a piece's
    // conversion end the call with the earlier outputs written. A container of the forms below cannot
    // be the first output: with a separator after it, the call means that container's form.
    template <class T1, class T2>
        requires(!detail::IsFilledContainer<T1>)
    static void To(std::optional<std::string_view> text, T1& p1, T2& p2) {
        ToValues(text, p1, p2);
    }
    template <class T1, class T2, class T3>
        requires(!detail::IsFilledContainer<T1>)
    static void To(std::optional<std::string_view> text, T1& p1, T2& p2, T3& p3) {
        ToValues(text, p1, p2, p3);
    }
    template <class T1, class T2, class T3, class T4>
        requires(!detail::IsFilledContainer<T1>)
    static void To(std::optional<std::string_view> text, T1& p1, T2& p2, T3& p3, T4& p4) {
        ToValues(text, p1, p2, p3, p4);
    }
    template <class T1, class T2, class T3, class T4, class T5>
        requires(!detail::IsFilledContainer<T1>)
    static void To(std::optional<std::string_view> text, T1& p1, T2& p2, T3& p3, T4& p4, T5& p5) {
        ToValues(text, p1, p2, p3, p4, p5);
    }

    // Replaces `result` with a new array of the pieces of `text` (split by `separator`), each read
    // by To<T>; an absent or empty text gives an empty array. When a piece fails to convert, the
    // error propagates and `result` keeps its old array.
    template <class T>
    static void To(std::optional<std::string_view> text, Runtime::Array<T>& result, Separators separator = std::nullopt) {
        if (!text || text->empty()) {
            result = Runtime::Array<T>();
            return;
        }
        std::optional<detail::SeparatorSet> own;
        const detail::SeparatorSet& separators = Choose(separator, own, ListSeparatorSet());
        Runtime::Array<T> array(detail::CountPieces(*text, separators));
        std::size_t index = 0;
        detail::ForEachPiece(*text, separators, [&](std::string_view piece) { array[index++] = To<T>(piece); });
        result = std::move(array);
    }

    // Clears `result` and appends the pieces of `text` (split by `separator`), each read by To<T>,
    // after one reservation for all of them. When a piece fails to convert, the error propagates and
    // the pieces before it stay in the list.
    template <class T, class A>
    static void To(std::optional<std::string_view> text, std::vector<T, A>& result, Separators separator = std::nullopt) {
        result.clear();
        if (!text || text->empty()) return;
        if constexpr (detail::QuickNumber<T>) {
            if (ParserHolder<T>::builtin && !separator) return ToNumberList(*text, result);
        }
        std::optional<detail::SeparatorSet> own;
        const detail::SeparatorSet& separators = Choose(separator, own, ListSeparatorSet());
        result.reserve(detail::CountPieces(*text, separators));
        detail::ForEachPiece(*text, separators, [&result](std::string_view piece) { result.push_back(To<T>(piece)); });
    }

    // Clears `result` and adds the entries of `text`: entries split by `separator`, each cut at the
    // first character of `separatorKV` (default DefaultDictSeparators) into a key read by To<K> and a
    // value read by To<V>; further separator characters stay in the value, and an entry without one is
    // skipped. A repeated key raises DuplicateKeyError with the entries before it added; a conversion
    // error propagates the same way.
    template <class K, class V, class H, class Eq, class A>
    static void To(std::optional<std::string_view> text, std::unordered_map<K, V, H, Eq, A>& result,
                   Separators separator = std::nullopt, Separators separatorKV = std::nullopt) {
        result.clear();
        ToDictionaryImpl<K, V>(text, [&result](K&& key, V&& value) { AddNew(result, std::move(key), std::move(value)); },
                               separator, separatorKV);
    }

    // The same into a sorted map, which then holds its entries by key order.
    template <class K, class V, class C, class A>
    static void To(std::optional<std::string_view> text, std::map<K, V, C, A>& result,
                   Separators separator = std::nullopt, Separators separatorKV = std::nullopt) {
        result.clear();
        ToDictionaryImpl<K, V>(text, [&result](K&& key, V&& value) { AddNew(result, std::move(key), std::move(value)); },
                               separator, separatorKV);
    }

    // The same into a MultiDictionary, where a repeated key gathers its values in text order.
    template <class K, class V>
    static void To(std::optional<std::string_view> text, MultiDictionary<K, V>& result,
                   Separators separator = std::nullopt, Separators separatorKV = std::nullopt) {
        result.clear();
        ToDictionaryImpl<K, V>(text, [&result](K&& key, V&& value) { result.Add(key, value); }, separator,
                               separatorKV);
    }

    // Each item's text by ToString(value) followed by `separator`, without the last character of the
    // whole (exactly one character, whatever the separator's length); the empty text for an empty
    // list. Raises ArgumentOutOfRangeError when the joined text is empty (an empty separator and items
    // that all write nothing), as there is no last character to remove.
    template <class L>
        requires detail::FormattableList<L>
    static std::string ToString(const L& list, std::string_view separator = DefaultListFormatingSeparator) {
        if (list.size() == 0) return {};
        std::string text;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (auto item = ToString(Runtime::Box<ElementOf<L>>(ElementOf<L>(list[i])))) text += *item;
            text += separator;
        }
        detail::RemoveLastChar(text);
        return text;
    }

    // For each entry in the dictionary's own order the key's text, `separatorKV`, the value's text and
    // `separator`, without the last character of the whole; the empty text for an empty dictionary.
    // Raises as the list form does.
    template <class M>
        requires detail::ReadOnlyDictionary<M>
    static std::string ToString(const M& dict, std::string_view separator = DefaultListFormatingSeparator,
                                std::string_view separatorKV = DefaultDictFormatingSeparator) {
        using K = std::remove_cv_t<typename M::key_type>;
        using V = std::remove_cv_t<typename M::mapped_type>;
        if (dict.size() == 0) return {};
        std::string text;
        for (const auto& [key, value] : dict) {
            if (auto keyText = ToString(Runtime::Box<K>(key))) text += *keyText;
            text += separatorKV;
            if (auto valueText = ToString(Runtime::Box<V>(value))) text += *valueText;
            text += separator;
        }
        detail::RemoveLastChar(text);
        return text;
    }

private:
    friend void InitFoundation();

    using ParseAdaptor = Runtime::Object (*)(std::optional<std::string_view> text);
    using FormatAdaptor = std::optional<std::string> (*)(const Runtime::Object& value);

    // The parser registered for T, and the untyped adaptor the parser registry keeps for T: T's zero
    // value handed to the parser and returned boxed whatever the parser answers, or absent while the
    // slot is empty.
    template <class T>
    struct ParserHolder {
        static inline ParseFunc<T> func;
        // Whether `func` is the framework's own parser, whose common case To<T> may read inline.
        static inline bool builtin = false;

        static Runtime::Object ConvertToObject(std::optional<std::string_view> text) {
            if (!func) return {};
            T result{};
            func(text, result);
            return Runtime::Box<T>(std::move(result));
        }
    };

    // The formatter registered for T, and the untyped adaptor the formatter registry keeps for T; the
    // registry is consulted with a value's own type, so the value always is a T.
    template <class T>
    struct FormaterHolder {
        static inline std::function<std::optional<std::string>(const T& value)> func;

        static std::optional<std::string> ConvertToString(const Runtime::Object& value) {
            if (!func) return DefaultText(value);
            return func(Runtime::Unbox<T>(value));
        }
    };

    static std::unordered_map<const Runtime::Type*, ParseAdaptor> _parsers;
    static std::unordered_map<const Runtime::Type*, FormatAdaptor> _formatters;

    // The framework initialises once before the first conversion, also for a caller that never
    // called InitFoundation.
    static void EnsureReady() {
        static const bool ready = (InitFoundation(), true);
        (void)ready;
    }

    // Fills the parser registry with the built-in parsers and the runtime's slots and hooks; run once,
    // by InitFoundation.
    static void RegisterBuiltins();

    // `slot` goes to the runtime's parser slot of T, which a member of T set from text reads. Text
    // never reads that slot: a text member takes its text as it is, as To(text, type) does.
    template <class T>
    static void Register(ParseFunc<T> func, typename Runtime::TextParser<T>::Func slot, bool builtin) {
        ParserHolder<T>::func = std::move(func);
        ParserHolder<T>::builtin = builtin;
        _parsers.insert_or_assign(&Runtime::TypeOf<T>(), &ParserHolder<T>::ConvertToObject);
        if constexpr (!std::is_same_v<T, std::string>) Runtime::TextParser<T>::func = std::move(slot);
    }

    // A list of a number type whose built-in parser stands, read with the default separators in one
    // pass: each number is read where its piece starts, and the piece is cut out for To<T> only when
    // the number does not end at a separator. The pieces are counted, for the one reservation, only
    // when the list's capacity runs out.
    template <class T, class A>
    static void ToNumberList(std::string_view text, std::vector<T, A>& result) {
        const detail::SeparatorSet& separators = ListSeparatorSet();
        const char* const first = text.data();
        const char* const last = first + text.size();
        std::size_t start = 0;
        while (start < text.size()) {
            if (result.size() == result.capacity())
                result.reserve(result.size() + detail::CountPieces(text.substr(start), separators));
            T value{};
            const char* const stop = Runtime::ParsePlainNumber(first + start, last, value);
            std::size_t at = text.size();
            std::size_t length = 0;
            if (stop != nullptr && stop != last) {
                at = static_cast<std::size_t>(stop - first);
                length = separators.MatchAt(text, at);
            }
            if (stop == nullptr || (stop != last && length == 0)) {
                std::tie(at, length) = separators.Find(text, start);
                if (at == start) {
                    start += length;
                    continue;
                }
                value = To<T>(text.substr(start, at - start));
            }
            result.push_back(value);
            start = at + length;
        }
    }

    // The untyped To of a list of a number type, through the typed one while its built-in parser
    // stands.
    template <class T>
    static Runtime::Object ToNumberListObject(std::optional<std::string_view> text, const Runtime::Type& type) {
        if (!ParserHolder<T>::builtin) return ToList(text, type);
        std::vector<T> list;
        To(text, list);
        return Runtime::Box<std::vector<T>>(std::move(list));
    }
    using TypedListAdaptor = Runtime::Object (*)(std::optional<std::string_view> text, const Runtime::Type& type);
    static std::unordered_map<const Runtime::Type*, TypedListAdaptor> _numberLists;

    // The enumeration, array, list and dictionary rules of To(text, type).
    static Runtime::Object ToEnum(std::optional<std::string_view> text, const Runtime::Type& type);
    static Runtime::Object ToArray(std::optional<std::string_view> text, const Runtime::Type& type);
    static Runtime::Object ToList(std::optional<std::string_view> text, const Runtime::Type& type);
    static Runtime::Object ToDictionary(std::optional<std::string_view> text, const Runtime::Type& type);

    static const detail::SeparatorSet& ListSeparatorSet();
    static const detail::SeparatorSet& DictSeparatorSet();

    static const detail::SeparatorSet& Choose(Separators separator, std::optional<detail::SeparatorSet>& own,
                                              const detail::SeparatorSet& fallback) {
        return separator ? own.emplace(*separator) : fallback;
    }

    // The value's own text: numbers in the current culture, the character itself, a record's full type
    // name.
    static std::optional<std::string> DefaultText(const Runtime::Object& value);
    // The enumeration format rule over the value's standard text.
    static std::string FormatEnum(const Runtime::Type& enumType, std::uint64_t value);

    // `val` is To<T> of the piece at `index`, or T's default when there is no such piece.
    template <class T>
    static void ArrayValueTo(std::span<const std::string_view> values, std::size_t index, T& val) {
        val = index < values.size() ? To<T>(values[index]) : T{};
    }

    template <class... T>
    static void ToValues(std::optional<std::string_view> text, T&... outputs) {
        std::array<std::string_view, sizeof...(T)> pieces;
        const std::size_t count = text ? detail::TakePieces(*text, ListSeparatorSet(), pieces) : 0;
        const std::span<const std::string_view> values(pieces.data(), count);
        std::size_t index = 0;
        (ArrayValueTo(values, index++, outputs), ...);
    }

    // The pair parser of the map forms: calls `addDictFunc(key, value)` for each entry of `text`.
    template <class K, class V, class F>
    static void ToDictionaryImpl(std::optional<std::string_view> text, F addDictFunc, Separators separator,
                                 Separators separatorKV) {
        if (!text || text->empty()) return;
        std::optional<detail::SeparatorSet> ownEntries;
        std::optional<detail::SeparatorSet> ownPair;
        const detail::SeparatorSet& entries = Choose(separator, ownEntries, ListSeparatorSet());
        const detail::SeparatorSet& pair = Choose(separatorKV, ownPair, DictSeparatorSet());
        detail::ForEachPiece(*text, entries, [&](std::string_view entry) {
            const auto [at, length] = pair.Find(entry);
            if (length == 0) return;
            K key = To<K>(entry.substr(0, at));
            V value = To<V>(entry.substr(at + length));
            addDictFunc(std::move(key), std::move(value));
        });
    }

    // Adds a key that must be new, as a dictionary's Add does. Raises DuplicateKeyError otherwise.
    template <class M, class K, class V>
    static void AddNew(M& map, K&& key, V&& value) {
        const auto [entry, added] = map.try_emplace(std::move(key), std::move(value));
        if (!added) Runtime::Detail::ThrowDuplicateKey(Runtime::Box<std::remove_cvref_t<K>>(entry->first));
    }
};

}  // namespace Tessel

#ifdef TESSEL_HOT_MODULE
// Hot-update code calls the client's copies of these (kept by keeper/).
namespace Engine {
class SceneObject;
}
namespace Tessel {
extern template void StringConvert::AddParser<std::int32_t>(ParseFunc<std::int32_t>);
extern template void StringConvert::AddParser<std::shared_ptr<Engine::SceneObject>>(
    ParseFunc<std::shared_ptr<Engine::SceneObject>>);
extern template std::int32_t StringConvert::To<std::int32_t>(std::optional<std::string_view>);
extern template Runtime::Object StringConvert::To<Runtime::Object>(std::optional<std::string_view>);
}  // namespace Tessel
#endif
