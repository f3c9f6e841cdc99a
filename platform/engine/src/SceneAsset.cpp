/*
 * Builds a scene from a JSON document, or refuses it with a `FormatError` that names the asset and
 * the place of the problem. `ReadSceneAsset` checks the header, then makes each object in turn and
 * passes its component entries to `ReadComponent`, which finds the type, adds the component and
 * fills its fields. The scene is returned unloaded, so creation events run only later, when the
 * fields are already set. Component types must be registered before the call.
 */
#include "engine/SceneAsset.h"

#include "engine/EngineTypes.h"

#include "runtime/Assembly.h"
#include "runtime/Errors.h"
#include "runtime/Instance.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Engine {

namespace {

constexpr std::string_view Format = "tessel-scene";
constexpr int Version = 1;

[[noreturn]] void Refuse(std::string_view name, const std::string& what) {
    throw Runtime::FormatError("scene asset " + std::string(name) + ": " + what);
}

// Compares full names across all loaded assemblies and gives the first match, or null when none
// has it.
const Runtime::Type* FindRegisteredType(std::string_view fullName) {
    for (const Runtime::Assembly* assembly : Runtime::LoadedAssemblies())
        for (const Runtime::Type* type : assembly->RegisteredTypes())
            if (type->FullName() == fullName) return type;
    return nullptr;
}

const nlohmann::json& Member(std::string_view name, const nlohmann::json& object, const char* key,
                             nlohmann::json::value_t kind, const std::string& where) {
    auto found = object.find(key);
    // The kind must match exactly, and since `Refuse` never returns, `found` is valid below.
    if (found == object.end() || found->type() != kind)
        Refuse(name, where + " needs \"" + key + "\" of kind " + nlohmann::json(kind).type_name());
    return *found;
}

void ReadComponent(std::string_view name, SceneObject& object, const nlohmann::json& entry,
                   const std::string& where) {
    if (!entry.is_object()) Refuse(name, where + " is not an object");
    const auto& typeName = Member(name, entry, "type", nlohmann::json::value_t::string, where).get_ref<const std::string&>();
    const Runtime::Type* type = FindRegisteredType(typeName);
    if (type == nullptr) Refuse(name, where + ": no registered type " + typeName);
    // The component base itself is refused too, as it is in `AddComponent`; checking here gives an
    // error that names the place in the asset.
    if (!type->IsSameOrSubclassOf(BehaviourType()) || type == &BehaviourType())
        Refuse(name, where + ": type " + typeName + " is no component");
    if (!type->CanCreateDefault() || type->IsAbstract())
        Refuse(name, where + ": component " + typeName + " cannot be made without arguments");
    Behaviour& component = object.AddComponent(*type);

    auto fields = entry.find("fields");
    if (fields == entry.end()) return;
    if (!fields->is_object()) Refuse(name, where + ": \"fields\" is not an object");
    // The field lookup needs the whole object, which is of exactly `type`: the type layer made it.
    Runtime::Instance target(dynamic_cast<void*>(&component), *type);
    for (const auto& [fieldName, value] : fields->items()) {
        // Numbers and booleans must be written as text too: "2.5" in quotes goes on to `SetText`,
        // a bare 2.5 is refused.
        if (!value.is_string()) Refuse(name, where + ": field " + fieldName + " is not given as text");
        const auto* field = type->GetField(fieldName, Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
        if (field == nullptr) Refuse(name, where + ": " + typeName + " has no public field " + fieldName);
        // A text that the field cannot take is reported again with the object, component and field
        // named.
        try {
            field->SetText(target, value.get_ref<const std::string&>());
        } catch (const Runtime::Error& error) {
            Refuse(name, where + ": field " + fieldName + ": " + error.what());
        }
    }
}

}  // namespace

std::unique_ptr<Scene> ReadSceneAsset(std::string_view name, std::span<const std::byte> bytes) {
    const auto* first = reinterpret_cast<const char*>(bytes.data());
    // With exceptions off, malformed or empty input gives a discarded value, which the next line
    // refuses.
    auto document = nlohmann::json::parse(first, first + bytes.size(), nullptr, false);
    if (document.is_discarded()) Refuse(name, "not a JSON document");
    if (!document.is_object()) Refuse(name, "the document is not an object");
    auto format = document.find("format");
    if (format == document.end() || !format->is_string() || format->get_ref<const std::string&>() != Format)
        Refuse(name, "\"format\" is not \"" + std::string(Format) + "\"");
    auto version = document.find("version");
    // The integer 1 passes; 1.0 and a quoted "1" do not, being of other kinds.
    if (version == document.end() || !version->is_number_integer() || version->get<std::int64_t>() != Version)
        Refuse(name, "\"version\" is not " + std::to_string(Version));
    const auto& objects = Member(name, document, "objects", nlohmann::json::value_t::array, "the document");

    // Owned locally until the end, so a refusal halfway frees the objects made so far.
    auto scene = std::make_unique<Scene>(std::string(name));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& entry = objects[i];
        std::string where = "object " + std::to_string(i);
        if (!entry.is_object()) Refuse(name, where + " is not an object");
        const auto& objectName = Member(name, entry, "name", nlohmann::json::value_t::string, where).get_ref<const std::string&>();
        SceneObject& object = scene->CreateObject(objectName);
        auto components = entry.find("components");
        if (components == entry.end()) continue;
        if (!components->is_array()) Refuse(name, where + ": \"components\" is not an array");
        // The place reads like `object 0 (Door) component 1`, counted from zero.
        for (std::size_t k = 0; k < components->size(); ++k)
            ReadComponent(name, object, (*components)[k], where + " (" + objectName + ") component " + std::to_string(k));
    }
    return scene;
}

}  // namespace Engine
