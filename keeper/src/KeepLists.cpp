/*
 * Forces a fixed set of operations into the client and publishes them as a table of names and
 * addresses. The explicit instantiations come first and emit the template code for the listed
 * argument types. Typed constants and KeepTableAccess then single out operations that a plain name
 * cannot reach or cannot select. The KEEP macro wraps each operation in its own Address constant
 * and pairs it with a name, and KeptOperations() hands the finished table out as a span. Nothing
 * here calls the listed operations: naming them is enough.
 */
#include "keeper/KeepLists.h"

#include "assets/PackageManager.h"
#include "gui/Font.h"
#include "gui/Geometry.h"
#include "gui/Layout.h"
#include "keeper/AvoidStripped.h"
#include "keeper/EngineObject.h"
#include "keeper/SavedAvoidStripped.h"
#include "tasks/Awaiters.h"
#include "tessel/IListUtils.h"
#include "tessel/IReadOnlyListUtils.h"
#include "tessel/StringConvert.h"

#include <cstdint>
#include <functional>
#include <vector>

using Keeper::EngineObject;
using Tessel::IListUtils;
using Tessel::IReadOnlyListUtils;
using Tessel::StringConvert;

// The foundation's templates for the keep lists' argument types. The foundation headers declare the
// same instantiations extern for hot-update code (TESSEL_HOT_MODULE), which therefore calls these.
template void StringConvert::AddParser<std::int32_t>(ParseFunc<std::int32_t>);
// The argument types must be spelled the same here and in the table below. A template with other
// arguments is a different function, so a mismatched entry would refer to something other than
// this instantiation.
template void StringConvert::AddParser<EngineObject>(ParseFunc<EngineObject>);
template std::int32_t StringConvert::To<std::int32_t>(std::optional<std::string_view>);
// The optional parameter lets a caller pass no text at all as something distinct from an empty
// text.
template Runtime::Object StringConvert::To<Runtime::Object>(std::optional<std::string_view>);

// Shuffle is instantiated in two forms for each element type. With the list type as the only
// template argument it draws from Tessel::Random; the form below takes a function from int to int
// instead. The lists are passed by non-const reference.
template void IListUtils::Shuffle<std::vector<std::int32_t>>(std::vector<std::int32_t>&, Tessel::Random&);
template void IListUtils::Shuffle<std::vector<EngineObject>>(std::vector<EngineObject>&, Tessel::Random&);
// The generator type is part of the instantiation. A caller has to pass a std::function<int(int)>
// to land on this code, because a bare lambda has a type of its own and would ask for another
// instantiation.
template void IListUtils::Shuffle<std::vector<std::int32_t>, std::function<int(int)>>(std::vector<std::int32_t>&,
                                                                                      std::function<int(int)>);
template void IListUtils::Shuffle<std::vector<EngineObject>, std::function<int(int)>>(std::vector<EngineObject>&,
                                                                                      std::function<int(int)>);

// The searches take the list by const reference, so they work on the caller's list without copying
// it to pass it in.
template bool IReadOnlyListUtils::Contains<std::vector<std::int32_t>>(const std::vector<std::int32_t>&,
                                                                      const std::int32_t&);
template bool IReadOnlyListUtils::Contains<std::vector<EngineObject>>(const std::vector<EngineObject>&,
                                                                      const EngineObject&);
// As with Shuffle, the predicate is fixed to std::function, so predicates wrapped that way share
// one instantiation for each element type.
template int IReadOnlyListUtils::FindIndex<std::vector<std::int32_t>, std::function<bool(const std::int32_t&)>>(
    const std::vector<std::int32_t>&, std::function<bool(const std::int32_t&)>);
template int IReadOnlyListUtils::FindIndex<std::vector<EngineObject>, std::function<bool(const EngineObject&)>>(
    const std::vector<EngineObject>&, std::function<bool(const EngineObject&)>);
template int IReadOnlyListUtils::IndexOf<std::vector<std::int32_t>>(const std::vector<std::int32_t>&,
                                                                   const std::int32_t&);
template int IReadOnlyListUtils::IndexOf<std::vector<EngineObject>>(const std::vector<EngineObject>&,
                                                                   const EngineObject&);

