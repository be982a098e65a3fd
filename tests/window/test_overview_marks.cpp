// The overview's marks through the real window against a model: marks, cursor moves, deletes
// with their question, undos, carried-out deletes and a live folder's arrivals and departures
// interleaved at random. After every step the ring, its marks and the cursor are the model's, and
// every delete takes the model's sets, asking exactly when they are more than one.
#include "FolderWatcher.h"
#include "LiveFolders.h"
#include "OverviewGrid.h"
#include "OverviewText.h"
#include "OverviewView.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAction>

#include <algorithm>
#include <array>
#include <map>
#include <random>

namespace {
using PictureArea::OverviewColumns;
using PictureArea::OverviewPageSize;

// Clips and descriptions only: no still is read, so nothing waits on the disk, and the files
// need not exist for a delete to be carried out.
constexpr std::array<const char *, 2> Suffixes = {".avi", ".xml"};
// Prefixes come back after they have left, so that a new set often takes a freed one's name and
// memory; enough of them for three pages.
constexpr int PrefixPool = 44;

struct ModelSet {
    QString Prefix;
    std::array<bool, Suffixes.size()> Files{};
    bool Marked = false;

    bool HasNoFile() const {
        return std::none_of(Files.begin(), Files.end(), [](bool f) { return f; });
    }
    int FileCount() const { return static_cast<int>(std::count(Files.begin(), Files.end(), true)); }
};

// A delete waiting its grace: the sets and where each stood, by its neighbours' prefixes.
struct ModelDelete {
    std::vector<ModelSet> Sets;
    std::vector<std::pair<QString, QString>> Places; // after, before; empty for none
};

// What the window should hold: the ring in order, the cursor, the view and the waiting deletes.
struct Model {
    std::vector<ModelSet> Ring;
    int Cursor = -1;
    bool Overview = false;
    std::vector<ModelDelete> Pending;

