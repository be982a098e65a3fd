#include "ShowMemory.h"

#include "StillWork.h"

#include "FileNames.h"
#include "GroupCollection.h"
#include "Image.h"
#include "PictureArea.h"
#include "ProcessMemory.h"
#include "RadioGroup.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// Brings the peak down to the memory resident now, so that it tells what comes after.
void ResetPeak() {
    if (!ProcessMemory::ResetPeak())
        throw std::runtime_error("cannot reset the peak resident memory");
}

// The process's resident memory now, or at its peak, in kilobytes.
long NowKb() {
    return std::lround(ProcessMemory::ResidentMb() * 1024);
}
long PeakKb() {
    return std::lround(ProcessMemory::PeakMb() * 1024);
}

// Runs this program again with paArguments and returns the kilobytes by which its peak lay
// above its rest, which goes to paRestKb.
double PeakAboveRestKb(const QStringList &paArguments, double &paRestKb) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), paArguments);
    if (!child.waitForFinished(300'000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != EXIT_SUCCESS)
        throw std::runtime_error("the memory measurement failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        throw std::runtime_error("the memory measurement printed no figures");
    paRestKb = figures[0].toDouble();
    return figures[1].toDouble() - paRestKb;
}

} // namespace

int MeasureShowMemory(const QStringList &paFiles) {
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs);
    form.show();
    form.ListOfGroups->AddFilesToGroups(ToExactPaths(paFiles).Paths);
    tGroup *group = form.ListOfGroups->Head();
    form.RadioGroup1->SetItemIndex(PictureArea::JpegKind);
    QCoreApplication::processEvents();
    ResetPeak();
    const long restKb = NowKb();
    form.ShowImage(group);
    QCoreApplication::processEvents();
    const long shownPeakKb = PeakKb();
    if (form.Image1->Bitmap().size() != PictureArea::Size)
        throw std::runtime_error("the large still was not shown");
    std::printf("%ld %ld\n", restKb, shownPeakKb);
    return EXIT_SUCCESS;
}

int MeasureBareMemory(const QString &paPath) {
    TurboDecoder decoder;
    ResetPeak();
    const long restKb = NowKb();
    const Pixels pixels = decoder.Decode(ReadWholeFile(paPath));
    const long decodedPeakKb = PeakKb();
    // A decode that gave no picture would have measured nothing.
    if (pixels.Width <= 0)
        throw std::runtime_error("the large still was not decoded");
    std::printf("%ld %ld\n", restKb, decodedPeakKb);
    return EXIT_SUCCESS;
}

void PrintShowMemory(const QStringList &paHugeSet) {
    double restKb = 0;
    double bareRestKb = 0;
    const double showKb = PeakAboveRestKb(QStringList{"--show-memory"} + paHugeSet, restKb);
    const double bareKb =
        PeakAboveRestKb({"--bare-memory", paHugeSet.value(3)}, bareRestKb); // the JPEG still
    std::printf("memory file=jpeg-8000x6000 show_peak_above_rest_mb=%.1f "
                "bare_peak_above_rest_mb=%.1f window_rest_mb=%.1f\n",
                showKb / 1024, bareKb / 1024, restKb / 1024);
}
