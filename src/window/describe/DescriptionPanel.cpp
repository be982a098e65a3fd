/*
 * Shows the fields of the set on screen in a side panel and builds the captions that carry the
 * pinned fields' values. Both take descriptions from the shared store without waiting: when one is
 * not there, they ask for it, show a stand-by text or the bare name, and are run again by the
 * store's arrival signal. Pins live here and feed both, so a change of pins refills the panel and
 * shows the set anew.
 */
#include "DescriptionPanel.h"

#include "DescriptionText.h"
#include "Descriptions.h"
#include "FieldPanel.h"
#include "KeyTable.h"
#include "RingOrder.h"
#include "ViewHost.h"
#include "WindowText.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace {
QString FromUtf8(std::string_view paText) {
    return QString::fromUtf8(paText.data(), static_cast<qsizetype>(paText.size()));
}

// The value of the first field named paName in paDescription, or null.
QString ValueOf(const Description &paDescription, const QString &paName) {
    const QByteArray name = paName.toUtf8();
    for (std::size_t index = 0; index < paDescription.FieldCount(); ++index) {
        const Description::Field field = paDescription.FieldAt(index);
        // Compared as UTF-8 bytes, so that only the value found is converted.
        if (field.Name == std::string_view(name.constData(), std::size_t(name.size())))
            return FromUtf8(field.Value);
    }
    return {};
}
} // namespace

DescriptionPanel::DescriptionPanel(ViewHost &paHost, Descriptions &paDescriptions, QWidget &paArea,
                                   QObject *paParent)
    : QObject(paParent), Panel1(new FieldPanel(&paArea)), ShowDescription(nullptr), fHost(paHost),
      fDescriptions(paDescriptions), fArea(paArea) {
    Panel1->hide();
    ShowDescription = fHost.AddKey(KeyTable::Command::Describe, [this] { Fill(); });
    ShowDescription->setText(QString::fromUtf8(DescriptionText::MenuText));
    // The action's check mark is the only record of whether the panel is on; Fill reads it there.
    ShowDescription->setCheckable(true);
    fHost.AddToMenu(*ShowDescription);
    connect(Panel1, &FieldPanel::FieldClicked, this, &DescriptionPanel::TogglePin);
    // The waiting flag is cleared before ShowSet runs, so that a caption still lacking its
    // description can set it again and wait for the next arrival.
    connect(&fDescriptions, &Descriptions::Arrived, this, [this] {
        Fill();
        // The overview's captions that waited for their descriptions.
        if (std::exchange(fCaptionsWaiting, false) && fHost.ViewUp() != nullptr)
            fHost.ShowSet(fHost.ShownSet());
    });
}

void DescriptionPanel::EnableKeys(bool paSetShown, bool) {
    // Also over a clip, which it describes.
    ShowDescription->setEnabled(paSetShown);
}

void DescriptionPanel::ShownSetChanged(const tGroup *) {
    Fill();
}

void DescriptionPanel::Place() {
    // Within the area, so that it goes wherever the area goes: full screen too.
    Panel1->setGeometry(fArea.width() - FieldPanel::Width, 0, FieldPanel::Width, fArea.height());
    Panel1->raise();
}

void DescriptionPanel::Fill() {
    const tGroup *shown = fHost.ShownSet();
    if (!ShowDescription->isChecked() || shown == nullptr) {
        Panel1->hide();
        return;
    }
    Place();
    Panel1->show();
    // Asked before the store is: Want skips a set without the file, so the panel would otherwise
    // go on saying that it is reading.
    if (!shown->HasFile(Kind::Xml))
        return Panel1->ShowMessage(QString::fromUtf8(DescriptionText::NoDescription));
    const std::shared_ptr<const Description> description = fDescriptions.Of(*shown);
    if (description == nullptr) {
        // The shown set's first, then those the walk reaches next.
        std::vector<const tGroup *> wanted{shown};
        // The list starts with the shown set, so the bound lets SetsReadAhead more in: with 4,
        // five sets at most. The walk may end sooner.
        RingOrder &positions = fHost.Positions();
        for (const tGroup *next = positions.After(shown);
             next != nullptr && wanted.size() <= std::size_t(SetsReadAhead);
             next = positions.After(next))
            wanted.push_back(next);
        fDescriptions.Want(wanted);
        return Panel1->ShowMessage(QString::fromUtf8(DescriptionText::Reading));
    }
    // A description that could not be read is held like the others, so it ends here with its
    // problem instead of being asked for again.
    if (description->Status() != DescriptionStatus::Read)
        return Panel1->ShowMessage(FromUtf8(description->Problem()));
    std::vector<FieldPanel::Field> fields;
    for (std::size_t index = 0; index < description->FieldCount(); ++index) {
        const Description::Field field = description->FieldAt(index);
        fields.emplace_back(FromUtf8(field.Name), FromUtf8(field.Value));
    }
    Panel1->ShowFields(fields, fPinned, FromUtf8(description->Notes()));
}

void DescriptionPanel::TogglePin(const QString &paName) {
    if (!fPinned.removeOne(paName)) {
        fPinned.append(paName);
        // With three allowed and A, B, C pinned, a click on D leaves B, C, D; a click on B then
        // leaves C, D.
        while (fPinned.size() > DescriptionText::MostPinned)
            fPinned.removeFirst();
    }
    Fill();
    if (fHost.ViewUp() != nullptr)
        fHost.ShowSet(fHost.ShownSet());
}

QString DescriptionPanel::CaptionOf(const tGroup &paSet) {
    QString caption = WindowText::SetName(paSet.Prefix());
    if (fPinned.isEmpty() || !paSet.HasFile(Kind::Xml))
        return caption;
    const std::shared_ptr<const Description> description = fDescriptions.Of(paSet);
    if (description == nullptr) {
        // Not asked twice while on its way; the flag below is set either way, as the caption is
        // incomplete in both cases.
        if (!fDescriptions.IsReading(paSet))
            fDescriptions.Want({&paSet});
        fCaptionsWaiting = true;
        return caption;
    }
    // Values follow the order of pinning, and a field this set lacks is passed over, without a
    // separator.
    for (const QString &name : fPinned)
        if (const QString value = ValueOf(*description, name); !value.isNull())
            caption += QString::fromUtf8(DescriptionText::PinnedSeparator) + value;
    return caption;
}
