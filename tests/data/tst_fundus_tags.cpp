// The statements over the archive's tag column at the data's level: every edit of tag lists,
// the separator clean-up, the sort of tags inside rows, the merge of rows sharing a file, the
// rows by id and the all-tags list, on a scratch archive of several thousand rows whose groups
// of one path lie over rows 64 and 576 of the walk. Each end state is computed from all rows
// read before the edit.
#include "db/database.h"
#include "db/errors.h"
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "store/fundus_tags.h"
#include "store/id_list.h"
#include "tests/data/support/fundus_zeilen.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

#include <set>

using testsupport::FundusZeile;
using testsupport::FundusZeilen;
namespace fundus = store::fundus;

namespace {

constexpr int kZeilen = 3000;
// The first entry of every id list of shown rows; it names no row.
const QString kKeineZeile = QStringLiteral("99999998999");

// SQLite's replace(): NULL stays NULL, an empty pattern changes nothing.
void ersetzen(QVariant& af1, const QString& alt, const QString& neu)
{
    if (af1.isNull() || alt.isEmpty())
        return;
    af1 = af1.toString().replace(alt, neu);
}

// The separator clean-up over every row, one pass of each replacement.
void trennzeichenBereinigt(FundusZeilen& zeilen)
{
    for (auto& [id, z] : zeilen) {
        for (const char* alt : {"||", "|||", "| |", "| ", " |"})
            ersetzen(z.af1, QString::fromLatin1(alt), QStringLiteral("|"));
        if (!z.af1.isNull() && z.af1.toString() == QLatin1String("|"))
            z.af1 = QStringLiteral("");
    }
}

// The sort of tags inside the named rows: lists of two or more tags only.
void sortiert(FundusZeilen& zeilen, const std::set<qint64>& ids)
{
    for (qint64 id : ids) {
        const QString af1 = zeilen.at(id).af1.toString();
        if (!globl::Trimmen(af1).isEmpty() && af1.count(QLatin1Char('|')) >= 3)
            zeilen.at(id).af1 = globl::Tags_sortieren_mit_Trenner(af1, QStringLiteral("|"));
    }
}

// The merge: the rows of one path (in key order) share the union of their lists; NULL paths share nothing.
// Returns the number of rows whose list changes.
int zusammengefuehrt(FundusZeilen& zeilen)
{
    std::map<QString, std::vector<qint64>> gruppen;
    for (const auto& [id, z] : zeilen)
        if (!z.pfad.isNull())
            gruppen[z.pfad.toString()].push_back(id);
    int geaendert = 0;
    for (const auto& [pfad, ids] : gruppen) {
        if (ids.size() < 2)
            continue;
        QString liste = zeilen.at(ids.front()).af1.toString();
        for (size_t i = 1; i < ids.size(); ++i)
            liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(liste + zeilen.at(ids[i]).af1.toString()));
        for (qint64 id : ids) {
            QVariant& af1 = zeilen.at(id).af1;
            if (af1.isNull() || af1.toString() != liste) {
                af1 = liste;
                ++geaendert;
            }
        }
    }
    return geaendert;
}

QString text(const QVariant& wert)
{
    return wert.isNull() ? testsupport::NullText : wert.toString();
}

} // namespace

class TstFundusTags : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void fixture();
    void trennzeichenBereinigen();
    void anhaengen_data();
    void anhaengen();
    void inZeileEintragen_data();
    void inZeileEintragen();
    void zusammenfuehren();
    void loeschen_data();
    void loeschen();
    void leeren_data();
    void leeren();
    void setzen();
    void bestand();
    void sortieren_data();
    void sortieren();
    void zeilenNachIds();
    void idListen_data();
    void idListen();
    void alleKuerzel();
    void alleKuerzelFaelle_data();
    void alleKuerzelFaelle();
    void fehlschlagAendertNichts();

