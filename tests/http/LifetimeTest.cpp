/*
 * Covers how a request ends other than by its answer: by Abort, by dropping its last reference or
 * by destroying the client. StartSilent first brings a request to the point where the server has
 * it but withholds the answer, and the test then ends it in one of those ways. ExpectUsable
 * afterwards shows that the client still completes a normal request.
 */
#include "PumpUntil.h"
#include "http/Client.h"
#include "http/RequestError.h"
#include "support/LoopbackServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using HttpTest::PumpUntil;
using HttpTest::PumpUntilDone;
using testing::HasSubstr;

// A server whose /silent never answers while the test runs, and whose /ok answers at once.
class LifetimeTest : public testing::Test {
protected:
    void SetUp() override {
        server.Handle("/silent", Support::Route("late").HoldUntilReleased());
        server.Handle("/ok", Support::Route("fine"));
        server.Start();
    }

    // A request that the server has received and will not answer.
    std::shared_ptr<Http::Request> StartSilent(Http::Client& on) {
        // Counted first: the network thread may deliver the request before Get returns.
        const std::size_t before = server.RequestCount("/silent");
        auto request = on.Get(server.Url("/silent"));
        // The count must rise above its earlier value, not merely be nonzero, so the helper works
        // again after earlier requests to the same path.
        EXPECT_TRUE(PumpUntil(on, [&] { return server.RequestCount("/silent") > before; }));
        // A further pump would deliver an answer if there were one, so the check below shows that
        // the request is truly waiting.
        on.Pump();
        EXPECT_FALSE(request->IsDone());
        return request;
    }

    void ExpectUsable(Http::Client& on) {
        auto request = on.Get(server.Url("/ok"));
        ASSERT_TRUE(PumpUntilDone(on, *request));
        EXPECT_EQ(request->Result(), Http::ResultKind::Succeeded);
        EXPECT_EQ(request->BodyText(), "fine");
    }

    Support::LoopbackServer server;
    Http::Client client;
};

TEST_F(LifetimeTest, AbortEndsARequestInFlightAtOnce) {
    auto request = StartSilent(client);
    // Asking before the end is a misuse of the request and raises another error type than a failed
    // transfer does.
    EXPECT_THROW(request->ThrowIfFailed(), Runtime::InvalidOperationError);

    request->Abort();
    // The abort takes effect within the call; no pump comes between it and these checks.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), Http::ResultKind::Aborted);
    EXPECT_THAT(request->ErrorText(), HasSubstr(server.Url("/silent")));
    EXPECT_EQ(client.ActiveCount(), 0u);
    try {
        request->ThrowIfFailed();
        ADD_FAILURE() << "no error raised";
    } catch (const Http::RequestError& error) {
        EXPECT_EQ(error.Kind(), Http::ResultKind::Aborted);
    }

    // Pumping after the abort neither revives nor changes it, and the client goes on serving.
    client.Pump();
    EXPECT_EQ(request->Result(), Http::ResultKind::Aborted);
    ExpectUsable(client);
}

TEST_F(LifetimeTest, DroppingTheLastReferenceAbortsAndFreesTheTransfer) {
    auto request = StartSilent(client);
    ASSERT_EQ(client.ActiveCount(), 1u);
    // The client keeps no reference that would hold the request alive, so releasing this one ends
    // the transfer. Code that wants the answer has to keep the pointer.
    request.reset();
    EXPECT_EQ(client.ActiveCount(), 0u);
    ExpectUsable(client);
}

TEST_F(LifetimeTest, AbortAfterTheEndKeepsTheResult) {
    auto request = client.Get(server.Url("/ok"));
    ASSERT_TRUE(PumpUntilDone(client, *request));
    // Aborting a finished request changes nothing: result, text and body stay as they were.
    request->Abort();
    EXPECT_EQ(request->Result(), Http::ResultKind::Succeeded);
    EXPECT_EQ(request->ErrorText(), "");
    EXPECT_EQ(request->BodyText(), "fine");
}

TEST_F(LifetimeTest, RequestsOutliveTheirClient) {
    std::shared_ptr<Http::Request> finished;
    std::shared_ptr<Http::Request> unfinished;
    {
        // The inner scope destroys the client while one request is done and another is still
        // waiting; both pointers live on outside it.
        Http::Client shortLived;
        finished = shortLived.Get(server.Url("/ok"));
        ASSERT_TRUE(PumpUntilDone(shortLived, *finished));
        unfinished = StartSilent(shortLived);
    }
    EXPECT_EQ(finished->Result(), Http::ResultKind::Succeeded);
    EXPECT_EQ(finished->BodyText(), "fine");
    EXPECT_TRUE(unfinished->IsDone());
    EXPECT_EQ(unfinished->Result(), Http::ResultKind::Aborted);
    // The result is the same as for a call to Abort, and the text tells that the client's closing
    // was the cause.
    EXPECT_THAT(unfinished->ErrorText(), HasSubstr("closed"));
    // The client is gone by now, so this abort must work without it and leave the result as it is.
    unfinished->Abort();
    EXPECT_EQ(unfinished->Result(), Http::ResultKind::Aborted);
}

}  // namespace
