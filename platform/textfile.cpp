/*
 * Splits text into lines, and writes lines as UTF-8 with CRLF endings through QSaveFile, which
 * replaces the file only when the commit succeeds.
 */
#include "platform/textfile.h"

#include "platform/errors.h"

#include <QSaveFile>

namespace platform {

QStringList textToLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // CR, LF and CR LF each end one line; "a\r\nb\rc\n" gives a, b and c.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    // A last line without a break is kept, but a trailing break adds no empty line; an empty text
    // gives no lines.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

void saveLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString()));
    QByteArray data;
    for (const QString& line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    // A short write or a failed commit throws, and the file on disk then stays as it was.
    if (file.write(data) != data.size() || !file.commit())
        throw Error(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString()));
}

} // namespace platform