private:
    // Fills the scratch archive and reads every row.
    FundusZeilen fuellen();
    // Every row of the file now against the end state; titles and paths unchanged.
    void vergleichen(const FundusZeilen& erwartet);
    // About a third of the rows, as the window's id list of shown rows gives them.
    static QString idListe(const FundusZeilen& zeilen, std::set<qint64>& ids);
    // A row of the group that covers row pos of the path order.
    qint64 zeileAn(int pos);
};

FundusZeilen TstFundusTags::fuellen()
{
    testsupport::grossesFundusFuellen(*m_db, kZeilen, 20261213u);
    return testsupport::fundusZeilenLesen(*m_db);
}

void TstFundusTags::vergleichen(const FundusZeilen& erwartet)
{
    const FundusZeilen ist = testsupport::fundusZeilenLesen(*m_db);
    QCOMPARE(ist.size(), erwartet.size());
    for (const auto& [id, z] : erwartet) {
        const FundusZeile& i = ist.at(id);
        QVERIFY2(text(i.af1) == text(z.af1),
                 qPrintable(QStringLiteral("row %1: \"%2\", not \"%3\"").arg(id).arg(text(i.af1), text(z.af1))));
        QCOMPARE(text(i.titel), text(z.titel));
        QCOMPARE(text(i.pfad), text(z.pfad));
    }
}

QString TstFundusTags::idListe(const FundusZeilen& zeilen, std::set<qint64>& ids)
{
    QString liste = kKeineZeile;
    for (const auto& [id, z] : zeilen)
        if (id % 3 == 0) {
            ids.insert(id);
            liste += QLatin1Char(',') + QString::number(id);
        }
    return liste;
}

qint64 TstFundusTags::zeileAn(int pos)
{
    return testsupport::column(m_file, QStringLiteral("SELECT PLId FROM PL_Tab ORDER BY (APfad), PLId"))
        .at(pos)
        .toLongLong();
}

// The scratch archive has what the tests rely on: groups of one path over rows 64 and 576 of
// the path order, rows without path, paths that differ in case only, NULL and empty lists.
void TstFundusTags::fixture()
{
    const FundusZeilen zeilen = fuellen();
    QCOMPARE(int(zeilen.size()), kZeilen);
    const QStringList pfade = testsupport::column(m_file, QStringLiteral("SELECT APfad FROM PL_Tab ORDER BY (APfad), PLId"));
    for (int grenze : {64, 576}) {
        QCOMPARE(pfade.at(grenze - 3), pfade.at(grenze + 2));
        QVERIFY(pfade.at(grenze) != testsupport::NullText);
    }
    QCOMPARE(pfade.count(testsupport::NullText), 3);
    int leer = 0, null = 0, klein = 0;
    for (const auto& [id, z] : zeilen) {
        null += z.af1.isNull();
        leer += !z.af1.isNull() && z.af1.toString().isEmpty();
        klein += z.pfad.toString().startsWith(QLatin1String("i:/"));
    }
    QVERIFY(null > 10 && leer > 100 && klein > 2);
}

void TstFundusTags::trennzeichenBereinigen()
{
    FundusZeilen erwartet = fuellen();
    trennzeichenBereinigt(erwartet);
    fundus::Trennzeichen_bereinigen(*m_db);
    vergleichen(erwartet);
}

// Appending to the shown rows: the list as it stands behind each one (NULL stays NULL), no sort,
// no merge; the separators cleaned up in every row.
void TstFundusTags::anhaengen_data()
{
    QTest::addColumn<QString>("kuerzel");
    QTest::addColumn<bool>("keineZeile");
    QTest::newRow("one tag") << "|neu|" << false;
    QTest::newRow("two tags") << "|y|z|" << false;
    QTest::newRow("a column's name") << "|ATitel|" << false;
    QTest::newRow("quotes, percent and underscore") << "|\"q\" = AF1 5%_x|" << false;
    QTest::newRow("no row shown: the clean-up only") << "|neu|" << true;
}