    int Find(const QString &paPrefix) const {
        for (std::size_t index = 0; index < Ring.size(); ++index)
            if (Ring[index].Prefix == paPrefix)
                return static_cast<int>(index);
        return -1;
    }
    int Last() const { return static_cast<int>(Ring.size()) - 1; }
    bool Held(const QString &paPrefix, std::size_t paKind) const {
        for (const ModelDelete &pending : Pending)
            for (const ModelSet &set : pending.Sets)
                if (set.Prefix == paPrefix && set.Files[paKind])
                    return true;
        return false;
    }
    // As the window's SetAfterLeaving: the next set, or the one before the last, or none.
    int AfterLeaving(int paIndex) const {
        if (paIndex == 0)
            return Ring.size() > 1 ? 1 : -1;
        return paIndex == Last() ? paIndex - 1 : paIndex + 1;
    }
    void Remove(int paIndex) {
        Ring.erase(Ring.begin() + paIndex);
        if (Cursor > paIndex)
            --Cursor;
    }
    void Arrive(const QString &paPrefix, std::size_t paKind) {
        if (Held(paPrefix, paKind))
            return;
        const int index = Find(paPrefix);
        if (index >= 0) {
            Ring[static_cast<std::size_t>(index)].Files[paKind] = true;
            return;
        }
        ModelSet set;
        set.Prefix = paPrefix;
        set.Files[paKind] = true;
        Ring.push_back(set);
    }
    // Returns whether a marked set left the ring.
    bool Leave(const QString &paPrefix, std::size_t paKind) {
        const int index = Find(paPrefix);
        if (index < 0 || !Ring[static_cast<std::size_t>(index)].Files[paKind])
            return false;
        Ring[static_cast<std::size_t>(index)].Files[paKind] = false;
        if (!Ring[static_cast<std::size_t>(index)].HasNoFile())
            return false;
        const bool marked = Ring[static_cast<std::size_t>(index)].Marked;
        if (index == Cursor)
            Cursor = AfterLeaving(index);
        Remove(index);
        return marked;
    }
    std::vector<int> Marked() const {
        std::vector<int> marked;
        for (std::size_t index = 0; index < Ring.size(); ++index)
            if (Ring[index].Marked)
                marked.push_back(static_cast<int>(index));
        return marked;
    }
    // Effects: the sets at paDoomed (ascending) wait as a delete, the cursor on paNext's set.
    void PendDelete(const std::vector<int> &paDoomed, int paNext) {
        const QString next =
            paNext >= 0 ? Ring[static_cast<std::size_t>(paNext)].Prefix : QString();
        ModelDelete pending;
        for (const int index : paDoomed) {
            const auto doomed = [&paDoomed](int paOther) {
                return std::find(paDoomed.begin(), paDoomed.end(), paOther) != paDoomed.end();
            };
            int before = index - 1;
            while (before >= 0 && doomed(before))
                --before;
            int after = index + 1;
            while (after <= Last() && doomed(after))
                ++after;
            pending.Sets.push_back(Ring[static_cast<std::size_t>(index)]);
            pending.Places.emplace_back(
                before >= 0 ? Ring[static_cast<std::size_t>(before)].Prefix : QString(),
                after <= Last() ? Ring[static_cast<std::size_t>(after)].Prefix : QString());
        }
        for (auto index = paDoomed.rbegin(); index != paDoomed.rend(); ++index)
            Ring.erase(Ring.begin() + *index);
        Pending.push_back(std::move(pending));
        Cursor = next.isNull() ? -1 : Find(next);
    }
    // As the window's undo: the latest delete's sets stand at their places again, unmarked.
    void Undo() {
        ModelDelete latest = std::move(Pending.back());
        Pending.pop_back();
        std::vector<QString> back;
        int runLast = -1;
        for (std::size_t index = 0; index < latest.Sets.size(); ++index) {
            ModelSet set = latest.Sets[index];
            const auto &[after, before] = latest.Places[index];
            if (index > 0 && after != latest.Places[index - 1].first)
                runLast = -1;
            if (set.HasNoFile())
                continue;
            if (const int standing = Find(set.Prefix); standing >= 0) {
                for (std::size_t kind = 0; kind < Suffixes.size(); ++kind)
                    Ring[static_cast<std::size_t>(standing)].Files[kind] =
                        Ring[static_cast<std::size_t>(standing)].Files[kind] || set.Files[kind];
                back.push_back(set.Prefix);
                continue;
            }
            int place = runLast; // the set goes right after this one; -1 makes it the first
            if (place < 0 && !after.isEmpty()) {
                place = Find(after);
                if (place < 0) {
                    const int following = before.isEmpty() ? -1 : Find(before);
                    place = following < 0 ? Last() : following - 1;
                }
            }
            set.Marked = false;
            const QString cursor =
                Cursor >= 0 ? Ring[static_cast<std::size_t>(Cursor)].Prefix : QString();
            Ring.insert(Ring.begin() + place + 1, set);
            Cursor = cursor.isNull() ? -1 : Find(cursor);
            runLast = place + 1;
            back.push_back(set.Prefix);
        }
        if (!back.empty())
            Cursor = Find(back.front());
        else if (Cursor < 0 && !Ring.empty())
            Cursor = 0;
    }
};

// The prefix of pool entry paIndex in paFolder: a name up to its second underscore.
QString PoolPrefix(const RecordingFolder &paFolder, int paIndex) {
    return paFolder.Path(QStringLiteral("cam_%1").arg(paIndex, 2, 10, QLatin1Char('0')));
}
// What a file's name holds between its set's prefix and its kind.
constexpr char Moment[] = "_1200";
} // namespace

