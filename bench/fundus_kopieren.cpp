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

private:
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
    {
        // The duplicates: one pass over key and AF5 in key order, the first row of each key stays.
        CStatement q(db, "SELECT PLId, AF5 FROM PL_Tab ORDER BY PLId");
        Texte schluessel;
        std::vector<qint64> weg;
        bool nullGesehen = false, nurTexte = true;
        while (nurTexte && q.step()) {
            const int typ = sqlite3_column_type(q.handle(), 1);
            if (typ == SQLITE_NULL) {
                if (nullGesehen)
                    weg.push_back(q.int64(0));
                nullGesehen = true;
            } else if (typ == SQLITE_TEXT) {
                if (!schluessel.neu(bytesOf(q, 1)))
                    weg.push_back(q.int64(0));
            } else {
                nurTexte = false;
            }
        }
        if (!nurTexte)
            db.exec("Delete from PL_Tab Where PLId NOT IN ( Select Min(PLId) from PL_Tab Group by AF5 )");
        else {
            CStatement del(db, "DELETE FROM PL_Tab WHERE PLId = ?1");
            for (qint64 id : weg)
                del.bind(1, id).run();
        }
    }
    const qint64 uebernommen = scalar(db, "SELECT COUNT(*) FROM PL_Tab") - vorher;
    {
        // Rows that share a path: one pass in key order, grouped by path (the rows without path
        // ahead of those of the empty path), each group's union to the rows it changes.
        CStatement q(db, "SELECT PLId, APfad, AF1 FROM PL_Tab ORDER BY PLId");
        CStatement upd(db, "UPDATE PL_Tab SET AF1 = ?1 WHERE PLId = ?2");
        struct Zeile {
            qint64 id;
            bool ohnePfad;
            bool af1Null;
            QString af1;
        };
        Texte pfade;
        std::vector<std::vector<Zeile>> gruppen(1); // the first: the rows without path and of the empty path
        std::vector<Zeile> leer;
        while (q.step()) {
            const int typ = sqlite3_column_type(q.handle(), 1);
            if (typ != SQLITE_NULL && typ != SQLITE_TEXT)
                std::exit(2); // not in this archive
            Zeile z{q.int64(0), typ == SQLITE_NULL, sqlite3_column_type(q.handle(), 2) == SQLITE_NULL, q.text(2)};
            const std::string_view pfad = bytesOf(q, 1);
            if (pfad.empty()) {
                (z.ohnePfad ? gruppen[0] : leer).push_back(std::move(z));
                continue;
            }
            const size_t g = pfade.gruppe(pfad, gruppen.size());
            if (g == gruppen.size())
                gruppen.emplace_back();
            gruppen[g].push_back(std::move(z));
        }
        gruppen[0].insert(gruppen[0].end(), leer.begin(), leer.end());
        for (const std::vector<Zeile>& gruppe : gruppen) {
            if (gruppe.size() < 2)
                continue;
            QString liste = gruppe.front().af1;
            for (size_t i = 1; i < gruppe.size(); ++i)
                liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(liste + gruppe[i].af1));
            for (const Zeile& z : gruppe)
                if (!z.ohnePfad && (z.af1Null || z.af1 != liste))
                    upd.bind(1, liste).bind(2, z.id).run();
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
    std::printf("%-58s %.2f (aim: within 1.3 of the same time per row)%s\n", "time per row at 10,000 / at 2,500 rows, ours:",
                wachstum, wachstum >= 1 / 1.3 && wachstum <= 1.3 ? "" : " NOT reached");
    std::fflush(stdout);
    return 0;
}
