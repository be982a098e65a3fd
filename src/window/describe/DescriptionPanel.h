#pragma once

#include "WindowPart.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Descriptions;
class FieldPanel;
class QAction;
class QWidget;
class ViewHost;
class tGroup;

// I: the shown set's description as a panel at the right of the picture area, in every view and
// over a paused clip, the choice held from set to set. A click on a field pins it: the overview's
// cells then show the pinned values after the set's name.
class DescriptionPanel : public QObject, public WindowPart {
    Q_OBJECT
public:
    // How many sets ahead of the shown one have their descriptions read while the panel is up.
    static constexpr int SetsReadAhead = 4;

    // paHost and paDescriptions outlive this; the panel stands within paArea, the picture area,
    // at its right side.
    DescriptionPanel(ViewHost &paHost, Descriptions &paDescriptions, QWidget &paArea,
                     QObject *paParent);

    FieldPanel *Panel1;       // owned by the picture area through Qt's parent chain
    QAction *ShowDescription; // I and the picture area's menu; owned by the window

    // The names of the fields pinned, oldest first.
    const QStringList &Pinned() const { return fPinned; }
    // Effects: the caption of paSet on the overview's cells; the descriptions it needs are read.
    QString CaptionOf(const tGroup &paSet);

    void EnableKeys(bool paSetShown, bool paLockedOut) override;
    void ShownSetChanged(const tGroup *paSet) override;

private:
    // Effects: the panel shows the shown set's description, or says why it cannot; hidden while
    // off or no set is shown.
    void Fill();
    // Effects: paName is pinned, or let go when it was; the oldest goes past MostPinned.
    void TogglePin(const QString &paName);
    // Effects: the panel stands over the area's right side, above everything in it.
    void Place();

    ViewHost &fHost;
    Descriptions &fDescriptions;
    QWidget &fArea;
    QStringList fPinned;
    bool fCaptionsWaiting = false; // a caption lacked a description that is being read
};
