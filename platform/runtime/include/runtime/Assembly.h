// Assemblies: the client itself, each platform layer and each hot-update module is one, with a full
// display name ("Name, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null") and its types in
// registration order. The process keeps its assemblies in load order: the runtime's own two first
// (the core library "corelib" and the standard-library facade "stdlib"), then each module as its init
// function registers it. A module registers from one explicit init function, never from static
// initialisers, which linkers drop from static libraries. Registration runs on the main thread; the
// listings may be read on any thread meanwhile: each one is a snapshot, and a type shows in it only
// once the statement that registers it (the builder chain) has ended.
#pragma once

#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"

#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Runtime {

namespace Detail {
// The loaded assemblies in load order, the runtime's own two first. Read and written under the
// registry lock.
std::vector<Assembly*>& LoadOrder();
// The registry lock: it guards the load order and every assembly's type list, and a registration
// holds it for the life of its builder, so no reader sees a type half filled in.
std::unique_lock<std::recursive_mutex> LockRegistry();
}  // namespace Detail

class Assembly {
public:
    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

    const std::string& Name() const noexcept { return name; }
    const std::string& Version() const noexcept { return version; }
    std::string FullName() const;

    // Every type registered here, in registration order, whether it can be loaded or not.
    std::vector<const Type*> RegisteredTypes() const;

    // The types in registration order. A type whose base type or interface is not defined (its module
    // is not loaded, or it was never registered) cannot be loaded: then the whole listing fails with
    // ReflectionTypeLoadError, which carries the list with those entries null.
    std::vector<const Type*> GetTypes() const;

    // Registers T under `fullName` ("Game.Hero") as a class (a reference type, held by
    // std::shared_ptr), a struct (a value type), or an interface. Raises InvalidOperationError when
    // T is already registered or describes itself (numbers, text, containers), ArgumentError for an
    // empty name.
    template <class T>
    ClassBuilder<T> Class(std::string_view fullName) {
        static_assert(std::is_class_v<T>, "Class<T>() registers a class");
        auto lock = Detail::LockRegistry();
        return ClassBuilder<T>(Begin(TypeSetup::Edit(TypeOf<T>()), TypeKind::Class, fullName), std::move(lock));
    }
    template <class T>
    ClassBuilder<T> Struct(std::string_view fullName) {
        static_assert(std::is_class_v<T>, "Struct<T>() registers a class");
        auto lock = Detail::LockRegistry();
        return ClassBuilder<T>(Begin(TypeSetup::Edit(TypeOf<T>()), TypeKind::Struct, fullName), std::move(lock));
    }
    template <class T>
    ClassBuilder<T> Interface(std::string_view fullName) {
        static_assert(std::is_class_v<T>, "Interface<T>() registers a class");
        auto lock = Detail::LockRegistry();
        return ClassBuilder<T>(Begin(TypeSetup::Edit(TypeOf<T>()), TypeKind::Interface, fullName),
                               std::move(lock));
    }
    template <class E>
    EnumBuilder<E> Enum(std::string_view fullName) {
        static_assert(std::is_enum_v<E>, "Enum<E>() registers an enumeration");
        auto lock = Detail::LockRegistry();
        return EnumBuilder<E>(Begin(TypeSetup::Edit(TypeOf<E>()), TypeKind::Enum, fullName), std::move(lock));
    }

private:
    friend Assembly& RegisterAssembly(std::string_view, std::string_view);
    friend const Assembly* Detail::CoreLibrary() noexcept;
    friend const Assembly* Detail::StandardLibrary() noexcept;
    friend std::vector<Assembly*>& Detail::LoadOrder();
    friend class RegistrationScope;

    Assembly(std::string name_, std::string version_) : name(std::move(name_)), version(std::move(version_)) {}
    TypeSetup Begin(TypeSetup setup, TypeKind kind, std::string_view fullName);

    std::string name;
    std::string version;
    std::vector<const Type*> types;
};

// Registers a new assembly after those already loaded. Raises InvalidOperationError when one of that
// name is loaded, ArgumentError for an empty name or a name with a comma (the display name's
// separator).
Assembly& RegisterAssembly(std::string_view name, std::string_view version = "1.0.0.0");

// The loaded assemblies in load order, as they stand now.
std::vector<const Assembly*> LoadedAssemblies();

// The loaded assembly of that simple name, or null.
const Assembly* FindAssembly(std::string_view name) noexcept;

// Undoes, when it ends, the registrations made while it lived, so that a test can register its types
// again when it runs again: the assemblies registered since are unloaded (kept in memory, so nothing
// that still points at one dangles) and every type registered since is put back as it was before, in
// its assembly's listing too. Scopes nest and end in reverse order. Registrations that a test makes
// once for the whole process (a fixture's records, the framework's own assembly) must be made before
// the scope begins. Registration is otherwise for the life of the process; this is for tests.
class RegistrationScope {
public:
    RegistrationScope();
    ~RegistrationScope();
    RegistrationScope(const RegistrationScope&) = delete;
    RegistrationScope& operator=(const RegistrationScope&) = delete;

private:
    std::size_t begin_;
};

}  // namespace Runtime
