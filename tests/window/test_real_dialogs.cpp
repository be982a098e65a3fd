// The window with its real Qt dialogs, answered as a user would: pick files, answer the
// question, acknowledge the error box.
#include "ActionButton.h"
#include "PictureArea.h"
#include "RadioGroup.h"
#include "StatusBar.h"
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QFileDialog>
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
        QTest::mouseClick(form.RadioGroup1->Button(PictureArea::BitmapKind), Qt::LeftButton);
        QVERIFY2(error.startsWith("Cannot open file \"" + folder.Path("cam_1_1200.bmp")),
                 qPrintable(error));
        QVERIFY(error.endsWith('.'));
        QCOMPARE(errorTitle, QCoreApplication::applicationName());
    }
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
