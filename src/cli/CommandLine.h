#pragma once

#include <string>
#include <string_view>
#include <vector>

// Exit statuses of orvanta-sets.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFilesRemain = 1; // some file stayed on disk, or the output failed
inline constexpr int ExitUsage = 2;       // bad arguments or a PATH that cannot be used

enum class Command { List, DeleteIncomplete, Help, Version };

struct CommandLine {
    Command Requested = Command::Help;
    bool Json = false;   // list: print JSON
    bool Fresh = false;  // list: read no review, as if no set were seen or kept
    bool DryRun = false; // delete-incomplete: delete nothing
    std::string Find;    // the words of every --find, joined by spaces; none: every set
    std::vector<std::string> Paths;
};

// The synopsis that follows every usage error and opens the help text.
extern const std::string_view Usage;
// The rest of the text that --help prints.
extern const std::string_view Help;

// Effects: reads the arguments after the program name into paCommandLine; returns false with
// paError set when they are not a valid command line.
bool ParseCommandLine(const std::vector<std::string> &paArguments, CommandLine &paCommandLine,
                      std::string &paError);
