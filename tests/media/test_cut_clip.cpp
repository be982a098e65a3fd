// A recording stopped right after its headers holds no frame. Such a clip must end as failed with
// its own text, every time: its demuxer's error may be swallowed while the decoder bin still tries
// it, which left the clip opening until the stall guard took it for stuck.
#include "ClipDevice.h"
#include "PlayedClip.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kClips = QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/");
// Bounds for waits on a shared, possibly sanitized machine; they only cap a failure.
constexpr int kTimeoutMs = 10000;
// Tries of each clip: the swallowed error came with some timings and not others.
constexpr int kTries = 4;

// Returns: the first bytes of the fixture paName, up to paEnd bytes after its 'movi' list's type
// (negative: before it).
QByteArray CutAfterMovi(const QString &paName, int paEnd) {
    QFile file(kClips + paName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return bytes.left(bytes.indexOf("movi") + 4 + paEnd);
}

} // namespace

class TestCutClip : public QObject {
    Q_OBJECT
private slots:
    void clipWithoutFrameFailsWithItsText_data();
    void clipWithoutFrameFailsWithItsText();
};

void TestCutClip::clipWithoutFrameFailsWithItsText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("motion jpeg cut after 'movi'") << CutAfterMovi("mjpeg.avi", 0);
    QTest::newRow("h.264 cut after 'movi'") << CutAfterMovi("h264.avi", 0);
    QTest::newRow("cut within the first chunk's header") << CutAfterMovi("mjpeg.avi", 6);
    QTest::newRow("cut within the stream headers") << CutAfterMovi("mjpeg.avi", -2000);
}

void TestCutClip::clipWithoutFrameFailsWithItsText() {
    QFETCH(QByteArray, bytes);
    QVERIFY(bytes.startsWith("RIFF"));
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("cut.avi"));
    QFile file(clip);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    PlayedClip player;
    QSignalSpy noticed(&player, &PlayedClip::Notify);
    player.FileName = clip;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        player.Open();
        player.Play();
        QVERIFY(noticed.wait(kTimeoutMs));
        QCOMPARE(player.Mode(), TMPModes::mpStopped);
        QVERIFY(!player.IsStalled());
        QVERIFY(player.HasFailed());
        QCOMPARE(player.Failure().Fault, ClipFault::Damaged);
        QCOMPARE(player.Failure().AtMs, qint64(0));
        player.Close();
        noticed.clear();
    }
}

QTEST_MAIN(TestCutClip)
#include "test_cut_clip.moc"
