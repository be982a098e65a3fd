// The window with its real Qt dialogs, answered as a user would: pick files, answer the
// question, acknowledge the error box.
#include "ActionButton.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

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
        std::shared_ptr<bool> questionAnswered;
        const auto openAnswered = WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->fileMode() == QFileDialog::ExistingFiles);
            dialog->setDirectory(folder.Root());
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(edit != nullptr);
            edit->setText('"' + names.join("\" \"") + '"');
            questionAnswered = WhenModal([&](QWidget *next) {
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
        QVERIFY2(*openAnswered, "the open dialog did not come up");
        QVERIFY(questionAnswered != nullptr);
        QTRY_VERIFY2_WITH_TIMEOUT(*questionAnswered, "the question did not come up",
                                  2 * DialogDeadlineMs);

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
        const auto errorAnswered = WhenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box != nullptr);
            error = box->text();
            errorTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form.RadioGroup1->Button(0), Qt::LeftButton);
        QVERIFY2(*errorAnswered, "the error box did not come up");
        QVERIFY2(error.startsWith("Cannot open file \"" + folder.Path("cam_1_1200.bmp")),
                 qPrintable(error));
        QVERIFY(error.endsWith('.'));
        QCOMPARE(errorTitle, QCoreApplication::applicationName());
    }
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
