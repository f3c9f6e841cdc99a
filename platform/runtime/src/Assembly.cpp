#include "runtime/Assembly.h"

#include "runtime/Errors.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Runtime {

namespace {

// The registrations made while a registration scope lives, oldest first: an assembly (no type) or a
// type with what it held before. Under the registry lock.
struct JournalEntry {
    Assembly* assembly;
    const Type* type;
    Detail::RegisteredState before;
};

struct Journal {
    std::vector<JournalEntry> entries;
    std::size_t scopes = 0;
    // Unloaded by a scope, and the members of types it put back: kept, so that no pointer to one
    // dangles.
    std::vector<Assembly*> retired;
    std::vector<const MemberInfo*> retiredMembers;
};

Journal& Registrations() {
    static auto* const journal = new Journal;
    return *journal;
}

// Why `type` cannot be loaded, or empty when it can.
std::string LoadFailure(const Type& type) {
    for (const Type* base = type.BaseType(); base != nullptr; base = base->BaseType())
        if (!base->IsDefined())
            return "type '" + type.FullName() + "' derives from '" + base->FullName() + "', which is not registered";
    for (const Type* listed : type.Interfaces())
        if (!listed->IsDefined())
            return "type '" + type.FullName() + "' implements '" + listed->FullName() + "', which is not registered";
    return {};
}

}  // namespace

namespace Detail {

const Assembly* CoreLibrary() noexcept {
    static Assembly* const core = new Assembly("corelib", "1.0.0.0");
    return core;
}

const Assembly* StandardLibrary() noexcept {
    static Assembly* const facade = new Assembly("stdlib", "1.0.0.0");
    return facade;
}

std::unique_lock<std::recursive_mutex> LockRegistry() {
    static auto* const lock = new std::recursive_mutex;  // immortal, like the registry it guards
    return std::unique_lock(*lock);
}

// Filled on the main thread (module init functions run there), under the registry lock.
std::vector<Assembly*>& LoadOrder() {
    static auto* const loaded = [] {
        auto* order = new std::vector<Assembly*>;
        auto* core = const_cast<Assembly*>(CoreLibrary());
        // Describing a built-in type only names the core library, so listing them here cannot come
        // back to the load order.
        core->types = {&TypeOf<Object>(),        &TypeOf<std::string>(),   &TypeOf<bool>(),
                       &TypeOf<char16_t>(),      &TypeOf<std::int8_t>(),   &TypeOf<std::uint8_t>(),
                       &TypeOf<std::int16_t>(),  &TypeOf<std::uint16_t>(), &TypeOf<std::int32_t>(),
                       &TypeOf<std::uint32_t>(), &TypeOf<std::int64_t>(),  &TypeOf<std::uint64_t>(),
                       &TypeOf<float>(),         &TypeOf<double>()};
        order->push_back(core);
        order->push_back(const_cast<Assembly*>(StandardLibrary()));
        return order;
    }();
    return *loaded;
}

}  // namespace Detail

std::string Assembly::FullName() const {
    return name + ", Version=" + version + ", Culture=neutral, PublicKeyToken=null";
}

std::vector<const Type*> Assembly::RegisteredTypes() const {
    const auto lock = Detail::LockRegistry();
    Detail::LoadOrder();  // lists the built-in types in the core library
    return types;
}

std::vector<const Type*> Assembly::GetTypes() const {
    // Held while the bases are looked at too: one of them may be in the middle of its registration.
    const auto lock = Detail::LockRegistry();
    const auto registered = RegisteredTypes();
    std::vector<const Type*> listing;
    std::vector<std::string> failures;
    listing.reserve(registered.size());
    for (const Type* type : registered) {
        std::string failure = LoadFailure(*type);
        if (failure.empty()) {
            listing.push_back(type);
        } else {
            listing.push_back(nullptr);
            failures.push_back(std::move(failure));
        }
    }
    if (!failures.empty()) {
        const std::string message = "unable to load " + std::to_string(failures.size()) + " of the types of '" +
                                    FullName() + "': " + failures.front();
        throw ReflectionTypeLoadError(message, std::move(listing), std::move(failures));
    }
    return listing;
}

TypeSetup Assembly::Begin(TypeSetup setup, TypeKind kind, std::string_view fullName) {
    const Type& type = setup.Get();
    if (fullName.empty()) throw ArgumentError("a type needs a name to be registered");
    if (type.GetAssembly() != nullptr)
        throw InvalidOperationError("type '" + type.FullName() + "' is already registered in '" +
                                    type.GetAssembly()->Name() + "'");
    if (type.IsDefined())
        throw InvalidOperationError("type '" + type.FullName() + "' describes itself and cannot be registered");
    if (Registrations().scopes > 0) Registrations().entries.push_back({this, &type, setup.SaveRegistered()});
    setup.Kind(kind).FullName(fullName).Assembly(this).Defined(true);
    if (kind == TypeKind::Interface) setup.Base(nullptr, nullptr).CreateDefault(nullptr);
    types.push_back(&type);
    return setup;
}

Assembly& RegisterAssembly(std::string_view name, std::string_view version) {
    const auto lock = Detail::LockRegistry();
    if (name.empty()) throw ArgumentError("an assembly needs a name");
    if (name.find(',') != std::string_view::npos)
        throw ArgumentError("an assembly name cannot hold a comma: '" + std::string(name) + "'");
    if (FindAssembly(name) != nullptr)
        throw InvalidOperationError("an assembly named '" + std::string(name) + "' is already loaded");
    auto* assembly = new Assembly(std::string(name), std::string(version));  // immortal, as its types are
    Detail::LoadOrder().push_back(assembly);
    if (Registrations().scopes > 0) Registrations().entries.push_back({assembly, nullptr, {}});
    return *assembly;
}

std::vector<const Assembly*> LoadedAssemblies() {
    const auto lock = Detail::LockRegistry();
    const auto& loaded = Detail::LoadOrder();
    return {loaded.begin(), loaded.end()};
}

const Assembly* FindAssembly(std::string_view name) noexcept {
    const auto lock = Detail::LockRegistry();
    for (const Assembly* assembly : Detail::LoadOrder())
        if (assembly->Name() == name) return assembly;
    return nullptr;
}

RegistrationScope::RegistrationScope() {
    const auto lock = Detail::LockRegistry();
    begin_ = Registrations().entries.size();
    ++Registrations().scopes;
}

RegistrationScope::~RegistrationScope() {
    const auto lock = Detail::LockRegistry();
    Journal& journal = Registrations();
    auto& order = Detail::LoadOrder();
    while (journal.entries.size() > begin_) {
        JournalEntry entry = std::move(journal.entries.back());
        journal.entries.pop_back();
        if (entry.type != nullptr) {
            auto& listed = entry.assembly->types;
            listed.erase(std::remove(listed.begin(), listed.end(), entry.type), listed.end());
            for (const FieldInfo* field : entry.type->DeclaredFields()) journal.retiredMembers.push_back(field);
            for (const PropertyInfo* property : entry.type->DeclaredProperties())
                journal.retiredMembers.push_back(property);
            TypeSetup::Edit(*entry.type).RestoreRegistered(std::move(entry.before));
        } else {
            order.erase(std::remove(order.begin(), order.end(), entry.assembly), order.end());
            journal.retired.push_back(entry.assembly);
        }
    }
    --journal.scopes;
}

}  // namespace Runtime
