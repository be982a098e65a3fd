// The folder watcher on real files in a temporary folder: what the kernel says about them, in its
// order, and nothing else.
#include "FolderWatcher.h"
#include "TemporaryFolder.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Generous: a loaded machine shared with other builds may be slow to deliver.
constexpr int Deadline = 20000;

// Everything a watcher reports, one line per path or event, in the order reported.
class Recorder {
public:
    explicit Recorder(FolderWatcher &paWatcher) {
        QObject::connect(
            &paWatcher, &FolderWatcher::FilesArrived,
            [this](const std::vector<std::u16string> &paPaths) { Note(true, paPaths); });
        QObject::connect(
            &paWatcher, &FolderWatcher::FilesLeft,
            [this](const std::vector<std::u16string> &paPaths) { Note(false, paPaths); });
        QObject::connect(&paWatcher, &FolderWatcher::EventsLost, [this] { Lines.append("lost"); });
        QObject::connect(&paWatcher, &FolderWatcher::FolderGone,
                         [this](const std::u16string &paFolder) {
                             Lines.append("gone " + QString::fromStdU16String(paFolder));
                         });
    }

    bool Has(const QString &paLine) const { return Lines.contains(paLine); }

    QStringList Lines;
    std::vector<std::u16string> Arrived; // exactly as reported
    std::vector<std::size_t> Batches;    // the number of paths in each signal

private:
    void Note(bool paArrived, const std::vector<std::u16string> &paPaths) {
        Batches.push_back(paPaths.size());
        for (const std::u16string &path : paPaths) {
            Lines.append((paArrived ? "arrived " : "left ") + QString::fromStdU16String(path));
            if (paArrived)
                Arrived.push_back(path);
        }
    }
};

// Writes paPath and closes it.
void Write(const std::string &paPath) {
    std::ofstream(paPath) << paPath;
}

} // namespace

class FolderWatcherTest : public QObject {
    Q_OBJECT

private:
    std::string At(const std::string &paRelative) const {
        return fFolder->Path() + "/" + paRelative;
    }
    QString Line(const char *paWhat, const std::string &paRelative) const {
        return paWhat + QString::fromStdString(At(paRelative));
    }
    // Watches the folders at paRelatives and expects every one to be watched.
    void Watch(const std::vector<std::string> &paRelatives) {
        std::vector<std::u16string> folders;
        for (const std::string &relative : paRelatives)
            folders.push_back(Utf8ToUtf16(At(relative)));
        QVERIFY(fWatcher->Watch(folders).empty());
    }
    void MakeFolder(const std::string &paRelative) {
        QCOMPARE(::mkdir(At(paRelative).c_str(), 0755), 0);
    }
    // Writes a file of its own into paRelative's folder and waits until it is reported: every
    // event the kernel queued before it has been handed over by then.
    void Settle(const std::string &paRelative = "watched") {
        const std::string marker = paRelative + "/marker" + std::to_string(fMarkers++) + "_1_2.jpg";
        Write(At(marker));
        QTRY_VERIFY_WITH_TIMEOUT(fRecorder->Has(Line("arrived ", marker)), Deadline);
    }

    std::unique_ptr<TemporaryFolder> fFolder;
    std::unique_ptr<FolderWatcher> fWatcher;
    std::unique_ptr<Recorder> fRecorder;
    int fMarkers = 0;

private slots:
    void init() {
        fFolder = std::make_unique<TemporaryFolder>();
        fWatcher = std::make_unique<FolderWatcher>();
        fRecorder = std::make_unique<Recorder>(*fWatcher);
        fMarkers = 0;
        MakeFolder("watched");
        MakeFolder("outside");
    }
    void cleanup() {
        fRecorder.reset();
        fWatcher.reset();
        fFolder.reset();
    }

