#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>

class Image;
class PlayedClip;
class StillLoader;
class ViewHost;
struct StillResult;

// A fitted still shows the whole scene but not a face or a number plate: while Z or the middle
// button is held over the single view, the still at its own size around the pointer's place in
// it; the same for a paused clip's frame. It follows the keys and the pointer itself.
class LookCloser : public QObject {
    Q_OBJECT
public:
    // paHost, paImage (the single view's picture), paPlayer and paWindow outlive this.
    LookCloser(ViewHost &paHost, Image &paImage, PlayedClip &paPlayer, QWidget &paWindow);

    StillLoader *Closer;     // reads whole stills and keeps none; owned by this
    StillLoader *CloserPart; // reads the part around the pointer first; owned by this

    bool IsLookingCloser() const { return fLooking; }
    // The corner of the view, an area of paArea, of a picture of paSize at its own size with
    // paSpot in the middle, stopping at the picture's edges; a picture smaller than the area
    // stands at its top-left corner.
    static QPoint CornerAround(QPoint paSpot, QSize paSize, QSize paArea);
    // Effects: the picture is shown as before looking closer, and the whole still let go.
    void StopLookingCloser();

protected:
    bool eventFilter(QObject *paWatched, QEvent *paEvent) override;

private:
    // Effects: when a still is shown in the single view, reads it whole and shows it at its own
    // size around the pointer until StopLookingCloser; the same for a paused clip's frame.
    void StartLookingCloser();
    // Effects: the whole still, or the part read first, arrived; shown around the pointer while
    // still looked at closer.
    void CloserArrived(const StillResult &paResult);
    // Effects: the part of the still around paPointer (in the picture area) is shown, as far as
    // what has arrived holds it.
    void ShowCloserAt(QPoint paPointer);
    // Effects: when the clip is paused, shows its frame at its own size around the pointer until
    // StopLookingCloser; fitted, the frame is decoded again at its own size meanwhile.
    void StartLookingCloserAtClip();
    // Effects: the part of the paused frame around paPointer (in the picture area) is shown.
    void ShowClipCloserAt(QPoint paPointer);
    // The point of the shown still under paPointer, a point of the picture area.
    QPoint StillPointAt(QPoint paPointer) const;
    // Effects: paEvent, one of the window's, starts or stops looking closer; true when taken.
    bool WindowEvent(QEvent *paEvent);

    ViewHost &fHost;
    Image &fImage;
    PlayedClip &fPlayer;
    const QObject *fSurface; // the clip's picture, only compared
    QWidget &fWindow;
    bool fLooking = false;
    QImage fCloser;      // the still, or a part of it, looked at closer at its own size; or null
    QPoint fCloserPlace; // where fCloser's top-left corner lies in the still
    QSize fCloserSize;   // the whole still's size
    bool fCloserWhole = false; // fCloser is the whole still, not a part
    bool fCloserClip = false;  // the paused frame of a clip is looked at closer, not a still
    QSize fCloserShown;        // the size the clip's frame was shown at when Z was pressed
    QPoint fCloserOrigin;      // and where it stood then
    QPoint fPointer{-1, -1};   // the pointer's last place over the picture area, or none
};
