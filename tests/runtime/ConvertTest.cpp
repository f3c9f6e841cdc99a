/*
 * Runs ChangeType over a table of rows, each pairing a boxed value and a target type with one
 * expected outcome, and then checks how a culture affects number text. A single loop performs the
 * conversions of the table and compares what comes back, a result or a thrown error, with the
 * row's outcome. Expected scalars are compared by type and value, while a row without an expected
 * box demands the source object itself. The culture test replaces the current culture and puts the
 * invariant one back before it ends.
 */
#include "runtime/Assembly.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Runtime::Box;
using Runtime::ChangeType;
using Runtime::Object;
using Runtime::Type;
using Runtime::TypeOf;
using Runtime::Unbox;

// Value and Absent are normal returns, the second with an empty Object. The other four each stand
// for one error class that the table test catches.
enum class Outcome { Value, Absent, Cast, Format, Overflow, Argument };

// Blue is 200 so that it fits the unsigned byte underneath but not a signed one, which makes the
// row from enum to sbyte overflow.
enum class Tint : std::uint8_t { None = 0, Red = 1, Blue = 200 };

// Registers Tint through the initialiser of a static, so it happens on the first call only; a
// second RegisterAssembly with the same name would throw. Building the table calls this function,
// hence the enum is registered before the loop converts its first row.
const Type& TintType() {
    static const bool registered = [] {
        Runtime::RegisterAssembly("Tests.Convert").Enum<Tint>("Tests.Tint").Member("None", Tint::None)
            .Member("Red", Tint::Red).Member("Blue", Tint::Blue);
        return true;
    }();
    (void)registered;
    return TypeOf<Tint>();
}

// An empty expected on a Value row means that the conversion must hand back the source object
// itself, not merely an equal one.
struct Row {
    const char* label;
    Object value;
    const Type* target;
    Outcome outcome;
    Object expected;
};

// Two boxed scalars are equal when they have one type and one value.
bool SameValue(const Object& a, const Object& b) {
    // The switch looks only at a's kind, so this check is also what makes unboxing b as the same
    // C++ type valid.
    if (a.GetType() != b.GetType()) return false;
    switch (a.GetType()->Kind()) {
        case Runtime::TypeKind::Text: return Unbox<std::string>(a) == Unbox<std::string>(b);
        case Runtime::TypeKind::Bool: return Unbox<bool>(a) == Unbox<bool>(b);
        case Runtime::TypeKind::Char: return Unbox<char16_t>(a) == Unbox<char16_t>(b);
        case Runtime::TypeKind::Int8: return Unbox<std::int8_t>(a) == Unbox<std::int8_t>(b);
        case Runtime::TypeKind::UInt8: return Unbox<std::uint8_t>(a) == Unbox<std::uint8_t>(b);
        case Runtime::TypeKind::Int16: return Unbox<std::int16_t>(a) == Unbox<std::int16_t>(b);
        case Runtime::TypeKind::UInt16: return Unbox<std::uint16_t>(a) == Unbox<std::uint16_t>(b);
        case Runtime::TypeKind::Int32: return Unbox<std::int32_t>(a) == Unbox<std::int32_t>(b);
        case Runtime::TypeKind::UInt32: return Unbox<std::uint32_t>(a) == Unbox<std::uint32_t>(b);
        case Runtime::TypeKind::Int64: return Unbox<std::int64_t>(a) == Unbox<std::int64_t>(b);
        case Runtime::TypeKind::UInt64: return Unbox<std::uint64_t>(a) == Unbox<std::uint64_t>(b);
        // Exact equality is enough for the float and double rows, because their expected values,
        // such as 1.5 and 1000.5, are held exactly in binary. A NaN would not equal itself here.
        case Runtime::TypeKind::Float: return Unbox<float>(a) == Unbox<float>(b);
        case Runtime::TypeKind::Double: return Unbox<double>(a) == Unbox<double>(b);
        // Any other kind, such as the list of the last row, is equal only when both boxes lead to
        // one object.
        default: return a.Address() == b.Address();
    }
}

// Boxes a std::string rather than the char pointer, so that the box carries the type that
// TypeOf<std::string> gives.
Object Text(const char* text) { return Box(std::string(text)); }

