/*
 * Checks that the manifest reader and writer agree, and that the reader turns down damaged or
 * dangerous documents. A manifest goes through the writer and back and must compare equal. The
 * refusals feed the reader one faulty document at a time and expect a format error whose text
 * names the fault. Most documents about bundle names come from a small builder that yields a valid
 * manifest except for the name put into it.
 */
#include "assets/Manifest.h"
#include "runtime/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

// The name goes into the JSON unescaped, so callers write JSON escapes themselves: "a\\\\b" in C++
// is a\\b in the document and a\b once parsed.
std::string Document(const std::string& bundleName, const std::string& assetExtra = "") {
    return R"({"package":"P","version":"1","bundles":[{"name":")" + bundleName +
           R"(","size":3,"crc":7,"tags":["Aot2Hot"]}],"assets":[{"location":"A/x.txt","type":"text","bundle":0)" +
           assetExtra + "}]}";
}

TEST(Manifest, WrittenManifestReadsBackTheSame) {
    // Takes the limits along: the largest 32-bit checksum, a size and checksum of zero, a bundle
    // without tags, and one asset of each type used here.
    Assets::Manifest manifest{"DefaultPackage", "2.1",
                              {{"a.zip", 10, 0xFFFFFFFFu, {"Aot2Hot", "Ui"}}, {"b.zip", 0, 0, {}}},
                              {{"Assets/Res/a.txt", Assets::AssetType::Text, 0},
                               {"Assets/Res/S.scene", Assets::AssetType::Scene, 1}}};
    EXPECT_EQ(Assets::ParseManifest(Assets::WriteManifest(manifest)), manifest);
    EXPECT_EQ(Assets::ParseManifest(Document("b.zip")).bundles[0].crc, 7u);
}

TEST(Manifest, RefusesNamesThatLeaveTheCacheAndOtherDamage) {
    struct Row {
        std::string document;
        const char* says;
    };
    // The numeric rows sit just past a limit: bundle 1 where only index 0 exists, and a crc of
    // 4294967296, one above the largest 32-bit value. 1e400 is too large for a double and fails
    // even in a field the manifest does not use.
    const Row rows[] = {
        {Document("../x"), "'../x' is refused"},
        {Document("/etc/x"), "'/etc/x' is refused"},
        {Document("a\\\\b"), "is refused"},
        {Document(".."), "'..' is refused"},
        {Document(""), "it is empty"},
        {Document("a\\u0000b"), "control character"},
        {R"({"package":"P","version":"1","bundles":[],"assets":[{"location":"x","type":"text","bundle":0}]})", "no"},
        {R"({"package":"P","version":"1","bundles":[{"name":"a","size":1,"crc":1,"tags":[]}],)"
         R"("assets":[{"location":"x","type":"text","bundle":1}]})", "'bundle'"},
        {R"({"package":"P","version":"1","bundles":[{"name":"a","size":1,"crc":1,"tags":[]}],)"
         R"("assets":[{"location":"x","type":"mesh","bundle":0}]})", "unknown type 'mesh'"},
        {R"({"package":"P","version":"1","bundles":[{"name":"a","size":1,"crc":4294967296,"tags":[]}],"assets":[]})", "'crc'"},
        {R"({"package":"P","version":"1","bundles":[{"name":"a","size":-1,"crc":1,"tags":[]}],"assets":[]})", "'size'"},
        {R"({"package":"P","version":"1","bundles":[],"assets":[],"extra":1e400})", "not well-formed"},
        {"[]", "not a JSON object"},
        {R"({"package":"P","bundles":[],"assets":[]})", "'version'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        try {
            // Only a FormatError counts as a refusal. Another exception type would leave the loop
            // and fail the test.
            Assets::ParseManifest(row.document);
            ADD_FAILURE() << "accepted";
        } catch (const Runtime::FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(row.says));
        }
    }
}

}  // namespace
