// tessel-gm-panel --package DIR --out FILE [--size N]: draws the GM tool panel headless on a 960x640
// screen and writes the frame as PNG. The panel reads its font from the package at DIR (a package folder
// as tessel-pack writes it, opened offline as the default package). The slider is held at N (32 to
// 128, default 48) while the frame is drawn, since in every other event the panel's buttons are laid
// out 0 pixels high.
#include "assets/PackageManager.h"
#include "assets/PlaySettings.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "gui/GuiSystem.h"
#include "keeper/SavedAvoidStripped.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tessel-gm-panel --package DIR --out FILE [--size N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path package, out;
    float size = 48;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--package") package = argv[++i];
        else if (arg == "--out") out = argv[++i];
        else if (arg == "--size") size = std::strtof(argv[++i], nullptr);
        else return Usage();
    }
    if (package.empty() || out.empty() || !(size >= 32 && size <= 128)) return Usage();
    try {
        Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
        Assets::PackageManager::Initialise();
        auto shipped = Assets::PackageManager::CreatePackage("DefaultPackage");
        auto init = shipped->InitialiseAsync(Assets::OfflineSettings{std::filesystem::absolute(package)});
        for (int frame = 0; frame < 600 && !init->IsDone(); ++frame) player.RunFrame();
        if (init->Status() != Assets::OperationStatus::Succeeded)
            throw std::runtime_error("the package at " + package.string() + " cannot be opened: " + init->Error());
        Assets::PackageManager::SetDefaultPackage(shipped);

        auto& gui = player.GetSystem<Gui::GuiSystem>();
        gui.SetScreenSize(960, 640);
        auto scene = std::make_unique<Engine::Scene>("GM");
        scene->CreateObject("GM").AddComponent<SavedAvoidStripped<Runtime::Object>>();
        player.Start(std::move(scene));
        player.RunFrame();  // the setup, in the first pass

        const Gui::EventRecord* layout = gui.LastEvent(Gui::EventKind::Layout);
        const Gui::Rect slider = layout->elements.at(3).rect;
        gui.PointerDown(slider.x + 5 + (size - 32) / 96 * (slider.width - 10), slider.y);
        gui.EnableDrawing();
        player.RunFrame();
        gui.SaveLastImage(out);
        std::fprintf(stderr, "wrote %s\n", out.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel-gm-panel: %s\n", error.what());
        return 1;
    }
    return 0;
}
