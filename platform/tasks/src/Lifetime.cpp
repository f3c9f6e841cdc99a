#include "tasks/Lifetime.h"

#include <algorithm>

namespace Tasks {

void Lifetime::End() {
    alive_.reset();
    // A destroyed frame unbinds itself, and destroying one may end others (a frame that holds a task
    // bound here): take one frame at a time from the back.
    while (!frames_.empty()) {
        auto frame = frames_.back();
        frames_.pop_back();
        frame.destroy();
    }
}

void Lifetime::Bind(std::coroutine_handle<> frame) { frames_.push_back(frame); }

void Lifetime::Unbind(std::coroutine_handle<> frame) {
    auto it = std::find(frames_.begin(), frames_.end(), frame);
    if (it != frames_.end()) frames_.erase(it);
}

}  // namespace Tasks
