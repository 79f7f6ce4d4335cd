// "Alle Zeilen in den Fundus": all rows of a playlist of 2,500 and of 10,000 rows
// copied into an archive of 50,000 rows with a tag given, through the main window's
// button (the question answered, up to the closing message), so that the growth
// shows. Every tenth playlist row points at a file the archive holds already (its
// rows then share their tags), every twentieth is a row the archive holds already (the
// duplicate removal takes it out again). Against the same end state reached with the
// sqlite3 C API in one transaction on a copy of the same file: the playlist rows read
// in their order, the same inserts, the keys, the duplicate removal, the tags of rows
// that share a path merged in one pass over the rows in path order (each group's
// union, written by key to the rows whose list changes), the number of rows taken over
// (counted before and after, as the closing message says it) and what the archive grid
// shows. The end states and that number are compared; program and baseline take turns.
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

using namespace benchsupport;

namespace {

constexpr int ArchivZeilen = 50000;

// The archive's rows: bindArchiveRow's titles and paths, tags by row.
void archivAnlegen(CDatabase& db)
{
    CStatement a(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, '', '', '240101_1200', '')");
    for (int i = 0; i < ArchivZeilen; ++i) {
        bindArchiveRow(a, i, ArchivZeilen, 5).bind(5, QStringLiteral("|pop|rock %1|").arg(i % 50));
        a.run();
    }
    db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || ATitel || APfad || AReg || AOpen");
}

// The playlist: n rows in PL1, shown by sort number.
void playlistAnlegen(CDatabase& db, int n)
{
    db.exec("DELETE FROM PL1");
    CStatement archiv(db, "SELECT ATitel, APfad, AReg, AOpen FROM PL_Tab WHERE PLId = ?1");
    CStatement p(db, "INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX1, XX2, XX3) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '', '', '')");
    for (int i = 0; i < n; ++i) {
        QString titel = QStringLiteral("Neu %1").arg(i);
        QString pfad = QStringLiteral("I:/Neu/Ordner %1/Bank %2/Neu %3.RGT").arg(i % 30).arg(i % 11).arg(i);
        QString reg = QString::number(i % 10);
        QString open = QStringLiteral("OFF");
        if (i % 10 == 0 || i % 20 == 5) {
            // A row of the archive: the same file with another registration, or the very same row.
            archiv.bind(1, qint64(1 + (i * 37) % ArchivZeilen));
            if (!archiv.step())
                std::exit(1);
            titel = archiv.text(0);
            pfad = archiv.text(1);
            reg = i % 10 == 0 ? QString::number((archiv.text(2).toInt() + 1) % 10) : archiv.text(2);
            open = archiv.text(3);
            archiv.reset();
        }
        const playlist::Pfadteile t = playlist::Playlistpfad_aufspalten(pfad);
        p.bind(1, playlist::String_5_Zeichen(QString::number(i + 1)))
            .bind(2, titel)
            .bind(3, t.Laufw)
            .bind(4, t.Pfad)
            .bind(5, t.RegBk)
            .bind(6, t.FileName)
            .bind(7, reg)
            .bind(8, open);
        p.run();
    }
}

// The archive as it was before a copy: the copied rows gone, the tags as made, the next key as before.
void zuruecksetzen(CDatabase& db)
{
    db.exec("BEGIN");
    db.exec("DELETE FROM PL_Tab WHERE PLId > 50000");
    db.exec("UPDATE PL_Tab SET AF1 = '|pop|rock ' || ((PLId - 1) % 50) || '|' "
            "WHERE AF1 IS NOT '|pop|rock ' || ((PLId - 1) % 50) || '|'");
    db.exec("UPDATE sqlite_sequence SET seq = 50000 WHERE name = 'PL_Tab'");
    db.exec("COMMIT");
}

// The bytes of a column (a text's UTF-8), valid until the next step.
std::string_view bytesOf(CStatement& s, int column)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), column));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(s.handle(), column))) : std::string_view();
}

// Texts met in a pass, each kept once in blocks of memory: whether a text is new, or the group it names.
class Texte {
public:
    Texte() { m_gruppe.reserve(1 << 17); }
    bool neu(std::string_view text)
    {
        gruppe(text, 0);
        return m_neu;
    }
    bool warNeu() const { return m_neu; }
    // The group of the text; a new text gets `naechste`.
    size_t gruppe(std::string_view text, size_t naechste)
    {
        const auto it = m_gruppe.find(text);
        m_neu = it == m_gruppe.end();
        if (!m_neu)
            return it->second;
        m_gruppe.emplace(ablegen(text), naechste);
        return naechste;
    }

