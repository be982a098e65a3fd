/*
 * Forks and execs a program, then owns its process id until it is reaped. The constructor returns
 * in the parent straight after the fork, while the child applies the setup and execs. Alive and
 * Stop both reap through waitpid and reset the id to 0, so a reused id is not signalled.
 */
#include "Child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

Child::Child(const std::string &paProgram, const std::vector<std::string> &paArguments,
             const ChildSetup &paSetup) {
    // Read before the fork, so the child can tell its real parent from whichever process adopts
    // it.
    const pid_t parent = paSetup.endWithBenchmark ? ::getpid() : 0;
    fPid = ::fork();
    if (fPid != 0)
        return;
    if (paSetup.endWithBenchmark) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The benchmark may have ended before the request took.
        if (::getppid() != parent)
            ::_exit(127);
    }
    for (const auto &[name, value] : paSetup.set)
        ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string &name : paSetup.unset)
        ::unsetenv(name.c_str());
    const int nowhere = ::open("/dev/null", O_RDWR);
    ::dup2(nowhere, STDIN_FILENO);
    ::dup2(paSetup.output >= 0 ? paSetup.output : nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    // These pointers borrow the callers' strings, which stay valid because exec replaces the
    // process before they go.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(paProgram.c_str()));
    for (const std::string &argument : paArguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(paProgram.c_str(), argv.data());
    ::_exit(127);
}

Child::~Child() {
    Stop();
}

bool Child::Alive() {
    int status = 0;
    if (fPid > 0 && ::waitpid(fPid, &status, WNOHANG) == fPid)
        fPid = 0;
    return fPid > 0;
}

void Child::Stop() {
    // Also covers a failed fork: kill with -1 would signal every process it may reach.
    if (fPid <= 0)
        return;
    ::kill(fPid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // 0 means still running.
    while (::waitpid(fPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(fPid, SIGKILL);
            ::waitpid(fPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fPid = 0;
}

ChildSetup OnXServer(const std::string &paDisplay) {
    ChildSetup setup;
    setup.set = {{"DISPLAY", paDisplay}, {"QT_QPA_PLATFORM", "xcb"}};
    setup.unset = {"WAYLAND_DISPLAY"};
    setup.endWithBenchmark = true;
    return setup;
}
