#include "files/filewriter.h"

#include "db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The device's reason, or a sentence of our own where the device has none to give.
QString grund(const QFileDevice& datei, const QString& sonst)
{
    const QString text = datei.errorString();
    if (datei.error() == QFileDevice::NoError || text.isEmpty() || text == QLatin1String("Unknown error"))
        return sonst;
    return text;
}

} // namespace

FileWriter::FileWriter(const QString& path) : m_path(path), m_file(path) {}

FileWriter::~FileWriter()
{
    cancel();
}

bool FileWriter::fail(const QString& reason)
{
    if (!m_failed) {
        m_failed = true;
        m_error = reason;
    }
    return false;
}

bool FileWriter::open()
{
    m_failed = false;
    m_error.clear();
    m_size = m_written = 0;
    // The save file would follow a link and replace what it points at, wherever that lies.
    if (isLink(m_path))
        return fail(linkRefusedReason());
    // Unbuffered: every write goes to the system at once, so a failing one is seen where it happens.
    // The new content is made beside the target under no name of its own (Linux) or under a new
    // unique name created exclusively, so no link can stand in for it.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(grund(m_file, QStringLiteral("Die neue Fassung lässt sich nicht neben der Datei anlegen.")));
    // A link put in place while the save file looked at the target: it may have taken the link's
    // target for its own, so this new content goes nowhere. (A link that came and went again
    // between the look above and this one is the one case left; the save file gives no way
    // to see which name it will replace.)
    if (isLink(m_path)) {
        cancel();
        return fail(linkRefusedReason());
    }
    return true;
}

bool FileWriter::fillHole()
{
    if (m_written == m_size)
        return true;
    if (!m_file.seek(m_size))
        return fail(grund(m_file, QStringLiteral("Die Position in der neuen Fassung lässt sich nicht setzen.")));
    m_written = m_size;
    return true;
}

bool FileWriter::write(QByteArrayView data)
{
    if (m_failed || !m_file.isOpen())
        return fail(QStringLiteral("Die neue Fassung ist nicht geöffnet."));
    if (data.isEmpty())
        return true;
    if (!fillHole())
        return false;
    // A short write is retried with the rest: the system then names the reason (a full disk,
    // a size limit) instead of leaving a silent gap.
    const char* p = data.data();
    qint64 rest = data.size();
    while (rest > 0) {
        const qint64 n = m_file.write(p, rest);
        if (n <= 0)
            return fail(grund(m_file, QStringLiteral("Es wurden nicht alle Bytes geschrieben.")));
        p += n;
        rest -= n;
        m_size += n;
        m_written = m_size;
    }
    return true;
}

bool FileWriter::writeZeros(qint64 n)
{
    if (m_failed || !m_file.isOpen())
        return fail(QStringLiteral("Die neue Fassung ist nicht geöffnet."));
    if (n > 0)
        m_size += n;
    return true;
}

bool FileWriter::commit()
{
    if (m_failed || !m_file.isOpen()) {
        fail(QStringLiteral("Die neue Fassung ist nicht geöffnet."));
        cancel();
        return false;
    }
    const QString keinGrund = QStringLiteral("Die neue Fassung ist nicht vollständig auf dem Datenträger.");
    bool ok = true;
    // Zeros at the end: the file is lengthened without writing them.
    if (m_written < m_size && !m_file.resize(m_size))
        ok = fail(grund(m_file, keinGrund));
    // Nothing may wait in a buffer that commit() would drop silently.
    if (ok && !m_file.flush())
        ok = fail(grund(m_file, keinGrund));
    if (ok && m_file.error() != QFileDevice::NoError)
        ok = fail(grund(m_file, keinGrund));
    if (ok && m_file.size() != m_size)
        ok = fail(keinGrund);
    // Looked at again just before the rename: a link may have come since open(). From here on
    // nothing can be written through one: the replace is a rename, and a rename onto a link
    // replaces the link itself and never follows it (rename(2) on Unix, as the save file
    // does it there); what the link pointed at keeps its bytes.
    if (ok && isLink(m_path))
        ok = fail(linkRefusedReason());
    if (!ok) {
        cancel();
        return false;
    }
    if (!m_file.commit())
        return fail(grund(m_file, QStringLiteral("Die neue Fassung lässt sich nicht an die Stelle der Datei setzen.")));
    return true;
}

void FileWriter::cancel()
{
    if (!m_file.isOpen())
        return;
    // A cancelled save file removes its new content when asked to commit.
    m_file.cancelWriting();
    m_file.commit();
}

QString writeFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2\r\n\r\nDie bisherige Fassung der "
                          "Datei ist unverändert.")
        .arg(QDir::toNativeSeparators(path), reason);
}

bool isLink(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.isJunction();
}

QString linkRefusedReason()
{
    return QStringLiteral("Die Datei ist eine Verknüpfung; durch Verknüpfungen wird nicht geschrieben.");
}

bool tryWriteFile(const QString& path, const QByteArray& data, QString* reason)
{
    FileWriter writer(path);
    if (writer.open() && writer.write(data) && writer.commit()) {
        if (reason)
            reason->clear();
        return true;
    }
    if (reason)
        *reason = writeFailedText(path, writer.errorString());
    return false;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QString reason;
    if (!tryWriteFile(path, data, &reason))
        throw Error(reason);
}

bool copyFile(const QString& source, const QString& destination, QString* reason)
{
    const auto fehlschlag = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    const QFileInfo src(source);
    if (!src.exists() || !src.isFile())
        return fehlschlag(QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(QDir::toNativeSeparators(source)));
    // A link in the destination's place stays, and so does what it points at (a folder too).
    if (isLink(destination))
        return fehlschlag(writeFailedText(destination, linkRefusedReason()));
    if (QFileInfo(destination).isDir())
        return fehlschlag(QStringLiteral("An der Stelle von \"%1\" steht ein Ordner.")
                              .arg(QDir::toNativeSeparators(destination)));
    if (src.absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) {
        if (reason)
            reason->clear();
        return true;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fehlschlag(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                              .arg(QDir::toNativeSeparators(source), in.errorString()));

    // The copy is made beside the destination and replaces it in one step once every byte is there:
    // at no moment is the destination missing or short.
    FileWriter out(destination);
    if (!out.open())
        return fehlschlag(writeFailedText(destination, out.errorString()));
    QByteArray puffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(puffer.data(), puffer.size());
        if (n < 0)
            return fehlschlag(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                  .arg(QDir::toNativeSeparators(source), in.errorString()));
        if (n == 0)
            break;
        if (!out.write(QByteArrayView(puffer.constData(), n)))
            return fehlschlag(writeFailedText(destination, out.errorString()));
    }
    // Like a copy by the system: the source's time of change, and its permissions, but always writable
    // by its owner (a copy of a read-only file must be replaceable again).
    out.device().setPermissions(in.permissions() | QFileDevice::WriteOwner);
    out.device().setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    if (!out.commit())
        return fehlschlag(writeFailedText(destination, out.errorString()));
    if (reason)
        reason->clear();
    return true;
}

bool isMarkedReadOnly(const QString& path)
{
    constexpr QFileDevice::Permissions writeMarks =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(QFileInfo(path).permissions() & writeMarks);
}

} // namespace platform
