// Files named on the command line: the options, the real executable without a display, and the
// named files opened in the real window as if chosen in the open dialog.
#include "CommandLine.h"
#include "Image.h"
#include "KeyTable.h"
#include "StatusBar.h"
#include "StillLoader.h"
#include "TForm1.h"
#include "WindowTestSupport.h"
#include "WindowText.h"

#include <QProcess>

#include <sys/stat.h>

namespace {
const char *const Usage = "Usage: orvanta [options] [FILE]...";

// True when a line of paHelp names paKey among its keys, with paWords after them.
bool HelpLists(const QString &paHelp, const QString &paKey, const char *paWords) {
    for (const QString &line : paHelp.split(u'\n')) {
        const QString keys = line.trimmed().section(QStringLiteral("  "), 0, 0);
        if (keys.split(QStringLiteral(", ")).contains(paKey) &&
            line.trimmed().endsWith(QLatin1String(paWords)))
            return true;
    }
    return false;
}

} // namespace

class CommandLineTest : public WindowTestBase {
    Q_OBJECT

private:
    QString ShownPath() const { return fForm->StatusBar1->PanelText(1); }
    // What main does with the arguments after the program's name, from the test's folder.
    void Start(const QStringList &paArguments) {
        const StartRequest request = ReadCommandLine(QStringList{"orvanta"} + paArguments);
        QVERIFY(!request.Exit);
        fForm->OpenNamedPaths(request.Paths, fFolder->Root());
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void optionsAndFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outputStart");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("nothing") << QStringList{"orvanta"} << false << 0 << QString()
                                 << QStringList();
        QTest::newRow("files in order")
            << QStringList{"orvanta", "b_1_2.jpg", "/rec/a_1_2.avi", "rec", "."} << false << 0
            << QString() << QStringList{"b_1_2.jpg", "/rec/a_1_2.avi", "rec", "."};
        QTest::newRow("dashes after --")
            << QStringList{"orvanta", "--", "-odd_1_2.jpg", "--help"} << false << 0 << QString()
            << QStringList{"-odd_1_2.jpg", "--help"};
        QTest::newRow("help") << QStringList{"/usr/bin/orvanta", "a_1_2.jpg", "--help"} << true << 0
                              << QString(Usage) << QStringList();
        QTest::newRow("-h") << QStringList{"orvanta", "-h"} << true << 0 << QString(Usage)
                            << QStringList();
        QTest::newRow("version") << QStringList{"orvanta", "--version"} << true << 0
                                 << QString("orvanta 1.0.0.0\n") << QStringList();
        QTest::newRow("-v") << QStringList{"orvanta", "-v", "a_1_2.jpg"} << true << 0
                            << QString("orvanta 1.0.0.0\n") << QStringList();
        QTest::newRow("unknown long")
            << QStringList{"orvanta", "a_1_2.jpg", "--bogus"} << true << UsageExitCode
            << QString("orvanta: Unknown option 'bogus'.\n" + QString(Usage)) << QStringList();
        QTest::newRow("unknown short")
            << QStringList{"./orvanta", "-x"} << true << UsageExitCode
            << QString("orvanta: Unknown option 'x'.\n" + QString(Usage)) << QStringList();
    }
    void optionsAndFiles() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exits);
        QFETCH(int, exitCode);
        QFETCH(QString, outputStart);
        QFETCH(QStringList, paths);
        const StartRequest request = ReadCommandLine(arguments);
        QCOMPARE(request.Exit, exits);
        QCOMPARE(request.ExitCode, exitCode);
        QVERIFY2(request.Output.startsWith(outputStart), qPrintable(request.Output));
        QCOMPARE(request.Paths, paths);
        if (request.Output.contains("Usage:")) {
            // The usage names both options and says what FILE is.
            for (const char *part : {"-h, --help", "-v, --version", "FILE", "folder"})
                QVERIFY2(request.Output.contains(part), part);
        }
        // The help lists every key of the table in short; a wrong option's usage does not.
        const bool listsKeys = exitCode == 0 && request.Output.contains("Usage:");
        QCOMPARE(request.Output.contains("\nKeys:\n"), listsKeys);
        if (listsKeys)
            for (const KeyTable::Row &row : KeyTable::Rows)
                QVERIFY2(HelpLists(request.Output, KeyTable::KeyName(row.Key), row.Help),
                         qPrintable(KeyTable::KeyName(row.Key)));
    }

    // The executable answers --help, --version and a wrong option without any display, and
    // refuses to start its window without one.
    void executableWithoutDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outStart");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QString(Usage) << QString();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QString("orvanta 1.0.0.0\n")
                                 << QString();
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << 2 << QString()
            << QString("orvanta: Unknown option 'bogus'.\n" + QString(Usage));
        QTest::newRow("window") << QStringList{"a_1_2.jpg"} << 1 << QString()
                                << QString("orvanta: no display");
    }
    void executableWithoutDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, outStart);
        QFETCH(QString, errStart);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANTA_EXECUTABLE), arguments);
        QVERIFY2(process.waitForFinished(60000), "the program did not end");
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(outStart.isEmpty() ? out.isEmpty() : out.startsWith(outStart), qPrintable(out));
        QVERIFY2(errStart.isEmpty() ? err.isEmpty() : err.startsWith(errStart), qPrintable(err));
    }

    // Complete sets open in the order named, with no question; the open dialog then proposes the
    // first file named.
    void completeSetsOpenInTheOrderNamed() {
        const QStringList second = fFolder->CompleteSet("south_1_2", Qt::blue);
        const QStringList first = fFolder->CompleteSet("north_1_2", Qt::red);
        Start(first + second);
        QVERIFY(fDialogs.Questions.isEmpty());
        QVERIFY(fDialogs.Errors.isEmpty());
        QCOMPARE(Prefixes(*fForm),
                 QStringList({fFolder->Path("north_1"), fFolder->Path("south_1")}));
        QCOMPARE(ShownPath(), fFolder->Path("north_1_2.jpg"));
        QVERIFY(SameColour(fForm->Image1->Bitmap().pixel(360, 288), Qt::red));
        QCOMPARE(Controls(*fForm), QString("0011111"));

        fDialogs.OpenAnswers = {std::nullopt};
        QTest::mouseClick(fForm->BitBtn4, Qt::LeftButton);
        QCOMPARE(fDialogs.ProposedFileNames, QStringList{first.first()});
    }

    // As main opens named files before it shows the window: the first still is read at once, the
    // stills next to it from the event loop, and walking on takes them as read.
    void filesOpenedBeforeShowingReadAheadFromTheEventLoop() {
        const SetFiles sets = MakeThreeSets();
        TForm1 unshown(&fDialogs);
        unshown.FilePatience = TestFilePatience;
        unshown.RushInterval = std::chrono::milliseconds(0);
        unshown.OpenNamedPaths(sets.Files, fFolder->Root());
        QVERIFY(!unshown.isVisible());
        QVERIFY(SameColour(unshown.Image1->Bitmap().pixel(360, 288), Qt::red));
        // The next set and the one after it; the first set has none before it.
        QTRY_COMPARE_WITH_TIMEOUT(unshown.Stills->FileReads(), 3, ArrivalDeadlineMs);

        unshown.show();
        QTest::mouseClick(unshown.BitBtn1, Qt::LeftButton);
        QVERIFY(SameColour(unshown.Image1->Bitmap().pixel(360, 288), Qt::green));
        QCOMPARE(unshown.Stills->FileReads(), 3);
    }

    // An incomplete set brings the question once; Yes deletes its files, No keeps and shows it.
    void incompleteSetsAskOnce_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    void incompleteSetsAskOnce() {
        QFETCH(int, answer);
        const QString lonely = fFolder->Still("east_1_2.jpg", Qt::green);
        const QString description = fFolder->Plain("west_1_2.xml");
        const QStringList complete = fFolder->CompleteSet("north_1_2", Qt::red);
        fDialogs.QuestionAnswers = {answer};
        Start(QStringList{lonely, description} + complete);
        QCOMPARE(fDialogs.Questions, QStringList{"Do you want to delete incomplete set(s)."});
        if (answer == mrYes) {
            QCOMPARE(Prefixes(*fForm), QStringList{fFolder->Path("north_1")});
            QVERIFY(!QFile::exists(lonely));
            QVERIFY(!QFile::exists(description));
            QCOMPARE(ShownPath(), fFolder->Path("north_1_2.jpg"));
            QCOMPARE(Controls(*fForm), QString("0000111"));
        } else {
            QCOMPARE(fForm->ListOfGroups->GetCount(), 3);
            QVERIFY(QFile::exists(lonely));
            QCOMPARE(ShownPath(), lonely);
            QCOMPARE(fForm->StatusBar1->PanelText(0), QString("Set is not complete."));
            QCOMPARE(Controls(*fForm), QString("0011101"));
        }
        QVERIFY(fDialogs.Errors.isEmpty());
    }

    // A folder whose only set is incomplete, deleted at the question, held recordings: the window
    // does not say it held none.
    void aFolderEmptiedAtTheQuestionIsNotCalledEmpty() {
        QDir(fFolder->Root()).mkdir("rec");
        const QString lonely = fFolder->Still("rec/east_1_2.jpg", Qt::green);
        fDialogs.QuestionAnswers = {mrYes};
        Start({"rec"});
        QCOMPARE(fDialogs.Questions.size(), 1);
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QVERIFY(ShownPath() != WindowText::NoRecordingsIn({fFolder->Path("rec").toStdU16String()}));
        CarryOutDeletes();
        QVERIFY(!QFile::exists(lonely));
    }

    // A folder stands for the regular files of a kind directly in it, in name order; a folder
    // inside it is not entered, and the recorder's markers and notes beside the recordings make
    // no set.
    void folderStandsForItsFiles() {
        QDir(fFolder->Root()).mkpath("rec/inner");
        fFolder->CompleteSet("rec/west_1_2", Qt::blue);
        fFolder->CompleteSet("rec/east_1_2", Qt::red);
        fFolder->CompleteSet("rec/inner/deep_1_2", Qt::green);
        fFolder->Plain("rec/.done");
        fFolder->Plain("rec/notes.txt");
        Start({"rec"});
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(fDialogs.Questions.isEmpty());
        QCOMPARE(Prefixes(*fForm),
                 QStringList({fFolder->Path("rec/east_1"), fFolder->Path("rec/west_1")}));
        QCOMPARE(ShownPath(), fFolder->Path("rec/east_1_2.jpg"));
    }

    // Relative names are made full paths against the working folder, without "." or "..".
    void relativeNamesBecomeFullPaths() {
        QDir(fFolder->Root()).mkdir("sub");
        fFolder->CompleteSet("cam_1_2", Qt::red);
        Start({"cam_1_2.jpg", "./cam_1_2.bmp", "sub/../cam_1_2.avi", "sub/./../cam_1_2.xml"});
        QVERIFY(fDialogs.Errors.isEmpty());
        QVERIFY(fDialogs.Questions.isEmpty());
        QCOMPARE(fForm->ListOfGroups->GetCount(), 1);
        const tGroup *shown = fForm->ActiveGroup;
        QVERIFY(shown != nullptr);
        QCOMPARE(QString::fromStdU16String(shown->AviFile()), fFolder->Path("cam_1_2.avi"));
        QCOMPARE(QString::fromStdU16String(shown->XmlFile()), fFolder->Path("cam_1_2.xml"));
        QCOMPARE(QString::fromStdU16String(shown->BmpFile()), fFolder->Path("cam_1_2.bmp"));
        QCOMPARE(ShownPath(), fFolder->Path("cam_1_2.jpg"));
    }

    // What cannot be opened is reported once, each name with its reason; the rest still opens.
    void missingAndNonRegularAreReportedOnce() {
        const QStringList good = fFolder->CompleteSet("cam_1_2", Qt::red);
        QVERIFY(::mkfifo(QFile::encodeName(fFolder->Path("pipe_1_2.xml")).constData(), 0600) == 0);
        Start({good.at(0), "missing_1_2.jpg", good.at(1), "pipe_1_2.xml", good.at(2), good.at(3)});
        QCOMPARE(fDialogs.Errors.size(), 1);
        QCOMPARE(fDialogs.ErrorTitles.first(), QCoreApplication::applicationName());
        QCOMPARE(fDialogs.Errors.first(), QString("These could not be opened:\n"
                                                  "missing_1_2.jpg: No such file or directory\n"
                                                  "pipe_1_2.xml: not a regular file or folder"));
        QVERIFY(fDialogs.Questions.isEmpty());
        QCOMPARE(Prefixes(*fForm), QStringList{fFolder->Path("cam_1")});
        QCOMPARE(ShownPath(), good.at(3));
        QCOMPARE(Controls(*fForm), QString("0000111"));
    }

    // With nothing to open the window stays as it started.
    void nothingOpenableLeavesTheWindowAsItStarted() {
        const QImage started = fForm->Image1->Bitmap();
        Start({"missing_1_2.jpg"});
        QCOMPARE(
            fDialogs.Errors,
            QStringList{"This could not be opened:\nmissing_1_2.jpg: No such file or directory"});
        QVERIFY(fForm->ListOfGroups->IsEmpty());
        QCOMPARE(ShownPath(), QString());
        QCOMPARE(fForm->Image1->Bitmap(), started);
        QCOMPARE(Controls(*fForm), QString("0000000"));
    }

    // Paths that cannot be opened are also written to standard error, one a line, where a
    // terminal or a log reads them, while the window shows its box.
    void refusedPathsAlsoGoToStandardError() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(fFolder->Root());
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(ORVANTA_EXECUTABLE), {"missing_1_2.jpg", "gone_3_4.avi"});
        const QStringList expected = {"orvanta: missing_1_2.jpg: No such file or directory\n",
                                      "orvanta: gone_3_4.avi: No such file or directory\n"};
        QString err;
        QDeadlineTimer deadline(60000);
        while (!err.contains(expected.join(QString())) && !deadline.hasExpired() &&
               process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            err += QString::fromLocal8Bit(process.readAllStandardError());
        }
        process.kill();
        process.waitForFinished(10000);
        QVERIFY2(err.contains(expected.join(QString())), qPrintable(err));
    }
};

QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"
