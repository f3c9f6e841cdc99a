/*
 * Checks Signature::Sign and Signature::Verify against key files whose paths come from build
 * macros such as DEMO_SIGN_KEY. The first test takes good input through signing and verifying, the
 * second spoils one argument of Verify at a time, and the third gives Sign unusable keys. Refusals
 * must arrive as SignatureError, and a fragment of the message tells which check made them. The
 * demo key pair is loaded once and shared by the tests.
 */
#include "signature/Signature.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened leaves `in` failed, which is recorded as a test failure instead of
// thrown; the caller then gets an empty string.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) ADD_FAILURE() << "cannot read " << path;
    return text.str();
}

// Copies the characters into a vector of its own, so a test can alter the bytes without touching
// the text.
std::vector<std::byte> Bytes(std::string_view text) {
    auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    return {bytes.begin(), bytes.end()};
}

// Initialized before the test bodies run, and const, so no test can change the keys for another.
const std::string demoPrivate = ReadFile(DEMO_SIGN_KEY);
const std::string demoPublic = ReadFile(DEMO_PUBLIC_KEY);

TEST(SignatureTest, SignedBytesVerifyAndTheSignatureIsDetachedAndFixedInSize) {
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // E is one.
    for (std::string_view text : {std::string_view(""), std::string_view("x"), std::string_view("\x7f" "ELF module image")}) {
        SCOPED_TRACE(std::string(text));
        auto data = Bytes(text);
        auto signature = Signature::Sign(data, demoPrivate);
        EXPECT_EQ(signature.size(), Signature::SignatureSize);
        EXPECT_NO_THROW(Signature::Verify(data, signature, demoPublic));
        EXPECT_EQ(data, Bytes(text)) << "signing leaves the bytes as they are";
    }
    // The suffix is added after the existing extension and does not replace it.
    EXPECT_EQ(Signature::SignatureLocation("Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes"), "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes.sig");
}

TEST(SignatureTest, EveryBrokenCheckIsRefusedAndSaysWhich) {
    const auto data = Bytes("module image bytes");
    const auto good = Signature::Sign(data, demoPrivate);
    auto tamperedData = data;
    // Flips the lowest bit of 'u' (0x75), giving 't' (0x74). The length is unchanged, so only the
    // signature comparison can refuse it.
    tamperedData[3] ^= std::byte{0x01};
    auto tamperedSignature = good;
    tamperedSignature[10] ^= std::byte{0x80};
    auto longer = good;
    // All 64 genuine bytes stay in front, so this row shows that surplus bytes are not ignored.
    longer.push_back(std::byte{0});
    const auto foreign = Signature::Sign(data, ReadFile(FOREIGN_SIGN_KEY));

    struct Case {
        const char* label;
        std::vector<std::byte> data;
        std::vector<std::byte> signature;
        std::string publicKey;
        const char* because;
    };
    // Each row departs from the good data, signature and key in one argument. The expected
    // fragments tell three refusals apart: wrong signature length, unusable key and mismatch.
    // Halving the PEM text loses its END line.
    const std::vector<Case> cases = {
        {"tampered bytes", tamperedData, good, demoPublic, "does not match"},
        {"tampered signature", data, tamperedSignature, demoPublic, "does not match"},
        {"signature by another key", data, foreign, demoPublic, "does not match"},
        {"checked against another key", data, good, ReadFile(FOREIGN_PUBLIC_KEY), "does not match"},
        {"no signature", data, {}, demoPublic, "0 bytes long"},
        {"truncated signature", data, {good.begin(), good.end() - 1}, demoPublic, "63 bytes long"},
        {"longer signature", data, longer, demoPublic, "65 bytes long"},
        {"public key of another algorithm", data, good, ReadFile(ED448_PUBLIC_KEY), "not an Ed25519 key"},
        {"private key given as the public key", data, good, demoPrivate, "not a PEM key"},
        {"no key text", data, good, "", "not a PEM key"},
        {"key text damaged", data, good, demoPublic.substr(0, demoPublic.size() / 2), "not a PEM key"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        try {
            Signature::Verify(row.data, row.signature, row.publicKey);
            // Reached only when Verify returns normally. The failure is recorded without leaving
            // the loop, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const Signature::SignatureError& error) {
            EXPECT_NE(std::string(error.what()).find(row.because), std::string::npos) << error.what();
        }
    }
    // A refusal leaves nothing behind that would spoil the next check.
    EXPECT_NO_THROW(Signature::Verify(data, good, demoPublic));
}

TEST(SignatureTest, SigningNeedsAnUnencryptedEd25519PrivateKey) {
    struct Case {
        const char* label;
        std::string privateKey;
        const char* because;
    };
    // The Ed448 key is readable PEM and so gets past parsing, failing on its algorithm; the other
    // rows fail as PEM private keys.
    const std::vector<Case> cases = {
        {"public key", demoPublic, "not a PEM key"},
        {"private key of another algorithm", ReadFile(ED448_SIGN_KEY), "not an Ed25519 key"},
        // Refused at once instead of waiting for a pass phrase on the terminal.
        {"key under a pass phrase", ReadFile(ENCRYPTED_SIGN_KEY), "not a PEM key"},
        {"no key text", "", "not a PEM key"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        try {
            (void)Signature::Sign(Bytes("data"), row.privateKey);
            ADD_FAILURE() << "signed";
        } catch (const Signature::SignatureError& error) {
            EXPECT_NE(std::string(error.what()).find(row.because), std::string::npos) << error.what();
        }
    }
}

}  // namespace
