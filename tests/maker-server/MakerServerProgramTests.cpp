// The maker-server program as a person or the demo runs it.
#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Where the build put the program.
const char* makerServerProgram();

namespace {

struct Child {
    pid_t pid { -1 };
    FILE* output { nullptr };
};

Child launch(const std::vector<std::string>& options)
{
    // These strings own the text that argv points into after the fork, so they must stay in place
    // until execv has run.
    std::vector<std::string> arguments { makerServerProgram() };
    arguments.insert(arguments.end(), options.begin(), options.end());
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        // After the copy to standard output the child drops both original pipe ends, which leaves
        // standard output as its one hold on the pipe.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        // execv finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers and buffered output
        // that the child copied from the test process.
        _exit(127);
    }
    // While the parent held a write end of its own, reading would not reach end of file even after
    // the child had gone.
    close(pipeFds[1]);
    return { pid, fdopen(pipeFds[0], "r") };
}

std::string readLine(FILE* file)
{
    std::string line;
    // The character is held as an int so that EOF stays distinct from a byte of value 255. A blank
    // line and the end of output both return an empty string, and feof() tells them apart.
    for (int c; (c = std::fgetc(file)) != EOF && c != '\n';)
        line += static_cast<char>(c);
    return line;
}

// Waits for the child and reaps it. A child ended by a signal gives -1, so a crash cannot pass for
// exit status 0.
int exitStatus(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(MakerServerProgram, HelpSaysHowToRunIt)
{
    auto child = launch({ "--help" });
    std::string text;
    // A blank line inside the help text is kept, since the loop ends only on an empty line at end
    // of file.
    for (std::string line = readLine(child.output); !line.empty() || !std::feof(child.output); line = readLine(child.output))
        text += line + "\n";
    fclose(child.output);
    EXPECT_EQ(exitStatus(child.pid), 0);
    EXPECT_NE(text.find("Usage: maker-server"), std::string::npos);
    EXPECT_NE(text.find("QV_CA_FILE"), std::string::npos);
    EXPECT_NE(text.find("SIGTERM"), std::string::npos);

    auto bad = launch({ "--port", "http" });
    fclose(bad.output);
    EXPECT_EQ(exitStatus(bad.pid), 2);
}

TEST(MakerServerProgram, ServesUntilSigtermThenStopsCleanly)
{
    auto child = launch({});
    ASSERT_GT(child.pid, 0);
    auto banner = readLine(child.output);
    ASSERT_EQ(banner.find("# maker-server: https://127.0.0.1:"), 0u) << banner;
    auto stateAt = banner.find("; state in ");
    ASSERT_NE(stateAt, std::string::npos);
    // The rest of the banner line is the state folder, kept here to check after the exit that it
    // is gone.
    auto state = banner.substr(stateAt + std::string("; state in ").size());

    std::string caFile, logHost;
    // Exactly seven lines are taken after the banner. One fewer would leave a line in front of the
    // stopping notice read below, and one more would block, as the program prints nothing further
    // until it is signalled.
    for (int i = 0; i < 7; ++i) {
        auto line = readLine(child.output);
        if (line.starts_with("export QV_CA_FILE="))
            caFile = line.substr(std::string("export QV_CA_FILE=").size());
        if (line.starts_with("export QV_LOG_HOST="))
            logHost = line.substr(std::string("export QV_LOG_HOST=").size());
    }
    EXPECT_TRUE(std::filesystem::exists(caFile));
    ASSERT_EQ(logHost.find("http://127.0.0.1:"), 0u);

    httplib::Client client(logHost);
    auto result = client.Get("/common/qv/config.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);

    kill(child.pid, SIGTERM);
    EXPECT_EQ(readLine(child.output), "# maker-server: stopping on SIGTERM");
    fclose(child.output);
    EXPECT_EQ(exitStatus(child.pid), 0);
    EXPECT_FALSE(std::filesystem::exists(state));
}
