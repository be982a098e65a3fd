// The window and orvanta-sets take the names they are given by one rule: the same table of names,
// given to both at once, comes out as the same files in the same order and the same refusals.
#include "FailureText.h"
#include "NamedPath.h"
#include "NamedPathCases.h"
#include "NamedPaths.h"
#include "PathArguments.h"

#include "Utf8ToUtf16.h"

#include <QDir>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

// Builds the expected files, folders and refusals from one table of named cases, then runs the
// window's and the command line's expansion on the same names and compares both with it. The
// window's side is given its working folder as an argument, while the other reads the process's,
// which is therefore switched for that call.
class NamedPathsTest : public QObject {
    Q_OBJECT

private slots:
    void bothProgramsExpandTheTableAlike() {
        const NamedPathTree tree;
        QStringList names;
        std::vector<std::string> arguments;
        std::vector<std::u16string> files;
        std::vector<std::u16string> folders;
        std::vector<std::string> refusals;
        // Expectations are appended in table order, so the list comparisons below check order as
        // well as content.
        for (const NamedPathCase &named : tree.Cases()) {
            names.append(QString::fromStdU16String(Utf8ToUtf16(named.Name)));
            arguments.push_back(named.Name);
            for (const std::string &file : named.Files)
                files.push_back(Utf8ToUtf16(file));
            if (named.What == NamedPathCase::Outcome::Folder)
                folders.push_back(Utf8ToUtf16(named.Path));
            // The expected line is the name as given, a colon and the reason: a fixed text when
            // the error is 0, otherwise the system's text for that number.
            if (named.What == NamedPathCase::Outcome::Refused)
                refusals.push_back(
                    named.Name + ": " +
                    (named.Error == 0 ? NeitherFileNorFolder : std::strerror(named.Error)));
        }

        // Filled by the callback with the folders it is handed, which must equal those in the
        // result.
        std::vector<std::u16string> listedFirst;
        const NamedFiles window =
            ExpandNamedPaths(names, QString::fromStdString(tree.WorkingFolder()),
                             [&listedFirst](const auto &paFolders) { listedFirst = paFolders; });
        QVERIFY(window.Files.Paths == files);
        // Identities run parallel to the paths, one for each file.
        QCOMPARE(window.Files.Identities.size(), files.size());
        QVERIFY(window.Folders == folders);
        QVERIFY(listedFirst == folders);
        std::vector<std::string> windowRefusals;
        for (const RefusedPath &refused : window.Refused)
            windowRefusals.push_back(RefusedPathLine(refused).toStdString());
        QVERIFY(windowRefusals == refusals);

        // orvanta-sets takes relative names against the process's working folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(tree.WorkingFolder())));
        std::vector<std::string> cliRefusals;
        const PathBatch cli = FilesOfArguments(arguments, cliRefusals);
        // Restored before any check, because a failing QVERIFY returns at once and would leave the
        // whole process in the other folder.
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(cli.Utf16Paths() == files);
        QVERIFY(cliRefusals == refusals);
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(NamedPathsTest)
#include "test_named_paths.moc"