void TstFundusTags::anhaengen()
{
    QFETCH(QString, kuerzel);
    QFETCH(bool, keineZeile);
    FundusZeilen erwartet = fuellen();
    std::set<qint64> ids;
    QString liste = idListe(erwartet, ids);
    if (keineZeile) {
        ids.clear();
        liste = kKeineZeile;
    }
    for (qint64 id : ids)
        if (!erwartet.at(id).af1.isNull())
            erwartet.at(id).af1 = erwartet.at(id).af1.toString() + QLatin1Char('|') + kuerzel + QStringLiteral("| ");
    for (auto& [id, z] : erwartet)
        ersetzen(z.af1, QStringLiteral("||"), QStringLiteral("|"));
    trennzeichenBereinigt(erwartet);

    fundus::Kuerzel_an_Zeilen_anhaengen(*m_db, kuerzel, liste);
    vergleichen(erwartet);
}

// Adding to one row: appended, cleaned up, the row's tags sorted, then every group of one path merged.
void TstFundusTags::inZeileEintragen_data()
{
    QTest::addColumn<int>("pos"); // the row's place in path order, -1 for no row
    QTest::newRow("a row of the group over row 64") << 64;
    QTest::newRow("a row of the group over row 576") << 575;
    QTest::newRow("a row of its own file") << 1500;
    QTest::newRow("no row") << -1;
}

void TstFundusTags::inZeileEintragen()
{
    QFETCH(int, pos);
    FundusZeilen erwartet = fuellen();
    const qint64 id = pos < 0 ? 0 : zeileAn(pos);
    const QString kuerzel = QStringLiteral("|Neu|Alt|");
    if (pos >= 0 && !erwartet.at(id).af1.isNull())
        erwartet.at(id).af1 = erwartet.at(id).af1.toString() + QLatin1Char('|') + kuerzel + QStringLiteral("| ");
    for (auto& [i, z] : erwartet)
        ersetzen(z.af1, QStringLiteral("||"), QStringLiteral("|"));
    trennzeichenBereinigt(erwartet);
    if (pos >= 0)
        sortiert(erwartet, {id});
    zusammengefuehrt(erwartet);

    platform::Dataset fund(m_db);
    fund.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    fundus::Kuerzel_in_Zeile_eintragen(*m_db, fund, kuerzel, pos < 0 ? QString() : QString::number(id));
    vergleichen(erwartet);
    // The work dataset is left on all rows in path order.
    QVERIFY(fund.isActive());
    QCOMPARE(fund.recordCount(), kZeilen);
    QVERIFY(fund.sql().endsWith(QLatin1String("ORDER BY (APfad)")));
    if (pos >= 0) {
        QVERIFY(text(erwartet.at(id).af1).contains(QLatin1String("|Alt|")));
        QVERIFY(text(erwartet.at(id).af1).contains(QLatin1String("|Neu|")));
    }
}

// The merge at size, through the function the other windows call: only rows whose list changes
// are written, each once; the grid shows the new lists.
void TstFundusTags::zusammenfuehren()
{
    FundusZeilen erwartet = fuellen();
    const int zu_schreiben = zusammengefuehrt(erwartet);
    QVERIFY(zu_schreiben > 500);
    for (int pos : {64, 576}) {
        const qint64 id = zeileAn(pos);
        QVERIFY(testsupport::column(m_file, QStringLiteral("SELECT COUNT(*) FROM PL_Tab WHERE APfad = (SELECT APfad FROM "
                                                           "PL_Tab WHERE PLId = :id)"),
                                    {{QStringLiteral("id"), id}})
                    .at(0)
                    .toInt()
                >= 5);
    }

    platform::Dataset grid(m_db);
    grid.setSql(QStringLiteral("SELECT * FROM PL_Tab ORDER BY PLId"));
    grid.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    grid.open();
    platform::Dataset fund(m_db);
    fund.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    const auto schreibungen = [this] { return m_db->scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); };
    const qint64 vorher = schreibungen();

    globl::AF1_gleicher_Pfad_zusammenfuehren(*m_db, fund, &grid);

    vergleichen(erwartet);
    QCOMPARE(schreibungen() - vorher, qint64(zu_schreiben));
    const qint64 id = zeileAn(576);
    QVERIFY(grid.locate(QStringLiteral("PLId"), QString::number(id)));
    QCOMPARE(grid.field(QStringLiteral("AF1")), text(erwartet.at(id).af1));
    QCOMPARE(fund.recordCount(), kZeilen);
}

