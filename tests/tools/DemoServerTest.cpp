/*
 * Tests the demo server at three levels: the option parser by itself, FolderServer inside the test
 * process, and the built program as a child process. The folder tests share a temporary tree with
 * a site folder to serve and a file beside it that must stay out of reach. Where a test connects,
 * the server was started on port 0 and the real port comes from Port() or from the line the child
 * prints, so runs do not collide on a fixed number.
 */
#include "demoserver/DemoServerOptions.h"
#include "demoserver/FolderServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

using DemoServer::FolderServer;

TEST(DemoServerOptions, ReadsTheCommandLineAndSaysWhatIsWrong) {
    struct Row {
        std::vector<std::string> args;
        bool valid;
        std::string host;
        int port;
        std::string error;
    };
    const Row rows[] = {
        {{"--root", "site", "--port", "18080"}, true, "127.0.0.1", 18080, ""},
        {{"--port", "0", "--host", "::1", "--root", "site"}, true, "::1", 0, ""},
        {{"--root", "site"}, false, "", 0, "--root and --port are required"},
        {{"--port", "1"}, false, "", 0, "--root and --port are required"},
        {{"--root", "site", "--port"}, false, "", 0, "no value after '--port'"},
        {{"--root", "site", "--port", "65536"}, false, "", 0, "--port takes a number from 0 to 65535, not '65536'"},
        {{"--root", "site", "--port", "80x"}, false, "", 0, "--port takes a number from 0 to 65535, not '80x'"},
        {{"--root", "site", "--port", "-1"}, false, "", 0, "--port takes a number from 0 to 65535, not '-1'"},
        {{"--root", "", "--port", "1"}, false, "", 0, "--root names no folder"},
        {{"--root", "site", "--port", "1", "--verbose"}, false, "", 0, "unknown option '--verbose'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        const auto parsed = DemoServer::ParseDemoServerOptions(row.args);
        // Stops the test on a mismatch, because the lines below dereference options for valid
        // rows.
        ASSERT_EQ(parsed.options.has_value(), row.valid);
        EXPECT_EQ(parsed.error, row.error);
        if (!row.valid) continue;
        EXPECT_EQ(parsed.options->root, "site");
        EXPECT_EQ(parsed.options->host, row.host);
        EXPECT_EQ(parsed.options->port, row.port);
        EXPECT_FALSE(parsed.options->help);
    }
    EXPECT_TRUE(DemoServer::ParseDemoServerOptions({"--help"}).options->help);
}

class FolderServerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at once out of each other's folders.
        root_ = std::filesystem::path(testing::TempDir()) / ("tessel-demo-server-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "site/front");
        std::ofstream(root_ / "site/front/Android.json") << R"({"focusVersion":"1.0.0"})";
        // A real file one level above the served folder, so a path that climbed out would find
        // something to return and the 404 checks mean something.
        std::ofstream(root_ / "secret.txt") << "outside the site";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

TEST_F(FolderServerTest, ServesTheFilesOfItsFolderAndNothingOutsideIt) {
    auto started = FolderServer::Start((root_ / "site").string(), "127.0.0.1", 0);
    ASSERT_TRUE(started.server) << started.error;
    httplib::Client client("127.0.0.1", started.server->Port());
    const auto document = client.Get("/front/Android.json?ts=12");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->status, 200);
    EXPECT_EQ(document->body, R"({"focusVersion":"1.0.0"})");
    // The first path is simply absent; the others try to climb to secret.txt: plainly, from a
    // subfolder and with percent-encoded dots.
    for (const char* path : {"/front/iOS.json", "/../secret.txt", "/front/../../secret.txt", "/%2e%2e/secret.txt"}) {
        SCOPED_TRACE(path);
        const auto answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
    }
    started.server->Stop();
    // An empty result means that no HTTP answer came at all, as opposed to a 404.
    EXPECT_FALSE(client.Get("/front/Android.json"));
}

TEST_F(FolderServerTest, SaysWhyItCannotServe) {
    auto first = FolderServer::Start((root_ / "site").string(), "127.0.0.1", 0);
    ASSERT_TRUE(first.server) << first.error;
    // The first server stays alive through the rows, so its port is still taken when the third row
    // asks for it.
    const std::string taken = "127.0.0.1:" + std::to_string(first.server->Port());
    struct Row {
        std::string folder, host;
        int port;
        std::string error;
    };
    const Row rows[] = {
        {(root_ / "none").string(), "127.0.0.1", 0, "the folder " + (root_ / "none").string() + " is missing"},
        {(root_ / "secret.txt").string(), "127.0.0.1", 0,
         "the folder " + (root_ / "secret.txt").string() + " is missing"},
        {(root_ / "site").string(), "127.0.0.1", first.server->Port(),
         "cannot listen on " + taken + " (taken, or not an address of this machine)"},
        {(root_ / "site").string(), "192.0.2.1", 0, "cannot listen on 192.0.2.1:0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        const auto started = FolderServer::Start(row.folder, row.host, row.port);
        EXPECT_FALSE(started.server);
        EXPECT_EQ(started.error, row.error);
    }
}

// The program, run as a child with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;

    explicit Child(std::vector<std::string> args) {
        args.insert(args.begin(), TESSEL_DEMO_SERVER_TOOL);
        // These pointers lead into the strings of args, so args must not change between here and
        // the spawn. The closing null ends the array, as posix_spawn requires.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe; its copy of the read end
        // is closed, as only the parent reads.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // The parent has closed its write end by now, so a read meets end of file once the child
        // has exited rather than blocking.
        out = ::fdopen(pipeFds[0], "r");
    }
    // A failed assertion can leave the test while the child still runs, so it is killed and reaped
    // here. After an explicit Wait pid is -1 and no signal is sent.
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (out) std::fclose(out);
    }
    std::string ReadLine() {
        // Holds a line of up to 511 characters; end of file gives an empty string.
        char line[512] = {};
        return std::fgets(line, sizeof line, out) ? line : "";
    }
    // The exit status, or -1 when the child did not exit by itself.
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The system can give a reaped id to another process, so it is forgotten at once.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(FolderServerTest, TheProgramServesUntilAStopSignalAndThenExitsCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Child child({"--root", (root_ / "site").string(), "--port", "0"});
        ASSERT_GT(child.pid, 0);
        const std::string serving = child.ReadLine();  // printed once it accepts connections
        const std::string prefix = "serving " + (root_ / "site").string() + " at http://127.0.0.1:";
        // A match at position 0 means that the line starts with the prefix; stoi below then reads
        // the port and stops at the slash after it.
        ASSERT_EQ(serving.rfind(prefix, 0), 0u) << serving;
        httplib::Client client("127.0.0.1", std::stoi(serving.substr(prefix.size())));
        const auto document = client.Get("/front/Android.json");
        ASSERT_TRUE(document);
        EXPECT_EQ(document->status, 200);
        ::kill(child.pid, signal);
        EXPECT_EQ(child.ReadLine(), signal == SIGINT ? "stopped on SIGINT\n" : "stopped on SIGTERM\n");
        EXPECT_EQ(child.Wait(), DemoServer::Stopped);
    }
}

TEST_F(FolderServerTest, TheProgramExitStatusSaysWhatWentWrong) {
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    const Row rows[] = {
        {{"--help"}, 0},
        {{"--root", (root_ / "site").string()}, DemoServer::BadOptions},
        {{"--root", (root_ / "none").string(), "--port", "0"}, DemoServer::CannotServe},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        Child child(row.args);
        ASSERT_GT(child.pid, 0);
        // Each row is expected to end without serving, so Wait needs no signal first.
        EXPECT_EQ(child.Wait(), row.status);
    }
}

}  // namespace
