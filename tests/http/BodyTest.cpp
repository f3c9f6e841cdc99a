// What a request does with its body: the body limit, bodies written to a file with their CRC32, and
// addresses that are never sent.
#include "PumpUntil.h"
#include "http/Client.h"
#include "support/LoopbackServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using HttpTest::PumpUntilDone;
using testing::HasSubstr;
namespace fs = std::filesystem;

// Gives each test a running server, a client and a folder of its own for body files. The client is
// declared after the server and so is destroyed before it.
class BodyTest : public testing::Test {
protected:
    void SetUp() override {
        server.Start();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::path(testing::TempDir()) / ("tessel-body-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Starts a request and pumps the client until it is done. It uses EXPECT because gtest's
    // ASSERT macros can't be used in a function that returns a value; the request comes back even
    // when the wait failed.
    std::shared_ptr<Http::Request> Fetch(const std::string& path, const Http::RequestOptions& options) {
        auto request = client.Get(server.Url(path), options);
        EXPECT_TRUE(PumpUntilDone(client, *request));
        return request;
    }

    Support::LoopbackServer server;
    Http::Client client;
    fs::path folder;
};

TEST_F(BodyTest, ABodyPastItsLimitIsADataFailure) {
    const std::string big(3 << 20, 'b');
    server.Handle("/big", Support::Route(big));
    struct Row {
        std::uint64_t limit;
        bool toFile;
        Http::ResultKind result;
    };
    // The limit is inclusive: a body of exactly 3 << 20 = 3145728 bytes passes, and with one byte
    // less allowed it fails. Both outcomes are tried in memory and to a file.
    const Row rows[] = {{1 << 20, false, Http::ResultKind::DataFailure},
                        {big.size() - 1, true, Http::ResultKind::DataFailure},
                        {big.size(), false, Http::ResultKind::Succeeded},
                        {big.size(), true, Http::ResultKind::Succeeded}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        Http::RequestOptions options{.maxBodyBytes = row.limit, .bodyFile = {}};
        if (row.toFile) options.bodyFile = folder / "big";
        auto request = Fetch("/big", options);
        EXPECT_EQ(request->Result(), row.result);
        if (row.result == Http::ResultKind::DataFailure) {
            EXPECT_THAT(request->ErrorText(), HasSubstr("exceeds the limit of " + std::to_string(row.limit) + " bytes"));
            // The count of received bytes must stay within the limit even though the server
            // offered more.
            EXPECT_LE(request->BytesReceived(), row.limit);
            EXPECT_FALSE(fs::exists(folder / "big"));  // a failed body leaves no file
        }
        // Clears the file for the next row, whose check for a missing file would otherwise see
        // this one. Removing a file that isn't there is no error.
        fs::remove(folder / "big");
    }
}

TEST_F(BodyTest, BodyFileHoldsTheBodyAndItsCrcAndGoesWhenTheRequestFails) {
    std::string body(200000, '\0');
    // Gives a varied byte pattern, so lost or reordered pieces show up in the comparison. The
    // product is shifted and then cut to its low byte: i = 1 gives 7919 >> 3 = 989, which is
    // stored as 0xDD.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7919 >> 3);
    server.Handle("/file", Support::Route(body));
    // The first request for this path is cut off partway, after which the route would answer
    // normally. Only the first one is used here.
    server.Handle("/cut", Support::Route(body).FailFirst(1, Support::Failure::CutMidway));
    server.Handle("/empty", Support::Route(""));
    auto request = Fetch("/file", {.maxBodyBytes = 1 << 20, .bodyFile = folder / "file"});
    ASSERT_EQ(request->Result(), Http::ResultKind::Succeeded) << request->ErrorText();
    std::ifstream in(folder / "file", std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), body);
    // A body written to a file isn't also kept in memory, so the text is empty while the byte
    // count is still the full size.
    EXPECT_EQ(request->BodyText(), "");
    EXPECT_EQ(request->BytesReceived(), body.size());
    // zlib computes the expected value in one call over the whole body, independently of how the
    // client received it.
    EXPECT_EQ(request->BodyCrc32(), crc32_z(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));

    auto cut = Fetch("/cut", {.maxBodyBytes = 1 << 20, .bodyFile = folder / "cut"});
    EXPECT_EQ(cut->Result(), Http::ResultKind::ConnectionFailure);
    EXPECT_FALSE(fs::exists(folder / "cut"));
    // No route is registered for this path, so the server's error answer must not be left behind
    // as if it were the wanted file.
    auto missing = Fetch("/missing", {.maxBodyBytes = 1 << 20, .bodyFile = folder / "missing"});
    EXPECT_EQ(missing->Result(), Http::ResultKind::ErrorStatus);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    auto empty = Fetch("/empty", {.maxBodyBytes = 1 << 20, .bodyFile = folder / "empty"});
    EXPECT_EQ(empty->Result(), Http::ResultKind::Succeeded);
    // An empty body still creates its file, so a caller can tell success from failure by the file
    // alone. The CRC32 of no bytes is 0.
    EXPECT_TRUE(fs::exists(folder / "empty"));
    EXPECT_EQ(empty->BodyCrc32(), 0u);
}

TEST_F(BodyTest, AbortedBodyFileIsRemoved) {
    server.Handle("/held", Support::Route(std::string(1000, 'h')).HoldUntilReleased());
    auto request = client.Get(server.Url("/held"), {.maxBodyBytes = 1 << 20, .bodyFile = folder / "held"});
    // Waits until the server has the request, so that the abort hits a transfer in flight and not
    // one that was never sent.
    ASSERT_TRUE(HttpTest::PumpUntil(client, [&] { return server.RequestCount("/held") == 1; }));
    request->Abort();
    // Lets the held answers go. The second request uses the same path and would otherwise wait as
    // well.
    server.Release();
    auto next = Fetch("/held", {});  // the client goes on, and the aborted body never lands
    EXPECT_EQ(next->Result(), Http::ResultKind::Succeeded);
    // One more pump gives anything left over from the aborted transfer a chance to appear before
    // the file is checked.
    client.Pump();
    EXPECT_FALSE(fs::exists(folder / "held"));
}

TEST_F(BodyTest, AnAddressWithAControlCharacterIsNeverSent) {
    server.Handle("/a", Support::Route("a"));
    // The last one is U+0085, a C1 control, as UTF-8 writes it.
    for (const std::string& control : {std::string(1, '\0'), std::string("\n"), std::string("\x1F"), std::string("\x7F"),
                                      std::string("\xC2\x85")}) {
        SCOPED_TRACE(control);
        // The character sits in the middle of the address, so trimming the ends would not remove
        // it.
        const std::string url = server.Url("/a") + control + "b";
        auto request = client.Get(url);
        EXPECT_FALSE(request->IsDone());  // its result comes with a pump, like any other
        ASSERT_TRUE(PumpUntilDone(client, *request));
        EXPECT_EQ(request->Result(), Http::ResultKind::ConnectionFailure);
        EXPECT_THAT(request->ErrorText(), HasSubstr("control character"));
    }
    // Counts requests for every path, so an address cut short at the control character, which
    // would reach the existing /a, is caught too.
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
