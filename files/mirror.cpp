#include "files/mirror.h"

#include "files/filewriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

int FolderTree::files() const
{
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const Entry& e) { return !e.folder; }));
}

namespace {

// File systems of sticks keep modification times to two seconds.
constexpr qint64 kZeitToleranzMs = 2000;

bool istVerknuepfung(const QFileInfo& i)
{
    return i.isSymbolicLink() || i.isJunction();
}

QString verbinden(const QString& rel, const QString& name)
{
    return rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
}

QString elternteil(const QString& rel)
{
    const qsizetype k = rel.lastIndexOf(QLatin1Char('/'));
    return k < 0 ? QString() : rel.left(k);
}

QString ordnerName(const QString& rel)
{
    return (rel.isEmpty() ? QStringLiteral(".") : rel) + QLatin1Char('/');
}

// The real path: links in the path resolved as far as the path exists.
QString echterPfad(const QString& pfad)
{
    const QString absolut = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    QString aktuell = absolut;
    QString rest;
    for (;;) {
        const QFileInfo i(aktuell);
        if (i.exists()) {
            const QString c = i.canonicalFilePath();
            return c.isEmpty() ? absolut : QDir::cleanPath(c + rest);
        }
        const QString eltern = i.absolutePath();
        if (eltern.isEmpty() || eltern == aktuell)
            return absolut;
        rest = QLatin1Char('/') + i.fileName() + rest;
        aktuell = eltern;
    }
}

bool liegtIn(const QString& innen, const QString& aussen)
{
    const QString a = aussen.endsWith(QLatin1Char('/')) ? aussen : aussen + QLatin1Char('/');
    return innen.compare(aussen, Qt::CaseInsensitive) == 0 || innen.startsWith(a, Qt::CaseInsensitive);
}

QString zielIstVerknuepfung(const QString& ziel)
{
    return QStringLiteral("Der Zielordner \"%1\" ist eine Verknüpfung oder eine Datei.").arg(ziel);
}

QString zielNichtAnlegbar(const QString& ziel)
{
    return QStringLiteral("Der Zielordner \"%1\" kann nicht angelegt werden.").arg(ziel);
}

QString pruefen(const QString& quelle, const QString& ziel)
{
    if (ziel.trimmed().isEmpty())
        return QStringLiteral("Es ist kein Zielordner angegeben.");
    const QFileInfo q(quelle);
    if (quelle.trimmed().isEmpty() || !q.isDir() || istVerknuepfung(q))
        return QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden.").arg(quelle);
    const QFileInfo z(ziel);
    const QString zielEcht = echterPfad(ziel);
    if (QDir(QDir::cleanPath(z.absoluteFilePath())).isRoot() || QDir(zielEcht).isRoot())
        return QStringLiteral("Der Zielordner \"%1\" ist das Hauptverzeichnis eines Laufwerks. Kopiert wird nur in "
                              "einen Ordner darauf.")
            .arg(ziel);
    if (istVerknuepfung(z) || (z.exists() && !z.isDir()))
        return zielIstVerknuepfung(ziel);
    const QString quelleEcht = echterPfad(quelle);
    if (liegtIn(zielEcht, quelleEcht) || liegtIn(quelleEcht, zielEcht))
        return QStringLiteral("Die Ordner \"%1\" und \"%2\" liegen ineinander.").arg(quelle, ziel);
    return QString();
}

#ifdef Q_OS_UNIX

// ---- Unix: every step below the target's folder goes through folder handles opened without
// following links, so that no path on the stick is ever resolved through a link. ----

// An open file or folder of the system; counts how many are open, so that a long run stays
// below the system's limit.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd)
    {
        if (m_fd >= 0)
            ++s_offen;
    }
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd)
    {
        close();
        m_fd = fd;
        if (m_fd >= 0)
            ++s_offen;
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // 0, or -1 when the system reports a failure at closing (a write that did not reach the disk).
    int close()
    {
        if (m_fd < 0)
            return 0;
        const int ergebnis = ::close(m_fd);
        m_fd = -1;
        --s_offen;
        return ergebnis;
    }
    static int offen() { return s_offen; }

private:
    int m_fd = -1;
    static inline int s_offen = 0;
};