namespace Keeper {

// Reaches the keeper components' private operations for the table.
struct KeepTableAccess {
    using Saved = SavedAvoidStripped<Runtime::Object>;
    using Objs = Saved::Objs;
    // Access is checked where a name is written, so the private names are spelled inside this
    // struct. The aliases and constants are public members, which lets the table use the
    // operations without naming them itself. TV and TV2 have no parameters to deduce from, so both
    // template arguments are given here.
    static constexpr auto tv = &Saved::TV<Runtime::Object, Runtime::Object>;
    static constexpr auto tv2 = &Saved::TV2<Runtime::Object, Runtime::Object>;
};

namespace {

// One constant per kept operation, holding its address: the table points at these, and the constant's
// relocation against the operation is what keeps the operation in the client.
template <auto Operation>
constexpr auto Address = Operation;

using Saved = KeepTableAccess::Saved;
using Objs = KeepTableAccess::Objs;
using Object = Runtime::Object;

// Address takes an auto parameter, which gives an overloaded name no target type to choose by. The
// declared pointer type makes the choice here: the Button that takes a style and layout options.
// It also pins the signature, so a change to that overload stops the build instead of silently
// keeping another one.
constexpr bool (*buttonWithStyle)(std::string_view, const Gui::Style&, Gui::LayoutOptions) = &Gui::Layout::Button;
// The pointer type settles which To is meant, and the template argument must agree with the return
// type: int32 here, Runtime::Object on the next line.
constexpr std::int32_t (*toInt32)(std::optional<std::string_view>) = &StringConvert::To<std::int32_t>;
constexpr Runtime::Object (*toObject)(std::optional<std::string_view>) = &StringConvert::To<Runtime::Object>;
// Selects the Delay that takes a double and returns a WaitAwaiter.
constexpr Tasks::WaitAwaiter (*delayTime)(double) = &Tasks::Delay;

}  // namespace

// The operation is passed as __VA_ARGS__ because the preprocessor splits at commas inside template
// angle brackets: Shuffle<A, B> arrives as two arguments and is joined again. An entry points at
// the Address constant, not at the operation, so functions and member functions fit one entry type
// although their pointer types differ. Address is qualified with Keeper because the table lies
// outside that namespace.
#define KEEP(name, ...) {name, &Keeper::Address<__VA_ARGS__>}

}  // namespace Keeper

