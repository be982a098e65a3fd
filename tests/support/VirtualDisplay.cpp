/*
 * Runs an Xvfb child process and learns its display number through a pipe instead of choosing one.
 * The constructor leaves early on each failure, with fProblem set and fName empty; only the full
 * path fills fName. fServer holds the child's pid while there is a process to stop and -1
 * otherwise, so Stop() may run on the timeout path and again in the destructor.
 */
#include "VirtualDisplay.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr std::chrono::seconds kStartDeadline{15};
// How long a stopped server has to end before it is killed.
constexpr std::chrono::seconds kStopDeadline{5};

} // namespace

VirtualDisplay::VirtualDisplay(bool paSharedMemory) {
    // Xvfb writes the number of the display it took to this pipe once it takes connections.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        fProblem = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    const int reading = ends[0];
    // Duplicating from 3 upwards keeps the copy off descriptors 1 and 2, which the file actions
    // below reopen on /dev/null.
    const int writing = ::fcntl(ends[1], F_DUPFD, 3); // the copy is inherited
    ::close(ends[1]);
    const std::string written = std::to_string(writing);
    std::vector<std::string> words{"Xvfb",       "-displayfd", written, "-screen", "0",
                                   "640x480x24", "-nolisten",  "tcp",   "-noreset"};
    if (!paSharedMemory) {
        words.emplace_back("-extension");
        words.emplace_back("MIT-SHM");
    }
    std::vector<char *> arguments;
    for (std::string &word : words)
        arguments.push_back(word.data());
    // The pointers lead into the strings of words, which must stay unchanged until the spawn
    // returns.
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned =
        ::posix_spawnp(&fServer, "Xvfb", &actions, nullptr, arguments.data(), environ);
    // The writing end is closed here too: while this process held it, a server that died early
    // would not show as end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(writing);
    if (spawned != 0) {
        fServer = -1;
        ::close(reading);
        fProblem = spawned == ENOENT ? "Xvfb is not installed (package xvfb)"
                                     : std::string("Xvfb did not start: ") + std::strerror(spawned);
        return;
    }

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    // The number may come in pieces, so only the newline ends it: "1" and then "2\n" give ":12".
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{reading, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            break;
        char got[16];
        const ssize_t count = ::read(reading, got, sizeof got);
        if (count <= 0)
            break;
        number.append(got, static_cast<std::size_t>(count));
    }
    ::close(reading);
    if (number.empty() || number.back() != '\n') {
        fProblem = "Xvfb did not take connections within 15 s";
        Stop();
        return;
    }
    number.pop_back();
    fName = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    Stop();
}

void VirtualDisplay::Stop() {
    if (fServer <= 0)
        return;
    ::kill(fServer, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    int status = 0;
    // A return of 0 means still running; the pid once reaped, or an error, ends the loop.
    while (::waitpid(fServer, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(fServer, SIGKILL);
            ::waitpid(fServer, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    fServer = -1;
}