// Deleting a tag: from the rows named (or all), and from every row of the current row's file;
// matched as text, case and all.
void TstFundusTags::loeschen_data()
{
    QTest::addColumn<QString>("kuerzel");
    QTest::addColumn<bool>("alle");
    for (const char* tag : {"|Rock|", "|a_b|", "|100%|", "|ATitel|", "|\"q\"|", "|rock|"}) {
        QTest::addRow("%s in shown rows", tag) << QString::fromUtf8(tag) << false;
        QTest::addRow("%s in all rows", tag) << QString::fromUtf8(tag) << true;
    }
}

void TstFundusTags::loeschen()
{
    QFETCH(QString, kuerzel);
    QFETCH(bool, alle);
    FundusZeilen erwartet = fuellen();
    std::set<qint64> ids;
    QString liste = idListe(erwartet, ids);
    // The current row: one of the group over row 576, which the id list leaves out in part.
    const QString pfad = erwartet.at(zeileAn(576)).pfad.toString();
    if (alle) {
        liste = QStringLiteral("a");
        for (const auto& [id, z] : erwartet)
            ids.insert(id);
    }
    int getroffen = 0;
    for (qint64 id : ids) {
        getroffen += erwartet.at(id).af1.toString().contains(kuerzel);
        ersetzen(erwartet.at(id).af1, kuerzel, QStringLiteral("|"));
    }
    for (auto& [id, z] : erwartet)
        ersetzen(z.af1, QStringLiteral("||"), QStringLiteral("|"));
    for (auto& [id, z] : erwartet)
        if (z.pfad.toString() == pfad)
            ersetzen(z.af1, kuerzel, QStringLiteral("|"));
    trennzeichenBereinigt(erwartet);
    QVERIFY(getroffen > 10);

    fundus::Kuerzel_loeschen(*m_db, kuerzel, liste, pfad);
    vergleichen(erwartet);
}

void TstFundusTags::leeren_data()
{
    QTest::addColumn<bool>("alle");
    QTest::newRow("shown rows") << false;
    QTest::newRow("all rows") << true;
}

void TstFundusTags::leeren()
{
    QFETCH(bool, alle);
    FundusZeilen erwartet = fuellen();
    std::set<qint64> ids;
    const QString liste = idListe(erwartet, ids);
    for (auto& [id, z] : erwartet)
        if (alle || ids.count(id))
            z.af1 = QStringLiteral("");
    trennzeichenBereinigt(erwartet);
    if (alle)
        fundus::Kuerzel_aller_Zeilen_leeren(*m_db);
    else
        fundus::Kuerzel_in_Zeilen_leeren(*m_db, liste);
    vergleichen(erwartet);
}

// The memo line's text goes into the rows as it stands.
void TstFundusTags::setzen()
{
    FundusZeilen erwartet = fuellen();
    std::set<qint64> ids;
    const QString liste = idListe(erwartet, ids);
    const QString merkzeile = QStringLiteral(" b|a, \"x\" ||");
    for (qint64 id : ids)
        erwartet.at(id).af1 = merkzeile;
    fundus::Kuerzelliste_in_Zeilen_setzen(*m_db, merkzeile, liste);
    vergleichen(erwartet);
}

