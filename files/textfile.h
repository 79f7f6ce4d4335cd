#pragma once
// Text files written the way the program's string lists write them:
// the text split into lines at its line breaks, every line ended with CR LF,
// UTF-8 without byte-order mark, written whole or not at all.
#include <QString>
#include <QStringList>

namespace platform {

// Bytes of a text file as text, and back, so that the file's bytes survive the round trip:
// valid UTF-8 decodes as usual; every byte that is not part of a valid UTF-8 sequence stands
// as the private-use character U+F700 + byte and is written back as that byte. A character
// that is itself one of these stand-ins (U+F780..U+F7FF) reads as the stand-ins of its three
// bytes, so it is written back as those bytes: textToBytes(bytesToText(b)) == b for every b.
// Every other character, U+FEFF included, reads as itself wherever it stands.
QString bytesToText(const QByteArray& bytes);
QByteArray textToBytes(const QString& text);

// Splits a text into lines at CR LF, CR or LF; a final line break adds no empty line.
QStringList textToLines(const QString& text);
// Writes the lines, each ended with CR LF, through the file writer (files/filewriter.h).
// Throws platform::Error on failure; the file then keeps its old bytes.
void saveLines(const QString& path, const QStringList& lines);
inline void saveText(const QString& path, const QString& text) { saveLines(path, textToLines(text)); }

} // namespace platform
