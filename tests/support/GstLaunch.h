#pragma once

#include <QProcess>
#include <QString>

// How long gst-launch-1.0 may take to start.
inline constexpr int GstLaunchStartDeadlineMs = 60000;

// Effects: starts gst-launch-1.0 quietly on paPipeline in paLaunch, its errors going to the
// test's. Returns an empty text, or why it did not start.
inline QString StartGstLaunch(QProcess &paLaunch, const QString &paPipeline) {
    paLaunch.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    paLaunch.start(QStringLiteral("gst-launch-1.0"),
                   QStringList{QStringLiteral("-q")} + QProcess::splitCommand(paPipeline));
    if (!paLaunch.waitForStarted(GstLaunchStartDeadlineMs))
        return QStringLiteral("gst-launch-1.0 did not start: %1").arg(paLaunch.errorString());
    return {};
}