void TstFundusTags::bestand()
{
    const FundusZeilen zeilen = fuellen();
    qlonglong mit = 0;
    for (const auto& [id, z] : zeilen)
        mit += !z.af1.isNull() && !z.af1.toString().isEmpty();
    const fundus::Kuerzelbestand b = fundus::Kuerzelbestand_zaehlen(*m_db);
    QCOMPARE(b.zeilen, qlonglong(kZeilen));
    QCOMPARE(b.mit_kuerzeln, mit);
    fundus::Kuerzel_aller_Zeilen_leeren(*m_db);
    QCOMPARE(fundus::Kuerzelbestand_zaehlen(*m_db).mit_kuerzeln, 0);
}

// The sort of tags inside rows, walked in title order through the work dataset's row cache.
void TstFundusTags::sortieren_data()
{
    QTest::addColumn<bool>("alle");
    QTest::newRow("all rows") << true;
    QTest::newRow("shown rows") << false;
}

void TstFundusTags::sortieren()
{
    QFETCH(bool, alle);
    FundusZeilen erwartet = fuellen();
    std::set<qint64> ids;
    QString liste = idListe(erwartet, ids);
    if (alle) {
        liste.clear();
        ids.clear();
        for (const auto& [id, z] : erwartet)
            ids.insert(id);
    }
    const FundusZeilen vorher = erwartet;
    sortiert(erwartet, ids);
    int geaendert = 0;
    for (const auto& [id, z] : erwartet)
        geaendert += text(z.af1) != text(vorher.at(id).af1);
    QVERIFY(geaendert > 300);

    platform::Dataset fund(m_db);
    fund.setUpdateTable(QStringLiteral("PL_Tab"), QStringLiteral("PLId"));
    QCOMPARE(fundus::Zeilen_fuer_Sortierung_oeffnen(fund, liste), int(ids.size()));
    QVERIFY(fund.keysOnly());
    fundus::Tags_in_Zeilen_sortieren(*m_db, fund);
    vergleichen(erwartet);
    QVERIFY(fund.isActive());
    QCOMPARE(fund.recordCount(), int(ids.size()));
}

// The rows of an id list, as the table gives them or by title (capitals and small letters alike).
void TstFundusTags::zeilenNachIds()
{
    const FundusZeilen zeilen = fuellen();
    std::set<qint64> ids;
    const QString liste = idListe(zeilen, ids);
    platform::Dataset ansicht(m_db);

    fundus::Zeilen_nach_Ids_waehlen(ansicht, liste);
    ansicht.open();
    std::set<qint64> gezeigt;
    for (ansicht.first(); !ansicht.eof(); ansicht.next())
        gezeigt.insert(ansicht.field(QStringLiteral("PLId")).toLongLong());
    QVERIFY(gezeigt == ids);

    fundus::Zeilen_nach_Ids_nach_Titel_waehlen(ansicht, liste);
    ansicht.open();
    QStringList titel;
    for (ansicht.first(); !ansicht.eof(); ansicht.next())
        titel << ansicht.field(QStringLiteral("ATitel")).toUpper();
    QCOMPARE(titel.size(), int(ids.size()));
    QStringList nach_titel = titel;
    nach_titel.sort();
    QCOMPARE(titel, nach_titel);

    // An id list the program never makes is refused before any statement runs.
    QVERIFY_THROWS_EXCEPTION(platform::Error, fundus::Zeilen_nach_Ids_waehlen(ansicht, QStringLiteral("1,2) OR (1")));
}

