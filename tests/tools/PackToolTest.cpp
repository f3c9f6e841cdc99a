// tessel-pack as its users script it: the command line, its exit statuses and messages, the tags file,
// and an output folder that only ever holds a whole package.
#include "assets/Manifest.h"
#include "pack/Packer.h"
#include "pack/TagRules.h"
#include "runtime/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Takes a snapshot from file name to bytes, so comparing two of them with == checks names and
// contents together. It does not descend, as the output folder is expected to be flat.
std::map<std::string, std::string> Folder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = ReadAll(entry.path());
    return files;
}

// Builds a small source tree of three assets in three folders and runs the real tool on it through
// a shell. The root is cleared before use as well as after, so leftovers of a crashed run with the
// same process id do no harm.
class PackToolTest : public testing::Test {
protected:
    PackToolTest() {
        root = fs::path(testing::TempDir()) / ("tessel-pack-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write("assets/Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes", "module");
        Write("assets/Assets/Res/Aot2Hot/Scene/Aot2Hot.scene", "{}");
        Write("assets/Assets/Res/Ui/logo.txt", "logo");
        // The first rule tags both files under Aot2Hot; the second reaches only Ui/logo.txt, whose
        // two tags are not in alphabetical order.
        Write("tags", "# the bridge\nAssets/Res/Aot2Hot/** Aot2Hot\nAssets/Res/**/*.txt Ui,Later\n");
    }
    ~PackToolTest() override { fs::remove_all(root); }

    void Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }

    struct Outcome {
        int status;
        std::string output;
    };
    Outcome Run(const std::string& arguments) {
        // Standard error is folded into the same pipe, so output holds the tool's messages from
        // both streams.
        const std::string command = std::string(TESSEL_PACK_TOOL) + " " + arguments + " 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
        // pclose waits for the command and returns a wait status, which has to be unpacked; -1
        // stands for an end other than a normal exit.
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }
    // The text in extra goes straight after the output path, so it must begin with a space of its
    // own, as in " --package Other".
    std::string Arguments(const std::string& out = "out", const std::string& extra = "") {
        return "--assets " + (root / "assets").string() + " --tags " + (root / "tags").string() + " --version 1.2 --out " +
               (root / out).string() + extra;
    }

    fs::path root;
};

TEST_F(PackToolTest, BuildsExactlyTheServerFilesOneBundlePerFolderWithTheirTags) {
    const auto outcome = Run(Arguments());
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("3 assets in 3 bundles"));
    auto files = Folder(root / "out");
    // Three bundles, the version file and the manifest.
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files["DefaultPackage.version"], "1.2");
    const auto manifest = Assets::ParseManifest(files["DefaultPackage_1.2.json"]);
    EXPECT_EQ(manifest.package, "DefaultPackage");
    ASSERT_EQ(manifest.assets.size(), 3u);
    EXPECT_EQ(manifest.assets[0].location, "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes");
    EXPECT_EQ(manifest.assets[1].type, Assets::AssetType::Scene);
    for (const auto& bundle : manifest.bundles) {
        // Checked first because operator[] on the map would add an empty entry for a missing name,
        // and files is compared with a later build below.
        ASSERT_TRUE(files.contains(bundle.name));
        EXPECT_EQ(files[bundle.name].size(), bundle.size);
        EXPECT_EQ(files[bundle.name].substr(0, 2), "PK");  // a zip archive
    }
    EXPECT_EQ(manifest.bundles[0].tags, std::vector<std::string>{"Aot2Hot"});
    // Written as Ui,Later in the tags file but listed in sorted order in the manifest.
    EXPECT_EQ(manifest.bundles[2].tags, (std::vector<std::string>{"Later", "Ui"}));

    // The same sources give the same bytes, and a new build replaces the earlier package whole.
    ASSERT_EQ(Run(Arguments()).status, 0);
    // Holds only if the output depends on nothing but the sources: the time of the build inside a
    // zip entry, for example, would break it.
    EXPECT_EQ(Folder(root / "out"), files);
    ASSERT_EQ(Run(Arguments("out", " --package Other")).status, 0);
    EXPECT_TRUE(Folder(root / "out").contains("Other.version"));
    EXPECT_FALSE(Folder(root / "out").contains("DefaultPackage.version"));
}

