/*
 * Splits values by shifting, so the host's byte order has no effect: 0x12345678 becomes 78 56 34
 * 12.
 */
#include "LittleEndian.h"

void AppendUint16(QByteArray &paBytes, quint32 paValue) {
    paBytes.append(static_cast<char>(paValue & 0xFF));
    paBytes.append(static_cast<char>((paValue >> 8) & 0xFF));
}

void AppendUint32(QByteArray &paBytes, quint32 paValue) {
    AppendUint16(paBytes, paValue & 0xFFFF);
    AppendUint16(paBytes, paValue >> 16);
}