    // A copy of the text that lives as long as the texts met.
    std::string_view ablegen(std::string_view text)
    {
        if (m_bloecke.empty() || m_groesse - m_belegt < text.size()) {
            m_groesse = std::max<size_t>(text.size(), 1 << 20);
            m_bloecke.push_back(std::make_unique<char[]>(m_groesse));
            m_belegt = 0;
        }
        char* ziel = m_bloecke.back().get() + m_belegt;
        std::copy(text.begin(), text.end(), ziel);
        m_belegt += text.size();
        return {ziel, text.size()};
    }

private:
    std::vector<std::unique_ptr<char[]>> m_bloecke;
    size_t m_groesse = 0;
    size_t m_belegt = 0;
    std::unordered_map<std::string_view, size_t> m_gruppe;
    bool m_neu = false;
};

// The same end state with the sqlite3 C API; returns the number of rows taken over.
qint64 grundlinie(CDatabase& db, const QString& kuerzel)
{
    const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"));
    db.exec("BEGIN");
    const qint64 vorher = scalar(db, "SELECT COUNT(*) FROM PL_Tab");
    {
        CStatement pl(db, "SELECT BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN FROM PL1 ORDER BY BSORT");
        CStatement ins(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, '', '', ?6)");
        const QString af1 = QLatin1Char('|') + kuerzel + QLatin1Char('|');
        while (pl.step()) {
            ins.bind(1, pl.text(0))
                .bind(2, playlist::Pfad_zusammenfassen(pl.text(1), pl.text(2), pl.text(3), pl.text(4)))
                .bind(3, pl.text(5))
                .bind(4, pl.text(6))
                .bind(5, af1)
                .bind(6, stempel);
            ins.run();
        }
    }
    db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || IFNULL(AReg, '') || "
            "IFNULL(AOpen, '') WHERE AF5 IS NOT ('AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || "
            "IFNULL(AReg, '') || IFNULL(AOpen, ''))");
    // The duplicates and the rows that share a path, read in one pass in key order: of each key
    // the first row stays; the rows that stay are grouped by path (the rows without path ahead of
    // those of the empty path), and each group's union goes to the rows whose list it changes.
    struct Zeile {
        qint64 id;
        size_t gruppe; // 0: no path or the empty path
        bool ohnePfad;
        bool af1Null;
        std::string_view af1;
    };
    std::vector<Zeile> zeilen;
    std::vector<qint64> weg;
    Texte schluessel, pfade;
    std::vector<size_t> groesse(1, 0);
    {
        CStatement q(db, "SELECT PLId, APfad, AF1, AF5 FROM PL_Tab ORDER BY PLId");
        bool nullGesehen = false;
        while (q.step()) {
            const int schluesselTyp = sqlite3_column_type(q.handle(), 3);
            const int pfadTyp = sqlite3_column_type(q.handle(), 1);
            if ((schluesselTyp != SQLITE_NULL && schluesselTyp != SQLITE_TEXT) || (pfadTyp != SQLITE_NULL && pfadTyp != SQLITE_TEXT))
                std::exit(2); // not in this archive
            const bool neu = schluesselTyp == SQLITE_NULL ? !std::exchange(nullGesehen, true) : schluessel.neu(bytesOf(q, 3));
            if (!neu) {
                weg.push_back(q.int64(0));
                continue;
            }
            Zeile z{q.int64(0), 0, pfadTyp == SQLITE_NULL, sqlite3_column_type(q.handle(), 2) == SQLITE_NULL,
                    pfade.ablegen(bytesOf(q, 2))};
            const std::string_view pfad = bytesOf(q, 1);
            if (!pfad.empty()) {
                z.gruppe = pfade.gruppe(pfad, groesse.size());
                if (pfade.warNeu())
                    groesse.push_back(0);
            }
            ++groesse[z.gruppe];
            zeilen.push_back(z);
        }
    }
    {
        CStatement del(db, "DELETE FROM PL_Tab WHERE PLId = ?1");
        for (qint64 id : weg)
            del.bind(1, id).run();
    }
    const qint64 uebernommen = scalar(db, "SELECT COUNT(*) FROM PL_Tab") - vorher;
    {
        std::vector<const Zeile*> mehrfach;
        for (const Zeile& z : zeilen)
            if (groesse[z.gruppe] >= 2)
                mehrfach.push_back(&z);
        std::stable_sort(mehrfach.begin(), mehrfach.end(), [](const Zeile* a, const Zeile* b) {
            return a->gruppe != b->gruppe ? a->gruppe < b->gruppe : a->ohnePfad > b->ohnePfad;
        });
        CStatement upd(db, "UPDATE PL_Tab SET AF1 = ?1 WHERE PLId = ?2");
        for (size_t von = 0, bis = 0; von < mehrfach.size(); von = bis) {
            QString liste = QString::fromUtf8(mehrfach[von]->af1.data(), qsizetype(mehrfach[von]->af1.size()));
            for (bis = von + 1; bis < mehrfach.size() && mehrfach[bis]->gruppe == mehrfach[von]->gruppe; ++bis)
                liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(
                    liste + QString::fromUtf8(mehrfach[bis]->af1.data(), qsizetype(mehrfach[bis]->af1.size()))));
            const QByteArray neu = liste.toUtf8();
            for (size_t i = von; i < bis; ++i) {
                const Zeile& z = *mehrfach[i];
                if (!z.ohnePfad && (z.af1Null || z.af1 != std::string_view(neu.constData(), size_t(neu.size()))))
                    upd.bind(1, liste).bind(2, z.id).run();
            }
        }
    }
    gridShown(db, "SELECT PLId FROM PL_Tab ORDER BY UPPER(ATitel) ASC", "SELECT * FROM PL_Tab WHERE PLId = ?1");
    db.exec("COMMIT");
    return uebernommen;
}

} // namespace

