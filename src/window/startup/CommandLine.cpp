/*
 * Turns the program's arguments into a StartRequest: either a text to print and an exit code, or
 * the paths to open and whether to start afresh. One parser both judges the arguments and words
 * the help, so its options and the FILE argument are added before it parses. A wrong option
 * outranks --help, and --help outranks --version, whatever their order on the line.
 */
#include "CommandLine.h"

#include "KeyTable.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {
const char *const Description =
    "Review recordings: sets of up to four files sharing a path prefix (an .avi clip, an .xml\n"
    "description, .bmp and .jpg stills). The named files are opened as if chosen in the Open\n"
    "files dialog.";
const char *const FileDescription =
    "A file of a recording, or a folder standing for the regular files directly in it (not "
    "those in folders below), in name order. Relative paths are taken from the working folder. "
    "Put -- before names that begin with a dash.";
} // namespace

StartRequest ReadCommandLine(const QStringList &paArguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    // Qt's own help and version options would also offer Qt's options, which are not read here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Display this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Display the version and exit."));
    const QCommandLineOption fresh(
        QStringLiteral("fresh"),
        QStringLiteral("Open without the review remembered of the folders, and remember none."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(fresh);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString::fromUtf8(FileDescription));

    StartRequest request;
    // Unlike process(), parse() neither prints nor ends the program on a wrong option: it returns
    // false, and the caller of ReadCommandLine acts on the outcome.
    const bool understood = parser.parse(paArguments);
    // The parser takes the program's name from the application object, when there is one; the
    // usage names it as invoked here instead.
    const QString program = QFileInfo(paArguments.value(0, QStringLiteral("orvanta"))).fileName();
    const QString text = parser.helpText();
    // The parser's own usage line is cut up to its line break; the break stays, so the rest of the
    // help begins on a new line.
    const QString usage = QStringLiteral("Usage: %1 [options] [FILE]...").arg(program) +
                          text.mid(text.indexOf(u'\n'));
    if (!understood) {
        request.Exit = true;
        request.ExitCode = UsageExitCode;
        request.Output = program + QStringLiteral(": ") + parser.errorText() + u'\n' + usage;
    } else if (parser.isSet(help)) {
        request.Exit = true;
        // The keys in short, after the options.
        request.Output = usage + QStringLiteral("\nKeys:\n") + KeyTable::HelpText();
    } else if (parser.isSet(version)) {
        request.Exit = true;
        // ORVANTA_VERSION must be a plain string literal, as it is joined to its neighbours at
        // compile time.
        request.Output = QStringLiteral("orvanta " ORVANTA_VERSION "\n");
    } else {
        // What follows a -- is in here too, even if it begins with a dash.
        request.Paths = parser.positionalArguments();
        request.Fresh = parser.isSet(fresh);
    }
    return request;
}
