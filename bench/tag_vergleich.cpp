// The tag window's bulk comparison over 10,000 archive rows, each with its own
// registration-like file of 20 KB, half of them differing from their file, in
// the three directions (files into the archive, archive into the files, both),
// from the button press to the closing message. The baseline in the same run
// reaches the same end state with the sqlite3 C API in one transaction: it reads
// the same files, runs the same row updates, writes the same files through the
// same number of safe replaces (written beside, flushed, renamed) and selects
// what the grid shows. Prints the times, the ratios and the peak memory.
#include "bench/support/bench_support.h"

#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "platform/database.h"
#include "tests/support/program_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>

using namespace benchsupport;

namespace {

constexpr int kRows = 10000;
constexpr int kFileSize = 20 * 1024;
// Where the tag field of the files lies: the only bytes a run may change.
constexpr int kFeldAnfang = 1806;
constexpr int kFeldLaenge = 508;
const int kRuns = qEnvironmentVariableIntValue("KADENZO_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("KADENZO_BENCH_RUNS") : 3;

QTextStream out(stdout);

[[noreturn]] void abbrechen(const QString& text)
{
    out << text << "\n";
    out.flush();
    std::exit(1);
}

// Even rows: the file holds the row's tags. Odd rows: row and file differ.
QByteArray feldtext(int i)
{
    return i % 2 == 0 ? QStringLiteral(" Pop Song_%1 ").arg(i).toUtf8() : QByteArray(" Pop Ballad ");
}

QString af1Anfang(int i)
{
    return i % 2 == 0 ? QStringLiteral("|Pop|Song %1|").arg(i) : QStringLiteral("|Extra %1|Pop|").arg(i);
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

// Rows and files as at the start; only the odd rows' files can have changed.
void zuruecksetzen(const Lage& l)
{
    for (int i = 1; i < kRows; i += 2) {
        const QByteArray original = registrationLike(i);
        if (lesen(l.dateien[i]) != original)
            schreiben(l.dateien[i], original);
    }
    CDatabase db(l.datenbank);
    db.exec("BEGIN");
    CStatement upd(db, "UPDATE PL_Tab SET AF1 = ?1 WHERE PLId = ?2");
    for (int i = 0; i < kRows; ++i)
        upd.bind(1, af1Anfang(i)).bind(2, l.ids[i]).run();
    db.exec("COMMIT");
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

// The baseline: one transaction, every row's file read, the same updates and safe replaces,
// then one SELECT of what the grid shows.
void grundlinie(const Lage& l, const Ende& ziel, qint64& senke)
{
    CDatabase db(l.datenbank);
    db.exec("BEGIN");
    CStatement sel(db, "SELECT PLId, APfad, AF1 FROM PL_Tab");
    CStatement upd(db, "UPDATE PL_Tab  SET AF1 =  ?1 Where  PLId = ?2");
    while (sel.step()) {
        const qint64 id = sel.int64(0);
        const QString pfad = sel.text(1);
        QByteArray bytes = lesen(pfad);
        senke += sel.text(2).size() + bytes.size();
        const auto z = ziel.zeilen.constFind(id);
        if (z != ziel.zeilen.constEnd())
            upd.bind(1, z.value()).bind(2, id).run();
        const auto d = ziel.dateien.constFind(pfad);
        if (d != ziel.dateien.constEnd()) {
            bytes.replace(kFeldAnfang, kFeldLaenge, d.value());
            QSaveFile f(pfad);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
                abbrechen("baseline cannot replace " + pfad);
        }
    }
    db.exec("COMMIT");
    CStatement grid(db, "SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)");
    while (grid.step())
        senke += grid.text(1).size();
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);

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
    };
    const Richtung richtungen[] = {
        {"files into the archive (reads files, updates 5,000 rows)", "Bt__AF1_File_in_AF1_erhalten"},
        {"archive into the files (writes 5,000 files)", "Bt__AF1_AF1_in_File_erhalten"},
        {"both ways (updates 5,000 rows, writes 5,000 files)", "Bt___File_und_Fundus_abgleichen"},
    };

    out << kRows << " archive rows, each with a registration file of " << kFileSize / 1024 << " KB; median of "
        << kRuns << " runs\n";
    out.flush();
    // An argument 1, 2 or 3 runs that direction alone.
    const int nur = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    qint64 senke = 0;
    int nummer = 0;
    for (const Richtung& r : richtungen) {
        if (nur && ++nummer != nur)
            continue;
        auto* knopf = F_TagManip->findChild<QPushButton*>(QLatin1String(r.knopf));
        const double unsere = medianMs(kRuns, [&] { zuruecksetzen(l); }, [&] {
            program.dialogs.clear();
            program.dialogs.answerYes();
            knopf->click();
        });
        if (!program.dialogs.errors().isEmpty() || program.dialogs.messages().size() != 1)
            abbrechen("the run failed: " + program.dialogs.errors().join("\n"));
        const Ende ziel = endzustand(l);
        if (ziel.zeilen.isEmpty() && ziel.dateien.isEmpty())
            abbrechen("the run changed nothing");

        const double basis = medianMs(kRuns, [&] { zuruecksetzen(l); }, [&] { grundlinie(l, ziel, senke); });
        const Ende nachher = endzustand(l);
        if (nachher.zeilen != ziel.zeilen || nachher.dateien != ziel.dateien)
            abbrechen("the baseline reached another end state");
        out.flush();
        report(r.name, unsere, basis);
    }
    return senke > 0 ? 0 : 1;
}
