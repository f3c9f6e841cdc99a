#include "gui/Skin.h"

namespace Gui {

Skin Skin::Standard() {
    Skin skin;
    skin.textField.alignment = TextAnchor::MiddleLeft;
    skin.textField.textColour = {0.82f, 0.82f, 0.82f, 1};
    skin.textField.background = {0.10f, 0.10f, 0.12f, 1};
    skin.textField.padding = 3;
    skin.button.alignment = TextAnchor::MiddleCentre;
    skin.button.textColour = {0.90f, 0.90f, 0.90f, 1};
    skin.button.background = {0.28f, 0.30f, 0.36f, 1};
    skin.button.padding = 4;
    skin.label.alignment = TextAnchor::TopLeft;
    skin.label.textColour = {0.90f, 0.90f, 0.90f, 1};
    skin.label.padding = 2;
    skin.slider.textColour = {0.75f, 0.78f, 0.85f, 1};  // the thumb
    skin.slider.background = {0.40f, 0.42f, 0.48f, 1};  // the track
    return skin;
}

}  // namespace Gui