int main(int argc, char* argv[])
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    quietQtMessages();

    testsupport::ProgramFixture program;
    if (!program.openArchive([](const QString& datei) {
            CDatabase db(datei);
            db.exec("BEGIN");
            archivAnlegen(db);
            db.exec("COMMIT");
        })) {
        std::fprintf(stderr, "the archive did not open: %s\n", qPrintable(program.problems()));
        return 1;
    }
    const QString kopie = program.path(QStringLiteral("grundlinie.sqlite"));
    TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
    const QString kuerzel = QStringLiteral("neu");
    const char* const alle = "SELECT PLId, ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF5 FROM PL_Tab ORDER BY PLId";

    std::vector<double> unsere, grundlinien; // median times at 2,500 and 10,000 rows
    const int groessen[] = {2500, 10000};
    for (const int zeilen : groessen) {
        {
            CDatabase db(program.databasePath());
            db.exec("BEGIN");
            playlistAnlegen(db, zeilen);
            db.exec("COMMIT");
        }
        FKey2->PL1_sortieren_b(1);
        if (!copyFile(program.databasePath(), kopie))
            return 1;
        CDatabase eigene(program.databasePath());
        CDatabase grund(kopie);
        f->Ed_sel_5->setText(kuerzel);
        int nachher = -1;
        qint64 grundUebernommen = -1;

        const Comparison c = alternate(
            rounds(),
            {[&] {
                 zuruecksetzen(eigene);
                 f->DB_Alle_zeigen_Sort_Titel(1);
                 program.dialogs.clear();
                 program.dialogs.answerYes();
                 QCoreApplication::processEvents();
             },
             [&] { FKey2->Bt_ALLE_DS_in_den_Fundus_n->click(); }},
            {[&] {
                 zuruecksetzen(grund);
                 QCoreApplication::processEvents();
             },
             [&] { grundUebernommen = grundlinie(grund, kuerzel); }},
            [&](bool unsere) {
                if (!unsere)
                    return true;
                nachher = f->ZQuery1->recordCount();
                return program.dialogs.errors().isEmpty() && program.dialogs.messages().size() == 1
                    && program.dialogs.messages().first()
                    == QStringLiteral("Es wurden %1 Datensätze in Ihren Fundus übernommen.").arg(nachher - ArchivZeilen);
            });
        const QStringList unserEnde = dump(program.databasePath(), alle);
        if (unserEnde != dump(kopie, alle) || nachher != unserEnde.size() || nachher <= ArchivZeilen
            || grundUebernommen != nachher - ArchivZeilen) {
            std::fprintf(stderr, "copying %d rows: the end states differ\n", zeilen);
            return 1;
        }
        char was[120];
        std::snprintf(was, sizeof was, "copy %d playlist rows into 50,000 archive rows", zeilen);
        report(was, c, 1.5);
        unsere.push_back(Comparison::median(c.ours));
        grundlinien.push_back(Comparison::median(c.baseline));
    }
    // The time per copied row at both sizes, and its split into a part that grows with the rows
    // (the marginal time per row between the sizes) and a fixed part (the passes over the whole
    // archive: keys, duplicates, merge, grid), from the medians.
    const auto teile = [&](const char* wer, const std::vector<double>& t) {
        const double grenze = (t[1] - t[0]) / (groessen[1] - groessen[0]);
        std::printf("%-10s per row %6.1f us at 2,500, %6.1f us at 10,000; marginal %6.1f us per row; fixed part %6.1f ms\n",
                    wer, 1000 * t[0] / groessen[0], 1000 * t[1] / groessen[1], 1000 * grenze, t[0] - groessen[0] * grenze);
    };
    teile("ours:", unsere);
    teile("baseline:", grundlinien);
    const double wachstum = (unsere[1] / groessen[1]) / (unsere[0] / groessen[0]);
    // The copy grows linearly when the time per row does not grow with the size. The whole-archive
    // passes (keys, duplicates, merge, the grid's read) are a fixed part that the baseline has as
    // well: it makes the time per row fall as the copy grows.
    std::printf("%-58s %.2f (aim: <= 1.3, the time per row does not grow)%s\n", "time per row at 10,000 / at 2,500 rows, ours:",
                wachstum, wachstum <= 1.3 ? "" : " NOT reached");
    std::fflush(stdout);
    return 0;
}
