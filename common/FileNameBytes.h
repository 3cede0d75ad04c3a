#pragma once
// File names as the system stores them (bytes) and as the lists show them (text).

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace tavrino {

inline QString fileNameText(QByteArrayView bytes) { return QFile::decodeName(bytes.toByteArray()); }
inline QByteArray fileNameBytes(const QString& text) { return QFile::encodeName(text); }

}  // namespace tavrino
