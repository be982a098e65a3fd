#pragma once

#include <QByteArray>
#include <QtGlobal>

// Effects: appends the low 16 or all 32 bits of paValue, least significant byte first, as bitmap
// headers store their fields.
void AppendUint16(QByteArray &paBytes, quint32 paValue);
void AppendUint32(QByteArray &paBytes, quint32 paValue);
