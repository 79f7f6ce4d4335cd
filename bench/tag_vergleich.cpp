// The tag window's bulk comparison over 10,000 archive rows, each with its own
// registration-like file of 20 KB, in the three directions (files into the archive,
// archive into the files, both), from the button press to the closing message.
// The baseline reaches the same end state in the same run with the sqlite3 C API in
// one transaction and plain POSIX reads: it reads every row and its file as far as the
// tag field reaches (as the program does), parses the field, compares the two tag lists
// the program's way, updates the rows that change, writes the files that change with the
// same durability (written beside, flushed, renamed) and reads what the grid shows (the
// ordered keys and the first screen of rows). Between the
// rounds rows and files are reset and flushed to disk, untimed; the two take turns.
// Files into the archive: half of the rows differ from their file. The directions that
// write files: every tenth row differs, so that 1,000 files are flushed a run.
#include "bench/support/bench_support.h"

#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "archive/u_TagManip.h"
#include "files/textfile.h"
#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>

#include <optional>

using namespace benchsupport;

namespace {

constexpr int kRows = 10000;
constexpr int kFileSize = 20 * 1024;
// Where the tag field of the files lies: the only bytes a run may change.
constexpr int kFeldAnfang = 1806;
constexpr int kFeldLaenge = 508;

QTextStream out(stdout);

[[noreturn]] void abbrechen(const QString& text)
{
    out << text << "\n";
    out.flush();
    std::exit(1);
}

// Every n-th row (counted from row 1) differs from its file; the others' files hold the row's tags.
int jede = 2;
bool verschieden(int i)
{
    return i % jede == 1;
}

QByteArray feldtext(int i)
{
    return !verschieden(i) ? QStringLiteral(" Pop Song_%1 ").arg(i).toUtf8() : QByteArray(" Pop Ballad ");
}

QString af1Anfang(int i)
{
    return !verschieden(i) ? QStringLiteral("|Pop|Song %1|").arg(i) : QStringLiteral("|Extra %1|Pop|").arg(i);
}

QByteArray registrationLike(int i)
{
    QByteArray b(kFileSize, '\0');
    b.replace(0, 7, QByteArray("RGTbnk\x0E", 7));
    for (int k = 7; k < 1800; ++k) // lower-case letters: no marker in the head
        b[k] = char('a' + (k * 7 + i) % 26);
    b.replace(1800, 6, QByteArray("BHd\x02\x01\xF4", 6));
    const QByteArray feld = feldtext(i);
    b.replace(kFeldAnfang, feld.size(), feld);
    for (int k = kFeldAnfang + kFeldLaenge; k < kFileSize; ++k)
        b[k] = char((k * 17 + i) & 0xFF);
    return b;
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreiben(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        abbrechen("cannot write " + pfad);
}

struct Lage {
    QString datenbank;
    QStringList dateien;            // file of row i (its first bytes: registrationLike(i))
    QVector<qint64> ids;            // PLId of row i
};

// Rows and files as at the start, flushed to disk, so that no run pays for the reset's writes.
void zuruecksetzen(const Lage& l)
{
    for (int i = 0; i < kRows; ++i) {
        const QByteArray original = registrationLike(i);
        if (readPlain(l.dateien[i]) != original)
            schreiben(l.dateien[i], original);
    }
    CDatabase db(l.datenbank);
    db.exec("BEGIN");
    CStatement upd(db, "UPDATE PL_Tab SET AF1 = ?1 WHERE PLId = ?2");
    for (int i = 0; i < kRows; ++i)
        upd.bind(1, af1Anfang(i)).bind(2, l.ids[i]).run();
    db.exec("COMMIT");
    ::sync();
}

QHash<qint64, QString> tagListen(const QString& datenbank)
{
    QHash<qint64, QString> werte;
    CDatabase db(datenbank);
    CStatement sel(db, "SELECT PLId, AF1 FROM PL_Tab");
    while (sel.step())
        werte.insert(sel.int64(0), sel.text(1));
    return werte;
}

// What a run left behind: the rows whose tag list and the files whose bytes changed (of
// these only the tag field's bytes are kept, so the bookkeeping stays out of the peak memory).
struct Ende {
    QHash<qint64, QString> zeilen;
    QHash<QString, QByteArray> dateien;
};

Ende endzustand(const Lage& l)
{
    Ende e;
    const QHash<qint64, QString> jetzt = tagListen(l.datenbank);
    for (int i = 0; i < kRows; ++i) {
        if (jetzt.value(l.ids[i]) != af1Anfang(i))
            e.zeilen.insert(l.ids[i], jetzt.value(l.ids[i]));
        const QByteArray b = lesen(l.dateien[i]);
        const QByteArray original = registrationLike(i);
        if (b == original)
            continue;
        if (b.size() != original.size() || b.left(kFeldAnfang) != original.left(kFeldAnfang)
            || b.mid(kFeldAnfang + kFeldLaenge) != original.mid(kFeldAnfang + kFeldLaenge))
            abbrechen("a run changed bytes outside the tag field of " + l.dateien[i]);
        e.dateien.insert(l.dateien[i], b.mid(kFeldAnfang, kFeldLaenge));
    }
    return e;
}

// What a row and its file become, compared the program's way: both lists normalised; when they
// differ, the row takes the file's list merged with its own (1), the file the row's (2), both
// the merged list (3).
struct Ziel {
    QString zeile, datei;
    bool zeile_aendern = false, datei_aendern = false;
};

Ziel ziel(int richtung, const QString& af1, const QString& datei)
{
    Ziel z{af1, datei};
    if (af1 == datei)
        return z;
    const QString K = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(af1));
    const QString T = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(datei));
    if (K == T)
        return z;
    const QString vereint = globl::Kuerzel_bereinigen(K + T);
    if (richtung != 2)
        z.zeile = vereint;
    if (richtung != 1)
        z.datei = vereint;
    z.zeile_aendern = z.zeile != af1;
    z.datei_aendern = z.datei != datei;
    return z;
}

