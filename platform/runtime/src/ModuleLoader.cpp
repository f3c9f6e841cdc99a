#include "runtime/ModuleLoader.h"

#include "ElfImage.h"
#include "runtime/Errors.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Runtime {

namespace {

// The modules loaded so far, by loader handle, so that loading a file twice gives its assembly again.
// Filled on the main thread, like the assembly registry.
std::map<void*, const Assembly*>& Loaded() {
    static auto* const loaded = new std::map<void*, const Assembly*>;
    return *loaded;
}

[[noreturn]] void ThrowBadImage(std::string_view label, const std::string& why) {
    throw BadImageFormatError("cannot load module '" + std::string(label) + "': " + why);
}

std::string LoaderError() {
    const char* error = dlerror();
    return error != nullptr ? error : "the dynamic loader gave no reason";
}

// Runs the module's init function. `memoryFile` is the descriptor behind an in-memory image (-1 for a
// file): the loader knows a library by its path, so it stays open while the module is loaded, since a
// later image given the same descriptor number, and so the same /proc path, would otherwise be taken
// for the module already there.
const Assembly& Initialise(void* handle, std::string_view label, int memoryFile) {
    const auto unload = [&] {
        dlclose(handle);
        if (memoryFile >= 0) close(memoryFile);
    };
    if (const auto found = Loaded().find(handle); found != Loaded().end()) {
        const auto loaded = LoadedAssemblies();
        if (std::find(loaded.begin(), loaded.end(), found->second) != loaded.end()) {
            unload();  // drops the extra reference this load took
            return *found->second;
        }
        // Its assembly was unregistered (a test's registration scope ended): the module, which stays
        // loaded, registers it again.
        Loaded().erase(found);
    }
    void* symbol = dlsym(handle, ModuleInitSymbol);
    if (symbol == nullptr) {
        unload();
        ThrowBadImage(label, std::string("it has no ") + ModuleInitSymbol + " function");
    }
    const std::size_t before = LoadedAssemblies().size();
    // From here on the module stays loaded, also when its init fails: it may have registered types
    // whose code lives in it.
    reinterpret_cast<void (*)()>(symbol)();
    const std::vector<const Assembly*> after = LoadedAssemblies();
    if (after.size() != before + 1)
        ThrowBadImage(label, "its init function registered " + std::to_string(after.size() - before) +
                                 " assemblies instead of one");
    Loaded().emplace(handle, after.back());
    return *after.back();
}

void* Open(const std::string& path, std::string_view label) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) ThrowBadImage(label, LoaderError());
    return handle;
}

}  // namespace

const Assembly& LoadModule(const std::filesystem::path& file) {
    const std::string label = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) ThrowBadImage(label, "the file cannot be read");
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) ThrowBadImage(label, "the file cannot be read");
    if (const std::string problem = Detail::ElfImageProblem(std::as_bytes(std::span(bytes))); !problem.empty())
        ThrowBadImage(label, problem);
    return Initialise(Open(std::filesystem::absolute(file).string(), label), label, -1);
}

const Assembly& LoadModule(std::span<const std::byte> image, std::string_view name) {
    if (const std::string problem = Detail::ElfImageProblem(image); !problem.empty()) ThrowBadImage(name, problem);
    const int memory = memfd_create(std::string(name).c_str(), MFD_CLOEXEC);
    if (memory < 0) ThrowBadImage(name, std::string("no in-memory file: ") + std::strerror(errno));
    void* handle = nullptr;
    try {
        for (std::size_t written = 0; written < image.size();) {
            const ssize_t step = write(memory, image.data() + written, image.size() - written);
            if (step < 0 && errno == EINTR) continue;
            if (step <= 0)
                ThrowBadImage(name, std::string("the in-memory file took no bytes: ") + std::strerror(errno));
            written += static_cast<std::size_t>(step);
        }
        handle = Open("/proc/self/fd/" + std::to_string(memory), name);
    } catch (...) {
        close(memory);
        throw;
    }
    return Initialise(handle, name, memory);
}

}  // namespace Runtime
