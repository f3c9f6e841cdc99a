/*
 * Checks which TLS servers an HTTP client accepts, by issuing certificates from a throwaway CA and
 * serving them on loopback. The fixture holds that CA, whose certificate file either goes into a
 * client's settings as extra trust or is left out. Requests are driven on the test's own thread
 * through PumpUntilDone, and their result kind, error text and body are then read. The last test
 * needs no server, because a bad CA file has to be refused while the client is being constructed.
 */
#include "PumpUntil.h"
#include "http/Client.h"
#include "runtime/Errors.h"
#include "support/LoopbackServer.h"
#include "support/ThrowawayCa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using HttpTest::PumpUntilDone;
using testing::HasSubstr;

class TlsTest : public testing::Test {
protected:
    // The check is an EXPECT, which does not leave the function. If the pump reaches its 20 second
    // limit, the caller still gets the unfinished request and its own checks run on it.
    std::shared_ptr<Http::Request> Fetch(Http::Client& client, const std::string& url) {
        auto request = client.Get(url);
        EXPECT_TRUE(PumpUntilDone(client, *request)) << url;
        return request;
    }

    Http::ClientSettings Trusting() const { return {.extraCaFile = ca.CertificateFile()}; }

    // Signs the server certificates and supplies the file that Trusting() names. gtest constructs
    // the fixture anew for each test, so the tests share no CA.
    Support::ThrowawayCa ca;
};

TEST_F(TlsTest, ValidatesPeerAndHostAgainstTheAddedCa) {
    struct Row {
        const char* name;
        // Names and addresses written into the server's certificate. They are independent of
        // `host`, the name the client puts in its URL, so a row can make the two disagree.
        std::vector<std::string> certifiedNames;
        const char* host;
        bool trustCa;
        bool succeeds;
        const char* errorPart;
    };
    // Trust and name matching fail separately here. The first row has a matching certificate but
    // an unknown issuer, while the last two have a known issuer but a certificate that does not
    // cover 127.0.0.1.
    const Row rows[] = {
        {"unknown CA", {"127.0.0.1", "localhost"}, "127.0.0.1", false, false, "certificate"},
        {"added CA, address", {"127.0.0.1", "localhost"}, "127.0.0.1", true, true, ""},
        {"added CA, host name", {"127.0.0.1", "localhost"}, "localhost", true, true, ""},
        {"added CA, certificate for another name", {"other.example"}, "127.0.0.1", true, false, "127.0.0.1"},
        {"added CA, certificate for another address", {"127.0.0.2"}, "127.0.0.1", true, false, "127.0.0.1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The certificate is fixed when the server is constructed, so each row needs a server of
        // its own.
        Support::LoopbackServer server(ca.IssueServerCertificate(row.certifiedNames));
        server.Handle("/Android.json", Support::Route("{}"));
        server.Start();
        Http::Client client(row.trustCa ? Trusting() : Http::ClientSettings{});
        const std::string url = server.Url("/Android.json", row.host);
        auto request = Fetch(client, url);
        if (row.succeeds) {
            EXPECT_EQ(request->Result(), Http::ResultKind::Succeeded) << request->ErrorText();
            EXPECT_EQ(request->BodyText(), "{}");
        } else {
            EXPECT_EQ(request->Result(), Http::ResultKind::ConnectionFailure);
            EXPECT_THAT(request->ErrorText(), HasSubstr(row.errorPart));
            EXPECT_THAT(request->ErrorText(), HasSubstr(url));
            // The handshake fails before any HTTP is sent, so the route must not have been
            // reached.
            EXPECT_EQ(server.RequestCount(), 0u);
        }
    }
}

// The clients take turns against one server, so the second round would show trust, or a refusal,
// carried over from the other client's earlier connection.
TEST_F(TlsTest, TrustAddedToOneClientStaysWithIt) {
    Support::LoopbackServer server(ca.IssueServerCertificate());
    server.Handle("/doc", Support::Route("ok"));
    server.Start();
    Http::Client plain;
    Http::Client trusting(Trusting());
    EXPECT_EQ(Fetch(plain, server.Url("/doc"))->Result(), Http::ResultKind::ConnectionFailure);
    EXPECT_EQ(Fetch(trusting, server.Url("/doc"))->Result(), Http::ResultKind::Succeeded);
    EXPECT_EQ(Fetch(plain, server.Url("/doc"))->Result(), Http::ResultKind::ConnectionFailure);
    EXPECT_EQ(Fetch(trusting, server.Url("/doc"))->Result(), Http::ResultKind::Succeeded);
}

TEST_F(TlsTest, UnusableCaFileIsRefusedAtCreation) {
    const auto folder = ca.CertificateFile().parent_path();
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete on disk before a client opens them. The second is created with no content, and
    // absent.pem is deliberately never written.
    std::ofstream(folder / "garbage.pem") << "not a certificate\n";
    std::ofstream(folder / "empty.pem");
    for (const char* name : {"absent.pem", "garbage.pem", "empty.pem"}) {
        SCOPED_TRACE(name);
        const auto file = folder / name;
        try {
            // Reaching the next line means the file was accepted. An exception of another type
            // passes the handler below and gtest reports it as a failure.
            Http::Client client({.extraCaFile = file});
            ADD_FAILURE() << "client created";
        } catch (const Runtime::IOError& error) {
            EXPECT_THAT(error.what(), HasSubstr(file.string()));
        }
    }
}

}  // namespace
