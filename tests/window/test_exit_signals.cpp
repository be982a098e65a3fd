// SIGTERM, SIGINT and SIGHUP end the real executable from each box it shows at start-up: the
// box's question counts as not answered, no box comes after it, and the program ends at once
// with exit code 0, leaving on disk every file nobody chose to delete.
#include "RecordingFolder.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {
// How long the program may take to start, and to end once signalled; either only bounds a
// failure, which would otherwise hang.
constexpr int StartDeadlineMs = 30000;
constexpr int ExitDeadlineMs = 10000;

// True once process paPid catches paSignal: its handler is installed.
bool Catches(qint64 paPid, int paSignal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(paPid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (paSignal - 1)) & 1U;
    return false;
}
} // namespace

class ExitSignalsTest : public QObject {
    Q_OBJECT

private slots:
    // The signal is taken in the first box's event loop: the handler only writes to a pipe that
    // an event loop reads, and the first one the program runs at start-up is that box's.
    void aSignalEndsTheProgramFromAStartUpBox_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QStringList>("made");    // the files made in the folder, and named
        QTest::addColumn<QStringList>("missing"); // named as well, not on disk
        QTest::addColumn<QString>("toldFirst");   // on standard error before the box, or empty
        const QStringList incomplete = {"full_1_1.avi", "full_1_1.bmp", "full_1_1.jpg",
                                        "full_1_1.xml", "part_2_1.jpg", "part_3_1.xml"};
        QTest::newRow("question, SIGTERM") << SIGTERM << incomplete << QStringList() << QString();
        QTest::newRow("question, SIGHUP") << SIGHUP << incomplete << QStringList() << QString();
        // The boxes after it are not shown: the refused path only goes to standard error.
        QTest::newRow("question before refused paths, SIGINT")
            << SIGINT << incomplete << QStringList{"gone_4_1.jpg"} << QString();
        // The question after it is not asked.
        QTest::newRow("passed over before the question, SIGTERM")
            << SIGTERM << QStringList{"twice_5_1.jpg", "twice_5_2.jpg"} << QStringList()
            << QString();
        QTest::newRow("refused paths, SIGHUP")
            << SIGHUP << incomplete.mid(0, 4) << QStringList{"gone_4_1.jpg"}
            << QString("orvanta: gone_4_1.jpg: No such file or directory\n");
    }
    void aSignalEndsTheProgramFromAStartUpBox() {
        QFETCH(int, signal);
        QFETCH(QStringList, made);
        QFETCH(QStringList, missing);
        QFETCH(QString, toldFirst);
        RecordingFolder folder;
        for (const QString &name : made) {
            if (name.endsWith(".jpg"))
                folder.Still(name, Qt::green);
            else
                folder.Plain(name);
        }
        const QStringList before = folder.Listing();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.Root());
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(ORVANTA_EXECUTABLE), made + missing);
        QVERIFY2(process.waitForStarted(StartDeadlineMs), "the program did not start");
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process.processId(), signal) ||
                                     process.state() == QProcess::NotRunning,
                                 StartDeadlineMs);
        QString err = QString::fromLocal8Bit(process.readAllStandardError());
        const QDeadlineTimer told(StartDeadlineMs);
        while (
            !err.contains(toldFirst) && process.state() == QProcess::Running &&
            process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, told.remainingTime()))))
            err += QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.contains(toldFirst), qPrintable(err));
        // A box holds the program.
        QCOMPARE(process.state(), QProcess::Running);

        ::kill(static_cast<pid_t>(process.processId()), signal);
        const bool ended = process.waitForFinished(ExitDeadlineMs);
        if (!ended) {
            process.kill();
            process.waitForFinished(ExitDeadlineMs);
        }
        err += QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(ended, "the program went on after the signal");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(folder.Listing(), before);
        for (const QString &name : missing)
            QVERIFY2(err.contains(name), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(ExitSignalsTest)
#include "test_exit_signals.moc"
