#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program: either a window with the named files, or a text to
// print and an exit code.
struct StartRequest {
    bool Exit = false;  // print Output and exit with ExitCode instead of opening the window
    int ExitCode = 0;   // 0 after --help and --version, UsageExitCode after a wrong option
    QString Output;     // for stdout when ExitCode is 0, else for stderr
    QStringList Paths;  // the FILE arguments, as given and in order
    bool Fresh = false; // --fresh: no review remembered is read or written
};

// The exit code of a command line the program does not understand.
const int UsageExitCode = 2;

// Requires: paArguments holds the program as invoked, then its arguments.
// Effects: reads the options; needs no application object and no display.
StartRequest ReadCommandLine(const QStringList &paArguments);