class OverviewMarksTest : public WindowTestBase {
    Q_OBJECT

private:
    Model fModel;
    std::mt19937 fRandom;
    QString fStep; // what the step did, for a failure's message
    // What a run went through, so that a run that never reached a case does not pass for one
    // that did.
    struct Reached {
        int Questions = 0;
        int NewsWhileAsking = 0;
        int MarkedSetsLeft = 0; // by a live folder
        int UndosOfMarked = 0;
        std::size_t LargestRing = 0;
        // New sets made where a marked set was freed; only told, for a sanitizer's heap holds
        // freed memory back.
        int MarksAddressesReused = 0;
    } fReached;
    // Where marked sets have been seen, and their prefixes; an entry goes once another set is
    // seen there.
    std::map<const tGroup *, QString> fMarkedPlaces;

    // Files by prefix and kind.
    using Files = std::vector<std::pair<QString, std::size_t>>;

    // A number from 0 to paCount - 1; the generator's output is the same on every platform.
    int Pick(int paCount) { return static_cast<int>(fRandom() % static_cast<unsigned>(paCount)); }
    bool Chance(int paPercent) { return Pick(100) < paPercent; }

    // Some files of the ring's and the waiting deletes' sets, one of them in three; at least one.
    Files SomeFiles() {
        Files files;
        const auto add = [this, &files](const ModelSet &paSet) {
            for (std::size_t kind = 0; kind < Suffixes.size(); ++kind)
                if (paSet.Files[kind] && Chance(33))
                    files.emplace_back(paSet.Prefix, kind);
        };
        for (const ModelSet &set : fModel.Ring)
            add(set);
        for (const ModelDelete &pending : fModel.Pending)
            for (const ModelSet &set : pending.Sets)
                add(set);
        std::shuffle(files.begin(), files.end(), fRandom);
        files.resize(std::min<std::size_t>(files.size(), 1 + static_cast<std::size_t>(Pick(3))));
        return files;
    }
    static std::vector<std::u16string> Paths(const Files &paFiles) {
        std::vector<std::u16string> paths;
        for (const auto &[prefix, kind] : paFiles)
            paths.push_back(
                (prefix + QLatin1String(Moment) + QLatin1String(Suffixes[kind])).toStdU16String());
        return paths;
    }

