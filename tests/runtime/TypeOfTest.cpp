#include "runtime/Array.h"
#include "runtime/Assembly.h"
#include "runtime/TypeOf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Runtime::Array;
using Runtime::Object;
using Runtime::Type;
using Runtime::TypeKind;
using Runtime::TypeOf;

struct BuiltinRow {
    const Type* type;
    TypeKind kind;
    const char* name;
    bool isValueType;
};

TEST(TypeOf, BuiltinTypesHaveTheirKindNameAndTheCoreLibrary) {
    const BuiltinRow rows[] = {
        {&TypeOf<bool>(), TypeKind::Bool, "bool", true},
        {&TypeOf<char16_t>(), TypeKind::Char, "char", true},
        {&TypeOf<std::int8_t>(), TypeKind::Int8, "int8", true},
        {&TypeOf<std::uint8_t>(), TypeKind::UInt8, "uint8", true},
        {&TypeOf<std::int16_t>(), TypeKind::Int16, "int16", true},
        {&TypeOf<std::uint16_t>(), TypeKind::UInt16, "uint16", true},
        {&TypeOf<std::int32_t>(), TypeKind::Int32, "int32", true},
        {&TypeOf<std::uint32_t>(), TypeKind::UInt32, "uint32", true},
        {&TypeOf<std::int64_t>(), TypeKind::Int64, "int64", true},
        {&TypeOf<std::uint64_t>(), TypeKind::UInt64, "uint64", true},
        {&TypeOf<float>(), TypeKind::Float, "float", true},
        {&TypeOf<double>(), TypeKind::Double, "double", true},
        {&TypeOf<std::string>(), TypeKind::Text, "string", false},
        {&TypeOf<Object>(), TypeKind::Object, "object", false},
    };
    for (const BuiltinRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.type->Kind(), row.kind);
        EXPECT_EQ(row.type->Name(), row.name);
        EXPECT_EQ(row.type->IsValueType(), row.isValueType);
        ASSERT_NE(row.type->GetAssembly(), nullptr);
        EXPECT_EQ(row.type->GetAssembly()->Name(), "corelib");
        EXPECT_TRUE(row.type->IsDefined());
        EXPECT_FALSE(row.type->IsGenericType());
    }
    EXPECT_EQ(TypeOf<Object>().BaseType(), nullptr);
    EXPECT_EQ(TypeOf<std::int32_t>().BaseType(), &TypeOf<Object>());
}

TEST(TypeOf, OneTypePerCppTypeWithConstAndSharedPointersSeenThrough) {
    EXPECT_EQ(&TypeOf<std::int32_t>(), &TypeOf<const std::int32_t>());
    EXPECT_NE(&TypeOf<std::int32_t>(), &TypeOf<std::uint32_t>());
    EXPECT_EQ(&TypeOf<std::vector<std::int32_t>>(), &TypeOf<std::vector<std::int32_t>>());
    EXPECT_EQ(Runtime::FindType(typeid(std::vector<std::int32_t>)), &TypeOf<std::vector<std::int32_t>>());
    struct Record {};
    EXPECT_EQ(&TypeOf<std::shared_ptr<Record>>(), &TypeOf<Record>());
}

TEST(TypeOf, ContainersAreListsAndDictionariesWithTheirGenericArguments) {
    const Type& list = TypeOf<std::vector<std::string>>();
    EXPECT_EQ(list.Kind(), TypeKind::List);
    EXPECT_EQ(list.Name(), "vector<string>");
    ASSERT_NE(list.List(), nullptr);
    EXPECT_EQ(list.List()->elementType, &TypeOf<std::string>());
    EXPECT_EQ(list.GenericArguments(), std::vector<const Type*>{&TypeOf<std::string>()});
    EXPECT_EQ(list.ElementType(), nullptr);
    EXPECT_EQ(list.Dictionary(), nullptr);
    EXPECT_EQ(list.GetAssembly()->Name(), "stdlib");

    const Type& hash = TypeOf<std::unordered_map<std::string, std::int32_t>>();
    const Type& sorted = TypeOf<std::map<std::int64_t, std::vector<double>>>();
    for (const Type* dictionary : {&hash, &sorted}) {
        SCOPED_TRACE(dictionary->Name());
        EXPECT_EQ(dictionary->Kind(), TypeKind::Dictionary);
        ASSERT_NE(dictionary->Dictionary(), nullptr);
        EXPECT_EQ(dictionary->List(), nullptr);
        EXPECT_EQ(dictionary->GenericArguments().size(), 2U);
        EXPECT_EQ(dictionary->Dictionary()->keyType, dictionary->GenericArguments()[0]);
        EXPECT_EQ(dictionary->Dictionary()->valueType, dictionary->GenericArguments()[1]);
    }
    EXPECT_EQ(sorted.Name(), "map<int64,vector<double>>");
}

TEST(TypeOf, ArraysAreListsWithAnElementTypeButNotGeneric) {
    const Type& array = TypeOf<Array<std::int32_t>>();
    EXPECT_EQ(array.Kind(), TypeKind::Array);
    EXPECT_EQ(array.Name(), "int32[]");
    EXPECT_EQ(array.ElementType(), &TypeOf<std::int32_t>());
    EXPECT_FALSE(array.IsGenericType());
    ASSERT_NE(array.List(), nullptr);
    EXPECT_TRUE(array.List()->fixedSize);

    const Object made = array.CreateArray(3);
    EXPECT_EQ(made.GetType(), &array);
    EXPECT_EQ(array.List()->count(made.Address()), 3U);
    array.List()->set(made.Address(), 1, Runtime::Box<std::int32_t>(9));
    EXPECT_EQ(Runtime::Unbox<std::int32_t>(array.List()->get(made.Address(), 1)), 9);
    EXPECT_THROW(array.List()->add(made.Address(), Runtime::Box<std::int32_t>(1)), Runtime::NotSupportedError);
    EXPECT_THROW(array.List()->get(made.Address(), 3), Runtime::ArgumentOutOfRangeError);
    EXPECT_THROW(TypeOf<std::vector<std::int32_t>>().CreateArray(1), Runtime::InvalidOperationError);
}