// The bytes of a file from its start as far as its tag field reaches, read with POSIX calls the
// way the program reads them: a first piece of 4 KiB, more only where the field lies further on
// (never here). Empty when the file cannot be opened.
QByteArray feldLesen(const QString& pfad)
{
    return readPlain(pfad, 4096);
}

// The tag list in the field of these bytes as the keyboard keeps it: 0x0E at offset 6, the field
// six bytes after the first "BHd" 0x02, its text up to the first NUL, blanks between the tags, "_"
// for a blank inside one. Where the field lies in *anfang; false when there is none.
bool feldTags(const QByteArray& bytes, QString& tags, qsizetype* anfang)
{
    if (bytes.size() <= 6 || bytes.at(6) != '\x0E')
        return false;
    const qsizetype marke = bytes.indexOf(QByteArrayView("BHd\x02", 4));
    if (marke < 1 || bytes.size() < marke + 6)
        return false;
    *anfang = marke + 6;
    QByteArray text = bytes.mid(marke + 6, 512);
    const qsizetype nul = text.indexOf('\0');
    text.truncate(nul < 0 ? 0 : nul);
    text.replace(' ', '|');
    text.replace('_', ' ');
    tags = globl::Trennzeichen_einrahmen(platform::bytesToText(text));
    return true;
}