TEST_F(PackToolTest, BadInputExitsNonZeroWithAClearMessageAndLeavesTheOutputAsItWas) {
    ASSERT_EQ(Run(Arguments()).status, 0);
    const auto before = Folder(root / "out");
    Write("bad.tags", "Assets/** Aot2Hot\nAssets/Res/*.txt\n");
    // The space after the comma splits the tag list into two fields.
    Write("spaced.tags", "Assets/** Aot2Hot, Ui\n");
    // A folder that holds something other than a package must be refused as output, and notes.md
    // must survive.
    Write("elsewhere/notes.md", "mine");
    struct Row {
        std::string arguments;
        int status;
        const char* says;
    };
    // Status 1 goes with input the tool refuses, 2 with a malformed or incomplete command line.
    const Row rows[] = {
        {"--assets " + (root / "assets").string() + " --tags " + (root / "bad.tags").string() + " --version 1 --out " +
             (root / "out").string(), 1, "tags file line 2"},
        {"--assets " + (root / "assets").string() + " --tags " + (root / "spaced.tags").string() + " --version 1 --out " +
             (root / "out").string(), 1, "commas"},
        {"--assets " + (root / "missing").string() + " --tags " + (root / "tags").string() + " --version 1 --out " +
             (root / "out").string(), 1, "is not a folder"},
        {"--assets " + (root / "assets").string() + " --tags " + (root / "none").string() + " --version 1 --out " +
             (root / "out").string(), 1, "cannot read the tags file"},
        {"--assets " + (root / "assets").string() + " --tags " + (root / "tags").string() + " --version ../1 --out " +
             (root / "out").string(), 1, "--version '../1' is refused"},
        {Arguments("out", " --package a/b"), 1, "--package 'a/b' is refused"},
        {Arguments("elsewhere"), 1, "not a package"},
        {Arguments("tags"), 1, "is a file"},
        {"--assets " + (root / "assets").string() + " --version 1", 2, "are required"},
        {Arguments("out", " --colour red"), 2, "unknown option '--colour'"},
        {Arguments("out", " --package"), 2, "no value after"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        const auto outcome = Run(row.arguments);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_THAT(outcome.output, HasSubstr(row.says));
        // Compared after every row, so a failed run that touched the package shows up at the row
        // that caused it.
        EXPECT_EQ(Folder(root / "out"), before);
    }
    EXPECT_EQ(ReadAll(root / "elsewhere/notes.md"), "mine");
    // Nothing is left beside the output either.
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST(TagRules, GlobsMatchLocationsAsTheFileDescribes) {
    struct Row {
        const char* glob;
        const char* location;
        bool matches;
    };
    // A double star spans folders, including none at all, so the Assets glob for .txt files takes
    // both Assets/a.txt and Assets/x/y/a.txt. A single star or a question mark stops at a slash.
    const Row rows[] = {
        {"Assets/Res/Aot2Hot/**", "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes", true},
        {"Assets/Res/Aot2Hot/**", "Assets/Res/Aot2Hot", false},
        {"Assets/Res/*", "Assets/Res/a.txt", true},
        {"Assets/Res/*", "Assets/Res/Raw/a.txt", false},
        {"Assets/**/*.txt", "Assets/a.txt", true},
        {"Assets/**/*.txt", "Assets/x/y/a.txt", true},
        {"Assets/**/*.txt", "Assets/x/a.bytes", false},
        {"**", "anything/at/all", true},
        {"a?c", "abc", true},
        {"a?c", "a/c", false},
        {"Assets/Res", "Assets/Res/a", false},
    };
    for (const Row& row : rows) EXPECT_EQ(Pack::GlobMatches(row.glob, row.location), row.matches) << row.glob << " " << row.location;
    // Comment lines and blank lines give no rule, and a trailing comment with its carriage return
    // is dropped, so two rules remain.
    const auto rules = Pack::ParseTagRules("  # only a comment\n\n**/*.bytes  Raw,Aot2Hot # trailing\r\nAssets/** Aot2Hot\n");
    ASSERT_EQ(rules.size(), 2u);
    // Both rules match: the first gives Raw and Aot2Hot, the second Aot2Hot again, and the result
    // is sorted with no duplicate.
    EXPECT_EQ(Pack::TagsOf(rules, "Assets/x.bytes"), (std::vector<std::string>{"Aot2Hot", "Raw"}));
    // The two commas enclose an empty tag.
    EXPECT_THROW(Pack::ParseTagRules("a b,,c"), Runtime::FormatError);
}

}  // namespace