    // Effects: the model follows paFiles leaving the disk.
    void ModelLeave(const Files &paFiles) {
        for (ModelDelete &pending : fModel.Pending)
            for (ModelSet &set : pending.Sets)
                for (const auto &[prefix, kind] : paFiles)
                    if (set.Prefix == prefix)
                        set.Files[kind] = false;
        for (const auto &[prefix, kind] : paFiles)
            fReached.MarkedSetsLeft += fModel.Leave(prefix, kind);
    }
    // Effects: the model follows paFiles arriving.
    void ModelArrive(const Files &paFiles) {
        for (const auto &[prefix, kind] : paFiles)
            fModel.Arrive(prefix, kind);
        if (fModel.Cursor < 0 && !fModel.Ring.empty())
            fModel.Cursor = 0;
    }
    // One to four files of the pool's prefixes, of any kind.
    Files NewFiles() {
        Files files;
        for (int file = Pick(4); file >= 0; --file)
            files.emplace_back(PoolPrefix(*fFolder, Pick(PrefixPool)),
                               static_cast<std::size_t>(Pick(int(Suffixes.size()))));
        return files;
    }
    // Effects: paFiles leave the disk, as the watcher reports it, and the model follows.
    void Depart(const Files &paFiles) {
        fStep = QStringLiteral("departure of %1 files").arg(paFiles.size());
        ModelLeave(paFiles);
        emit fForm->Live->Watcher->FilesLeft(Paths(paFiles));
    }
    void Arrive(const Files &paFiles) {
        fStep = QStringLiteral("arrival of %1 files").arg(paFiles.size());
        ModelArrive(paFiles);
        emit fForm->Live->Watcher->FilesArrived(Paths(paFiles));
    }
    void Key(const char *paName, int paKey, Qt::KeyboardModifiers paModifiers = Qt::NoModifier) {
        fStep = QLatin1String(paName);
        QTest::keyClick(fForm, static_cast<Qt::Key>(paKey), paModifiers);
    }
    void Walk() {
        const int last = fModel.Last();
        int &cursor = fModel.Cursor;
        const auto clamp = [last](int paPosition) { return std::clamp(paPosition, 0, last); };
        switch (Pick(6)) {
        case 0:
            Key("Page Down", Qt::Key_PageDown);
            if (cursor >= 0 && cursor < last)
                cursor = fModel.Overview ? clamp(cursor + OverviewPageSize) : cursor + 1;
            break;
        case 1:
            Key("Page Up", Qt::Key_PageUp);
            if (cursor > 0)
                cursor = fModel.Overview ? clamp(cursor - OverviewPageSize) : cursor - 1;
            break;
        case 2:
            Key("Home", Qt::Key_Home);
            cursor = cursor >= 0 ? 0 : -1;
            break;
        case 3:
            Key("End", Qt::Key_End);
            cursor = cursor >= 0 ? last : -1;
            break;
        default: {
            if (!fModel.Overview)
                return Walk();
            const std::pair<int, int> arrows[] = {{Qt::Key_Left, -1},
                                                  {Qt::Key_Right, 1},
                                                  {Qt::Key_Up, -OverviewColumns},
                                                  {Qt::Key_Down, OverviewColumns}};
            const auto [key, steps] = arrows[Pick(4)];
            Key("an arrow", key);
            cursor = clamp(cursor + steps);
        }
        }
    }
    // Marks by key or click, in the overview.
    void Mark() {
        int &cursor = fModel.Cursor;
        std::vector<ModelSet> &ring = fModel.Ring;
        if (!fModel.Overview)
            return;
        const int choice = Pick(10);
        if (choice < 4) {
            Key("Space", Qt::Key_Space);
            ring[static_cast<std::size_t>(cursor)].Marked =
                !ring[static_cast<std::size_t>(cursor)].Marked;
        } else if (choice == 4) {
            Key("Ctrl+A", Qt::Key_A, Qt::ControlModifier);
            for (ModelSet &set : ring)
                set.Marked = true;
        } else if (choice == 5) {
            Key("Ctrl+Shift+A", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
            for (ModelSet &set : ring)
                set.Marked = false;
        } else {
            const int cell = Pick(OverviewPageSize);
            const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ControlModifier,
                                                       Qt::ShiftModifier, Qt::ControlModifier};
            const Qt::KeyboardModifiers modifier = modifiers[choice - 6];
            fStep = QStringLiteral("click on cell %1 with modifiers %2")
                        .arg(cell)
                        .arg(int(modifier), 0, 16);
            const int position = cursor - cursor % OverviewPageSize + cell;
            QTest::mouseClick(fForm->Overview->Grid1, Qt::LeftButton, modifier,
                              fForm->Overview->Grid1->CellRect(cell).center());
            if (position > fModel.Last())
                return;
            if (modifier == Qt::ControlModifier)
                ring[static_cast<std::size_t>(position)].Marked =
                    !ring[static_cast<std::size_t>(position)].Marked;
            else if (modifier == Qt::ShiftModifier)
                for (int index = std::min(cursor, position); index <= std::max(cursor, position);
                     ++index)
                    ring[static_cast<std::size_t>(index)].Marked = true;
            cursor = position;
        }
    }
    void Delete() {
        const int questionsBefore = static_cast<int>(fDialogs.Questions.size());
        if (fModel.Cursor < 0) {
            Key("Del on no set", Qt::Key_Delete);
            return;
        }
        std::vector<int> doomed = fModel.Overview ? fModel.Marked() : std::vector<int>();
        if (doomed.empty())
            doomed.push_back(fModel.Cursor);
        const bool asks = doomed.size() > 1;
        const bool yes = !asks || Chance(70);
        Files left;
        Files came;
        bool news = false;
        if (asks) {
            int files = 0;
            for (const int index : doomed)
                files += fModel.Ring[static_cast<std::size_t>(index)].FileCount();
            const QString question =
                OverviewText::DeleteQuestion(static_cast<int>(doomed.size()), files, 0);
            fDialogs.QuestionAnswers = {yes ? mrYes : mrNo};
            // A live folder's news while the question waits, now and then.
            news = Chance(30);
            if (news) {
                left = SomeFiles();
                came = Chance(50) ? NewFiles() : Files();
                fDialogs.BeforeAnswer = [this, left, came] {
                    emit fForm->Live->Watcher->FilesLeft(Paths(left));
                    emit fForm->Live->Watcher->FilesArrived(Paths(came));
                };
            }
            Key(yes ? "Del answered Yes" : "Del answered No", Qt::Key_Delete);
            ++fReached.Questions;
            QCOMPARE(fDialogs.Questions.mid(questionsBefore), QStringList{question});
        } else {
            Key("Del", Qt::Key_Delete);
            QCOMPARE(fDialogs.Questions.size(), questionsBefore);
        }
        fDialogs.BeforeAnswer = nullptr;
        if (news) {
            ModelLeave(left);
            ModelArrive(came);
            ++fReached.NewsWhileAsking;
            fStep += QStringLiteral(", %1 files leaving and %2 arriving meanwhile")
                         .arg(left.size())
                         .arg(came.size());
        }
        if (!yes)
            return;
        if (asks) {
            doomed = fModel.Marked();
            if (doomed.empty() || fModel.Cursor < 0)
                return;
        }
        int next = -1;
        if (fModel.Overview) {
            const auto leaving = [&doomed](int paIndex) {
                return std::find(doomed.begin(), doomed.end(), paIndex) != doomed.end();
            };
            for (int index = fModel.Cursor; index <= fModel.Last() && next < 0; ++index)
                if (!leaving(index))
                    next = index;
            for (int index = fModel.Cursor - 1; index >= 0 && next < 0; --index)
                if (!leaving(index))
                    next = index;
        } else {
            next = fModel.AfterLeaving(fModel.Cursor);
        }
        QStringList expected;
        for (const int index : doomed)
            expected << fModel.Ring[static_cast<std::size_t>(index)].Prefix;
        fModel.PendDelete(doomed, next);
        QVERIFY2(!fForm->Pending->IsEmpty(), qPrintable(fStep));
        QStringList taken;
        for (const std::unique_ptr<tGroup> &set : fForm->Pending->Latest().Sets)
            taken << QString::fromStdU16String(set->Prefix());
        QCOMPARE(taken, expected);
    }
    void Step() {
        const int choice = Pick(100);
        if (choice < 16) {
            Arrive(NewFiles());
        } else if (choice < 24) {
            Depart(SomeFiles());
        } else if (choice < 50) {
            Mark();
        } else if (choice < 70) {
            Walk();
        } else if (choice < 76) {
            Key("G", Qt::Key_G);
            if (fModel.Cursor >= 0)
                fModel.Overview = !fModel.Overview;
        } else if (choice < 88) {
            Delete();
        } else if (choice < 96) {
            Key("Ctrl+Z", Qt::Key_Z, Qt::ControlModifier);
            if (!fModel.Pending.empty()) {
                const std::vector<ModelSet> &sets = fModel.Pending.back().Sets;
                fReached.UndosOfMarked += std::any_of(
                    sets.begin(), sets.end(), [](const ModelSet &paSet) { return paSet.Marked; });
                fModel.Undo();
            }
        } else {
            fStep = QStringLiteral("carrying out the waiting deletes");
            fModel.Pending.clear();
            CarryOutDeletes();
        }
        fReached.LargestRing = std::max(fReached.LargestRing, fModel.Ring.size());
        // An empty ring has no overview to show.
        if (fModel.Cursor < 0)
            fModel.Overview = false;
    }
    // Effects: fails unless the window's ring, marks, cursor, view, ticks and count are the
    // model's.
    void Check() {
        QStringList ring;
        QStringList marked;
        QStringList files;
        const tGroup *head = fForm->ListOfGroups->Head();
        for (const tGroup *set = head; set != nullptr;
             set = GroupCollection::Succ(set) == head ? nullptr : GroupCollection::Succ(set)) {
            ring << QString::fromStdU16String(set->Prefix());
            if (const auto place = fMarkedPlaces.find(set);
                place != fMarkedPlaces.end() && place->second != ring.back()) {
                ++fReached.MarksAddressesReused;
                fMarkedPlaces.erase(place);
            }
            if (set->IsMarked())
                fMarkedPlaces[set] = ring.back();
            if (set->IsMarked())
                marked << ring.back();
            files << QStringLiteral("%1%2")
                         .arg(int(set->HasFile(Kind::Avi)))
                         .arg(int(set->HasFile(Kind::Xml)));
        }
        QStringList modelRing;
        QStringList modelMarked;
        QStringList modelFiles;
        for (const ModelSet &set : fModel.Ring) {
            modelRing << set.Prefix;
            if (set.Marked)
                modelMarked << set.Prefix;
            modelFiles << QStringLiteral("%1%2").arg(int(set.Files[0])).arg(int(set.Files[1]));
        }
        QCOMPARE(ring, modelRing);
        QCOMPARE(files, modelFiles);
        QCOMPARE(marked, modelMarked);
        QCOMPARE(fForm->ActiveGroup ? QString::fromStdU16String(fForm->ActiveGroup->Prefix())
                                    : QString(),
                 fModel.Cursor >= 0 ? modelRing.at(fModel.Cursor) : QString());
        QCOMPARE(fForm->IsOverviewShown(), fModel.Overview);
        if (!fModel.Overview)
            return;
        const int start = fModel.Cursor - fModel.Cursor % OverviewPageSize;
        for (int cell = 0; cell < OverviewPageSize; ++cell)
            QCOMPARE(fForm->Overview->Grid1->Cell(cell).Ticked,
                     start + cell <= fModel.Last() &&
                         fModel.Ring[static_cast<std::size_t>(start + cell)].Marked);
        if (fModel.Pending.empty())
            QCOMPARE(fForm->StatusBar1->PanelText(2),
                     OverviewText::Marked(static_cast<int>(modelMarked.size())));
    }

private slots:
    void init() {
        OpenWindow();
        // Deletes wait until the model carries them out.
        fForm->Pending->Grace = std::chrono::hours(24);
        // Space is the overview's; no button that it could press holds the focus.
        fForm->Notebook1->setFocus(Qt::OtherFocusReason);
        fModel = Model();
        fReached = Reached();
        fMarkedPlaces.clear();
    }
    void cleanup() {
        CloseWindow();
        QVERIFY2(fDialogs.Errors.isEmpty(), qPrintable(fDialogs.Errors.join('\n')));
    }

    void marksFollowTheModel_data() {
        QTest::addColumn<unsigned>("seed");
        for (const unsigned seed : {1u, 2u, 3u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void marksFollowTheModel() {
        QFETCH(unsigned, seed);
        fRandom.seed(seed);
        constexpr int Steps = 3000;
        for (int step = 0; step < Steps; ++step) {
            Step();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(
                    QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(fStep)));
            Check();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(
                    QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(fStep)));
        }
        qInfo("%d questions, %d with news meanwhile, %d marked sets gone by the folder, %d undos "
              "of marked sets, at most %zu sets; %d new sets where a marked one was freed",
              fReached.Questions, fReached.NewsWhileAsking, fReached.MarkedSetsLeft,
              fReached.UndosOfMarked, fReached.LargestRing, fReached.MarksAddressesReused);
        QVERIFY(fReached.Questions > 0 && fReached.NewsWhileAsking > 0);
        QVERIFY(fReached.MarkedSetsLeft > 0 && fReached.UndosOfMarked > 0);
        QVERIFY(fReached.LargestRing > std::size_t(OverviewPageSize));
    }
};

QTEST_MAIN(OverviewMarksTest)
#include "test_overview_marks.moc"