// The baseline: one transaction, every row's file read as far as its field reaches with POSIX
// calls, its tag field parsed, the lists compared, the changed rows updated, a file that changes
// checked for its write marks, read whole and replaced durably, the tag column's clean-up, then
// what the grid shows.
void grundlinie(CDatabase& db, int richtung, qint64& senke)
{
    db.exec("BEGIN");
    {
        CStatement sel(db, "SELECT PLId, APfad, AF1 FROM PL_Tab ");
        CStatement upd(db, "UPDATE PL_Tab  SET AF1 =  ?1 Where  PLId = ?2");
        while (sel.step()) {
            const QString pfad = globl::Pfad_umsetzen(sel.text(1));
            const QByteArray kopf = feldLesen(pfad);
            QString tags;
            qsizetype anfang = 0;
            if (!feldTags(kopf, tags, &anfang))
                continue;
            const Ziel z = ziel(richtung, sel.text(2), tags);
            if (z.zeile_aendern)
                upd.bind(1, z.zeile).bind(2, sel.int64(0)).run();
            if (z.datei_aendern) {
                struct stat st {};
                if (::stat(QFile::encodeName(pfad).constData(), &st) != 0 || !(st.st_mode & 0222))
                    abbrechen("baseline finds no write marks on " + pfad);
                QByteArray bytes = readPlain(pfad);
                QByteArray feld = platform::textToBytes(globl::Tags_auf_Laenge_kuerzen(z.datei, globl::RGT_Textlaenge));
                feld.replace(' ', '_');
                feld.replace('|', ' ');
                feld.append(globl::RGT_Feldlaenge - feld.size(), '\0');
                bytes.replace(anfang, globl::RGT_Feldlaenge, feld);
                if (!writeDurably(pfad, bytes))
                    abbrechen("baseline cannot replace " + pfad);
                senke += bytes.size();
            }
            senke += kopf.size();
        }
    }
    for (const char* s : {"UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|||' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| |' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| ' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  ' |' , '|' ) ",
                          "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|' , '' )  Where AF1 = '|' "})
        db.exec(s);
    db.exec("COMMIT");
    senke += gridShown(db, "SELECT PLId FROM PL_Tab ORDER BY UPPER(ATitel) ASC", "SELECT * FROM PL_Tab WHERE PLId = ?1");
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);
    quietQtMessages();

    testsupport::ProgramFixture program;
    Lage l;
    l.datenbank = program.databasePath();
    const QString ordner = program.path(QStringLiteral("Regs"));
    QDir().mkpath(ordner);
    {
        CDatabase db(l.datenbank);
        db.exec("BEGIN");
        CStatement ins(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                           "VALUES (?1, ?2, '0', 'OFF', ?3, '', '', '240101_1000', '')");
        for (int i = 0; i < kRows; ++i) {
            const QString pfad = QStringLiteral("%1/Song %2.RGT").arg(ordner).arg(i, 5, 10, QLatin1Char('0'));
            l.dateien << pfad;
            schreiben(pfad, registrationLike(i));
            ins.bind(1, QStringLiteral("Song %1").arg(i)).bind(2, pfad).bind(3, af1Anfang(i)).run();
            l.ids << sqlite3_last_insert_rowid(db.handle());
        }
        db.exec("COMMIT");
    }
    if (!program.openArchive())
        abbrechen("the archive did not open");

    struct Richtung {
        const char* name;
        const char* knopf;
        int richtung;
        int jede;
    };
    const Richtung richtungen[] = {
        {"tag compare, files into the archive (5,000 rows change)", "Bt__AF1_File_in_AF1_erhalten", 1, 2},
        {"tag compare, archive into the files (1,000 files change)", "Bt__AF1_AF1_in_File_erhalten", 2, 10},
        {"tag compare, both ways (1,000 rows and files change)", "Bt___File_und_Fundus_abgleichen", 3, 10},
    };

    out << kRows << " archive rows, each with a registration file of " << kFileSize / 1024 << " KB\n";
    out.flush();
    // An argument 1, 2 or 3 runs that direction alone.
    const int nur = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    qint64 senke = 0;
    CDatabase grund(l.datenbank);
    for (const Richtung& r : richtungen) {
        if (nur && nur != r.richtung)
            continue;
        jede = r.jede;
        auto* knopf = F_TagManip->findChild<QPushButton*>(QLatin1String(r.knopf));
        std::optional<Ende> unserEnde, grundEnde;
        const Comparison c = alternate(
            rounds(),
            {[&] {
                 zuruecksetzen(l);
                 program.dialogs.clear();
                 program.dialogs.answerYes();
             },
             [&] { knopf->click(); }},
            {[&] { zuruecksetzen(l); }, [&] { grundlinie(grund, r.richtung, senke); }},
            [&](bool unsere) {
                if (unsere && (!program.dialogs.errors().isEmpty() || program.dialogs.messages().size() != 1))
                    abbrechen("the run failed: " + program.dialogs.errors().join("\n"));
                std::optional<Ende>& ende = unsere ? unserEnde : grundEnde;
                if (!ende)
                    ende = endzustand(l);
                return !ende->zeilen.isEmpty() || !ende->dateien.isEmpty();
            });
        if (unserEnde->zeilen != grundEnde->zeilen || unserEnde->dateien != grundEnde->dateien)
            abbrechen("the baseline reached another end state");
        report(r.name, c, 1.3);
    }
    return senke > 0 ? 0 : 1;
}