// Doubles go to integers by rounding halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// The range check applies to the rounded value: -128.4 becomes -128 and fits a signed byte, while
// 2147483647.5 becomes 2147483648 and overflows an int32.
TEST(ChangeType, ConvertsBetweenTheConvertibleKindsWithRangeChecks) {
    const Type& i8 = TypeOf<std::int8_t>();
    const Type& u8 = TypeOf<std::uint8_t>();
    const Type& i32 = TypeOf<std::int32_t>();
    const Type& u32 = TypeOf<std::uint32_t>();
    const Type& i64 = TypeOf<std::int64_t>();
    const Type& f32 = TypeOf<float>();
    const Type& f64 = TypeOf<double>();
    const Type& text = TypeOf<std::string>();
    const Type& boolean = TypeOf<bool>();
    // A char is one UTF-16 unit and text is UTF-8. The two bytes C3 A9 make one unit and convert,
    // whereas the four bytes F0 9F 98 80 would need a surrogate pair and are a format error. The
    // other way, a lone 0xD800 has no UTF-8 form and raises an argument error.
    const Type& character = TypeOf<char16_t>();
    // As a target, Object takes the boxed int unchanged but refuses the list.
    const Type& root = TypeOf<Object>();
    // Held in a variable because the last row compares addresses, so its value and its expected
    // box must share one object. Its GetType also supplies the list target.
    const Object list = Box(std::vector<std::int32_t>{1});
    const Row rows[] = {
        {"text to int", Text("12"), &i32, Outcome::Value, Box<std::int32_t>(12)},
        {"text with blanks to int", Text(" -7 "), &i32, Outcome::Value, Box<std::int32_t>(-7)},
        {"text to double uses the point", Text("1.5"), &f64, Outcome::Value, Box(1.5)},
        {"grouped text to double", Text("1,000.5"), &f64, Outcome::Value, Box(1000.5)},
        {"no number", Text("abc"), &i32, Outcome::Format, {}},
        {"fraction to int", Text("1.5"), &i32, Outcome::Format, {}},
        {"empty text to int", Text(""), &i32, Outcome::Format, {}},
        {"text out of range", Text("300"), &u8, Outcome::Overflow, {}},
        {"text to bool", Text(" TRUE "), &boolean, Outcome::Value, Box(true)},
        {"text in Unicode white space to bool", Text("\xC2\xA0True\xE3\x80\x80"), &boolean, Outcome::Value, Box(true)},
        {"text false to bool", Text("False"), &boolean, Outcome::Value, Box(false)},
        {"one to bool", Text("1"), &boolean, Outcome::Format, {}},
        {"text to char", Text("x"), &character, Outcome::Value, Box(u'x')},
        {"two-byte text to char", Text("\xC3\xA9"), &character, Outcome::Value, Box(u'\u00E9')},
        {"long text to char", Text("xy"), &character, Outcome::Format, {}},
        {"supplementary text to char", Text("\xF0\x9F\x98\x80"), &character, Outcome::Format, {}},
        {"int to text", Box<std::int32_t>(-5), &text, Outcome::Value, Text("-5")},
        {"double to text", Box(0.25), &text, Outcome::Value, Text("0.25")},
        {"bool to text", Box(true), &text, Outcome::Value, Text("True")},
        {"char to text", Box(u'\u4E2D'), &text, Outcome::Value, Text("\xE4\xB8\xAD")},
        {"lone surrogate to text", Box(u'\xD800'), &text, Outcome::Argument, {}},
        {"int to byte in range", Box<std::int32_t>(255), &u8, Outcome::Value, Box<std::uint8_t>(255)},
        {"int to byte out of range", Box<std::int32_t>(256), &u8, Outcome::Overflow, {}},
        {"negative to unsigned", Box<std::int64_t>(-1), &u32, Outcome::Overflow, {}},
        {"big unsigned to signed", Box<std::uint64_t>(1ULL << 63), &i64, Outcome::Overflow, {}},
        {"half rounds to even down", Box(2.5), &i32, Outcome::Value, Box<std::int32_t>(2)},
        {"half rounds to even up", Box(3.5), &i32, Outcome::Value, Box<std::int32_t>(4)},
        {"negative half", Box(-0.5), &i32, Outcome::Value, Box<std::int32_t>(0)},
        {"double past int", Box(2147483647.5), &i32, Outcome::Overflow, {}},
        {"double to sbyte edge", Box(-128.4), &i8, Outcome::Value, Box<std::int8_t>(-128)},
        {"NaN to int", Box(std::numeric_limits<double>::quiet_NaN()), &i32, Outcome::Overflow, {}},
        {"int to double", Box<std::int32_t>(3), &f64, Outcome::Value, Box(3.0)},
        {"double to float", Box(0.5), &f32, Outcome::Value, Box(0.5F)},
        {"bool to int", Box(true), &i32, Outcome::Value, Box<std::int32_t>(1)},
        {"int to bool", Box<std::int32_t>(-3), &boolean, Outcome::Value, Box(true)},
        {"char to int", Box(u'A'), &i32, Outcome::Value, Box<std::int32_t>(65)},
        {"char to byte out of range", Box(u'\u0100'), &u8, Outcome::Overflow, {}},
        {"int to char", Box<std::int32_t>(66), &character, Outcome::Value, Box(u'B')},
        {"int past char", Box<std::int32_t>(70000), &character, Outcome::Overflow, {}},
        {"bool to char", Box(true), &character, Outcome::Cast, {}},
        {"char to bool", Box(u'a'), &boolean, Outcome::Cast, {}},
        {"double to char", Box(1.0), &character, Outcome::Cast, {}},
        {"char to double", Box(u'a'), &f64, Outcome::Cast, {}},
        {"enum to int", Box(Tint::Blue), &i32, Outcome::Value, Box<std::int32_t>(200)},
        {"enum to sbyte", Box(Tint::Blue), &i8, Outcome::Overflow, {}},
        {"enum to text", Box(Tint::Red), &text, Outcome::Value, Text("Red")},
        {"text to enum", Text("Red"), &TintType(), Outcome::Cast, {}},
        {"int to enum", Box<std::int32_t>(1), &TintType(), Outcome::Cast, {}},
        {"absent to text", Object(), &text, Outcome::Absent, {}},
        {"absent to list", Object(), list.GetType(), Outcome::Absent, {}},
        {"absent to int", Object(), &i32, Outcome::Cast, {}},
        {"absent to enum", Object(), &TintType(), Outcome::Cast, {}},
        {"int to object", Box<std::int32_t>(5), &root, Outcome::Value, {}},
        {"list to object", list, &root, Outcome::Cast, {}},
        {"list to text", list, &text, Outcome::Cast, {}},
        {"list to itself", list, list.GetType(), Outcome::Value, list},
    };
    for (const Row& row : rows) {
        // The rows share the same assertions, so only this label tells which row failed.
        SCOPED_TRACE(row.label);
        try {
            const Object result = ChangeType(row.value, *row.target);
            switch (row.outcome) {
                // Absent passes through to a text or list target, but is a cast error for int and
                // enum, whose values cannot be absent.
                case Outcome::Absent: EXPECT_FALSE(result.HasValue()); break;
                case Outcome::Value:
                    if (row.expected) {
                        EXPECT_TRUE(SameValue(result, row.expected));
                    } else {  // passes unchanged
                        EXPECT_EQ(result.Address(), row.value.Address());
                    }
                    break;
                // Reached by the four error outcomes when ChangeType returned instead of throwing.
                // ADD_FAILURE does not stop the test, so the remaining rows still run.
                default: ADD_FAILURE() << "converted where an error was expected";
            }
        } catch (const Runtime::InvalidCastError&) {
            // The handlers compare rather than fail outright: the error may be just what the row
            // asks for, and a row that wanted a value or another error is reported here.
            EXPECT_EQ(row.outcome, Outcome::Cast);
        } catch (const Runtime::FormatError&) {
            EXPECT_EQ(row.outcome, Outcome::Format);
        } catch (const Runtime::OverflowError&) {
            EXPECT_EQ(row.outcome, Outcome::Overflow);
        } catch (const Runtime::ArgumentError&) {
            // This also takes errors derived from ArgumentError, such as DuplicateKeyError.
            EXPECT_EQ(row.outcome, Outcome::Argument);
        }
    }
}

TEST(ChangeType, NumbersFollowTheCultureItIsGiven) {
    // Both marks have to change together, since SetCurrent, called with this culture below,
    // refuses one mark in two roles.
    Runtime::Culture comma;
    comma.decimalMark = ",";
    comma.groupMark = ".";
    // The point is dropped as a group mark and the comma starts the fraction, which gives 1000.5.
    EXPECT_EQ(Unbox<double>(ChangeType(Text("1.000,5"), TypeOf<double>(), comma)), 1000.5);
    EXPECT_EQ(Unbox<std::string>(ChangeType(Box(0.5), TypeOf<std::string>(), comma)), "0,5");
    // The default is the invariant culture, whatever the current one.
    Runtime::Culture::SetCurrent(comma);
    // Had the current culture been used, the point would be a group mark and the result 15.
    EXPECT_EQ(Unbox<double>(ChangeType(Text("1.5"), TypeOf<double>())), 1.5);
    // The current culture outlives this test, and other tests expect to start from the invariant
    // one.
    Runtime::Culture::SetCurrent(Runtime::Culture::Invariant());
}

}  // namespace
