/*
 * Implements the keeper component: two text helpers, the stub members of Objs, the keep-list
 * operations and the GM panel. The stream-like members of Objs throw, apart from Close, while its
 * awaiter-like and state-machine-like members do nothing. OnGui draws the panel and calls InitGUI
 * first whenever the styles do not exist yet, since every control depends on them. The template
 * bodies live here instead of in the header, so the explicit instantiations at the end supply them
 * for Runtime::Object, the one type argument they cover.
 */
#include "keeper/SavedAvoidStripped.h"

#include "PanelFont.h"
#include "gui/Layout.h"
#include "gui/Screen.h"
#include "gui/Skin.h"
#include "runtime/Convert.h"
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/TypeOf.h"
#include "tasks/Awaiters.h"

namespace Keeper::Detail {

// Converts an object to text in one of two ways. A convertible type goes through ChangeType, with
// the current culture deciding the format; any other type yields its full type name. An absent
// object throws before its type is looked up.
std::string OwnText(const Runtime::Object& object) {
    if (!object) throw Runtime::NullReferenceError("the text of an absent object");
    const Runtime::Type& type = *object.GetType();
    if (!type.IsConvertible()) return type.FullName();
    const Runtime::Object text = Runtime::ChangeType(object, Runtime::TypeOf<std::string>(), Runtime::Culture::Current());
    // The cast relies on ChangeType having been asked for std::string just above. The result is
    // copied out because the converted object is local and ends with this call.
    return *static_cast<const std::string*>(text.Address());
}

// Decodes UTF-8 into UTF-16 units. Bad input never throws: each byte that cannot start a valid
// sequence becomes one U+FFFD. Empty text gives an empty result.
std::u16string Characters(const std::string& text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the sequence length. 0 marks a byte that cannot
        // start a sequence, such as a stray continuation byte 0x82.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = 0xFFFD;
        // Also rejects a sequence cut off by the end of the text, which keeps the reads below
        // inside the string.
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        if (ok) {
            // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. A
            // single byte is taken whole, since the mask for 1 would be 0x3F and lose a bit. For
            // E2 82 AC, c goes 0x2, 0x82, 0x20AC.
            c = length == 1 ? lead : lead & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
                if ((next & 0xC0) != 0x80) ok = false;
                c = (c << 6) | (next & 0x3F);
            }
        }
        // Surrogate values and values past 0x10FFFF are not characters, even when the bytes are
        // well formed. Moving on by only one byte lets the next one be tried as a start: E2 82 41
        // gives U+FFFD, U+FFFD, then A.
        if (!ok || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            units.push_back(u'\uFFFD');
            i += 1;
            continue;
        }
        // Values that do not fit one unit are split into a surrogate pair. 0x1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(length);
    }
    return units;
}

}  // namespace Keeper::Detail

namespace {
// Being noreturn, it lets the members below that have a result type do without a return statement.
[[noreturn]] void NotImplemented() { throw Runtime::NotImplementedError(""); }
}  // namespace

// ---- Objs --------------------------------------------------------------------------------------------

template <class T> requires std::is_class_v<T>
bool SavedAvoidStripped<T>::Objs::CanRead() const { NotImplemented(); }
// Each definition outside the class repeats the template head with its requires clause; without
// the clause it would not match the declaration.
template <class T> requires std::is_class_v<T>
bool SavedAvoidStripped<T>::Objs::CanSeek() const { NotImplemented(); }
template <class T> requires std::is_class_v<T>
bool SavedAvoidStripped<T>::Objs::CanWrite() const { NotImplemented(); }
template <class T> requires std::is_class_v<T>
std::uint64_t SavedAvoidStripped<T>::Objs::Length() const { NotImplemented(); }
template <class T> requires std::is_class_v<T>
std::uint64_t SavedAvoidStripped<T>::Objs::Position() const { NotImplemented(); }
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::SetPosition(std::uint64_t) { NotImplemented(); }
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::Flush() { NotImplemented(); }
template <class T> requires std::is_class_v<T>
std::int64_t SavedAvoidStripped<T>::Objs::Seek(std::int64_t, Keeper::SeekOrigin) { NotImplemented(); }
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::SetLength(std::int64_t) { NotImplemented(); }
template <class T> requires std::is_class_v<T>
std::size_t SavedAvoidStripped<T>::Objs::Read(std::span<std::uint8_t>) { NotImplemented(); }
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::Write(std::span<const std::uint8_t>) { NotImplemented(); }
// Unlike the stream members above, Close returns quietly, so closing an Objs is not an error.
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::Close() {}

template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::Advance() {}
// The pointer is ignored and not kept, so the machine stays entirely the caller's.
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::SetMachine(Keeper::ResumableMachine*) {}
// The callback is dropped without being run, here and in OnCompleted, so code that waits for it
// does not continue through this object.
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::UnsafeOnCompleted(std::function<void()>) {}
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::Objs::OnCompleted(std::function<void()>) {}

// ---- The keep-list operations ------------------------------------------------------------------------

