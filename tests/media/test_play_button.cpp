#include "PlayButton.h"
#include "PlayedClip.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kClips = QStringLiteral(ORVANTA_FIXTURES_DIR "/clips/");

// The first clip of a run waits for GStreamer to load, which under the sanitizers takes over
// 10 s; the bound only caps a failure.
constexpr int kTimeoutMs = 30000;

// The button as the window lays it out, following a clip that plays unseen.
struct Stage {
    Stage() {
        button = new PlayButton(&window);
        button->setGeometry(595, 8, 29, 25);
        button->Follow(&clip);
        button->SetToolTips(QStringLiteral("play tip"), QStringLiteral("stop tip"));
        PlayGlyph = Glyph();
        window.show();
    }

    // Effects: paName is opened, not played, and stands ready on its first frame.
    void Open(const QString &paName) {
        clip.FileName = kClips + paName;
        clip.Open();
        QTRY_COMPARE_WITH_TIMEOUT(clip.Mode(), TMPModes::mpPaused, kTimeoutMs);
    }
    QImage Glyph() const { return button->icon().pixmap(16, 16).toImage(); }
    // Effects: the button is clicked; returns what it told, "play", "stop" or nothing.
    QString Press() {
        QSignalSpy clicks(button, &PlayButton::Click);
        QSignalSpy stops(button, &PlayButton::StopClick);
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("%1%2").arg(clicks.isEmpty() ? "" : "play",
                                          stops.isEmpty() ? "" : "stop");
    }
    // Effects: fails unless the button looks, reads and answers as Play (or Stop, paStop).
    void VerifyFace(bool paStop) {
        QCOMPARE(button->IsStop(), paStop);
        QCOMPARE(button->accessibleName(),
                 paStop ? QStringLiteral("Stop") : QStringLiteral("Play"));
        QCOMPARE(button->toolTip(),
                 paStop ? QStringLiteral("stop tip") : QStringLiteral("play tip"));
        QCOMPARE(Glyph() == PlayGlyph, !paStop);
        if (button->isEnabled())
            QCOMPARE(Press(), paStop ? QStringLiteral("stop") : QStringLiteral("play"));
    }

    PlayedClip clip; // declared first, so it goes last, after the button that follows it
    QWidget window;
    PlayButton *button; // owned by the window
    QImage PlayGlyph;   // the button's face while no clip is open
};

} // namespace

class TestPlayButton : public QObject {
    Q_OBJECT
private slots:
    void input_data();
    void input();
    void isATabStop();
    void isStopWhileTheClipIsOpen();
    void anOpeningClipEnablesIt();
    void followsOnlyTheClipGiven();
};

void TestPlayButton::input_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("bySpace");
    QTest::newRow("mouse on enabled") << true << false;
    QTest::newRow("space on enabled") << true << true;
    QTest::newRow("mouse on disabled") << false << false;
    QTest::newRow("space on disabled") << false << true;
}

void TestPlayButton::input() {
    QFETCH(bool, enabled);
    QFETCH(bool, bySpace);
    Stage stage;
    PlayButton *button = stage.button;
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QCOMPARE(button->accessibleName(), QStringLiteral("Play"));
    QVERIFY(!button->icon().isNull());

    QSignalSpy clicks(button, &PlayButton::Click);
    if (enabled) {
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
    }
    button->setEnabled(enabled);
    QCOMPARE(button->isEnabled(), enabled);

    if (bySpace)
        QTest::keyClick(button, Qt::Key_Space);
    else
        QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(clicks.count(), enabled ? 1 : 0);
    // A press only tells: nothing is opened or played, and the backend is not started.
    QCOMPARE(stage.clip.Mode(), TMPModes::mpNotReady);
    QVERIFY(!stage.clip.IsPrepared());
}

void TestPlayButton::isATabStop() {
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *button = new PlayButton(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());

    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(button->hasFocus());

    // A disabled button is passed over.
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    button->setEnabled(false);
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(!button->hasFocus());
}

// While the clip is open the button is Stop, looks and reads so, and a press asks to stop; it
// stays Stop after the clip's end and after a failure, until the clip is closed.
void TestPlayButton::isStopWhileTheClipIsOpen() {
    Stage stage;
    stage.VerifyFace(false);

    stage.Open("mjpeg.avi");
    stage.VerifyFace(true);
    // Only the receiver stops it.
    QCOMPARE(stage.clip.Mode(), TMPModes::mpPaused);
    QSignalSpy noticed(&stage.clip, &PlayedClip::Notify);
    stage.clip.Play();
    QVERIFY(noticed.wait(kTimeoutMs));
    QCOMPARE(stage.clip.Mode(), TMPModes::mpStopped);
    stage.VerifyFace(true);

    stage.clip.Close();
    stage.VerifyFace(false);

    stage.clip.FileName = kClips + "no_such_clip.avi";
    stage.clip.Open();
    stage.VerifyFace(true);
    stage.clip.Play();
    QVERIFY(noticed.wait(kTimeoutMs));
    QVERIFY(stage.clip.HasFailed());
    stage.VerifyFace(true);
    stage.clip.Close();
    stage.VerifyFace(false);
}

// The window disables every control while a clip plays; the clip that opens makes Stop usable
// all the same. Once it is closed, the button is left to its owner.
void TestPlayButton::anOpeningClipEnablesIt() {
    Stage stage;
    stage.button->setEnabled(false);
    QCOMPARE(stage.Press(), QString());

    stage.clip.FileName = kClips + "mjpeg.avi";
    stage.clip.Open();
    QVERIFY(stage.button->isEnabled());
    stage.VerifyFace(true);
    QTRY_COMPARE_WITH_TIMEOUT(stage.clip.Mode(), TMPModes::mpPaused, kTimeoutMs);
    stage.clip.Play();
    QVERIFY(stage.button->isEnabled());

    stage.clip.Close();
    QVERIFY(stage.button->isEnabled());
    stage.VerifyFace(false);
    stage.button->setEnabled(false);
    QCOMPARE(stage.Press(), QString());
}

// The button hears only the clip it follows: another clip opening leaves it Play, and a clip
// that goes while open leaves it Play.
void TestPlayButton::followsOnlyTheClipGiven() {
    Stage stage;
    PlayedClip other;
    other.FileName = kClips + "no_such_clip.avi";
    other.Open();
    stage.VerifyFace(false);

    stage.button->Follow(&other);
    stage.VerifyFace(true);
    stage.button->Follow(&stage.clip);
    stage.VerifyFace(false);
    other.Close();
    other.Open();
    stage.VerifyFace(false);

    auto going = std::make_unique<PlayedClip>();
    going->FileName = kClips + "no_such_clip.avi";
    going->Open();
    stage.button->Follow(going.get());
    stage.VerifyFace(true);
    going.reset();
    stage.VerifyFace(false);

    stage.button->Follow(nullptr);
    stage.VerifyFace(false);
}

QTEST_MAIN(TestPlayButton)
#include "test_play_button.moc"