TEST(TypeOf, ListOperationsTakeOnlyItemsOfTheElementType) {
    const Type& type = TypeOf<std::vector<std::string>>();
    Object list = type.CreateDefault();
    const Runtime::ListOps& ops = *type.List();
    ops.add(list.Address(), Runtime::Box(std::string("a")));
    ops.add(list.Address(), Object());  // the absent text is stored as the empty text
    EXPECT_THROW(ops.add(list.Address(), Runtime::Box<std::int32_t>(1)), Runtime::ArgumentError);
    EXPECT_EQ(Runtime::Unbox<std::vector<std::string>>(list), (std::vector<std::string>{"a", ""}));
    ops.clear(list.Address());
    EXPECT_EQ(ops.count(list.Address()), 0U);
}

TEST(TypeOf, DictionaryAddRefusesARepeatedKeyAndVisitsInTheMapsOrder) {
    const Type& type = TypeOf<std::map<std::string, std::int32_t>>();
    Object dictionary = type.CreateDefault();
    const Runtime::DictionaryOps& ops = *type.Dictionary();
    ops.add(dictionary.Address(), Runtime::Box(std::string("b")), Runtime::Box<std::int32_t>(2));
    ops.add(dictionary.Address(), Runtime::Box(std::string("a")), Runtime::Box<std::int32_t>(1));
    try {
        ops.add(dictionary.Address(), Runtime::Box(std::string("a")), Runtime::Box<std::int32_t>(3));
        FAIL() << "a repeated key was added";
    } catch (const Runtime::DuplicateKeyError& error) {
        EXPECT_STREQ(error.what(), "an item with the same key 'a' has already been added");
    }
    EXPECT_THROW(ops.add(dictionary.Address(), Object(), Runtime::Box<std::int32_t>(3)), Runtime::ArgumentError);
    EXPECT_THROW(ops.add(dictionary.Address(), Runtime::Box(std::string("c")), Runtime::Box(1.5)),
                 Runtime::ArgumentError);
    std::string seen;
    ops.forEach(dictionary.Address(), [&seen](const Object& key, const Object& value) {
        seen += Runtime::Unbox<std::string>(key) + "=" + std::to_string(Runtime::Unbox<std::int32_t>(value)) + ";";
    });
    EXPECT_EQ(seen, "a=1;b=2;");
    EXPECT_EQ(ops.count(dictionary.Address()), 2U);
}

TEST(TypeOf, CreateDefaultMakesZeroValuesAndEmptyContainers) {
    EXPECT_EQ(Runtime::Unbox<std::int32_t>(TypeOf<std::int32_t>().CreateDefault()), 0);
    EXPECT_EQ(Runtime::Unbox<std::string>(TypeOf<std::string>().CreateDefault()), "");
    EXPECT_TRUE(Runtime::Unbox<std::vector<double>>(TypeOf<std::vector<double>>().CreateDefault()).empty());
    EXPECT_THROW(TypeOf<Object>().CreateDefault(), Runtime::InvalidOperationError);
}

struct Animal {
    virtual ~Animal() = default;
};
struct Dog : Animal {
    int barks = 0;
};
struct Stranger : Animal {};

TEST(Box, SharesARecordAndCarriesItsRegisteredDynamicType) {
    static const bool registered = [] {
        auto& assembly = Runtime::RegisterAssembly("Tests.Box");
        assembly.Class<Animal>("Tests.Animal");
        assembly.Class<Dog>("Tests.Dog").Base<Animal>();
        return true;
    }();
    ASSERT_TRUE(registered);

    auto dog = std::make_shared<Dog>();
    const Object boxed = Runtime::Box(std::shared_ptr<Animal>(dog));
    EXPECT_EQ(boxed.GetType(), &TypeOf<Dog>());
    EXPECT_EQ(boxed.Address(), dog.get());
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<Dog>>(boxed), dog);
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<Animal>>(boxed).get(), static_cast<Animal*>(dog.get()));

    // A subclass nobody registered is boxed as the type it is seen through.
    const Object stranger = Runtime::Box(std::shared_ptr<Animal>(std::make_shared<Stranger>()));
    EXPECT_EQ(stranger.GetType(), &TypeOf<Animal>());

    EXPECT_FALSE(Runtime::Box(std::shared_ptr<Dog>()).HasValue());
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<Dog>>(Object()), nullptr);
    EXPECT_THROW(Runtime::Unbox<std::shared_ptr<Dog>>(Runtime::Box(std::shared_ptr<Animal>(std::make_shared<Stranger>()))),
                 Runtime::InvalidCastError);
}

TEST(Box, PlainValuesAreCopiedAndUnboxOnlyAsTheirExactType) {
    std::vector<std::int32_t> values{1, 2};
    const Object boxed = Runtime::Box(values);
    values.push_back(3);
    EXPECT_EQ(Runtime::Unbox<std::vector<std::int32_t>>(boxed).size(), 2U);
    EXPECT_THROW(Runtime::Unbox<std::int64_t>(Runtime::Box<std::int32_t>(1)), Runtime::InvalidCastError);
    EXPECT_THROW(Runtime::Unbox<std::int32_t>(Object()), Runtime::InvalidCastError);
}

}  // namespace