extern "C" {
// The used attribute has the compiler emit the table even where it sees no reference to it. The
// names are plain text that nothing compares with the operation beside them, so renaming an
// operation means editing its string by hand.
__attribute__((used)) const Keeper::KeptOperation TesselKeptOperations[] = {
    // The components and their nested types.
    KEEP("AvoidStripped.GenericType", &AvoidStripped::GenericType),
    KEEP("AvoidStripped.RefMethods", &AvoidStripped::RefMethods),
    KEEP("SavedAvoidStripped.GenericType", &Keeper::Saved::GenericType),
    KEEP("SavedAvoidStripped.RefMethods", &Keeper::Saved::RefMethods<Keeper::Object, Keeper::Object>),
    KEEP("SavedAvoidStripped.TV", Keeper::KeepTableAccess::tv),
    KEEP("SavedAvoidStripped.TV2", Keeper::KeepTableAccess::tv2),
    KEEP("SavedAvoidStripped.FunctionHolder.Instance", &Keeper::Saved::FunctionHolder::Instance),
    KEEP("Objs.CanRead", &Keeper::Objs::CanRead),
    KEEP("Objs.CanSeek", &Keeper::Objs::CanSeek),
    KEEP("Objs.CanWrite", &Keeper::Objs::CanWrite),
    KEEP("Objs.Length", &Keeper::Objs::Length),
    KEEP("Objs.Position", &Keeper::Objs::Position),
    KEEP("Objs.SetPosition", &Keeper::Objs::SetPosition),
    KEEP("Objs.Flush", &Keeper::Objs::Flush),
    KEEP("Objs.Seek", &Keeper::Objs::Seek),
    KEEP("Objs.SetLength", &Keeper::Objs::SetLength),
    KEEP("Objs.Read", &Keeper::Objs::Read),
    KEEP("Objs.Write", &Keeper::Objs::Write),
    KEEP("Objs.Advance", &Keeper::Objs::Advance),
    KEEP("Objs.SetMachine", &Keeper::Objs::SetMachine),
    KEEP("Objs.UnsafeOnCompleted", &Keeper::Objs::UnsafeOnCompleted),
    KEEP("Objs.OnCompleted", &Keeper::Objs::OnCompleted),
    // Tasks: the delays that TV and TV2 and the delay of 1 millisecond use.
    KEEP("Tasks.Delay", Keeper::delayTime),
    KEEP("Tasks.DelayFrames", &Tasks::DelayFrames),
    // The asset loads: all assets at a location and one asset, from the default package or a given one;
    // the panel's synchronous load and its handle's release.
    KEEP("PackageManager.LoadAllAssetsAsync", &Assets::PackageManager::LoadAllAssetsAsync),
    KEEP("PackageManager.LoadAssetAsync", &Assets::PackageManager::LoadAssetAsync),
    KEEP("PackageManager.LoadAsset", &Assets::PackageManager::LoadAsset),
    KEEP("AssetPackage.LoadAllAssetsAsync", &Assets::AssetPackage::LoadAllAssetsAsync),
    KEEP("AssetPackage.LoadAssetAsync", &Assets::AssetPackage::LoadAssetAsync),
    KEEP("AssetHandle.Release", &Assets::AssetHandle::Release),
    // The GM panel's GUI calls.
    KEEP("Gui.Font.FromBytes", &Gui::Font::FromBytes),
    KEEP("Gui.Layout.OpenArea", &Gui::Layout::OpenArea),
    KEEP("Gui.Layout.CloseArea", &Gui::Layout::CloseArea),
    KEEP("Gui.Layout.Button", Keeper::buttonWithStyle),
    KEEP("Gui.Layout.Slider", &Gui::Layout::Slider),
    KEEP("Gui.FixedWidth", &Gui::FixedWidth),
    KEEP("Gui.FixedHeight", &Gui::FixedHeight),
    // The foundation's instantiations.
    KEEP("StringConvert.AddParser<int32>", &StringConvert::AddParser<std::int32_t>),
    KEEP("StringConvert.AddParser<EngineObject>", &StringConvert::AddParser<EngineObject>),
    KEEP("StringConvert.To<int32>", Keeper::toInt32),
    KEEP("StringConvert.To<Object>", Keeper::toObject),
    KEEP("IListUtils.Shuffle<int32>(Random)", &IListUtils::Shuffle<std::vector<std::int32_t>>),
    KEEP("IListUtils.Shuffle<EngineObject>(Random)", &IListUtils::Shuffle<std::vector<EngineObject>>),
    KEEP("IListUtils.Shuffle<int32>(randomNextN)",
         &IListUtils::Shuffle<std::vector<std::int32_t>, std::function<int(int)>>),
    KEEP("IListUtils.Shuffle<EngineObject>(randomNextN)",
         &IListUtils::Shuffle<std::vector<EngineObject>, std::function<int(int)>>),
    KEEP("IReadOnlyListUtils.Contains<int32>", &IReadOnlyListUtils::Contains<std::vector<std::int32_t>>),
    KEEP("IReadOnlyListUtils.Contains<EngineObject>", &IReadOnlyListUtils::Contains<std::vector<EngineObject>>),
    KEEP("IReadOnlyListUtils.FindIndex<int32>",
         &IReadOnlyListUtils::FindIndex<std::vector<std::int32_t>, std::function<bool(const std::int32_t&)>>),
    KEEP("IReadOnlyListUtils.FindIndex<EngineObject>",
         &IReadOnlyListUtils::FindIndex<std::vector<EngineObject>, std::function<bool(const EngineObject&)>>),
    KEEP("IReadOnlyListUtils.IndexOf<int32>", &IReadOnlyListUtils::IndexOf<std::vector<std::int32_t>>),
    KEEP("IReadOnlyListUtils.IndexOf<EngineObject>", &IReadOnlyListUtils::IndexOf<std::vector<EngineObject>>),
};
// Derived from the array, so adding or removing an entry needs no second edit. It has to follow
// the table in the same source, where the array's size is known.
__attribute__((used)) const std::size_t TesselKeptOperationCount =
    sizeof(TesselKeptOperations) / sizeof(TesselKeptOperations[0]);
}

#undef KEEP

namespace Keeper {
// The span is a view of the static table: nothing is copied, and it stays valid for as long as the
// program runs.
std::span<const KeptOperation> KeptOperations() { return {TesselKeptOperations, TesselKeptOperationCount}; }
}  // namespace Keeper