// Id lists as they reach a statement: written as numbers, or refused with the piece named.
void TstFundusTags::idListen_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("json"); // empty: refused
    QTest::addColumn<QString>("falsch");
    QTest::newRow("leer") << QString() << QStringLiteral("[]") << QString();
    QTest::newRow("nur Blanks") << QStringLiteral("  ") << QStringLiteral("[]") << QString();
    QTest::newRow("eine") << QStringLiteral("7") << QStringLiteral("[7]") << QString();
    QTest::newRow("Liste des Rasters") << QStringLiteral("99999998999,1,20,576") << QStringLiteral("[99999998999,1,20,576]")
                                       << QString();
    QTest::newRow("Blanks und Nullen") << QStringLiteral(" 5 ,007,0, +3") << QStringLiteral("[5,7,0,3]") << QString();
    QTest::newRow("groesste") << QStringLiteral("1,9223372036854775807") << QStringLiteral("[1,9223372036854775807]")
                              << QString();
    QTest::newRow("zu gross") << QStringLiteral("1,99999999999999999999") << QString()
                              << QStringLiteral("99999999999999999999");
    QTest::newRow("leeres Stueck") << QStringLiteral("1,,2") << QString() << QString();
    QTest::newRow("Komma am Ende") << QStringLiteral("1,2,") << QString() << QString();
    QTest::newRow("Text") << QStringLiteral("1, x") << QString() << QStringLiteral(" x");
    QTest::newRow("Anweisung") << QStringLiteral("1) OR (1") << QString() << QStringLiteral("1) OR (1");
}

void TstFundusTags::idListen()
{
    QFETCH(QString, ids);
    QFETCH(QString, json);
    QFETCH(QString, falsch);
    if (!json.isEmpty()) {
        QCOMPARE(store::idArray(ids), json);
        return;
    }
    try {
        store::idArray(ids);
        QFAIL("no failure");
    } catch (const platform::Error& e) {
        QCOMPARE(e.text(), QStringLiteral("\"") + falsch + QStringLiteral("\" ist keine Datensatznummer des Fundus."));
    }
}

// The all-tags list of the large archive: each tag that some row holds once, sorted, and nothing else;
// the table is only read.
void TstFundusTags::alleKuerzel()
{
    const FundusZeilen zeilen = fuellen();
    // How many rows hold each tag, the tags counted by splitting every list at its separators.
    std::map<QString, int> anzahl;
    for (const auto& [id, z] : zeilen) {
        std::set<QString> in_zeile;
        for (const QString& stueck : z.af1.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString tag = globl::Zeichen_filtern_Kuerzel(stueck).trimmed();
            if (!tag.isEmpty())
                in_zeile.insert(tag);
        }
        for (const QString& tag : in_zeile)
            ++anzahl[tag];
    }
    QStringList tags;
    for (const auto& [tag, n] : anzahl)
        tags << tag;
    // Every word of the stock is held by some row; "€" is no tag and "Café" loses its "é".
    QCOMPARE(tags.size(), testsupport::kuerzelVorrat().size() - 1);
    QVERIFY(anzahl.count(QStringLiteral("Caf")) && !anzahl.count(QStringLiteral("€")));

    const fundus::AlleKuerzel alle = fundus::Alle_Kuerzel_lesen(*m_db);

    QCOMPARE(alle.liste, globl::Kuerzel_bereinigen(QLatin1Char('|') + tags.join(QLatin1Char('|')) + QLatin1Char('|')));
    QCOMPARE(alle.liste.count(QLatin1Char('|')), tags.size() + 1);
    QCOMPARE(alle.bytes_erster_lauf, alle.liste.toUtf8().size());
    QCOMPARE(globl::Kuerzel_bereinigen(alle.liste), alle.liste);
    vergleichen(zeilen);
}

