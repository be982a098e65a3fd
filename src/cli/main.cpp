// orvanta-sets: the set rules of the orvanta window for scripts, without a window.

#include "CommandLine.h"
#include "Commands.h"
#include "Output.h"
#include "PathArguments.h"
#include "SetFinder.h"
#include "StateFolder.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Parses the arguments, answers help and version at once, checks the paths, then hands over to one
// of two commands, whose result becomes the exit status. Problems go to errors and answers to out,
// so a script can read them apart.
int main(int argc, char **argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Output out(stdout);
    Output errors(stderr);

    CommandLine commandLine;
    std::string error;
    if (!ParseCommandLine(arguments, commandLine, error)) {
        errors.Text() += "orvanta-sets: " + error + "\n" + std::string(Usage) +
                         "Try 'orvanta-sets --help' for more.\n";
        errors.Finish();
        return ExitUsage;
    }
    switch (commandLine.Requested) {
    case Command::Help:
        out.Text() += Usage;
        out.Text() += Help;
        // The text counts as given only if Finish says so: false ends in ExitFilesRemain.
        return out.Finish() ? ExitDone : ExitFilesRemain;
    case Command::Version:
        out.Text() += "orvanta-sets " ORVANTA_VERSION "\n";
        return out.Finish() ? ExitDone : ExitFilesRemain;
    case Command::List:
    case Command::DeleteIncomplete:
        break;
    }

    // Every PATH is checked, and every folder listed, before anything is deleted.
    std::vector<std::string> pathErrors;
    const PathBatch files = FilesOfArguments(commandLine.Paths, pathErrors);
    // Every gathered error gets its own line, and a single one ends the run before a command
    // starts.
    if (!pathErrors.empty()) {
        for (const std::string &line : pathErrors) {
            errors.Text() += "orvanta-sets: " + line + "\n";
        }
        errors.Finish();
        return ExitUsage;
    }
    SetFinder finder(commandLine.Find, errors);
    if (commandLine.Requested == Command::List) {
        // With Fresh an empty folder name is passed and StateFolder() is not called; deleting,
        // below, calls it in any case.
        return RunList(files, commandLine.Json, commandLine.Fresh ? std::string() : StateFolder(),
                       finder, out, errors);
    }
    return RunDeleteIncomplete(files.Utf16Paths(), commandLine.DryRun, StateFolder(), finder, out,
                               errors);
}
