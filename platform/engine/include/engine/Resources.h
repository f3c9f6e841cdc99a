// Resources built into the client, loaded by name. A resource is any object derived from `Resource`.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Resource {
public:
    virtual ~Resource() = default;
};

class Resources {
public:
    void Add(std::string name, std::shared_ptr<Resource> resource) {
        byName_[std::move(name)] = std::move(resource);
    }
    // The resource of that name when it is a T, else null.
    template <class T>
    std::shared_ptr<T> Load(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }

    // The built-in resources of the current player.
    static Resources& BuiltIn();

private:
    std::map<std::string, std::shared_ptr<Resource>, std::less<>> byName_;
};

}  // namespace Engine