// Both name their keep lists through the client's table of kept operations (keeper/KeepLists.h),
// which holds their addresses; run, they do nothing.
template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::GenericType() {}

template <class T> requires std::is_class_v<T>
template <class TAwaiter, class TStateMachine>
void SavedAvoidStripped<T>::RefMethods(TAwaiter&, TStateMachine&) {}

template <class T> requires std::is_class_v<T>
template <class TAwaiter, class TStateMachine>
Tasks::Task<> SavedAvoidStripped<T>::TV() {
    // Suspends for one frame and then finishes. The template parameters play no part in the body
    // and cannot be deduced, so callers must name them.
    co_await Tasks::DelayFrames(1);
}

template <class T> requires std::is_class_v<T>
template <class TAwaiter, class TStateMachine>
Tasks::FireAndForget SavedAvoidStripped<T>::TV2() {
    co_await Tasks::DelayFrames(1);
}

// ---- The GM panel ------------------------------------------------------------------------------------

template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::InitGUI() {
    // May be null, which the styles accept. The three styles share this one font.
    const std::shared_ptr<Gui::Font> font = Keeper::Detail::LoadPanelFont();
    const Gui::Skin& skin = Gui::CurrentSkin();
    // Each style begins as a copy of the skin's, so the changes below leave the skin alone and
    // fields not set here keep its values.
    gmTxtstyle = std::make_unique<Gui::Style>(skin.textField);
    gmTxtstyle->font = font;
    gmTxtstyle->textColour = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    gmTxtstyle->fontSize = 32;
    gmTxtstyle->alignment = Gui::TextAnchor::MiddleLeft;
    gmBtnstyle = std::make_unique<Gui::Style>(skin.button);
    gmBtnstyle->font = font;
    gmBtnstyle->textColour = {0, 1, 0, 1};
    gmBtnstyle->fontSize = 32;
    gmBtnstyle->alignment = Gui::TextAnchor::MiddleCentre;
    gmLabletyle = std::make_unique<Gui::Style>(skin.label);
    gmLabletyle->font = font;
    gmLabletyle->textColour = {1, 0, 0, 1};
    gmLabletyle->fontSize = 32;
    gmLabletyle->alignment = Gui::TextAnchor::MiddleCentre;
    // The divisions are on integers and drop the remainder. A 960x640 screen gives x 32, y 80,
    // width 320 and height 640.
    const int height = Gui::Screen::Height();
    const int width = Gui::Screen::Width();
    const int fullHeight = Gui::Screen::Height();
    gmRect = {32, static_cast<float>(height / 8), static_cast<float>(width / 3), static_cast<float>(fullHeight)};
}

template <class T> requires std::is_class_v<T>
void SavedAvoidStripped<T>::OnGui() {
    // gmBtnstyle doubles as the mark that setup has run, so the font is loaded in the first pass
    // and not again in later ones.
    if (!gmBtnstyle) InitGUI();
    // Every pass starts from 0: a size picked on the slider holds only in the event that picks it.
    constexpr float startingSize = 0;
    // Must be paired with the CloseArea at the end; the controls between them are laid out inside
    // gmRect.
    Gui::Layout::OpenArea(gmRect);
    Gui::Layout::Button("关闭GM工具", *gmBtnstyle, {Gui::FixedWidth(gmRect.width), Gui::FixedHeight(startingSize)});
    Gui::Layout::Label("", Gui::Style());
    // GmPanelPicture.cpp finds the slider by its place in the layout event, elements.at(3), so
    // adding or removing a control above this line breaks that lookup.
    const float size = Gui::Layout::Slider(startingSize, 32, 128, {Gui::FixedHeight(startingSize)});
    // Font sizes drop the fraction, while the button heights below use the size as it is. The
    // close button was already drawn above with the font size left by the previous pass.
    gmTxtstyle->fontSize = static_cast<int>(size);
    gmBtnstyle->fontSize = static_cast<int>(size);
    for (const char* text : {"减1星星", "减5星星", "加1星星", "加5星星", "加10000金币", "减50体力", "加50体力"})
        Gui::Layout::Button(text, *gmBtnstyle, {Gui::FixedHeight(size), Gui::FixedWidth(gmRect.width)});
    Gui::Layout::Gap(64);
    Gui::Layout::Button("清空存档", *gmBtnstyle, {Gui::FixedHeight(size), Gui::FixedWidth(gmRect.width)});
    Gui::Layout::CloseArea();
}

// The one instantiation: every type parameter stands for an object.
template class SavedAvoidStripped<Runtime::Object>;
// Instantiating the class does not instantiate its member templates, so RefMethods, TV and TV2
// each need a line of their own. Their arguments match those used in KeepLists.cpp.
template void SavedAvoidStripped<Runtime::Object>::RefMethods<Runtime::Object, Runtime::Object>(Runtime::Object&,
                                                                                             Runtime::Object&);
template Tasks::Task<> SavedAvoidStripped<Runtime::Object>::TV<Runtime::Object, Runtime::Object>();
template Tasks::FireAndForget SavedAvoidStripped<Runtime::Object>::TV2<Runtime::Object, Runtime::Object>();
