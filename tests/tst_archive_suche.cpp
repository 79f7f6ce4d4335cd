// The archive window's views and searches in the running program: all rows by
// title, path and age, the title and path searches with the search field, its
// NICHT box and the Enter key, the word search in the tag lists, the title of
// a path, and locating a row by id or by title.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using testsupport::archiveControl;
using testsupport::archiveRow;
using testsupport::column;
using testsupport::ProgramFixture;
using testsupport::sendFocus;
using testsupport::sendKeyClick;
using testsupport::shownTitles;

namespace {

// Adds one archive row through archiveRow with the given title, path, stamp (AF4), tag list (AF1)
// and marker (AF3), and returns the id that archiveRow reports; locateById keeps these ids to
// address rows later.
qint64 zeile(const QString& db, const QString& titel, const QString& pfad, const QString& af4,
             const QString& af1 = "", const QString& af3 = "")
{
    return archiveRow(db, titel, {{"APfad", pfad}, {"AF1", af1}, {"AF3", af3}, {"AF4", af4}});
}

// The small test archive: umlauts in both cases, "%", "_" and double quotes in
// titles and tags, two rows with one path, stamps of several years.
void testarchiv(const QString& db)
{
    // AF1 tag lists are written as words between bars, like "|volk|"; this row and "Liebe ist
    // alles" are the only two whose AF3 marker is "k", which pathAndAgeSortsClearMarkers counts as
    // 2.
    zeile(db, "Ännchen von Tharau", "I:/Regs/Volk/Aennchen.RGT", "230101_1000", "|volk|", "k");
    zeile(db, "ännchen klein", "I:/Regs/Volk/aennchen2.RGT", "240101_1000");
    // The stamp "991231_2359" is the only one starting with 99, which puts this row first in the
    // age view.
    zeile(db, "Liebe ist alles", "I:/Regs/Pop/Liebe.RGT", "991231_2359", "", "k");
    zeile(db, "LIEBESLIED", "I:/Regs/Pop/Liebeslied.RGT", "240101_1000", "|ballade|pop|");
    zeile(db, "100% Liebe", "I:/Regs/Pop/100prozent.RGT", "240101_1000", "|100%|");
    zeile(db, "Mein_Lied", "I:/Regs/Rock/Mein_Lied.RGT", "200505_0505", "|a_b|");
    zeile(db, "MeinXLied", "I:/Regs/Rock/MeinXLied.RGT", "200505_0505", "|axb|");
    // A title and a tag that hold double quotes, for the searches that must treat quotes as plain
    // text.
    zeile(db, "Sag \"Ja\"", "I:/Regs/Schlager/Sag Ja.RGT", "240101_1000", "|\"zitat\"|");
    // The only path written in small letters, so the path searches and sorts show how case in
    // paths is handled.
    zeile(db, "Zebra", "i:/regs/zoo/Zebra.RGT", "240101_1000");
    // Shares its path with "Liebe ist alles": titleOfPath expects the smaller title "Aaa Kopie",
    // and the path sorts order the pair by title.
    zeile(db, "Aaa Kopie", "I:/Regs/Pop/Liebe.RGT", "230101_1000");
}

// All ten titles in the expected title order: A to Z compare as capitals, so "Liebe ist alles"
// precedes "LIEBESLIED" (blank before S) and "MeinXLied" precedes "Mein_Lied" (X before
// underscore); the umlaut titles come last, capital Ä before small ä, with no folding.
const QStringList AlleNachTitel{"100% Liebe", "Aaa Kopie", "Liebe ist alles", "LIEBESLIED", "MeinXLied",
                                "Mein_Lied",  "Sag \"Ja\"", "Zebra",         "Ännchen von Tharau", "ännchen klein"};

// Takes the list by value and returns it reversed, giving the expected descending order without
// changing the original.
QStringList umgedreht(QStringList l)
{
    std::reverse(l.begin(), l.end());
    return l;
}

// Keeps the order of alle and drops each title found in weg, giving the expected result of a NICHT
// search from the ascending title list.
QStringList ohne(const QStringList& alle, const QStringList& weg)
{
    QStringList r;
    for (const QString& t : alle)
        if (!weg.contains(t))
            r << t;
    return r;
}

} // namespace