using Ordner = std::shared_ptr<Fd>;

constexpr int kOrdnerFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The most folders held open at once; the new files written so far are put in place before more are opened.
constexpr int kHoechstensOffen = 200;

QString namensteil(const QString& rel)
{
    return rel.mid(rel.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray bytes(const QString& name)
{
    return QFile::encodeName(name);
}

qint64 zeitMs(const struct stat& st)
{
#ifdef Q_OS_DARWIN
    return qint64(st.st_mtimespec.tv_sec) * 1000 + st.st_mtimespec.tv_nsec / 1000000;
#else
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
#endif
}

// An entry of a folder as its listing gives it: the name and, where the file system tells, its kind.
struct Name {
    QByteArray name;
    unsigned char art = DT_UNKNOWN;
    bool operator<(const Name& o) const { return name < o.name; }
};

// The names in an open folder, in byte order; false when the folder cannot be read through.
bool namenIn(int ordner, std::vector<Name>& namen)
{
    namen.clear();
    const int kopie = ::dup(ordner);
    if (kopie < 0)
        return false;
    DIR* d = ::fdopendir(kopie);
    if (!d) {
        ::close(kopie);
        return false;
    }
    ::rewinddir(d);
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const QByteArrayView n(e->d_name);
        if (n != ".." && n != ".")
            namen.push_back({n.toByteArray(), e->d_type});
        errno = 0;
    }
    const bool ok = errno == 0;
    ::closedir(d);
    std::sort(namen.begin(), namen.end());
    return ok;
}

void baumLesen(int ordner, const QString& rel, FolderTree& t)
{
    std::vector<Name> namen;
    if (!namenIn(ordner, namen)) {
        t.leftOut << ordnerName(rel);
        return;
    }
    for (const Name& eintrag : namen) {
        const QByteArray& n = eintrag.name;
        const QString name = QFile::decodeName(n);
        const QString r = verbinden(rel, name);
        struct stat st;
        if (bytes(name) != n || ::fstatat(ordner, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            t.leftOut << r;
        } else if (S_ISDIR(st.st_mode)) {
            t.entries.append({r, true, 0, 0});
            const Fd unter(::openat(ordner, n.constData(), kOrdnerFlags));
            if (unter.ok())
                baumLesen(unter.get(), r, t);
            else
                t.leftOut << ordnerName(r);
        } else if (S_ISREG(st.st_mode)) {
            t.entries.append({r, false, qint64(st.st_size), zeitMs(st)});
        } else {
            t.leftOut << r; // a link, a pipe, a device
        }
    }
}

// The folders of one path below the target, kept open from one file to the next.
struct Ordnerkette {
    Ordner wurzel;
    QStringList namen;
    std::vector<Ordner> fds;

    // The folder rel (empty: the target itself), opened level by level without following links;
    // null when a level is not a real folder.
    Ordner ordner(const QString& rel)
    {
        if (letzter && rel == letzterPfad)
            return letzter;
        letzter = oeffnen(rel);
        letzterPfad = rel;
        return letzter;
    }

private:
    Ordner letzter;
    QString letzterPfad;

    Ordner oeffnen(const QString& rel)
    {
        const QStringList teile = rel.isEmpty() ? QStringList() : rel.split(QLatin1Char('/'));
        qsizetype k = 0;
        while (k < namen.size() && k < teile.size() && namen.at(k) == teile.at(k))
            ++k;
        namen.resize(k);
        fds.resize(size_t(k));
        for (; k < teile.size(); ++k) {
            const int eltern = k == 0 ? wurzel->get() : fds.back()->get();
            auto fd = std::make_shared<Fd>(::openat(eltern, bytes(teile.at(k)).constData(), kOrdnerFlags));
            if (!fd->ok())
                return {};
            namen << teile.at(k);
            fds.push_back(std::move(fd));
        }
        return teile.isEmpty() ? wurzel : fds.back();
    }
};

// A new file written beside its place, waiting for its rename.
struct Wartend {
    Ordner ordner;
    QByteArray temp;
    QByteArray name;
    QString rel;
};

struct UnixSpiegel {
    MirrorResult& r;
    Ordnerkette kette;
    std::vector<Wartend> wartend;
    QByteArray puffer = QByteArray(1 << 20, Qt::Uninitialized);
    QByteArray kennung = QByteArray::number(QRandomGenerator::global()->generate(), 16);
    int zaehler = 0;

    // Copies the source file into a new file beside its place in the folder; false when not every
    // byte got there (the new file is then gone again).
    bool daneben_schreiben(int ordner, const QString& quellpfad, QByteArray& temp)
    {
        const Fd ein(::open(bytes(quellpfad).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!ein.ok() || ::fstat(ein.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        Fd aus;
        while (!aus.ok()) {
            temp = ".kadenzo_" + kennung + '_' + QByteArray::number(zaehler++) + ".tmp";
            aus.reset(::openat(ordner, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!aus.ok() && errno != EEXIST)
                return false;
        }
        bool ok = true;
        qint64 gesamt = 0;
        for (;;) {
            const ssize_t n = ::read(ein.get(), puffer.data(), size_t(puffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            const char* p = puffer.constData();
            ssize_t rest = n;
            while (ok && rest > 0) {
                const ssize_t m = ::write(aus.get(), p, size_t(rest));
                if (m < 0 && errno == EINTR)
                    continue;
                ok = m > 0;
                p += m;
                rest -= m;
            }
            gesamt += n;
            if (!ok)
                break;
        }
        ok = ok && gesamt == qint64(st.st_size);
        if (ok) {
            // The source's permissions (always writable by its owner) and time, so that the next run sees
            // it unchanged. A stick's file system may keep no permissions: that is no failure.
            ::fchmod(aus.get(), (st.st_mode & 07777) | S_IWUSR);
#ifdef Q_OS_DARWIN
            const timespec zeiten[2] = {st.st_atimespec, st.st_mtimespec};
#else
            const timespec zeiten[2] = {st.st_atim, st.st_mtim};
#endif
            ::futimens(aus.get(), zeiten);
#ifndef Q_OS_LINUX
            // No flush of a whole file system here: each file on its own.
            ok = ::fsync(aus.get()) == 0;
#endif
        }
        ok = aus.close() == 0 && ok;
        if (!ok)
            ::unlinkat(ordner, temp.constData(), 0);
        return ok;
    }

    // Puts the waiting files in place: one flush of the file system for all of them, the renames,
    // then a flush of each folder that got one. Only then are they counted as copied.
    void festschreiben()
    {
        if (wartend.empty())
            return;
        bool gesichert = true;
#ifdef Q_OS_LINUX
        gesichert = ::syncfs(kette.wurzel->get()) == 0;
#endif
        std::vector<bool> umbenannt(wartend.size(), false);
        QHash<const Fd*, bool> ordnerOk;
        for (size_t i = 0; i < wartend.size(); ++i) {
            const Wartend& w = wartend[i];
            const int fd = w.ordner->get();
            umbenannt[i] = gesichert && ::renameat(fd, w.temp.constData(), fd, w.name.constData()) == 0;
            if (umbenannt[i])
                ordnerOk.insert(w.ordner.get(), true);
            else
                ::unlinkat(fd, w.temp.constData(), 0);
        }
        for (auto it = ordnerOk.begin(); it != ordnerOk.end(); ++it)
            it.value() = ::fsync(it.key()->get()) == 0 || errno == EINVAL; // some file systems flush no folders
        for (size_t i = 0; i < wartend.size(); ++i) {
            if (umbenannt[i] && ordnerOk.value(wartend[i].ordner.get()))
                ++r.copied;
            else
                r.notCopied << wartend[i].rel;
        }
        wartend.clear();
    }

    void kopieren(const QString& quelle, const FolderTree& baum,
                  const std::function<void(int done, int total)>& progress)
    {
        const int gesamt = baum.files();
        int erledigt = 0;
        // Folders that cannot be made in the target (a file holds their name) and all below them.
        QSet<QString> schlecht;
        for (const FolderTree::Entry& e : baum.entries) {
            const QString eltern = elternteil(e.path);
            const Ordner o = !eltern.isEmpty() && schlecht.contains(eltern) ? Ordner() : kette.ordner(eltern);
            const QByteArray name = bytes(namensteil(e.path));
            struct stat st;
            const bool da = o && ::fstatat(o->get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            const bool fehlt = o && !da && errno == ENOENT;
            // A link goes as a link; what it points at is never touched.
            if (da && S_ISLNK(st.st_mode) && ::unlinkat(o->get(), name.constData(), 0) == 0)
                ++r.deleted;
            const bool frei = fehlt || (da && S_ISLNK(st.st_mode));
            if (e.folder) {
                const bool ok = o && ((da && S_ISDIR(st.st_mode)) || (frei && ::mkdirat(o->get(), name.constData(), 0777) == 0));
                if (!ok) {
                    schlecht.insert(e.path);
                    r.notCopied << e.path + QLatin1Char('/');
                }
                continue;
            }
            QByteArray temp;
            if (!o || (!da && !fehlt) || (da && S_ISDIR(st.st_mode))) {
                r.notCopied << e.path;
            } else if (da && S_ISREG(st.st_mode) && qint64(st.st_size) == e.size
                       && qAbs(zeitMs(st) - e.modified) <= kZeitToleranzMs) {
                ++r.unchanged;
            } else if (daneben_schreiben(o->get(), quelle + QLatin1Char('/') + e.path, temp)) {
                wartend.push_back({o, temp, name, e.path});
                if (Fd::offen() > kHoechstensOffen)
                    festschreiben();
            } else {
                r.notCopied << e.path;
            }
            ++erledigt;
            if (progress)
                progress(erledigt, gesamt);
        }
        festschreiben();
    }

    // Removes one entry of the folder; a link goes as a link, a folder with everything in it.
    void entfernen(int eltern, const QByteArray& name, const QString& rel)
    {
        struct stat st;
        bool ok;
        if (::fstatat(eltern, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            const Fd ordner(::openat(eltern, name.constData(), kOrdnerFlags));
            if (ordner.ok()) {
                std::vector<Name> namen;
                namenIn(ordner.get(), namen);
                for (const Name& n : namen)
                    entfernen(ordner.get(), n.name, verbinden(rel, QFile::decodeName(n.name)));
                ok = ::unlinkat(eltern, name.constData(), AT_REMOVEDIR) == 0;
            } else {
                // It became a link or a file since: it goes as such.
                ok = ::unlinkat(eltern, name.constData(), 0) == 0;
            }
        } else {
            ok = ::unlinkat(eltern, name.constData(), 0) == 0;
        }
        if (ok)
            ++r.deleted;
        else
            r.notDeleted << rel;
    }

    // One folder of the target and all below it. First each entry that the source holds is
    // checked: a link there was put in place of a folder or file of the source while the mirror
    // ran; it goes as a link, and what belonged there is missing. Then, when loeschen and
    // nothing is missing anywhere so far, what the source does not hold is deleted: only after
    // the check of this folder, so that a folder moved aside to make room for a link is not
    // deleted before the link is seen. Then the folders below, opened without following links.
    void aufraeumen(int ordner, const QString& rel, const QSet<QString>& gehalten, bool loeschen)
    {
        std::vector<Name> namen;
        namenIn(ordner, namen);
        std::vector<std::pair<QByteArray, QString>> fremd;
        std::vector<std::pair<QByteArray, QString>> unterordner;
        for (const Name& eintrag : namen) {
            const QByteArray& n = eintrag.name;
            const QString r2 = verbinden(rel, QFile::decodeName(n));
            if (!gehalten.contains(r2.toLower())) {
                fremd.emplace_back(n, r2);
                continue;
            }
            unsigned char art = eintrag.art;
            if (art == DT_UNKNOWN) {
                struct stat st;
                art = ::fstatat(ordner, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ? DT_UNKNOWN
                    : S_ISLNK(st.st_mode)                                             ? DT_LNK
                    : S_ISDIR(st.st_mode)                                             ? DT_DIR
                                                                                      : DT_REG;
            }
            if (art == DT_LNK) {
                entfernen(ordner, n, r2);
                r.notCopied << r2;
            } else if (art == DT_DIR) {
                unterordner.emplace_back(n, r2);
            }
        }
        if (loeschen && r.notCopied.isEmpty())
            for (const auto& [n, r2] : fremd)
                entfernen(ordner, n, r2);
        for (const auto& [n, r2] : unterordner) {
            const Fd unter(::openat(ordner, n.constData(), kOrdnerFlags));
            if (unter.ok()) {
                aufraeumen(unter.get(), r2, gehalten, loeschen);
            } else if (errno == ELOOP || errno == ENOTDIR) {
                // Became a link (it goes as one) or a file since it was listed.
                struct stat st;
                if (::fstatat(ordner, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                    entfernen(ordner, n, r2);
                r.notCopied << r2;
            }
        }
    }
};

#else

// ---- Elsewhere: the portable way through Qt; links are looked at before each step. ----

void baumLesen(const QString& wurzel, const QString& rel, FolderTree& t)
{
    const QString ordner = rel.isEmpty() ? wurzel : wurzel + QLatin1Char('/') + rel;
    if (!QFileInfo(ordner).isReadable()) {
        t.leftOut << ordnerName(rel);
        return;
    }
    const QFileInfoList liste = QDir(ordner).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : liste) {
        const QString r = verbinden(rel, e.fileName());
        if (istVerknuepfung(e)) {
            t.leftOut << r;
        } else if (e.isDir()) {
            t.entries.append({r, true, 0, 0});
            baumLesen(wurzel, r, t);
        } else if (e.isFile()) {
            t.entries.append({r, false, e.size(), e.lastModified().toMSecsSinceEpoch()});
        } else {
            t.leftOut << r;
        }
    }
}

QFileInfoList eintraege(const QString& ordner)
{
    return QDir(ordner).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
}

bool verknuepfungEntfernen(const QString& pfad)
{
    return QFile::remove(pfad) || QDir().rmdir(pfad);
}

void entfernen(const QFileInfo& gelistet, const QString& rel, MirrorResult& r)
{
    const QString pfad = gelistet.absoluteFilePath();
    const QFileInfo e(pfad); // as it stands now: a folder that became a link goes as a link
    bool ok;
    if (istVerknuepfung(e)) {
        ok = verknuepfungEntfernen(pfad);
    } else if (e.isDir()) {
        for (const QFileInfo& kind : eintraege(pfad))
            entfernen(kind, verbinden(rel, kind.fileName()), r);
        ok = QDir().rmdir(pfad);
    } else {
        QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::WriteOwner);
        ok = QFile::remove(pfad);
    }
    if (ok)
        ++r.deleted;
    else
        r.notDeleted << rel;
}

// As the Unix variant: the entries the source holds are checked for links first, what it does not
// hold is deleted only when nothing is missing, and each folder is checked for being a link right
// before it is entered.
void aufraeumen(const QString& wurzel, const QString& rel, const QSet<QString>& gehalten, MirrorResult& r,
                bool loeschen)
{
    const QString ordner = rel.isEmpty() ? wurzel : wurzel + QLatin1Char('/') + rel;
    if (!rel.isEmpty() && istVerknuepfung(QFileInfo(ordner))) {
        r.notCopied << rel;
        if (verknuepfungEntfernen(ordner))
            ++r.deleted;
        else
            r.notDeleted << rel;
        return;
    }
    QFileInfoList fremd;
    QStringList unterordner;
    for (const QFileInfo& e : eintraege(ordner)) {
        const QString r2 = verbinden(rel, e.fileName());
        if (!gehalten.contains(r2.toLower())) {
            fremd << e;
        } else if (istVerknuepfung(e)) {
            r.notCopied << r2;
            entfernen(e, r2, r);
        } else if (e.isDir()) {
            unterordner << r2;
        }
    }
    if (loeschen && r.notCopied.isEmpty())
        for (const QFileInfo& e : std::as_const(fremd))
            entfernen(e, verbinden(rel, e.fileName()), r);
    for (const QString& r2 : std::as_const(unterordner))
        aufraeumen(wurzel, r2, gehalten, r, loeschen);
}

void kopierenQt(const QString& quelle, const QString& ziel, const FolderTree& baum, MirrorResult& r,
                const std::function<void(int done, int total)>& progress)
{
    const int gesamt = baum.files();
    QSet<QString> schlecht;
    int erledigt = 0;
    for (const FolderTree::Entry& e : baum.entries) {
        const QString zielpfad = ziel + QLatin1Char('/') + e.path;
        const QString eltern = elternteil(e.path);
        const bool elternSchlecht = !eltern.isEmpty() && schlecht.contains(eltern);
        QFileInfo z(zielpfad);
        // A link goes as a link; what it points at is never touched.
        if (!elternSchlecht && istVerknuepfung(z) && verknuepfungEntfernen(zielpfad)) {
            ++r.deleted;
            z = QFileInfo(zielpfad);
        }
        if (e.folder) {
            if (elternSchlecht || istVerknuepfung(z) || (z.exists() && !z.isDir())
                || (!z.exists() && !QDir().mkpath(zielpfad))) {
                schlecht.insert(e.path);
                r.notCopied << e.path + QLatin1Char('/');
            }
            continue;
        }
        if (elternSchlecht || istVerknuepfung(z) || z.isDir()) {
            r.notCopied << e.path;
        } else if (z.isFile() && z.size() == e.size
                   && qAbs(z.lastModified().toMSecsSinceEpoch() - e.modified) <= kZeitToleranzMs) {
            ++r.unchanged;
        } else if (copyFile(quelle + QLatin1Char('/') + e.path, zielpfad)) {
            ++r.copied;
        } else {
            r.notCopied << e.path;
        }
        ++erledigt;
        if (progress)
            progress(erledigt, gesamt);
    }
}

#endif

} // namespace

FolderTree readFolderTree(const QString& folder)
{
    FolderTree t;
    const QString wurzel = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_UNIX
    // The folder itself may be reached through a link (it is only read); nothing below it is.
    const Fd fd(::open(bytes(wurzel).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok())
        t.leftOut << ordnerName(QString());
    else
        baumLesen(fd.get(), QString(), t);
#else
    baumLesen(wurzel, QString(), t);
#endif
    return t;
}

MirrorResult mirrorFolder(const QString& source, const QString& target,
                          const std::function<void(int done, int total)>& progress)
{
    MirrorResult r;
    r.refused = pruefen(source, target);
    if (!r.refused.isEmpty())
        return r;
    const QString quelle = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QString ziel = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    if (!QDir().mkpath(ziel)) {
        r.refused = zielNichtAnlegbar(target);
        return r;
    }

    const FolderTree baum = readFolderTree(quelle);
    r.notCopied = baum.leftOut;
    QSet<QString> gehalten;
    for (const FolderTree::Entry& e : baum.entries)
        gehalten.insert(e.path.toLower());

#ifdef Q_OS_UNIX
    UnixSpiegel s{r, {}, {}};
    s.kette.wurzel = std::make_shared<Fd>(::open(bytes(ziel).constData(), kOrdnerFlags));
    if (!s.kette.wurzel->ok()) {
        r.refused = errno == ELOOP || errno == ENOTDIR ? zielIstVerknuepfung(target) : zielNichtAnlegbar(target);
        r.notCopied.clear();
        return r;
    }
    s.kopieren(quelle, baum, progress);
    // Deleting only when the whole source is in the target.
    if (!r.notCopied.isEmpty()) {
        r.deletionsSkipped = true;
        return r;
    }
    // The whole target is checked before the first deletion, and each folder again right before
    // anything in it is deleted.
    s.aufraeumen(s.kette.wurzel->get(), QString(), gehalten, false);
    if (!r.notCopied.isEmpty()) {
        r.deletionsSkipped = true;
        return r;
    }
    s.aufraeumen(s.kette.wurzel->get(), QString(), gehalten, true);
#else
    kopierenQt(quelle, ziel, baum, r, progress);
    if (!r.notCopied.isEmpty()) {
        r.deletionsSkipped = true;
        return r;
    }
    aufraeumen(ziel, QString(), gehalten, r, false);
    if (!r.notCopied.isEmpty()) {
        r.deletionsSkipped = true;
        return r;
    }
    aufraeumen(ziel, QString(), gehalten, r, true);
#endif
    return r;
}

} // namespace platform
