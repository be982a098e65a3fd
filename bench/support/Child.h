#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// How a child starts. The defaults add nothing between fork and exec but the redirections:
// bench_startup times that path.
struct ChildSetup {
    std::vector<std::pair<std::string, std::string>> set; // environment variables given the child
    std::vector<std::string> unset;                       // and those taken from it
    int output = -1; // the child's standard output, kept by the caller; -1: /dev/null, as errors
    // The child gets SIGTERM when the benchmark ends, even killed outright (PR_SET_PDEATHSIG).
    bool endWithBenchmark = false;
};

// The setup of a program shown on the X server at paDisplay, as a desktop session starts it, and
// ended with the benchmark.
ChildSetup OnXServer(const std::string &paDisplay);

// A child process, owned by this and stopped when this goes.
class Child {
public:
    // Effects: runs paProgram with paArguments as paSetup says; a child that cannot exec exits 127.
    Child(const std::string &paProgram, const std::vector<std::string> &paArguments,
          const ChildSetup &paSetup = {});
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The child's id; 0 once it has been reaped, -1 if it could not be forked.
    pid_t Pid() const { return fPid; }

    // Effects: reaps the child if it has ended; true while it runs.
    bool Alive();

    // Effects: SIGTERM, SIGKILL after 5 s; returns once the child is reaped.
    void Stop();

private:
    pid_t fPid = 0;
};
