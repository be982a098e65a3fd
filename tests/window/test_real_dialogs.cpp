// The window with its real Qt dialogs, answered as a user would: pick files, answer the
// question, acknowledge the error box.
#include "ActionButton.h"
#include "ExitSignals.h"
#include "PendingDeletes.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>

namespace {
// How long a test waits for a dialog to come up before it gives up on it.
constexpr int DialogDeadlineMs = 10000;

// Calls paAnswer with the next modal dialog once it is up. Should the answer leave the dialog open
// (a check in it failed), the dialog is closed, so the test fails instead of hanging. The flag
// returned turns true once a dialog was answered; it stays false when none came by the deadline.
std::shared_ptr<bool> WhenModal(std::function<void(QWidget *)> paAnswer) {
    auto answered = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    auto *deadline = new QElapsedTimer;
    deadline->start();
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, paAnswer, answered] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool up = modal != nullptr && modal->isVisible();
        if (!up && !deadline->hasExpired(DialogDeadlineMs))
            return;
        timer->stop();
        timer->deleteLater();
        delete deadline;
        if (!up)
            return;
        *answered = true;
        paAnswer(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
    return answered;
}

// The real boxes, with the files picked from a script instead of the file dialog.
class PickedFiles : public QtDialogs {
public:
    QStringList Files;
    bool ChooseFiles(QWidget *, const QString &, QStringList &paFiles) override {
        paFiles = Files;
        return true;
    }
};

// The real open dialog; the question about incomplete sets is counted and answered No.
class RealOpenDialog : public QtDialogs {
public:
    int Questions = 0;
    int AskYesNo(QWidget *, QuestionIcon, const QString &, const QString &, const QString &,
                 const QString &) override {
        ++Questions;
        return mrNo;
    }
};

// What a message box showed: its text as given, how it was to be read, and what the reader
// met, as assistive technology reports it.
struct ShownBox {
    QString Text;
    Qt::TextFormat Format = Qt::AutoText;
    QString Shown;
};

// Records the next message box once it is up, then presses paButton. The flag turns true once
// a box was recorded.
std::shared_ptr<bool> WhenBox(ShownBox &paBox, QMessageBox::StandardButton paButton) {
    return WhenModal([&paBox, paButton](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box != nullptr);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        paBox.Text = box->text();
        paBox.Format = label->textFormat();
        paBox.Shown = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        box->button(paButton)->click();
    });
}
} // namespace

class RealDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void openAnswerAndReport() {
        RecordingFolder folder;
        QStringList names;
        for (const QString &path : folder.CompleteSet("cam_1_1200", Qt::blue))
            names << QFileInfo(path).fileName();
        folder.Plain("part_2_1200.xml");
        names << "part_2_1200.xml";

