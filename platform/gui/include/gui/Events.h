// The GUI events of a frame. The GUI pass of every enabled component runs once per event: a layout
// event, an input event for each pointer event that arrived, then a repaint event.
#pragma once

namespace Gui {

enum class EventKind { Layout, Input, Repaint };

// The event of the running GUI pass. Raises Runtime::InvalidOperationError outside a GUI pass.
EventKind CurrentEvent();

// True while a GUI pass runs.
bool InGuiPass();

}  // namespace Gui
