#include "GuiState.h"

#include <imgui_freetype.h>
#include <imgui_internal.h>

namespace Gui::Detail {
namespace {

// Fonts are rasterised once at this size and scaled when drawn at another.
constexpr float BakedPixels = 48;

void Note(std::set<ImWchar>& glyphs, std::string_view text, bool& dirty) {
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        unsigned int c = 0;
        const int used = ImTextCharFromUtf8(&c, at, end);
        if (used <= 0) break;
        at += used;
        if (c >= 0x20 && c <= IM_UNICODE_CODEPOINT_MAX && glyphs.insert(static_cast<ImWchar>(c)).second) dirty = true;
    }
}

std::vector<ImWchar> Ranges(const std::set<ImWchar>& glyphs) {
    std::vector<ImWchar> ranges{0x20, 0x7E};
    for (ImWchar c : glyphs)
        if (c > 0x7E) {
            ranges.push_back(c);
            ranges.push_back(c);
        }
    ranges.push_back(0);
    return ranges;
}

}  // namespace

Atlas::Atlas() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    // Headless: no settings or log files next to the program.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
}

Atlas::~Atlas() { ImGui::DestroyContext(context_); }

AtlasFont& Atlas::Entry(const std::shared_ptr<Font>& font) {
    auto [it, added] = fonts_.try_emplace(font.get());
    if (added) {
        it->second.font = font;
        dirty_ = true;
    }
    return it->second;
}

ImFont* Atlas::FaceFor(const std::shared_ptr<Font>& font, std::string_view text) {
    if (font) {
        AtlasFont& entry = Entry(font);
        if (!entry.unusable) {
            Note(entry.glyphs, text, dirty_);
            if (entry.face != nullptr) return entry.face;
        }
    }
    return builtin_;
}

void Atlas::Build() {
    ImGui::SetCurrentContext(context_);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // A font that no style holds any more leaves the atlas.
    std::erase_if(fonts_, [](const auto& entry) { return entry.second.font.use_count() == 1; });
    std::map<const Font*, std::vector<ImWchar>> ranges;
    auto fill = [&](bool withFiles) {
        atlas.Clear();
        builtin_ = atlas.AddFontDefault();
        for (auto& [key, entry] : fonts_) {
            entry.face = nullptr;
            if (!withFiles || entry.unusable) continue;
            ranges[key] = Ranges(entry.glyphs);
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;  // the Font keeps its bytes
            const auto bytes = entry.font->Bytes();
            entry.face = atlas.AddFontFromMemoryTTF(const_cast<std::byte*>(bytes.data()), static_cast<int>(bytes.size()),
                                                    BakedPixels, &config, ranges[key].data());
        }
        return atlas.Build();
    };
    if (!fill(true)) {
        // A font that opened but cannot be rasterised draws with the built-in font from now on.
        for (auto& [key, entry] : fonts_) entry.unusable = true;
        fill(false);
    }
    dirty_ = false;
}

}  // namespace Gui::Detail
