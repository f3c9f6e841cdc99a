// Font bytes as an asset brings them: read as a font, and when accepted drawn with in one GUI frame, so
// that the atlas rasterises them too.
#include "engine/Player.h"
#include "engine/Scene.h"
#include "gui/Font.h"
#include "gui/GuiSystem.h"
#include "gui/Layout.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

class Label : public Engine::Behaviour {
public:
    std::shared_ptr<Gui::Font> font;

protected:
    void OnGui() override {
        Gui::Style style;
        style.font = font;
        style.fontSize = 24;
        Gui::Layout::Label("Ag清空存档", style);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<Gui::Font> font;
    try {
        font = Gui::Font::FromBytes(std::as_bytes(std::span(data, size)));
    } catch (const Runtime::FormatError&) {
        return 0;
    }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    auto scene = std::make_unique<Engine::Scene>("Font");
    scene->CreateObject("label").AddComponent<Label>().font = font;
    player.GetSystem<Gui::GuiSystem>().SetScreenSize(64, 32);
    player.Start(std::move(scene));
    player.RunFrame();
    return 0;
}