// Taking each tag once on the way gives the list that normalising all framed tag lists joined,
// twice, gives; the second run sorts in and drops what the first left after collapsing blanks.
void TstFundusTags::alleKuerzelFaelle_data()
{
    QTest::addColumn<QStringList>("listen");
    QTest::addColumn<QString>("erwartet"); // empty: the normaliser's result over the joined lists
    QTest::newRow("blank runs") << QStringList{"|a    |b|", "|  c|", "|d  |  e|"} << QString();
    QTest::newRow("separator runs") << QStringList{"||a|||b||", "|||", "|b||a|"} << QString();
    QTest::newRow("repeats") << QStringList{"|Rock|Pop|", "|Pop|Rock|", "|Rock|"} << QString();
    QTest::newRow("signs no tag holds") << QStringList{"|a~b|€|", "|x\ty|", "|ä ö|"} << QString();
    QTest::newRow("tags that differ in such signs only are one") << QStringList{"|Rock~|Pop|", "|Rock|", "|P€op|R~ock|"}
                                                                 << "|Pop|Rock|";
    QTest::newRow("blank tags") << QStringList{"| |", "|   |a|", "|  |  |"} << QString();
    QTest::newRow("unframed lists do not run into each other") << QStringList{"jazz", "funk"} << "|funk|jazz|";
    QTest::newRow("a NUL ends a list") << QStringList{QStringLiteral("|a|b") + QChar(0) + QStringLiteral("|c|")} << "|a|b|";
    QTest::newRow("second run: sorted anew") << QStringList{"|Rock|", "|  Pop|", "|Jazz|"} << "|Jazz|Pop|Rock|";
    QTest::newRow("second run: repeat dropped") << QStringList{"|a|", "|  a|"} << "|a|";
    QTest::newRow("second run: both at once") << QStringList{"|b|  a|", "|a|  c|"} << "|a|b|c|";
    QTest::newRow("no tag at all") << QStringList{"", "|", "| |"} << "-";
}

void TstFundusTags::alleKuerzelFaelle()
{
    QFETCH(QStringList, listen);
    QFETCH(QString, erwartet);
    QString alle;
    for (const QString& liste : listen) {
        m_db->exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, AF1) VALUES ('t', :af1)"), {{QStringLiteral("af1"), liste}});
        alle += globl::Zeichen_filtern_Kuerzel(liste);
    }
    if (erwartet.isEmpty())
        erwartet = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(globl::Kuerzel_bereinigen(alle)));
    else if (erwartet == QLatin1String("-"))
        erwartet.clear();
    const fundus::AlleKuerzel ergebnis = fundus::Alle_Kuerzel_lesen(*m_db);
    QCOMPARE(ergebnis.liste, erwartet);
    QCOMPARE(ergebnis.bytes_erster_lauf == 0, erwartet.isEmpty());
}

// A statement that fails on one row: the edit throws with the database's fault, the row's
// statement changed nothing, and the connection goes on (no batch left open).
void TstFundusTags::fehlschlagAendertNichts()
{
    testsupport::grossesFundusFuellen(*m_db, kZeilen, 20261213u);
    std::set<qint64> ids;
    const QString liste = idListe(testsupport::fundusZeilenLesen(*m_db), ids);
    const qint64 opfer = *ids.rbegin();
    m_db->exec(QStringLiteral("UPDATE PL_Tab SET ATitel = 'Opfer' WHERE PLId = :id"), {{QStringLiteral("id"), opfer}});
    const FundusZeilen vorher = testsupport::fundusZeilenLesen(*m_db);
    m_db->exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE UPDATE OF AF1 ON PL_Tab WHEN OLD.ATitel = 'Opfer' AND NEW.AF1 IS "
                              "NOT OLD.AF1 BEGIN SELECT RAISE(ABORT, 'bleibt wie es ist'); END"));
    try {
        fundus::Kuerzel_an_Zeilen_anhaengen(*m_db, QStringLiteral("|neu|"), liste);
        QFAIL("no failure");
    } catch (const platform::Error& e) {
        QVERIFY2(e.text().contains(QLatin1String("bleibt wie es ist")), qPrintable(e.text()));
    }
    vergleichen(vorher);
    m_db->exec(QStringLiteral("DROP TRIGGER kaputt"));
    fundus::Kuerzel_in_Zeilen_leeren(*m_db, QString::number(opfer));
    // Seen through a connection of its own: committed.
    QCOMPARE(testsupport::column(m_file, QStringLiteral("SELECT AF1 FROM PL_Tab WHERE PLId = :id"),
                                 {{QStringLiteral("id"), opfer}}),
             QStringList{QString()});
}

QTEST_GUILESS_MAIN(TstFundusTags)
#include "tst_fundus_tags.moc"
