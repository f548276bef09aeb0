#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tf::test {

// Encodes 'seconds' of a mono sine with libmp3lame (CBR) and writes it to 'path' with nothing
// else (no tags, no Info frame). Returns false when encoding or writing failed.
bool writeSineMp3(const QString& path, double seconds = 1.0, int bitrateKbps = 128, int sampleRate = 44100);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

// Runs a program; returns its standard output, or a null array when it could not be started or
// failed. 'error' receives the reason.
QByteArray runTool(const QString& program, const QStringList& args, QString* error = nullptr);

} // namespace tf::test
