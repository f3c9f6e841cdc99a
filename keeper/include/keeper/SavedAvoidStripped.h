// A component over a class type T that hot-update code may add. It carries the GM tool panel (its
// three text styles, its rectangle, its setup and its GUI pass) and, with its nested types, the
// operations that only hot-update code uses (see keeper/KeepLists.h). The client holds its one
// instantiation, over Runtime::Object, in which every type parameter stands for an object; its
// members are defined there only, so hot-update code always runs the client's copies.
#pragma once

#include "engine/Behaviour.h"
#include "gui/Geometry.h"
#include "gui/Style.h"
#include "keeper/EngineObject.h"
#include "keeper/Resumable.h"
#include "runtime/Object.h"
#include "runtime/Stream.h"
#include "tasks/FireAndForget.h"
#include "tasks/Task.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Keeper::Detail {
// The text of an object by its own rule: a number, bool or text as text, anything else its type's
// full name. Raises Runtime::NullReferenceError for the absent object.
std::string OwnText(const Runtime::Object& object);
// The text's UTF-16 code units.
std::u16string Characters(const std::string& text);

template <class Tuple>
struct OptionalsOf;
template <class... F>
struct OptionalsOf<std::tuple<F...>> {
    using type = std::tuple<std::optional<F>...>;
};
}  // namespace Keeper::Detail

namespace Keeper {
// Where a stream seek counts from.
enum class SeekOrigin { Begin, Current, End };
struct KeepTableAccess;
}  // namespace Keeper

struct SavedAvoidStrippedProbe;

template <class T>
    requires std::is_class_v<T>
class SavedAvoidStripped : public Engine::Behaviour {
public:
    enum class EnumType : std::int32_t { None = 0 };
    struct StructType {};

    // Stands in the stream, awaiter and state-machine roles at once. Every stream operation raises
    // Runtime::NotImplementedError; the awaiter and state-machine operations do nothing, whatever
    // they are given (an empty or null argument included).
    class Objs final : public Runtime::Stream, public Keeper::ResumableMachine, public Keeper::UnsafeCompletion {
    public:
        Objs() = default;
        bool CanRead() const;
        bool CanSeek() const;
        bool CanWrite() const;
        std::uint64_t Length() const override;
        std::uint64_t Position() const override;
        void SetPosition(std::uint64_t position) override;
        void Flush();
        std::int64_t Seek(std::int64_t offset, Keeper::SeekOrigin origin);
        void SetLength(std::int64_t length);
        std::size_t Read(std::span<std::uint8_t> buffer) override;
        void Write(std::span<const std::uint8_t> bytes) override;
        // Holds nothing, so there is nothing to release.
        void Close() override;

        void Advance() override;
        void SetMachine(Keeper::ResumableMachine* machine) override;
        void UnsafeOnCompleted(std::function<void()> continuation) override;
        void OnCompleted(std::function<void()> continuation) override;
    };

    // The function objects of RefMethods, one shared holder per instantiation, each object made on its
    // first use and kept from then on. Slot I is Get<I>().
    class FunctionHolder {
    public:
        using EngineObject = Keeper::EngineObject;
        using Signatures = std::tuple<
            std::function<std::string(const Runtime::Object&)>, std::function<std::u16string(const std::string&)>,
            std::function<bool(char16_t)>, std::function<void()>, std::function<void()>, std::function<void()>,
            std::function<std::int32_t(std::int32_t)>, std::function<std::int32_t(std::int32_t)>,
            std::function<bool(std::int64_t)>, std::function<bool(std::int32_t)>,
            std::function<bool(const EngineObject&)>, std::function<std::int32_t(std::int32_t)>,
            std::function<EngineObject(const EngineObject&)>, std::function<bool(std::int32_t)>,
            std::function<bool(const EngineObject&)>, std::function<std::vector<std::int32_t>(std::int32_t)>,
            std::function<std::vector<EngineObject>(const EngineObject&)>,
            std::function<std::int32_t(const EngineObject&)>, std::function<std::int32_t(std::int32_t)>,
            std::function<std::int32_t(std::int32_t)>, std::function<std::int32_t(const EngineObject&)>,
            std::function<std::int32_t(const EngineObject&)>, std::function<bool(std::int32_t)>,
            std::function<bool(const EngineObject&)>, std::function<bool(std::int64_t)>>;
        static constexpr std::size_t Count = std::tuple_size_v<Signatures>;

        static FunctionHolder& Instance() {
            static FunctionHolder holder;
            return holder;
        }

        template <std::size_t I>
        const std::tuple_element_t<I, Signatures>& Get() {
            auto& slot = std::get<I>(made_);
            if (!slot) slot.emplace(Make<I>());
            return *slot;
        }

    private:
        template <std::size_t I>
        static std::tuple_element_t<I, Signatures> Make() {
            using Keeper::IsNull;
            const auto made = std::make_tuple(
                [](const Runtime::Object& o) { return Keeper::Detail::OwnText(o); },
                [](const std::string& s) { return Keeper::Detail::Characters(s); },
                [](char16_t) { return true; }, [] {}, [] {}, [] {},
                [](std::int32_t) { return 1; }, [](std::int32_t) { return 1; },
                [](std::int64_t x) { return x == 1; }, [](std::int32_t x) { return x == 1; },
                [](const EngineObject& o) { return IsNull(o); }, [](std::int32_t x) { return x; },
                [](const EngineObject& o) { return o; }, [](std::int32_t x) { return x == 1; },
                [](const EngineObject& o) { return IsNull(o); },
                [](std::int32_t) { return std::vector<std::int32_t>(); },
                [](const EngineObject&) { return std::vector<EngineObject>(); },
                [](const EngineObject&) { return 1; }, [](std::int32_t x) { return x; },
                [](std::int32_t x) { return x; }, [](const EngineObject&) { return 1; },
                [](const EngineObject&) { return 1; }, [](std::int32_t) { return false; },
                [](const EngineObject&) { return false; }, [](std::int64_t) { return false; });
            static_assert(std::tuple_size_v<decltype(made)> == Count);
            return std::get<I>(made);
        }
        typename Keeper::Detail::OptionalsOf<Signatures>::type made_;
    };

    SavedAvoidStripped() = default;

    void GenericType();
    template <class TAwaiter, class TStateMachine>
    void RefMethods(TAwaiter& awaiter, TStateMachine& stateMachine);

protected:
    // The GM panel: sets itself up in its first GUI pass, then lays itself out in every pass.
    void OnGui() override;

private:
    friend struct SavedAvoidStrippedProbe;
    friend struct Keeper::KeepTableAccess;

    // Waits one frame, in the update phase; a failure while waiting fails the task.
    template <class TAwaiter, class TStateMachine>
    static Tasks::Task<> TV();
    // Waits one frame, in the update phase; a failure while waiting goes to the unobserved-error handler.
    template <class TAwaiter, class TStateMachine>
    static Tasks::FireAndForget TV2();

    void InitGUI();

    std::unique_ptr<Gui::Style> gmTxtstyle;
    std::unique_ptr<Gui::Style> gmBtnstyle;
    std::unique_ptr<Gui::Style> gmLabletyle;
    Gui::Rect gmRect;
};

// The client's one instantiation, over object (keeper/src/SavedAvoidStripped.cpp).
extern template class SavedAvoidStripped<Runtime::Object>;
