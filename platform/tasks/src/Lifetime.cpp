#include "tasks/Lifetime.h"

#include <algorithm>

namespace Tasks {

void Lifetime::End() {
    // A destroyed frame unbinds itself, so take the list first.
    auto frames = std::move(frames_);
    frames_.clear();
    for (auto frame : frames) frame.destroy();
}

void Lifetime::Bind(std::coroutine_handle<> frame) { frames_.push_back(frame); }

void Lifetime::Unbind(std::coroutine_handle<> frame) {
    auto it = std::find(frames_.begin(), frames_.end(), frame);
    if (it != frames_.end()) frames_.erase(it);
}

}  // namespace Tasks
