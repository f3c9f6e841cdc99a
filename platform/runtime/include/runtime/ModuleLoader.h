// Loads a module (a shared library built against the client's exported framework symbols) from a file
// or from an in-memory image, and runs its init function, which registers the module's assembly.
// Modules stay loaded for the life of the process: their types are immortal like every other.
//
// A module defines its init function with TESSEL_MODULE_INIT:
//
//     TESSEL_MODULE_INIT {
//         auto& assembly = Runtime::RegisterAssembly("Aot2Hot");
//         Hero::Register(assembly);
//     }
#pragma once

#include "runtime/Assembly.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#define TESSEL_MODULE_INIT extern "C" __attribute__((visibility("default"))) void TesselModuleInit()

namespace Runtime {

inline constexpr const char* ModuleInitSymbol = "TesselModuleInit";

// Loads the module at `file` and returns the assembly its init function registered. Loading a module
// that is already loaded returns its assembly again. Raises BadImageFormatError when the file cannot
// be read, is not a loadable shared library for this machine, lacks the init function, or registers
// no assembly or more than one; errors of the init function itself propagate.
const Assembly& LoadModule(const std::filesystem::path& file);

// The same for a module image held in memory; `name` only labels it in errors and in the process's
// file table. Each call loads a fresh copy of the image.
const Assembly& LoadModule(std::span<const std::byte> image, std::string_view name);

}  // namespace Runtime
