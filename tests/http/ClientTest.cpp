/*
 * Runs a client against a loopback server and checks how each kind of answer is reported. Get
 * returns a request at once, and its outcome appears as the client is pumped; after that the
 * result kind, status, body and error text can be read, or ThrowIfFailed turns a failure into an
 * exception. The server's routes script the answers, including failures, redirects and held
 * replies, and its request log shows what was really sent.
 */
#include "PumpUntil.h"
#include "http/Client.h"
#include "http/RequestError.h"
#include "support/ClosedPort.h"
#include "support/LoopbackServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using HttpTest::PumpUntil;
using HttpTest::PumpUntilDone;
using testing::HasSubstr;

// The server starts before each test, and routes are added while it runs. Tests register a route
// before they fetch it, since an unknown path answers 404.
class ClientTest : public testing::Test {
protected:
    void SetUp() override { server.Start(); }

    // Pumps until the request is done, whatever its result. Only a request that doesn't finish
    // fails here, and the callers judge the outcome.
    std::shared_ptr<Http::Request> Fetch(const std::string& url) {
        auto request = client.Get(url);
        EXPECT_TRUE(PumpUntilDone(client, *request)) << url;
        return request;
    }

    Support::LoopbackServer server;
    Http::Client client;
};

TEST_F(ClientTest, SuccessCarriesStatusAndBody) {
    struct Row {
        const char* name;
        int status;
        std::string body;
    };
    // The binary body is built with an explicit length of 4, because its first byte is zero and
    // would otherwise end the string at once. It shows that body text is kept byte for byte.
    const Row rows[] = {
        {"document", 200, R"({"cdn":"http://cdn.example/"})"},
        {"empty body", 204, ""},
        {"binary body", 200, std::string("\x00\xff\x7f\x80", 4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row registers the same path again, and the new route takes the place of the one
        // before.
        server.Handle("/doc", Support::Route(row.body).Status(row.status));
        const std::string url = server.Url("/doc");
        auto request = Fetch(url);
        EXPECT_EQ(request->Result(), Http::ResultKind::Succeeded);
        EXPECT_EQ(request->Status(), row.status);
        EXPECT_EQ(request->BodyText(), row.body);
        EXPECT_EQ(request->ErrorText(), "");
        EXPECT_EQ(request->Url(), url);
        EXPECT_NO_THROW(request->ThrowIfFailed());
    }
    // Finished requests no longer count as active, even though the caller may still hold them.
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(ClientTest, ErrorStatusNamesTheStatusLineAndUrl) {
    struct Row {
        const char* path;
        int status;
        const char* statusLine;
    };
    server.Handle("/broken", Support::Route("trace").Status(500));
    server.Handle("/forbidden", Support::Route("no").Status(403));
    // The first path has no route, so its 404 is the server's own answer; the other two statuses
    // are set by their routes.
    const Row rows[] = {
        {"/missing", 404, "HTTP/1.1 404 Not Found"},
        {"/broken", 500, "HTTP/1.1 500 Internal Server Error"},
        {"/forbidden", 403, "HTTP/1.1 403 Forbidden"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string url = server.Url(row.path);
        auto request = Fetch(url);
        EXPECT_EQ(request->Result(), Http::ResultKind::ErrorStatus);
        EXPECT_EQ(request->Status(), row.status);
        EXPECT_THAT(request->ErrorText(), HasSubstr(row.statusLine));
        EXPECT_THAT(request->ErrorText(), HasSubstr(url));
        try {
            request->ThrowIfFailed();
            // Reached only when nothing was thrown. Without it a ThrowIfFailed that does nothing
            // would pass unnoticed.
            ADD_FAILURE() << "no error raised";
        } catch (const Http::RequestError& error) {
            EXPECT_EQ(error.Kind(), Http::ResultKind::ErrorStatus);
            // The exception carries the same text as the request, so a log of either names the
            // status line and address.
            EXPECT_EQ(error.what(), request->ErrorText());
        }
    }
    // The server's error page stays readable.
    EXPECT_EQ(Fetch(server.Url("/broken"))->BodyText(), "trace");
}

TEST_F(ClientTest, RefusedConnectionIsAConnectionFailureWithText) {
    Support::ClosedPort closed;
    const std::string url = closed.Url("/front/Android.json");
    auto request = Fetch(url);
    EXPECT_EQ(request->Result(), Http::ResultKind::ConnectionFailure);
    // No answer arrived, so there is no status to report and it stays 0.
    EXPECT_EQ(request->Status(), 0);
    // Leaves out the first letter so that both "Connect" and "connect" match.
    EXPECT_THAT(request->ErrorText(), HasSubstr("onnect"));
    EXPECT_THAT(request->ErrorText(), HasSubstr(url));
    // A caller that handles Runtime::IOError also handles a refused connection.
    EXPECT_THROW(request->ThrowIfFailed(), Runtime::IOError);
}

TEST_F(ClientTest, InjectedServerFailuresEndAsTheirKindThenRecover) {
    struct Row {
        const char* name;
        Support::Failure failure;
        Http::ResultKind failedAs;
    };
    const Row rows[] = {
        {"server error", Support::Failure::ServerError, Http::ResultKind::ErrorStatus},
        {"dropped connection", Support::Failure::DropConnection, Http::ResultKind::ConnectionFailure},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first two requests fail and the third is answered. Registering the route again for
        // the second row starts the count afresh. The client makes no retry of its own: one would
        // use up a failure and turn an attempt below into a success.
        server.Handle("/flaky", Support::Route("finally").FailFirst(2, row.failure));
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto failed = Fetch(server.Url("/flaky"));
            EXPECT_EQ(failed->Result(), row.failedAs);
            EXPECT_NE(failed->ErrorText(), "");
        }
        auto recovered = Fetch(server.Url("/flaky"));
        EXPECT_EQ(recovered->Result(), Http::ResultKind::Succeeded);
        EXPECT_EQ(recovered->BodyText(), "finally");
    }
}

TEST_F(ClientTest, FollowsRedirectsToTheirTarget) {
    // The chain tries both forms of target: a path alone, resolved against the current address,
    // and then a full address.
    server.Handle("/old", Support::Route().Status(302).Header("Location", "/hop"));
    server.Handle("/hop", Support::Route().Status(301).Header("Location", server.Url("/new")));
    server.Handle("/new", Support::Route("moved here"));
    const std::string url = server.Url("/old");
    auto request = Fetch(url);
    EXPECT_EQ(request->Result(), Http::ResultKind::Succeeded);
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->BodyText(), "moved here");
    // The request keeps the address it was asked for, not the one it ended at, while status and
    // body come from the last hop.
    EXPECT_EQ(request->Url(), url);
    EXPECT_EQ(server.RequestCount("/new"), 1u);
}

TEST_F(ClientTest, EndsRedirectLoopsAndRefusesOtherSchemes) {
    server.Handle("/loop", Support::Route().Status(302).Header("Location", "/loop"));
    server.Handle("/to-file", Support::Route().Status(302).Header("Location", "file:///etc/passwd"));
    // The file scheme is refused both as a redirect target and when asked for directly.
    const std::string urls[] = {server.Url("/loop"), server.Url("/to-file"), "file:///etc/passwd"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        auto request = Fetch(url);
        EXPECT_EQ(request->Result(), Http::ResultKind::ConnectionFailure);
        EXPECT_THAT(request->ErrorText(), HasSubstr(url));
        // Looks for text that the local file would normally contain, to show that none of it was
        // read into the body.
        EXPECT_EQ(request->BodyText().find("root:"), std::string::npos);
    }
    // The first request plus 30 followed redirects make 31; the next redirect ends the request as
    // a failure.
    EXPECT_EQ(server.RequestCount("/loop"), 31u);
}

TEST_F(ClientTest, SendsNoHeadersOfItsOwn) {
    server.Handle("/doc", Support::Route("x"));
    Fetch(server.Url("/doc"));
    const auto requests = server.Requests();
    // Asserted, because the lines below read the first entry.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // A set makes the check independent of the order of the headers. An extra one, such as
    // User-Agent, would make the sets differ.
    std::set<std::string> names;
    for (const auto& header : requests[0].headers) names.insert(header.first);
    EXPECT_EQ(names, (std::set<std::string>{"Accept", "Host"}));
}

TEST_F(ClientTest, RunsManyRequestsAtOnce) {
    constexpr int count = 16;
    std::vector<std::shared_ptr<Http::Request>> requests;
    for (int i = 0; i < count; ++i) {
        const std::string path = "/file/" + std::to_string(i);
        // Each path has its own content, so an answer delivered to the wrong request would show in
        // the final loop.
        server.Handle(path, Support::Route("content " + std::to_string(i)).HoldUntilReleased());
        requests.push_back(client.Get(server.Url(path)));
    }
    // Every answer is held back until all requests have reached the server: they are in flight together.
    ASSERT_TRUE(PumpUntil(client, [&] { return server.RequestCount() == count; }));
    // Reaching the server isn't the end of a request: all of them still count as active until
    // their held answers arrive.
    EXPECT_EQ(client.ActiveCount(), static_cast<std::size_t>(count));
    server.Release();
    // Completion is seen through the client's count, which reaches 0 once each request has ended,
    // in whatever order that happens.
    ASSERT_TRUE(PumpUntil(client, [&] { return client.ActiveCount() == 0; }));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]->Result(), Http::ResultKind::Succeeded);
        EXPECT_EQ(requests[i]->BodyText(), "content " + std::to_string(i));
    }
}

}  // namespace
