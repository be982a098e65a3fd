/*
 * Turns the program's arguments into a CommandLine value and holds the usage and help texts.
 * ParseCommandLine goes over the arguments twice: a first pass looks only for --help and
 * --version, then the first argument is taken as the command and the rest are sorted into flags,
 * find words and paths. Which flags are accepted depends on the command, so it has to be settled
 * before the second pass. A failure returns false with one message in paError, and what was parsed
 * up to then stays in paCommandLine.
 */
#include "CommandLine.h"

#include "Escaping.h"

// Ends in a newline, while Help begins with an empty line, so the two printed one after the other
// read as a single text.
const std::string_view Usage =
    "Usage: orvanta-sets list [--json] [--fresh] [--find WORDS] PATH...\n"
    "       orvanta-sets delete-incomplete [--dry-run] [--find WORDS] PATH...\n"
    "       orvanta-sets --help | --version\n";

const std::string_view Help =
    "\n"
    "Files the given paths into recording sets by the rules of the orvanta window. A PATH\n"
    "that names a folder stands for the regular files directly in it, in byte order of\n"
    "their names.\n"
    "\n"
    "  list               print one line per set: complete or incomplete, the prefix and\n"
    "                     the kinds present, separated by tabs; files that a later\n"
    "                     file of their set's kind replaced are named on stderr\n"
    "    --json           print one JSON array of the sets instead, each with its seen\n"
    "                     and kept marks from the window's review of its folder\n"
    "    --fresh          read no review: no set is seen or kept\n"
    "  delete-incomplete  delete the files of every incomplete set, printing each path\n"
    "                     deleted; sets kept in the window, and those of a folder whose\n"
    "                     review cannot be read, stay; those and files that stay are\n"
    "                     named on stderr\n"
    "    --dry-run        print what would be deleted and delete nothing\n"
    "  --find WORDS       keep to the sets whose name or description (the set's XML file)\n"
    "                     holds every word, letter case ignored; a word NAME:VALUE takes\n"
    "                     a field whose name holds NAME and whose value holds VALUE, as\n"
    "                     in trigger:plate; descriptions that cannot be read, or only in\n"
    "                     part, are named on stderr; --find again adds words\n"
    "  --help             print this text\n"
    "  --version          print the version\n"
    "\n"
    "Reviews are read from $XDG_STATE_HOME/orvanta (or ~/.local/state/orvanta), never\n"
    "written.\n"
    "Exit status: 0 done, 1 a file stayed on disk, 2 a usage or PATH error.\n"
    "See orvanta-sets(1) for the output formats.\n";

bool ParseCommandLine(const std::vector<std::string> &paArguments, CommandLine &paCommandLine,
                      std::string &paError) {
    // Find and Paths are only ever appended to below, so a value used for an earlier parse has to
    // be emptied first.
    paCommandLine = CommandLine();
    // --help and --version win wherever they stand among the options.
    for (const std::string &argument : paArguments) {
        // After "--" everything is a path: "list -- --help" lists a file named --help.
        if (argument == "--") {
            break;
        }
        if (argument == "--help" || argument == "--version") {
            paCommandLine.Requested = argument == "--help" ? Command::Help : Command::Version;
            // Returns before the checks for a command and a PATH, so "--help" alone is valid, and
            // so is "--help" next to an option that would be refused below.
            return true;
        }
    }
    if (paArguments.empty()) {
        paError = "missing command";
        return false;
    }
    const std::string &command = paArguments.front();
    if (command == "list") {
        paCommandLine.Requested = Command::List;
    } else if (command == "delete-incomplete") {
        paCommandLine.Requested = Command::DeleteIncomplete;
    } else {
        // A lone "-" or an empty argument is called an unknown command; only something longer that
        // begins with '-', such as "-x", is called an option.
        paError =
            command.size() > 1 && command[0] == '-' ? "unknown option '" : "unknown command '";
        AppendEscapedText(paError, command);
        paError += "'";
        return false;
    }

    // Options and paths may be mixed, as in "list a --json b"; index 0 is the command and is
    // passed over.
    bool options = true;
    for (std::size_t index = 1; index < paArguments.size(); ++index) {
        const std::string &argument = paArguments[index];
        // A lone "-" is a path; "--" ends the options so that a path may begin with '-'.
        if (!options || argument.size() < 2 || argument[0] != '-') {
            paCommandLine.Paths.push_back(argument);
        } else if (argument == "--") {
            options = false;
        } else if (argument == "--json" && paCommandLine.Requested == Command::List) {
            // Given to delete-incomplete, --json fails this test and falls through to the unknown
            // option error, which is why that message names the command.
            paCommandLine.Json = true;
        } else if (argument == "--fresh" && paCommandLine.Requested == Command::List) {
            paCommandLine.Fresh = true;
        } else if (argument == "--dry-run" &&
                   paCommandLine.Requested == Command::DeleteIncomplete) {
            paCommandLine.DryRun = true;
        } else if (argument == "--find" || argument.rfind("--find=", 0) == 0) {
            // "--find" has 6 characters, so anything longer has its '=' at index 6 and its words
            // from index 7: "--find=plate" gives "plate". "--find=" is accepted and adds no words.
            const bool joined = argument.size() > 6;
            if (!joined && index + 1 == paArguments.size()) {
                paError = "option '--find' needs WORDS";
                return false;
            }
            paCommandLine.Find += paCommandLine.Find.empty() ? "" : " ";
            // The separate form takes the next argument whatever it looks like, even "--" or one
            // that begins with '-', and moves index past it; the check above makes sure that there
            // is one. "--find a --find=b" gives "a b".
            paCommandLine.Find += joined ? argument.substr(7) : paArguments[++index];
        } else {
            paError = "unknown option '";
            AppendEscapedText(paError, argument);
            paError += "' for " + command;
            return false;
        }
    }
    if (paCommandLine.Paths.empty()) {
        paError = "missing PATH";
        return false;
    }
    return true;
}