// Every test builds its own ProgramFixture and opens the archive again, so no test depends on
// rows, field text or control states left by another.
class TstArchiveSuche : public QObject {
    Q_OBJECT
private slots:
    // Each view and search over the test archive: the rows in order, the delete
    // button's state, the NICHT box afterwards and the two count labels.
    void viewsAndSearches_data()
    {
        // The name of the control to click, the key or event to send, or "Doppelklick"; the
        // dispatch in viewsAndSearches maps each form to one input.
        QTest::addColumn<QString>("aktion");
        // Text put into the search field Ed_Suche before the action.
        QTest::addColumn<QString>("text");
        // State of the NICHT box CB_Wort_suchen before the action.
        QTest::addColumn<bool>("nicht");
        QTest::addColumn<QStringList>("titel");
        // Expected enabled state of the delete button afterwards; the test sets the opposite
        // first, so only the action can produce it.
        QTest::addColumn<bool>("loeschenAn");
        QTest::addColumn<bool>("nichtDanach");

        // The three titles that contain "liebe" in any case of A to Z.
        const QStringList liebe{"100% Liebe", "Liebe ist alles", "LIEBESLIED"};
        QTest::newRow("title button ascending") << "Bt_alle_zeigen_Titel" << "" << false << AlleNachTitel << false << false;
        QTest::newRow("title arrow descending") << "LB_Down_Fundus_Titel" << "" << false << umgedreht(AlleNachTitel) << false << false;
        // Ascending by path: Pop, Rock, Schlager, Volk, then "i:/regs/zoo" last, and
        // "Rock/MeinXLied" before "Rock/Mein_Lied" again because X sorts before the underscore.
        const QStringList nachPfad{"100% Liebe", "Aaa Kopie", "Liebe ist alles", "LIEBESLIED", "MeinXLied", "Mein_Lied",
                                   "Sag \"Ja\"", "Ännchen von Tharau", "ännchen klein", "Zebra"};
        QTest::newRow("path button ascending") << "Bt_alle_zeigen_Pfad" << "" << false << nachPfad << false << false;
        // The up arrow beside the path heading gives the same order as the path button.
        QTest::newRow("path arrow ascending") << "Lb_UP_Fundus_Pfad" << "" << false << nachPfad << false << false;
        // Equal paths keep the titles ascending in both directions.
        QTest::newRow("path arrow descending")
            << "LB_Down_Fundus_Pfad" << "" << false
            << QStringList{"Zebra", "ännchen klein", "Ännchen von Tharau", "Sag \"Ja\"", "Mein_Lied", "MeinXLied",
                           "LIEBESLIED", "Aaa Kopie", "Liebe ist alles", "100% Liebe"}
            << false << false;
        // The two-digit year leads the stamp: 99 comes before 24; equal stamps by title.
        QTest::newRow("age")
            << "Bt_alle_zeigen_Datum" << "" << false
            << QStringList{"Liebe ist alles", "100% Liebe", "LIEBESLIED", "Sag \"Ja\"", "Zebra", "ännchen klein",
                           "Aaa Kopie", "Ännchen von Tharau", "MeinXLied", "Mein_Lied"}
            << false << false;

        // Blanks on both sides are trimmed, and the match ignores case of A to Z; every search
        // enables the delete button and leaves NICHT as it was.
        QTest::newRow("title contains, A to Z folded") << "Bt_Such_in_Titel" << "  liebe " << false << liebe << true << false;
        // NICHT inverts the match: the seven other titles, still in title order, and the box stays
        // checked.
        QTest::newRow("title contains NICHT") << "Bt_Such_in_Titel" << "liebe" << true << ohne(AlleNachTitel, liebe) << true << true;
        // Umlauts are not case folded, so "ännchen" finds only the small form.
        QTest::newRow("umlaut small stays small") << "Bt_Such_in_Titel" << "ännchen" << false << QStringList{"ännchen klein"} << true << false;
        QTest::newRow("umlaut capital stays capital") << "Bt_Such_in_Titel" << "ÄNNCHEN" << false << QStringList{"Ännchen von Tharau"} << true << false;
        // The search text acts as a pattern in which "%" stands for any run, so a lone "%" matches
        // every title.
        QTest::newRow("percent is any run") << "Bt_Such_in_Titel" << "%" << false << AlleNachTitel << true << false;
        QTest::newRow("percent after digits") << "Bt_Such_in_Titel" << "100%" << false << QStringList{"100% Liebe"} << true << false;
        // An underscore stands for one character, so "MeinXLied" matches along with "Mein_Lied".
        QTest::newRow("underscore is any one character") << "Bt_Such_in_Titel" << "mein_lied" << false << QStringList{"MeinXLied", "Mein_Lied"} << true << false;
        QTest::newRow("double quotes are text") << "Bt_Such_in_Titel" << "\"ja\"" << false << QStringList{"Sag \"Ja\""} << true << false;
        QTest::newRow("quotes cannot change the statement") << "Bt_Such_in_Titel" << "\" OR 1=1 OR \"" << false << QStringList{} << true << false;
        // The tab is trimmed but the trailing no-break space (U+00A0) is kept, so "liebe" followed
        // by it matches no title.
        QTest::newRow("only blanks and control characters are trimmed")
            << "Bt_Such_in_Titel" << QString("\tliebe") + QChar(0xA0) << false << QStringList{} << true << false;
        QTest::newRow("no match leaves an empty grid") << "Bt_Such_in_Titel" << "gibtsnicht" << false << QStringList{} << true << false;

        // Trimmed and folded, "/pop/" finds the four Pop paths; the result is shown in title
        // order.
        QTest::newRow("path contains") << "Bt_Such_in_Pfad" << " /pop/ " << false << QStringList{"100% Liebe", "Aaa Kopie", "Liebe ist alles", "LIEBESLIED"} << true << false;
        // "regs/" matches every path, including the small-letter one, so with NICHT nothing is
        // left.
        QTest::newRow("path NICHT") << "Bt_Such_in_Pfad" << "regs/" << true << QStringList{} << true << true;
        // An empty path text matches all rows, but as a search it leaves the all-rows count label
        // untouched.
        QTest::newRow("path empty shows every row") << "Bt_Such_in_Pfad" << "" << false << AlleNachTitel << true << false;
        // The leading blank is trimmed, the trailing no-break space is kept, so nothing matches.
        QTest::newRow("path keeps a no-break space") << "Bt_Such_in_Pfad" << QString(" /pop/") + QChar(0xA0) << false << QStringList{} << true << false;
        // Back slashes are not turned into forward slashes, so the stored forward-slash paths do
        // not match.
        QTest::newRow("path with back slashes") << "Bt_Such_in_Pfad" << "Regs\\Pop" << false << QStringList{} << true << false;
        // "%" bridges "100" and "rgt" within "100prozent.RGT".
        QTest::newRow("path percent is any run") << "Bt_Such_in_Pfad" << "100%rgt" << false << QStringList{"100% Liebe"} << true << false;
        QTest::newRow("path double quote is text") << "Bt_Such_in_Pfad" << "\"" << false << QStringList{} << true << false;

        // Enter runs the contains search with NICHT, leaving the seven titles without "lied".
        QTest::newRow("Enter contains with NICHT") << "Enter" << "lied" << true << ohne(AlleNachTitel, {"LIEBESLIED", "MeinXLied", "Mein_Lied"}) << true << true;
        // Enter keeps the trailing blank, so only a title with "liebe " inside it matches.
        QTest::newRow("Enter uses the text untrimmed") << "Enter" << "liebe " << false << QStringList{"Liebe ist alles"} << true << false;
        // A typed letter runs a prefix search in place of a contains search and clears NICHT, so
        // "100% Liebe" is left out.
        QTest::newRow("typing a letter: prefix, NICHT cleared") << "Taste e" << "Lieb" << true << QStringList{"Liebe ist alles", "LIEBESLIED"} << true << false;
        QTest::newRow("arrow key: prefix as well") << "Taste Rechts" << "m" << false << QStringList{"MeinXLied", "Mein_Lied"} << true << false;
        QTest::newRow("key in empty field shows all") << "Taste Rechts" << "" << true << AlleNachTitel << true << false;
        // Entering the field by Tab runs the prefix search, ignores NICHT and leaves the box
        // checked.
        QTest::newRow("entering the field: prefix, NICHT ignored") << "Fokus" << "ze" << true << QStringList{"Zebra"} << true << true;
        // A double click empties the field and shows all rows by title, with the delete button
        // off.
        QTest::newRow("double click empties the field") << "Doppelklick" << "Liebe" << true << AlleNachTitel << false << true;
    }
    void viewsAndSearches()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, text);
        QFETCH(bool, nicht);
        QFETCH(QStringList, titel);
        QFETCH(bool, loeschenAn);
        QFETCH(bool, nichtDanach);

        // A fresh program per data row, filled with the ten rows of testarchiv.
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        auto* such = archiveControl<QLineEdit>("Ed_Such");
        auto* loeschen = archiveControl<QPushButton>("Bt_Del_DS_selektiert");
        such->setText(text);
        archiveControl<QCheckBox>("CB_Wort_suchen")->setChecked(nicht);
        // Sets the delete button opposite to the expected result, so the later check shows the
        // action itself set it.
        loeschen->setEnabled(!loeschenAn);
        archiveControl<QLabel>("Lb_Rec_alle")->setText("x");

        // Names beginning "Bt_" are buttons; names beginning "Lb" or "LB" are labels that act as
        // sort arrows and take a mouse click.
        if (aktion.startsWith("Bt_")) {
            archiveControl<QPushButton>(qPrintable(aktion))->click();
        } else if (aktion.startsWith("Lb") || aktion.startsWith("LB")) {
            QTest::mouseClick(archiveControl<QLabel>(qPrintable(aktion)), Qt::LeftButton);
        } else if (aktion == "Enter") {
            sendKeyClick(such, Qt::Key_Return);
        } else if (aktion == "Taste e") {
            QTest::keyClick(such, Qt::Key_E, Qt::NoModifier);
        } else if (aktion == "Taste Rechts") {
            sendKeyClick(such, Qt::Key_Right);
        } else if (aktion == "Fokus") {
            // The archive window coming back to the front does not enter the field.
            sendFocus(such, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            // Focus arriving because the window became active must not start a search, so all rows
            // are still shown by title.
            QCOMPARE(shownTitles(), AlleNachTitel);
            sendFocus(such, QEvent::FocusIn, Qt::TabFocusReason);
            // Entering by Tab colours the field with the focus colour and runs the prefix search
            // checked afterwards.
            QCOMPARE(platform::color(such), platform::clFocusColor);
            sendFocus(such, QEvent::FocusOut, Qt::MouseFocusReason);
            // Leaving the field restores the edit colour.
            QCOMPARE(platform::color(such), platform::clEditColor);
        } else if (aktion == "Doppelklick") {
            QTest::mouseDClick(such, Qt::LeftButton);
            // The field must be empty right after the double click, before the common checks.
            QCOMPARE(such->text(), QString());
        } else {
            // An action name that no branch knows fails the row at once.
            QFAIL(qPrintable("unknown action " + aktion));
        }

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(shownTitles(), titel);
        QCOMPARE(loeschen->isEnabled(), loeschenAn);
        QCOMPARE(archiveControl<QCheckBox>("CB_Wort_suchen")->isChecked(), nichtDanach);
        // The current-count label must equal the number of titles shown.
        QCOMPARE(archiveControl<QLabel>("Lb_Rec_aktuell")->text(), QString::number(titel.size()));
        // Only the sorts (all rows) set the count of all rows.
        const bool sortiert = aktion.contains("alle_zeigen") || aktion.contains("Fundus") || aktion == "Doppelklick";
        // testarchiv adds ten rows, so the sorts write "10" and everything else leaves the "x".
        QCOMPARE(archiveControl<QLabel>("Lb_Rec_alle")->text(), sortiert ? QString("10") : QString("x"));
        // After each view the first row is current, or no row (-1) when the result is empty.
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), titel.isEmpty() ? -1 : 0);
        QVERIFY(program.dialogs.messages().isEmpty());
    }

    // The sorts by path and by age clear every logical-search marker; the sort by title leaves them.
    void pathAndAgeSortsClearMarkers_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("markiert");
        // The title sort leaves both "k" markers; the path and age sorts clear them.
        QTest::newRow("title") << "Bt_alle_zeigen_Titel" << 2;
        QTest::newRow("path") << "Bt_alle_zeigen_Pfad" << 0;
        QTest::newRow("age") << "Bt_alle_zeigen_Datum" << 0;
    }
    void pathAndAgeSortsClearMarkers()
    {
        QFETCH(QString, knopf);
        QFETCH(int, markiert);
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));
        archiveControl<QPushButton>(qPrintable(knopf))->click();
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab WHERE AF3 = 'k'"), QStringList{QString::number(markiert)});
        // Cleared markers are not set to NULL: no row may have AF3 NULL after any of the three
        // sorts.
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab WHERE AF3 IS NULL"), QStringList{"0"});
    }

    // The word search in the tag lists: "%" and "_" stay wildcards, double quotes are text, no NICHT form.
    void tagWordSearch_data()
    {
        QTest::addColumn<QString>("wort");
        QTest::addColumn<QStringList>("titel");
        // Tag words match with A to Z folded: "POP" finds "|ballade|pop|".
        QTest::newRow("word") << "POP" << QStringList{"LIEBESLIED"};
        QTest::newRow("empty word shows every row") << "" << AlleNachTitel;
        QTest::newRow("percent") << "100%" << QStringList{"100% Liebe"};
        // The underscore stays a one-character wildcard, so "|axb|" matches as well.
        QTest::newRow("underscore") << "a_b" << QStringList{"MeinXLied", "Mein_Lied"};
        QTest::newRow("double quotes") << "\"zitat\"" << QStringList{"Sag \"Ja\""};
        QTest::newRow("quotes cannot change the statement") << "\" OR \"\"=\"" << QStringList{};
        // "VOLK" finds the tag "|volk|" of the row with the capital umlaut title.
        QTest::newRow("umlaut") << "VOLK" << QStringList{"Ännchen von Tharau"};
    }
    void tagWordSearch()
    {
        QFETCH(QString, wort);
        QFETCH(QStringList, titel);
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        auto* loeschen = archiveControl<QPushButton>("Bt_Del_DS_selektiert");
        // NICHT is checked but the word search has no inverted form, so matching rows are shown as
        // usual.
        archiveControl<QCheckBox>("CB_Wort_suchen")->setChecked(true);
        loeschen->setEnabled(true);
        Form_Playlist_Fundus->Suchen_in_AF1_Fundus(wort);
        QCOMPARE(shownTitles(), titel);
        // The word search does not change the delete button.
        QVERIFY(loeschen->isEnabled()); // left as it was
    }

    // The title of a path: exact and case-sensitive; of two rows the smallest title; the grid stays.
    void titleOfPath_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("titel");
        // The match is exact on the whole path and case-sensitive.
        QTest::newRow("exact") << "I:/Regs/Rock/Mein_Lied.RGT" << "Mein_Lied";
        QTest::newRow("two rows, smallest title") << "I:/Regs/Pop/Liebe.RGT" << "Aaa Kopie";
        QTest::newRow("case differs") << "I:/Regs/Rock/mein_lied.RGT" << "";
        QTest::newRow("underscore is no wildcard") << "I:/Regs/Rock/MeinXLied.RGT" << "MeinXLied";
        // "%" is taken literally, so this path matches no row.
        QTest::newRow("pattern signs find nothing") << "I:/Regs/Pop/%" << "";
        QTest::newRow("empty path") << "" << "";
    }
    void titleOfPath()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, titel);
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        // Narrows the grid to titles containing "e" and makes row 2 current, so the checks after
        // the lookup show that query text, row count and current row are left unchanged.
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("%e%");
        Form_Playlist_Fundus->ZQuery1->setRecNo(2);
        const QString sql = Form_Playlist_Fundus->ZQuery1->sql();
        const int zeilen = Form_Playlist_Fundus->ZQuery1->recordCount();
        // Returns the title found, or an empty string when no path matches.
        QCOMPARE(Form_Playlist_Fundus->Suchen_Pfad_in_Fundus(pfad), titel);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->sql(), sql);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), zeilen);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), 2);
    }

    // Locating a row by id within the shown rows: it becomes current in the query and the grid,
    // with up to seven rows before and after it in view; an id not shown goes to the first row.
    void locateById_data()
    {
        QTest::addColumn<int>("nummer"); // position in title order of the row to locate, -1 none
        QTest::addColumn<QString>("suche");
        // Expected current row; rows not found fall back to row 0.
        QTest::addColumn<int>("erwartet");
        QTest::newRow("middle row") << 20 << "" << 20;
        QTest::newRow("third row") << 2 << "" << 2;
        QTest::newRow("last row") << 39 << "" << 39;
        QTest::newRow("first row") << 0 << "" << 0;
        QTest::newRow("id not there") << -1 << "" << 0;
        // "Titel 3%" shows only rows 30 to 39, so row 5's id is not in the selection and the first
        // row becomes current.
        QTest::newRow("row not shown in the selection") << 5 << "Titel 3%" << 0;
    }
    void locateById()
    {
        QFETCH(int, nummer);
        QFETCH(QString, suche);
        QFETCH(int, erwartet);
        ProgramFixture program;
        const QString db = program.databasePath();
        QList<qint64> ids;
        // Two-digit zero-padded numbers make title order equal to insertion order, so position i
        // is "Titel i".
        for (int i = 0; i < 40; ++i)
            ids << zeile(db, QString("Titel %1").arg(i, 2, 10, QChar('0')), QString("I:/R/%1.RGT").arg(i), "240101_1000");
        QVERIFY(program.openArchive());
        // The window is shown so the grid has a real height for the visibility check.
        Form_Playlist_Fundus->show();
        if (!suche.isEmpty())
            Form_Playlist_Fundus->Suchen_in_Titel_Fundus(suche);
        platform::Dataset* q = Form_Playlist_Fundus->ZQuery1;
        // Moves to the last row first, so landing on row 0 or another row comes from the locate.
        q->last();
        // The locate must move within the shown rows without changing the query text.
        const QString sql = q->sql();

        // A negative position passes "999999", which this data row expects to match none of the
        // shown rows.
        Form_Playlist_Fundus->ZuZeileTextspringen_Fundus_ID(nummer < 0 ? QString("999999") : QString::number(ids[nummer]));

        QCOMPARE(q->sql(), sql);
        QCOMPARE(q->recNo(), erwartet);
        auto* grid = archiveControl<QTableView>("DBGrid_Fundus");
        QCOMPARE(grid->currentIndex().row(), erwartet);
        if (suche.isEmpty() && nummer >= 0) {
            QCOMPARE(q->field("PLId"), QString::number(ids[nummer]));
            // The rows around it are in view as far as the grid's height allows.
            const QRect sicht = grid->viewport()->rect();
            // Example: a viewport of 300 pixels with rows of 30 holds 10 rows, (10 - 1) / 2 = 4,
            // so four rows on each side must be visible; never more than seven.
            const int rand = qMin(7, (sicht.height() / grid->rowHeight(0) - 1) / 2);
            // The range is clamped to rows 0 to 39, and each row is checked by whether the centre
            // of its column-1 cell lies in the viewport.
            for (int r = qMax(0, erwartet - rand); r <= qMin(39, erwartet + rand); ++r)
                QVERIFY2(sicht.contains(grid->visualRect(grid->model()->index(r, 1)).center()), qPrintable(QString::number(r)));
        }
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // Locating a title: the view becomes all rows by title; the first exact match (case included)
    // becomes current, else the first row.
    void locateByTitle_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("erwartet");
        // "Zebra" is at position 7 of the title order and "ännchen klein" at 9.
        QTest::newRow("found") << "Zebra" << 7;
        QTest::newRow("umlaut") << "ännchen klein" << 9;
        QTest::newRow("case differs") << "zebra" << 0;
        QTest::newRow("not there") << "Gibt es nicht" << 0;
        // "%" is not a wildcard here, so no title equals "Mein%" and row 0 becomes current.
        QTest::newRow("pattern signs are no wildcards") << "Mein%" << 0;
    }
    void locateByTitle()
    {
        QFETCH(QString, titel);
        QFETCH(int, erwartet);
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        // Narrows to the two titles starting "Lie", so the next check shows the locate returns to
        // all rows by title.
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("Lie%");
        QCOMPARE(shownTitles().size(), 2);
        Form_Playlist_Fundus->ZuZeileTextspringen_Fundus_Titel(titel);
        QCOMPARE(shownTitles(), AlleNachTitel);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), erwartet);
        QCOMPARE(archiveControl<QTableView>("DBGrid_Fundus")->currentIndex().row(), erwartet);
        // After locating a title the delete button is off and the query's controls are enabled
        // again.
        QVERIFY(!archiveControl<QPushButton>("Bt_Del_DS_selektiert")->isEnabled());
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
    }

    // An empty archive: every view is empty with the count 0; locating does nothing.
    void emptyArchive()
    {
        // openArchive without a filler opens an archive with no rows.
        ProgramFixture program;
        QVERIFY(program.openArchive());
        // The three sorts and both searches, each with an empty field, must yield zero rows and
        // write "0" to the all-rows count.
        for (const char* knopf : {"Bt_alle_zeigen_Titel", "Bt_alle_zeigen_Pfad", "Bt_alle_zeigen_Datum", "Bt_Such_in_Titel",
                                  "Bt_Such_in_Pfad"}) {
            archiveControl<QPushButton>(knopf)->click();
            QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 0);
            QCOMPARE(archiveControl<QLabel>("Lb_Rec_alle")->text(), QString("0"));
        }
        const QString sql = Form_Playlist_Fundus->ZQuery1->sql();
        Form_Playlist_Fundus->ZuZeileTextspringen_Fundus_ID("1");
        Form_Playlist_Fundus->ZuZeileTextspringen_Fundus_Titel("x");
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->sql(), sql); // the title locate did not even show all rows
        // The path lookup in an empty archive returns an empty string.
        QCOMPARE(Form_Playlist_Fundus->Suchen_Pfad_in_Fundus("I:/x.RGT"), QString());
        QCOMPARE(program.dialogs.errors(), QStringList());
    }
};

// Builds the test program's main, which runs every private slot of TstArchiveSuche, each with its
// data rows.
QTEST_MAIN(TstArchiveSuche)
#include "tst_archive_suche.moc"
