// The window with its real Qt dialogs, answered as a user would: pick files, answer the
// question, acknowledge the error box.
#include "ActionButton.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {
// Calls paAnswer with the next modal dialog once it is up.
void WhenModal(std::function<void(QWidget *)> paAnswer) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, paAnswer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        paAnswer(modal);
    });
    timer->start(10);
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

// What a message box showed: its text as given, how it was to be read, and what the reader
// met, as assistive technology reports it.
struct ShownBox {
    QString Text;
    Qt::TextFormat Format = Qt::AutoText;
    QString Shown;
};

// Records the next message box once it is up, then presses paButton.
void WhenBox(ShownBox &paBox, QMessageBox::StandardButton paButton) {
    WhenModal([&paBox, paButton](QWidget *modal) {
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
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QString question;
        QString questionTitle;
        bool errorIcon = false;
        bool yesIsDefault = false;
        WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->fileMode() == QFileDialog::ExistingFiles);
            dialog->setDirectory(folder.Dir.path());
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(edit != nullptr);
            edit->setText('"' + names.join("\" \"") + '"');
            WhenModal([&](QWidget *next) {
                auto *box = qobject_cast<QMessageBox *>(next);
                QVERIFY(box != nullptr);
                question = box->text();
                questionTitle = box->windowTitle();
                errorIcon = box->icon() == QMessageBox::Critical;
                yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
                box->button(QMessageBox::Yes)->click();
            });
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);

        QCOMPARE(question, QString("Do you want to delete incomplete set(s)."));
        QCOMPARE(questionTitle, QString("Error"));
        QVERIFY(errorIcon);
        QVERIFY(yesIsDefault);
        QCOMPARE(form.ListOfGroups->GetCount(), 1);
        QVERIFY(!QFile::exists(folder.Path("part_2_1200.xml")));
        QCOMPARE(form.StatusBar1->PanelText(1), folder.Path("cam_1_1200.jpg"));

        // A still that has gone from disk: the real error box, titled with the program's name.
        QFile::remove(folder.Path("cam_1_1200.bmp"));
        QString error;
        QString errorTitle;
        WhenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box != nullptr);
            error = box->text();
            errorTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form.RadioGroup1->Button(0), Qt::LeftButton);
        QVERIFY2(error.startsWith("Cannot open file \"" + folder.Path("cam_1_1200.bmp")),
                 qPrintable(error));
        QVERIFY(error.endsWith('.'));
        QCOMPARE(errorTitle, QCoreApplication::applicationName());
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
            QVERIFY(QDir(folder.Dir.path()).mkdir(stem + kind));
            dialogs.Files << folder.Path(stem + kind);
        }
        TForm1 form(&dialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        ShownBox question, error, leftOnDisk;
        WhenBox(question, QMessageBox::No);
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
        QCOMPARE(form.ListOfGroups->GetCount(), 1);
        WhenBox(error, QMessageBox::Ok);
        QTest::mouseClick(form.RadioGroup1->Button(0), Qt::LeftButton);
        WhenBox(leftOnDisk, QMessageBox::Ok);
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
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
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
