#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class PendingDeletes;
class QTimer;
class SetDeleter;
class StatusBar;
class tGroup;

// What the status bar's three panels say, each by its one rule: the first whether the shown set
// is complete; the path panel the path last set, or a large deletion's progress, or the closing
// note; the third panel a waiting delete, else the note of the view that is up, else its fixed
// text.
class StatusPanels : public QObject {
    Q_OBJECT
public:
    // Above this many files, a deletion shows its progress, at this interval.
    static constexpr unsigned long long LargeDeletionFiles = 1000;
    static constexpr std::chrono::milliseconds ProgressInterval{100};

    // paBar, paDeleter and paPending outlive this; paViewNote says what the view that is up has
    // to tell, or null.
    StatusPanels(StatusBar &paBar, const SetDeleter &paDeleter, const PendingDeletes &paPending,
                 std::function<QString()> paViewNote, QObject *paParent);

    // Effects: the first panel tells whether paSet is complete; none clears it.
    void ShowCompleteness(const tGroup *paSet);
    // Effects: the path panel shows paText, at once or once no note covers it.
    void SetPath(const QString &paText);
    // Effects: the path panel says that closing waits for the deletions, once they are slow.
    void SayClosingWaits();
    // Effects: the third panel follows its rule.
    void FillThird();

private:
    // Effects: the path panel follows its rule; the progress timer runs only while deleting.
    void FillPath();

    StatusBar &fBar;
    const SetDeleter &fDeleter;
    const PendingDeletes &fPending;
    std::function<QString()> fViewNote;
    QTimer *fProgress; // owned through Qt's parent chain
    QString fPathText; // what the path panel shows when no note covers it
    bool fClosingNoteDue = false;
};
