#include "httploop/HttpSystem.h"

#include "engine/Player.h"

namespace HttpLoop {
namespace {
Http::ClientSettings& Settings() {
    static Http::ClientSettings settings;
    return settings;
}
}  // namespace

HttpSystem::HttpSystem() : client_(std::make_unique<Http::Client>(Settings())) {}

void HttpSystem::SetClientSettings(Http::ClientSettings settings) { Settings() = std::move(settings); }

Http::Client& HttpSystem::Client() { return *Engine::Player::Current().GetSystem<HttpSystem>().client_; }

void HttpSystem::Update(const Engine::FrameTime&) { client_->Pump(); }

}  // namespace HttpLoop
