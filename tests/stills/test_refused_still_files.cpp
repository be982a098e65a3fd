// A named pipe, a socket or a device in a still's place: every reader refuses it at once, naming
// the still and what stands there, and none waits for a writer that never comes.
#include "BitmapReader.h"
#include "JpegReader.h"
#include "PictureArea.h"
#include "PlatformError.h"
#include "SpecialFiles.h"
#include "Thumbnail.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {
using namespace std::chrono_literals;

// Far longer than any refusal takes; a read that waits on the file runs into it.
constexpr auto Deadline = 10s;

using Reader = std::function<void(const QString &)>;

// The message of what paRead throws, run on a thread of its own; "(still waiting)" when it has
// not come back by the deadline, "(read)" when it throws nothing.
QString FailureWithin(const Reader &paRead, const QString &paPath) {
    auto outcome = std::make_shared<std::promise<QString>>();
    std::future<QString> message = outcome->get_future();
    // Detached: a read that waits for good must not hold the test up; the pipe lets it go at the
    // test's end.
    std::thread([paRead, paPath, outcome] {
        try {
            paRead(paPath);
            outcome->set_value(QStringLiteral("(read)"));
        } catch (const PlatformError &error) {
            outcome->set_value(error.Message());
        }
    }).detach();
    if (message.wait_for(Deadline) != std::future_status::ready)
        return QStringLiteral("(still waiting)");
    return message.get();
}
} // namespace

class RefusedStillFilesTest : public QObject {
    Q_OBJECT

private slots:
    void everyReaderRefusesWhatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reader");
        const QStringList readers = {"JPEG",   "JPEG fitted",   "JPEG part",       "JPEG thumbnail",
                                     "bitmap", "bitmap fitted", "bitmap thumbnail"};
        for (const char *kind : {"named pipe", "socket", "device"})
            for (const QString &reader : readers)
                QTest::addRow("%s, %s", kind, qPrintable(reader)) << kind << reader;
    }
    void everyReaderRefusesWhatIsNoRegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reader);
        const QHash<QString, Reader> readers = {
            {"JPEG", [](const QString &paPath) { ReadJpegFile(paPath, PictureArea::Size); }},
            {"JPEG fitted",
             [](const QString &paPath) { ReadJpegFileFitted(paPath, PictureArea::Size); }},
            {"JPEG part",
             [](const QString &paPath) { ReadJpegFilePart(paPath, QRect(10, 10, 20, 20)); }},
            {"JPEG thumbnail",
             [](const QString &paPath) { ReadJpegThumbnail(paPath, QSize(180, 144)); }},
            {"bitmap", [](const QString &paPath) { ReadBitmapFile(paPath, PictureArea::Size); }},
            {"bitmap fitted",
             [](const QString &paPath) { ReadBitmapFileFitted(paPath, PictureArea::Size); }},
            {"bitmap thumbnail",
             [](const QString &paPath) { ReadBitmapThumbnail(paPath, QSize(180, 144)); }},
        };
        // A short folder: a socket's path must fit its address.
        QTemporaryDir folder(QStringLiteral("/tmp/orvanta-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString path =
            folder.filePath(reader.startsWith("JPEG") ? "cam_1_1.jpg" : "cam_1_1.bmp");
        std::unique_ptr<NamedPipe> pipe;
        std::unique_ptr<BoundSocket> socket;
        if (kind == "named pipe") {
            pipe = std::make_unique<NamedPipe>(path);
            QVERIFY(pipe->Made());
        } else if (kind == "socket") {
            socket = std::make_unique<BoundSocket>(path);
            QVERIFY(socket->Made());
        } else {
            QVERIFY(LinkToNullDevice(path));
        }

        const QString message = FailureWithin(readers.value(reader), path);
        QCOMPARE(message, QStringLiteral("The still \"%1\" cannot be shown: it is a %2, not a "
                                         "regular file")
                              .arg(path, kind));
    }
};

QTEST_MAIN(RefusedStillFilesTest)
#include "test_refused_still_files.moc"