    // A file is complete when closed after writing; made and still open, it is not reported.
    void aFileIsReportedWhenClosedAfterWriting() {
        Watch({"watched"});
        const int open = ::open(At("watched/cam_1_2.avi").c_str(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(open >= 0);
        QCOMPARE(::write(open, "clip", 4), ssize_t(4));
        Settle();
        QVERIFY(!fRecorder->Has(Line("arrived ", "watched/cam_1_2.avi")));
        QCOMPARE(::close(open), 0);
        QTRY_VERIFY_WITH_TIMEOUT(fRecorder->Has(Line("arrived ", "watched/cam_1_2.avi")), Deadline);
        QCOMPARE(fRecorder->Lines.size(), 2);
    }

    // Moves in and out, renames within and deletions, in the kernel's order; a '/' at the end of
    // the folder's name is not doubled.
    void movesAndDeletionsComeInOrder() {
        QVERIFY(fWatcher->Watch({Utf8ToUtf16(At("watched") + "/")}).empty());
        Write(At("outside/in_1_2.avi"));
        Write(At("watched/out_1_2.xml"));
        Write(At("watched/doomed_1_2.bmp"));
        Write(At("watched/old_1_2.jpg"));
        Settle();
        fRecorder->Lines.clear();

        QCOMPARE(std::rename(At("outside/in_1_2.avi").c_str(), At("watched/in_1_2.avi").c_str()),
                 0);
        QCOMPARE(std::rename(At("watched/out_1_2.xml").c_str(), At("outside/out_1_2.xml").c_str()),
                 0);
        QCOMPARE(::unlink(At("watched/doomed_1_2.bmp").c_str()), 0);
        QCOMPARE(std::rename(At("watched/old_1_2.jpg").c_str(), At("watched/new_1_2.jpg").c_str()),
                 0);
        Settle();
        QCOMPARE(fRecorder->Lines,
                 QStringList(
                     {Line("arrived ", "watched/in_1_2.avi"), Line("left ", "watched/out_1_2.xml"),
                      Line("left ", "watched/doomed_1_2.bmp"), Line("left ", "watched/old_1_2.jpg"),
                      Line("arrived ", "watched/new_1_2.jpg"),
                      Line("arrived ", "watched/marker1_1_2.jpg")}));
    }

    // Folders made, moved in or removed inside a watched folder are no files, and the files in
    // them are not watched.
    void foldersInsideAreNotReported() {
        MakeFolder("watched/doomed");
        MakeFolder("outside/moving");
        Watch({"watched"});
        MakeFolder("watched/inner");
        Write(At("watched/inner/deep_1_2.avi"));
        QCOMPARE(std::rename(At("outside/moving").c_str(), At("watched/moved").c_str()), 0);
        QCOMPARE(::rmdir(At("watched/doomed").c_str()), 0);
        Settle();
        QCOMPARE(fRecorder->Lines, QStringList{Line("arrived ", "watched/marker0_1_2.jpg")});
    }

    // Files of no kind come and go unreported, as a folder's listing leaves them out; a copy
    // written under another name is reported once it is renamed to its own.
    void filesOfNoKindAreNotReported() {
        Watch({"watched"});
        for (const char *name : {".done", "notes.txt", "cam_1_2.AVI", "cam_1_2.avi.part"})
            Write(At("watched/") + name);
        QCOMPARE(::unlink(At("watched/notes.txt").c_str()), 0);
        QCOMPARE(std::rename(At("watched/.done").c_str(), At("outside/.done").c_str()), 0);
        QCOMPARE(
            std::rename(At("watched/cam_1_2.avi.part").c_str(), At("watched/cam_1_2.avi").c_str()),
            0);
        Settle();
        QCOMPARE(fRecorder->Lines, QStringList({Line("arrived ", "watched/cam_1_2.avi"),
                                                Line("arrived ", "watched/marker0_1_2.jpg")}));
    }

    // A name that is not valid UTF-8 is reported with its bytes as raw-byte units, so the path
    // names exactly its file.
    void aNameThatIsNotUtf8KeepsItsBytes() {
        Watch({"watched"});
        const std::string bytes = At("watched/raw\xFF\xC3_1_2.jpg");
        Write(bytes);
        Settle();
        QCOMPARE(fRecorder->Arrived.size(), std::size_t(2));
        const std::u16string reported = fRecorder->Arrived.front();
        QVERIFY(reported == Utf8ToUtf16(At("watched/")) + u"raw\xDCFF\xDCC3_1_2.jpg");
        QVERIFY(Utf16ToUtf8(reported) == bytes);
    }

    // A copy of 2,500 recordings: every file once, in the order written, in batches that leave
    // the event loop turns in between.
    void aBurstIsReportedOnceEachInOrder() {
        Watch({"watched"});
        constexpr int Recordings = 2500;
        const char *const suffixes[] = {".avi", ".xml", ".bmp", ".jpg"};
        std::vector<std::u16string> written;
        for (int recording = 0; recording < Recordings; ++recording) {
            for (const char *suffix : suffixes) {
                const std::string path =
                    At("watched/cam_" + std::to_string(recording) + "_1" + suffix);
                Write(path);
                written.push_back(Utf8ToUtf16(path));
            }
        }
        Settle();
        written.push_back(Utf8ToUtf16(At("watched/marker0_1_2.jpg")));
        QVERIFY(fRecorder->Arrived == written);
        QCOMPARE(fRecorder->Lines.size(), int(written.size()));
        QVERIFY(fRecorder->Batches.size() > 1);
        for (const std::size_t batch : fRecorder->Batches)
            QVERIFY(batch <= FolderWatcher::BatchLimit);
    }

    // More events than the kernel queues: what it kept comes first, then word that some are lost.
    void anOverflowIsReported() {
        std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
        int limit = 0;
        limitFile >> limit;
        if (limit <= 0 || limit > 100000)
            QSKIP("the kernel's queue of events is too long to overflow here");
        Watch({"watched"});
        for (int file = 0; file <= limit; ++file)
            Write(At("watched/f" + std::to_string(file) + "_1_2.avi"));
        QTRY_VERIFY_WITH_TIMEOUT(fRecorder->Has("lost"), Deadline);
        QCOMPARE(fRecorder->Lines.count("lost"), 1);
        QCOMPARE(fRecorder->Lines.indexOf("lost"), limit);
        QCOMPARE(fRecorder->Lines.first(), Line("arrived ", "watched/f0_1_2.avi"));
        // Watching goes on after it.
        Settle();
    }

    // A watched folder that is removed or moved away is reported once and watched no more.
    void aFolderThatGoesIsReported_data() {
        QTest::addColumn<bool>("moved");
        QTest::newRow("removed") << false;
        QTest::newRow("moved") << true;
    }
    void aFolderThatGoesIsReported() {
        QFETCH(bool, moved);
        MakeFolder("going");
        Watch({"watched", "going"});
        if (moved) {
            QCOMPARE(std::rename(At("going").c_str(), At("outside/gone").c_str()), 0);
            Write(At("outside/gone/late_1_2.avi"));
        } else {
            QCOMPARE(::rmdir(At("going").c_str()), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(fRecorder->Has(Line("gone ", "going")), Deadline);
        Settle();
        QCOMPARE(fRecorder->Lines, QStringList({Line("gone ", "going"),
                                                Line("arrived ", "watched/marker0_1_2.jpg")}));
    }

    // Folders that cannot be watched are named with the reason; the others are still watched.
    void foldersThatCannotBeWatchedAreNamed() {
        Write(At("file_1_2.avi"));
        const std::u16string missing = Utf8ToUtf16(At("missing"));
        const std::u16string file = Utf8ToUtf16(At("file_1_2.avi"));
        const std::u16string cut = Utf8ToUtf16(At("watched")) + u'\0' + u"x";
        const std::vector<UnwatchedFolder> unwatched =
            fWatcher->Watch({missing, Utf8ToUtf16(At("watched")), file, cut});
        QCOMPARE(unwatched.size(), std::size_t(3));
        QVERIFY(unwatched[0].Folder == missing);
        QCOMPARE(unwatched[0].Error, ENOENT);
        QVERIFY(unwatched[1].Folder == file);
        QCOMPARE(unwatched[1].Error, ENOTDIR);
        QVERIFY(unwatched[2].Folder == cut);
        QCOMPARE(unwatched[2].Error, ENOENT);
        Settle();
    }

    // A new list replaces the old: the old folder's events, queued in the kernel or read and
    // waiting for their turn, are not reported; an empty list watches nothing.
    void aNewListStopsReportsFromTheOldFolders() {
        Watch({"outside"});
        Write(At("outside/queued_1_2.avi"));
        Watch({"watched"});
        Settle();
        QCOMPARE(fRecorder->Lines, QStringList{Line("arrived ", "watched/marker0_1_2.jpg")});

        // A burst in the old folder, given up while its first batch is handed over.
        fRecorder->Lines.clear();
        Watch({"outside"});
        QObject::connect(
            fWatcher.get(), &FolderWatcher::FilesArrived, fWatcher.get(),
            [this] { QVERIFY(fWatcher->Watch({Utf8ToUtf16(At("watched"))}).empty()); },
            Qt::SingleShotConnection);
        for (std::size_t file = 0; file < 3 * FolderWatcher::BatchLimit; ++file)
            Write(At("outside/burst" + std::to_string(file) + "_1_2.avi"));
        QTRY_VERIFY_WITH_TIMEOUT(!fRecorder->Lines.isEmpty(), Deadline);
        Settle();
        QCOMPARE(std::size_t(fRecorder->Lines.size()), FolderWatcher::BatchLimit + 1);
        QCOMPARE(fRecorder->Lines.last(), Line("arrived ", "watched/marker1_1_2.jpg"));

        QVERIFY(fWatcher->Watch({}).empty());
        fRecorder->Lines.clear();
        Write(At("watched/unwatched_1_2.avi"));
        Watch({"outside"});
        Settle("outside");
        QCOMPARE(fRecorder->Lines, QStringList{Line("arrived ", "outside/marker2_1_2.jpg")});
    }
};

QTEST_GUILESS_MAIN(FolderWatcherTest)
#include "test_folder_watcher.moc"
