#include "GuiState.h"

#include "runtime/Errors.h"

#include <SDL.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <cstring>
#include <string>

namespace Gui::Detail {

// SDL's software renderer draws into a plain surface, so no video device or window is needed.
Canvas::Canvas(ImGuiContext* context, int width, int height) : context_(context) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_ == nullptr) throw Runtime::InvalidOperationError(std::string("no drawing surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        SDL_FreeSurface(surface_);
        throw Runtime::InvalidOperationError(std::string("no software renderer: ") + SDL_GetError());
    }
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_Init(renderer_);
}

Canvas::~Canvas() {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_Shutdown();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

int Canvas::Width() const { return surface_->w; }
int Canvas::Height() const { return surface_->h; }

void Canvas::FontsChanged() {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
}

void Canvas::BeginFrame() {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_NewFrame();
}

void Canvas::Draw(ImDrawData* data, Image& into) {
    SDL_SetRenderDrawColor(renderer_, 0x20, 0x22, 0x28, 0xFF);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    SDL_RenderFlush(renderer_);
    into.width = surface_->w;
    into.height = surface_->h;
    into.rgba.resize(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h) * 4);
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(&into.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->w) * 4],
                    static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                    static_cast<std::size_t>(surface_->w) * 4);
    SDL_UnlockSurface(surface_);
}

}  // namespace Gui::Detail

namespace Gui {

void GuiSystem::SaveLastImage(const std::filesystem::path& file) const {
    const Image& image = LastImage();
    if (stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
        throw Runtime::IOError("cannot write the image " + file.string());
}

}  // namespace Gui