        TForm1 form; // the real dialogs
        // Each box below comes with its command, however long the machine takes.
        form.FilePatience = TestFilePatience;
        form.RushInterval = std::chrono::milliseconds(0);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QString question;
        QString questionTitle;
        QString detail;
        QString detailedText;
        bool errorIcon = false;
        bool noIsDefault = false;
        std::shared_ptr<bool> questionAnswered;
        const auto openAnswered = WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->fileMode() == QFileDialog::ExistingFiles);
            QCOMPARE(dialog->nameFilters(),
                     QStringList({"Recordings (*.avi *.xml *.bmp *.jpg)", "All files (*)"}));
            QCOMPARE(dialog->selectedNameFilter(), dialog->nameFilters().first());
            dialog->setDirectory(folder.Root());
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(edit != nullptr);
            edit->setText('"' + names.join("\" \"") + '"');
            questionAnswered = WhenModal([&](QWidget *next) {
                auto *box = qobject_cast<QMessageBox *>(next);
                QVERIFY(box != nullptr);
                question = box->text();
                questionTitle = box->windowTitle();
                detail = box->informativeText();
                detailedText = box->detailedText();
                errorIcon = box->icon() == QMessageBox::Critical;
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                box->button(QMessageBox::Yes)->click();
            });
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
        QVERIFY2(*openAnswered, "the open dialog did not come up");
        QVERIFY(questionAnswered != nullptr);
        QTRY_VERIFY2_WITH_TIMEOUT(*questionAnswered, "the question did not come up",
                                  2 * DialogDeadlineMs);

        QCOMPARE(question, QString("Do you want to delete incomplete set(s)."));
        QCOMPARE(questionTitle, QString("Error"));
        QCOMPARE(detail, QString("1 set, 1 file"));
        QCOMPARE(detailedText,
                 folder.Path("part_2 lacks its clip, bitmap still and JPEG still; Yes deletes "
                             "its description"));
        QVERIFY(errorIcon);
        QVERIFY(noIsDefault);
        QCOMPARE(form.ListOfGroups->GetCount(), 1);
        QVERIFY(!QFile::exists(folder.Path("part_2_1200.xml")));
        QCOMPARE(form.StatusBar1->PanelText(1), folder.Path("cam_1_1200.jpg"));

        // A still that has gone from disk: the real error box, titled with the program's name.
        QFile::remove(folder.Path("cam_1_1200.bmp"));
        QString error;
        QString errorTitle;
        const auto errorAnswered = WhenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box != nullptr);
            error = box->text();
            errorTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form.RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QVERIFY2(*errorAnswered, "the error box did not come up");
        QVERIFY2(error.startsWith("Cannot open file \"" + folder.Path("cam_1_1200.bmp")),
                 qPrintable(error));
        QVERIFY(error.endsWith('.'));
        QCOMPARE(errorTitle, QCoreApplication::applicationName());
    }

    // Full names typed or pasted into the name box of a dialog begun in their folder (the last
    // choice is proposed), the folder written again just before: a file the recorder writes again
    // after the names were given leaves the dialog's list and comes back as a new entry, and is
    // still chosen. Each round makes the dialog see that before Return is pressed.
    void namesGivenInTheBoxAllReachTheirSets() {
        RecordingFolder folder;
        const QStringList stems = {"cam_1_1200", "cam_2_1201"};
        QStringList names;
        for (const QString &stem : stems)
            names << folder.CompleteSet(stem, Qt::blue);
        const QString list = '"' + names.join("\" \"") + '"';
        const QString first = QFileInfo(names.first()).fileName();
        RealOpenDialog dialogs;
        TForm1 form(&dialogs);
        form.FilePatience = TestFilePatience;
        form.RushInterval = std::chrono::milliseconds(0);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.OpenDialog1.SetFileName(names.first());

        constexpr int Rounds = 8;
        for (int round = 0; round < Rounds; ++round) {
            const bool typed = round % 2 == 1;
            for (const QString &stem : stems)
                folder.CompleteSet(stem, Qt::blue);
            const auto answered = WhenModal([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog != nullptr);
                auto *model = dialog->findChild<QFileSystemModel *>();
                auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
                QVERIFY(model != nullptr && edit != nullptr);
                QCOMPARE(dialog->directory().absolutePath(), folder.Root());
                // rowCount creates no entry, as looking a path up would.
                const QModelIndex root = model->index(folder.Root());
                QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), names.size(), DialogDeadlineMs);
                // Typed into the box, which holds the focus; a box without it follows the list.
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                edit->setFocus();
                QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), DialogDeadlineMs);
                edit->selectAll();
                if (typed) {
                    QTest::keyClicks(edit, list);
                } else {
                    QGuiApplication::clipboard()->setText(list);
                    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                }
                QCOMPARE(edit->text(), list);
                QFile::remove(names.first());
                QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), names.size() - 1,
                                          DialogDeadlineMs);
                folder.Plain(first);
                QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), names.size(), DialogDeadlineMs);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
            QVERIFY2(*answered, "the open dialog did not come up");
            QCOMPARE(form.OpenDialog1.Files(), names);
            QVERIFY(!form.ListOfGroups->IsSomeGroupIncomplete());
            QCOMPARE(dialogs.Questions, 0);
            QCOMPARE(form.ListOfGroups->GetCount(), int(stems.size()));
        }
    }

    // A recording still being written is incomplete; Enter at the question keeps it, and the
    // overview's question about many sets carries the question icon and also keeps them on Enter.
    void enterAtAQuestionDeletesNothing() {
        RecordingFolder folder;
        PickedFiles dialogs;
        dialogs.Files << folder.CompleteSet("cam_1_1200", Qt::blue)
                      << folder.Plain("cam_2_1201.avi") << folder.Plain("cam_2_1201.xml");
        TForm1 form(&dialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QMessageBox::Icon openingIcon = QMessageBox::NoIcon;
        QString detail;
        const auto answered = WhenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box != nullptr);
            openingIcon = box->icon();
            detail = box->informativeText();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
        QVERIFY2(*answered, "the question did not come up");
        QCOMPARE(openingIcon, QMessageBox::Critical);
        QCOMPARE(detail, QString("1 set, 2 files"));
        QCOMPARE(form.ListOfGroups->GetCount(), 2);
        for (const QString &file : dialogs.Files)
            QVERIFY2(QFile::exists(file), qPrintable(file));

        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_G);
        QVERIFY(form.IsOverviewShown());
        QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
        QMessageBox::Icon overviewIcon = QMessageBox::NoIcon;
        const auto overviewAnswered = WhenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box != nullptr);
            overviewIcon = box->icon();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(&form, Qt::Key_Delete);
        QVERIFY2(*overviewAnswered, "the overview's question did not come up");
        QCOMPARE(overviewIcon, QMessageBox::Question);
        QCOMPARE(form.ListOfGroups->GetCount(), 2);
        for (const QString &file : dialogs.Files)
            QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // Boxes that name files show them as plain text: a file name may hold anything that reads
    // as markup. One set named with a tag, whose bitmap still and description are folders: the
    // question comes, the bitmap still cannot be read, and neither folder can be deleted.
    void boxesShowFileNamesAsPlainText() {
        RecordingFolder folder;
        const QString stem = QStringLiteral("x<b>_0301_2345");
        PickedFiles dialogs;
        dialogs.Files << folder.Still(stem + ".jpg", Qt::red);
        for (const QString kind : {".bmp", ".xml"}) {
            QVERIFY(QDir(folder.Root()).mkdir(stem + kind));
            dialogs.Files << folder.Path(stem + kind);
        }
        TForm1 form(&dialogs);
        form.FilePatience = TestFilePatience;
        form.RushInterval = std::chrono::milliseconds(0);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        ShownBox question, error, leftOnDisk;
        const auto questionShown = WhenBox(question, QMessageBox::No);
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
        QVERIFY2(*questionShown, "the question did not come up");
        QCOMPARE(form.ListOfGroups->GetCount(), 1);
        const auto errorShown = WhenBox(error, QMessageBox::Ok);
        QTest::mouseClick(form.RadioGroup1->Button(0), Qt::LeftButton);
        QVERIFY2(*errorShown, "the error box did not come up");
        const auto leftOnDiskShown = WhenBox(leftOnDisk, QMessageBox::Ok);
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        form.Pending->CarryOutAll();
        QTRY_VERIFY2_WITH_TIMEOUT(*leftOnDiskShown, "the box of files left on disk did not come up",
                                  2 * DialogDeadlineMs);
        QVERIFY(form.ListOfGroups->IsEmpty());

        QVERIFY2(error.Text.startsWith("Cannot open file \"" + dialogs.Files.at(1) + '"'),
                 qPrintable(error.Text));
        for (const QString &path : dialogs.Files.mid(1))
            QVERIFY2(leftOnDisk.Text.contains('\n' + path + ": "), qPrintable(leftOnDisk.Text));
        for (const ShownBox &box : {error, leftOnDisk, question}) {
            QCOMPARE(box.Shown, box.Text);
            QCOMPARE(box.Format, Qt::PlainText);
        }
    }

    // A signal while a real box is up ends it unanswered, and the window closes as the program
    // ends, carrying out the delete that waits its grace: two sets marked in the overview and
    // asked about stay, the one deleted before them goes. Last: the boxes stay ended for the rest
    // of the process.
    void aSignalAtAQuestionCarriesOutTheWaitingDelete() {
        RecordingFolder folder;
        QStringList waiting, asked;
        for (const char letter : {'a', 'b', 'c'})
            (letter == 'a' ? waiting : asked)
                << folder.CompleteSet(QStringLiteral("cam_%1_1200").arg(letter), Qt::blue);
        TForm1 form; // the real dialogs
        form.FilePatience = TestFilePatience;
        form.RushInterval = std::chrono::milliseconds(0);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.OpenNamedPaths({folder.Root()}, folder.Root());
        QCOMPARE(form.ListOfGroups->GetCount(), 3);
        QTest::keyClick(&form, Qt::Key_Delete);
        QVERIFY(!form.Pending->IsEmpty());
        QTest::keyClick(&form, Qt::Key_G);
        QVERIFY(form.IsOverviewShown());
        QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);

        CloseWindowsOnExitSignals();
        QString question;
        const auto signalled = WhenModal([&question](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box != nullptr);
            question = box->text();
            std::raise(SIGTERM);
        });
        QTest::keyClick(&form, Qt::Key_Delete);
        QVERIFY2(*signalled, "the overview's question did not come up");
        QVERIFY2(question.contains('2'), qPrintable(question));
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2 * DialogDeadlineMs);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(form.Pending->IsEmpty());
        for (const QString &file : waiting)
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        for (const QString &file : asked)
            QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(form.ListOfGroups->GetCount(), 2);

        // No dialog comes after it: each returns at once, unanswered.
        bool shown = false;
        QTimer closer; // should one come up, it is closed and the test fails instead of hanging
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->reject();
            }
        });
        closer.start(10);
        QtDialogs dialogs;
        QStringList picked;
        QVERIFY(!dialogs.ChooseFiles(nullptr, folder.Root(), picked));
        QCOMPARE(
            dialogs.AskYesNo(nullptr, QuestionIcon::Error, "Error", question, QString(), QString()),
            int(mrNo));
        QVERIFY(!shown);
    }
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
