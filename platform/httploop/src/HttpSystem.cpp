/*
 * Holds at most one client in each player's system, built from the stored settings on first use;
 * new settings destroy it, so don't keep a reference from Client() across SetClientSettings.
 */
#include "httploop/HttpSystem.h"

#include "engine/Player.h"

namespace HttpLoop {

void HttpSystem::SetClientSettings(Http::ClientSettings settings) {
    auto& system = Engine::Player::Current().GetSystem<HttpSystem>();
    system.settings_ = std::move(settings);
    system.client_.reset();
}

Http::Client& HttpSystem::Client() {
    auto& system = Engine::Player::Current().GetSystem<HttpSystem>();
    if (!system.client_) system.client_ = std::make_unique<Http::Client>(system.settings_);
    return *system.client_;
}

void HttpSystem::Update(const Engine::FrameTime&) {
    if (client_) client_->Pump();
}

}  // namespace HttpLoop
