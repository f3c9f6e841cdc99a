// How a text becomes a value of a C++ type V when it is written straight into a member or a slot
// (DataMember::SetText). The framework above the runtime owns the rules; the runtime gives it two
// places to put them:
//   - TextParser<V>::func, one slot per C++ type, called with no boxing and no lookup;
//   - the text conversion hooks, for the types that have no slot: one for enumerations (no boxing
//     either) and one for everything else (boxed).
// Until the framework sets them, a type without a slot reads its text by the general conversion under
// the invariant culture. Slots and hooks are set on the main thread before conversions run.
#pragma once

#include "runtime/Object.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Runtime {

// A parser slot: holds a parser as a std::function, and also as a plain function when it is one, which
// is then called straight. Assigning any parser (or null) replaces both, so a new parser wins at once.
template <class V>
class TextParserSlot {
public:
    using Func = std::function<bool(std::string_view text, V& result)>;
    using Plain = bool (*)(std::string_view text, V& result);

    template <class F>
        requires std::constructible_from<Func, F&&>
    TextParserSlot& operator=(F&& parser) {
        func_ = Func(std::forward<F>(parser));
        plain_ = nullptr;
        return *this;
    }
    void SetPlain(Plain parser) {
        func_ = parser;
        plain_ = parser;
    }

    explicit operator bool() const noexcept { return static_cast<bool>(func_); }
    operator const Func&() const noexcept { return func_; }
    bool operator()(std::string_view text, V& result) const {
        return plain_ != nullptr ? plain_(text, result) : func_(text, result);
    }

private:
    Func func_;
    Plain plain_ = nullptr;
};

// The parser for exactly V, given a present text (a cell of a sheet is never absent). It writes
// `result` in every case; its answer (whether the text was understood) is not looked at here, so that
// a fail-soft parser leaves its zero value.
template <class V>
struct TextParser {
    using Func = typename TextParserSlot<V>::Func;
    static inline TextParserSlot<V> func;
};

struct TextConversion {
    // The 64-bit value of the member of `enumType` that `text` names. What a text it cannot read gives
    // (an error, or a zero value for a fail-soft framework) is the hook's rule.
    std::uint64_t (*enumeration)(std::optional<std::string_view> text, const Type& enumType);
    // A boxed value of `type`, or absent; the same holds for a text it cannot read.
    Object (*boxed)(std::optional<std::string_view> text, const Type& type);
};

const TextConversion& GetTextConversion() noexcept;
// Replaces the hooks; a null one goes back to the general conversion.
void SetTextConversion(const TextConversion& conversion) noexcept;

// Parses `text` into `out`: text is taken as it is, then V's slot, then the hooks. Errors of the
// parser propagate; `out` may then hold what the parser left.
template <class V>
void ParseText(std::string_view text, V& out) {
    if constexpr (std::is_same_v<V, std::string>) {
        out.assign(text);
    } else {
        if (const auto& parser = TextParser<V>::func) {
            parser(text, out);
        } else if constexpr (std::is_enum_v<V>) {
            out = static_cast<V>(GetTextConversion().enumeration(text, TypeOf<V>()));
        } else {
            AssignFrom(out, GetTextConversion().boxed(text, TypeOf<V>()));
        }
    }
}

}  // namespace Runtime
