#include "runtime/Errors.h"
#include "runtime/FileStream.h"
#include "runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string ReadAll(Runtime::Stream& stream) {
    std::string text;
    std::uint8_t chunk[3];
    while (const std::size_t got = stream.Read(chunk)) text.append(chunk, chunk + got);
    return text;
}

TEST(MemoryStream, WritesOverwriteAtThePositionAndGrowPastTheEnd) {
    Runtime::MemoryStream stream;
    stream.Write(BytesOf("abc"));
    stream.SetPosition(1);
    stream.Write(BytesOf("XYZ"));
    EXPECT_EQ(stream.Bytes(), BytesOf("aXYZ"));
    EXPECT_EQ(stream.Position(), 4u);
    EXPECT_EQ(stream.Length(), 4u);

    stream.SetPosition(6);
    std::uint8_t byte = 0;
    EXPECT_EQ(stream.Read({&byte, 1}), 0u);
    stream.Write(BytesOf("!"));
    EXPECT_EQ(stream.Bytes(), (Bytes{'a', 'X', 'Y', 'Z', 0, 0, '!'}));

    stream.SetPosition(std::numeric_limits<std::uint64_t>::max());
    EXPECT_THROW(stream.Write(BytesOf("?")), Runtime::IOError);
    EXPECT_EQ(stream.Length(), 7u);
}

TEST(MemoryStream, GivenBytesReadFromTheStartUntilReadGivesZero) {
    Runtime::MemoryStream stream(BytesOf("hello"));
    EXPECT_EQ(stream.Length(), 5u);
    EXPECT_EQ(ReadAll(stream), "hello");
    EXPECT_EQ(stream.Position(), 5u);
    stream.SetPosition(0);
    EXPECT_EQ(stream.Read({}), 0u);
    EXPECT_EQ(stream.Position(), 0u);
}

struct ClosedRow {
    const char* operation;
    std::function<void(Runtime::Stream&)> use;
};

const std::vector<ClosedRow>& UsesOfAStream() {
    static const std::vector<ClosedRow> rows = {
        {"Read", [](Runtime::Stream& s) { std::uint8_t b[1]; s.Read(b); }},
        {"Write", [](Runtime::Stream& s) { s.Write(BytesOf("x")); }},
        {"Position", [](Runtime::Stream& s) { s.Position(); }},
        {"SetPosition", [](Runtime::Stream& s) { s.SetPosition(0); }},
        {"Length", [](Runtime::Stream& s) { s.Length(); }},
    };
    return rows;
}

TEST(MemoryStream, AClosedStreamRefusesEveryUseButKeepsItsBytes) {
    Runtime::MemoryStream stream(BytesOf("kept"));
    stream.Close();
    stream.Close();
    for (const ClosedRow& row : UsesOfAStream()) {
        SCOPED_TRACE(row.operation);
        EXPECT_THROW(row.use(stream), Runtime::InvalidOperationError);
    }
    EXPECT_EQ(stream.Bytes(), BytesOf("kept"));
}

class FileStreamTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(testing::TempDir()) /
                 ("tessel-filestream-" + std::to_string(::getpid()) + "-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(FileStreamTest, WrittenBytesReadBackAtAnyPosition) {
    const auto file = folder / "data.bin";
    {
        auto stream = Runtime::FileStream::Create(file);
        stream.Write(BytesOf("binary"));
        EXPECT_EQ(stream.Position(), 6u);
        stream.Close();
    }
    auto stream = Runtime::FileStream::OpenRead(file);
    EXPECT_EQ(stream.Length(), 6u);
    stream.SetPosition(2);
    EXPECT_EQ(ReadAll(stream), "nary");
    EXPECT_EQ(stream.Position(), 6u);
}

TEST_F(FileStreamTest, CreateReplacesTheWholeOldContent) {
    const auto file = folder / "old.bin";
    std::ofstream(file) << "a much longer old content";
    {
        auto stream = Runtime::FileStream::Create(file);
        stream.Write(BytesOf("new"));
    }
    auto stream = Runtime::FileStream::OpenRead(file);
    EXPECT_EQ(ReadAll(stream), "new");
}

TEST_F(FileStreamTest, OpeningFailsWithThePathAndTheReason) {
    struct Row {
        const char* name;
        std::function<void()> open;
        std::filesystem::path path;
        const char* reason;
    };
    const Row rows[] = {
        {"missing file", [&] { Runtime::FileStream::OpenRead(folder / "missing.bin"); }, folder / "missing.bin",
         "No such file or directory"},
        {"folder", [&] { Runtime::FileStream::OpenRead(folder); }, folder, "Is a directory"},
        {"missing folder", [&] { Runtime::FileStream::Create(folder / "no" / "x.bin"); }, folder / "no" / "x.bin",
         "No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.open();
            ADD_FAILURE() << "no error";
        } catch (const Runtime::IOError& e) {
            EXPECT_NE(std::string(e.what()).find(row.path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(FileStreamTest, EachDirectionRefusesTheOtherAndAClosedFileRefusesAll) {
    const auto file = folder / "one-way.bin";
    auto writing = Runtime::FileStream::Create(file);
    std::uint8_t byte[1];
    EXPECT_THROW(writing.Read(byte), Runtime::NotSupportedError);
    writing.Close();
    auto reading = Runtime::FileStream::OpenRead(file);
    EXPECT_THROW(reading.Write(BytesOf("x")), Runtime::NotSupportedError);

    reading.Close();
    for (const ClosedRow& row : UsesOfAStream()) {
        SCOPED_TRACE(row.operation);
        EXPECT_THROW(row.use(reading), Runtime::InvalidOperationError);
    }
}

TEST_F(FileStreamTest, AMovedStreamKeepsTheFileOpen) {
    const auto file = folder / "moved.bin";
    std::optional<Runtime::FileStream> second;
    {
        auto first = Runtime::FileStream::Create(file);
        second.emplace(std::move(first));
    }
    second->Write(BytesOf("ok"));
    second->Close();
    auto stream = Runtime::FileStream::OpenRead(file);
    EXPECT_EQ(ReadAll(stream), "ok");
}

}  // namespace
