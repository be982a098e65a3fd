/*
 * Tests StallingShare, a mounted view of a backing folder that can hold reads or deletions of a
 * named file until they are released. Each test fills a RecordingFolder and mounts the share on
 * it, or fails to; then files are used through the share and the results compared with the backing
 * folder. Calls expected to stall run in a Background, while the test's own thread polls Waiting,
 * checks that other files still pass, and then releases the hold or destroys the share. A hold has
 * to be set before the call that should meet it starts.
 */
#include "BitmapReader.h"
#include "FileDeletion.h"
#include "JpegReader.h"
#include "PictureArea.h"
#include "Pixels.h"
#include "RecordingFolder.h"
#include "SetFiles.h"
#include "StallingShare.h"
#include "StillFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Skips the test, with the share's reason, where this machine cannot mount one.
namespace {

// Runs a call on a thread of its own, so that the test waits for it with a deadline and fails
// instead of hanging when the call never returns.
template <typename Result> class Background {
public:
    // The thread captures the shared state and never this object, so a call left behind by the
    // destructor still has valid memory to write its result to.
    explicit Background(std::function<Result()> paCall) : fState(std::make_shared<State>()) {
        fThread = std::thread([state = fState, call = std::move(paCall)] {
            try {
                state->Value = call();
            } catch (const std::exception &error) {
                state->Error = error.what();
            }
            // Set last, after Value or Error: the atomic store publishes them, so a thread that
            // sees true can read both without a lock.
            state->Finished = true;
        });
    }
    // A call that never returned is left behind: the test has failed by then.
    ~Background() {
        // A std::thread destroyed while joinable ends the whole program, so one branch or the
        // other must run. Joining happens only once the call is over, and so cannot block on a
        // held request.
        if (fState->Finished)
            fThread.join();
        else
            fThread.detach();
    }
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

    bool Finished() const { return fState->Finished; }
    // The call's result and the text of what it threw; read them once it has finished.
    const Result &Value() const { return fState->Value; }
    const std::string &Error() const { return fState->Error; }

private:
    struct State {
        // Value-initialised, so that a call that throws leaves a defined value beside its Error; a
        // call that returns leaves Error empty.
        Result Value{};
        std::string Error;
        std::atomic<bool> Finished{false};
    };
    std::shared_ptr<State> fState;
    std::thread fThread;
};

// The still read by the platform's reader of its kind.
QImage ReadStill(const QString &paPath) {
    // The suffix match is case-sensitive, and any name that does not end in ".jpg" goes to the
    // bitmap reader.
    return paPath.endsWith(QLatin1String(".jpg")) ? ReadJpegFile(paPath, PictureArea::Size)
                                                  : ReadBitmapFile(paPath, PictureArea::Size);
}

// An empty array stands both for an empty file and for one that cannot be opened.
QByteArray Content(const QString &paPath) {
    QFile file(paPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Listing(const QString &paFolder) {
    // Hidden and system entries are included so that a stray file in the folder shows up in a
    // comparison; sorting makes the result independent of the order the file system reports.
    QStringList names = QDir(paFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                 QDir::System | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

// In each test the folder is created before the share and so outlives it, and each Background is
// created after the share and goes before it.
class TestStallingShare : public QObject {
    Q_OBJECT

private slots:
    void stillsReadAsFromTheBackingFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("jpeg") << "a_1.jpg";
        QTest::newRow("bitmap") << "a_1.bmp";
    }

    // Written after mounting and then rewritten: nothing the kernel kept shows.
    void stillsReadAsFromTheBackingFolder() {
        QFETCH(QString, name);
        RecordingFolder folder;
        StallingShare share(folder.Root());
        REQUIRE_MOUNTED(share);

        // Both rounds use the same name and picture size, so a stale second read would show red
        // where blue is expected.
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            const QString backing = folder.Still(name, colour, QSize(64, 48));
            const QImage direct = ReadStill(backing);
            const QImage shared = ReadStill(share.Path(name));
            QCOMPARE(shared.size(), QSize(64, 48));
            // JPEG does not keep colours exactly, so the colour goes through SameColour, while two
            // decodes of the same file must match pixel for pixel.
            QVERIFY(SameColour(shared.pixel(10, 10), colour));
            QCOMPARE(shared, direct);
        }
    }

    void listingWritingAndRenamingReachTheBackingFolder() {
        RecordingFolder folder;
        StallingShare share(folder.Root());
        REQUIRE_MOUNTED(share);
        folder.Plain("a_1.avi");
        folder.Plain("a_1.xml", "long description");

        QFile created(share.Path("b_1.xml"));
        QVERIFY(created.open(QIODevice::WriteOnly));
        QCOMPARE(created.write("written"), 7);
        created.close();
        QFile rewritten(share.Path("a_1.xml"));
        // The new text is shorter on purpose: if truncation got lost on the way, "short" over
        // "long description" would leave "shortdescription" in the backing file.
        QVERIFY(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(rewritten.write("short"), 5);
        rewritten.close();
        QVERIFY(QFile::rename(share.Path("b_1.xml"), share.Path("b_2.xml")));

        QCOMPARE(folder.Listing(), QStringList({"a_1.avi", "a_1.xml", "b_2.xml"}));
        QCOMPARE(Listing(share.MountPoint()), folder.Listing());
        QCOMPARE(Content(folder.Path("b_2.xml")), QByteArray("written"));
        QCOMPARE(Content(folder.Path("a_1.xml")), QByteArray("short"));
        QCOMPARE(Content(share.Path("b_2.xml")), QByteArray("written"));
    }

    void heldReadWaitsWhileOthersPass_data() {
        QTest::addColumn<bool>("openedFirst");
        QTest::newRow("open held") << false;
        QTest::newRow("read held") << true;
    }

    void heldReadWaitsWhileOthersPass() {
        QFETCH(bool, openedFirst);
        RecordingFolder folder;
        StallingShare share(folder.Root());
        REQUIRE_MOUNTED(share);
        // Large enough for the kernel to read it in many requests.
        const QString held = folder.Still("a_1.bmp", Qt::red);
        folder.Still("b_1.jpg", Qt::blue);

        // In the "read held" row the file is opened before the hold is set, so the hold meets the
        // reading; otherwise the background thread opens the file itself, with the hold already in
        // place.
        std::shared_ptr<StillFile> opened;
        if (openedFirst)
            opened = std::make_shared<StillFile>(share.Path("a_1.bmp"));
        share.HoldReads("a_1.bmp");
        Background<QByteArray> reader([opened, path = share.Path("a_1.bmp")] {
            return (opened ? opened : std::make_shared<StillFile>(path))->ReadAll();
        });
        // The request must have arrived at the share before anything else is checked, or the other
        // read could pass simply because nothing was held yet.
        QTRY_COMPARE(share.Waiting("a_1.bmp"), 1);

        const QImage other = ReadJpegFile(share.Path("b_1.jpg"), PictureArea::Size);
        QVERIFY(SameColour(other.pixel(0, 0), Qt::blue));
        QVERIFY(!reader.Finished());
        QCOMPARE(share.Waiting("a_1.bmp"), 1);

        share.Release("a_1.bmp");
        QTRY_VERIFY(reader.Finished());
        // Checked before the value, so that a read that threw fails with its message and not with
        // a puzzling difference in content.
        QCOMPARE(reader.Error(), std::string());
        QCOMPARE(reader.Value(), Content(held));
        QCOMPARE(share.Waiting("a_1.bmp"), 0);
    }

    void heldDeletionRemovesTheFileOnceReleased() {
        RecordingFolder folder;
        StallingShare share(folder.Root());
        REQUIRE_MOUNTED(share);
        const QString backing = folder.Plain("c_1.xml");
        const std::u16string path = share.Path("c_1.xml").toStdU16String();
        folder.Still("d_1.jpg", Qt::red);
        // This first read makes the kernel look up the name, which the read during the held
        // deletion below depends on.
        QVERIFY(!ReadStill(share.Path("d_1.jpg")).isNull());

        share.HoldDeletions("c_1.xml");
        // The identity is taken here on the test's thread, while the file is certainly still
        // there, and handed to the call by copy.
        Background<int> deletion(
            [path, identity = IdentityAt(path)] { return DeleteFile(path, identity); });
        QTRY_COMPARE(share.Waiting("c_1.xml"), 1);
        QVERIFY(QFileInfo::exists(backing));
        QVERIFY(!deletion.Finished());
        // A deletion counts as soon as it reaches the share, even though the file still exists.
        QCOMPARE(share.Deletions("c_1.xml"), 1);
        // The kernel locks the folder while it deletes; only a name it has seen reads meanwhile.
        Background<bool> other([path = share.Path("d_1.jpg")] {
            return SameColour(ReadStill(path).pixel(0, 0), Qt::red);
        });
        QTRY_VERIFY(other.Finished());
        QVERIFY(other.Value());
        QVERIFY(!deletion.Finished());

        share.Release("c_1.xml");
        QTRY_VERIFY(deletion.Finished());
        QCOMPARE(deletion.Value(), 0);
        QVERIFY(!QFileInfo::exists(backing));
        // A deletion of a file that is gone never reaches the share.
        QCOMPARE(DeleteFile(path, {}), 0);
        QCOMPARE(share.Deletions("c_1.xml"), 1);
    }

    void destroyingAnswersHeldRequests_data() {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("read") << false;
        QTest::newRow("deletion") << true;
    }

    void destroyingAnswersHeldRequests() {
        QFETCH(bool, deleting);
        RecordingFolder folder;
        // Shared ownership lets the closing call below take the share along: Background stores a
        // std::function, whose target must be copyable, which a unique_ptr capture would prevent.
        auto share = std::make_shared<StallingShare>(folder.Root());
        REQUIRE_MOUNTED(*share);
        const QString backing = folder.Still("a_1.jpg", Qt::red);
        // The path and the mount point are copied out now, because share is null once it has been
        // moved into the closing call.
        const QString path = share->Path("a_1.jpg");
        const QString mountPoint = share->MountPoint();

        if (deleting)
            share->HoldDeletions("a_1.jpg");
        else
            share->HoldReads("a_1.jpg");
        Background<bool> request([deleting, path, identity = IdentityAt(path.toStdU16String())] {
            return deleting ? DeleteFile(path.toStdU16String(), identity) == 0
                            : SameColour(ReadStill(path).pixel(0, 0), Qt::red);
        });
        QTRY_COMPARE(share->Waiting("a_1.jpg"), 1);

        // The last owner goes on a thread of its own, so that a hang fails the test.
        Background<bool> closing([owner = std::move(share)]() mutable {
            owner.reset();
            return true;
        });
        QTRY_VERIFY(closing.Finished());
        QTRY_VERIFY(request.Finished());
        QCOMPARE(request.Error(), std::string());
        // The held request has to succeed, not merely return: the read gives the red picture, and
        // the deletion really removes the backing file, as the next check confirms.
        QVERIFY(request.Value());
        QCOMPARE(QFileInfo::exists(backing), !deleting);
        QVERIFY(!QFileInfo::exists(mountPoint));
    }

    // REQUIRE_MOUNTED is left out because the failed mount is the expected result; the reason must
    // name the missing folder.
    void refusedMountSaysWhy() {
        RecordingFolder folder;
        const QString missing = folder.Path("gone");
        StallingShare share(missing);
        QVERIFY(!share.Mounted());
        QVERIFY2(share.Reason().contains(missing), qPrintable(share.Reason()));
        QCOMPARE(share.MountPoint(), QString());
    }
};

// QImage works without a QGuiApplication, so the tests run with no display.
QTEST_GUILESS_MAIN(TestStallingShare)
#include "test_stalling_share.moc"
