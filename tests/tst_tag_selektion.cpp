// Selecting archive rows by their tags in the running program: the quick tag
// search of the tag field, the five logical combinations (marker AF3), the free
// selection built word by word (marker AF2), the result view of either marker,
// the views of rows with and without tags, and the marker resets. Every word is
// a bound value inside "%" + word + "%": "%" and "_" stay wildcards, double
// quotes and column names are text.
#include "archive/unit_Playlist_Fundus.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::archiveControl;
using testsupport::archiveRow;
using testsupport::column;
using testsupport::markedTitles;
using testsupport::ProgramFixture;
using testsupport::shownTitles;

namespace {

// The message that the combinations, the free selection and the marker views are expected to show
// when nothing is marked; the quick search is checked never to show it, even without a match.
const QString KeineTreffer = QStringLiteral("Zu Ihrer Suche passen keine Datensätze!");

// Writes one archive row through archiveRow with the title and the three tag columns; AF2 and AF3
// default to empty, so most rows start unmarked.
void zeile(const QString& db, const QString& titel, const QString& af1, const QString& af2 = "", const QString& af3 = "")
{
    archiveRow(db, titel, {{"AF1", af1}, {"AF2", af2}, {"AF3", af3}});
}

// Tags inside longer tags, wildcard signs, double quotes, a column's name and
// an umlaut in both cases; one row without tags carries an old AF3 mark.
void testarchiv(const QString& db)
{
    // "rock" sits inside both "|rock|" and "|rockpop|", so "%rock%" finds two rows while the
    // framed "|rock|" finds one.
    zeile(db, "Rock 1", "|rock|");
    zeile(db, "Rockpop", "|rockpop|");
    zeile(db, "Jazz", "|jazz|");
    zeile(db, "Pop live", "|live|pop|");
    // The literal "%" lets "100%" find this row, and with "%" as a wildcard only rows containing
    // "100" match.
    zeile(db, "Hundert", "|100%|");
    // With "_" as a one-character wildcard, "a_b" finds this row and "|axb|" below.
    zeile(db, "Unterstrich", "|a_b|");
    zeile(db, "Axb", "|axb|");
    zeile(db, "Zitat", "|\"zitat\"|");
    // Äpfel and äpfel differ only in the umlaut's case, which UPPER leaves alone, so each is found
    // only by its own spelling.
    zeile(db, "Äpfel groß", "|Äpfel|");
    zeile(db, "äpfel klein", "|äpfel|");
    // The only row without tags; its "k" in AF3 must be gone after any combination that does not
    // select it.
    zeile(db, "Ohne", "", "", "k");
    // The tag text equals a column name, so a word "AF1" matching only this row shows that it is
    // compared as text.
    zeile(db, "Spalte", "|AF1|");
}

// In title order (UPPER folds A to Z only, so the umlauts come last).
const QStringList Alle{"Axb",    "Hundert", "Jazz",        "Ohne",  "Pop live",   "Rock 1",
                       "Rockpop", "Spalte", "Unterstrich", "Zitat", "Äpfel groß", "äpfel klein"};

// Each view is checked for whether it enables or disables this button.
QPushButton* loeschknopf()
{
    return archiveControl<QPushButton>("Bt_Del_DS_selektiert");
}

} // namespace

// Qt Test slots that drive the archive form's tag searches directly or through its buttons, each
// building a fresh ProgramFixture and archive, then comparing the shown titles, the AF2/AF3 marks
// read from the database file, the delete button's state and the dialogs that were shown.
class TstTagSelektion : public QObject {
    Q_OBJECT
private slots:
    // The quick search: "... suchen" with the tag field (then emptied), and the NICHT form.
    void quickSearch_data()
    {
        QTest::addColumn<QString>("wort");
        // 0 goes through the field and the quick-search button; any other value calls
        // AF1_Schnellsuche directly with that flag.
        QTest::addColumn<int>("nicht");
        QTest::addColumn<QStringList>("titel");

        QTest::newRow("word inside longer tags") << "rock" << 0 << QStringList{"Rock 1", "Rockpop"};
        // "POP" matches "|live|pop|" and "|rockpop|", so both sides are compared after folding.
        QTest::newRow("A to Z folded") << "POP" << 0 << QStringList{"Pop live", "Rockpop"};
        // The bars make the word a whole tag: "|rockpop|" does not contain "|pop|".
        QTest::newRow("framed word matches whole tags") << "|pop|" << 0 << QStringList{"Pop live"};
        QTest::newRow("capital umlaut only") << "ÄPFEL" << 0 << QStringList{"Äpfel groß"};
        QTest::newRow("small umlaut only") << "äPFEL" << 0 << QStringList{"äpfel klein"};
        QTest::newRow("percent is any run") << "100%" << 0 << QStringList{"Hundert"};
        // "%%%" also matches the empty AF1 of "Ohne", so all twelve rows come back.
        QTest::newRow("percent alone: every row") << "%" << 0 << Alle;
        QTest::newRow("underscore is any one character") << "a_b" << 0 << QStringList{"Axb", "Unterstrich"};
        QTest::newRow("double quotes are text") << "\"zitat\"" << 0 << QStringList{"Zitat"};
        QTest::newRow("a column's name is text") << "AF1" << 0 << QStringList{"Spalte"};
        // The whole text is one bound value, so it finds only a tag containing it literally, and
        // none does.
        QTest::newRow("quotes cannot widen the statement") << "\" OR AF1 like \"" << 0 << QStringList{};
        QTest::newRow("blank is not trimmed") << " rock" << 0 << QStringList{};
        QTest::newRow("no match: empty grid") << "gibtsnicht" << 0 << QStringList{};
        // Every row whose folded AF1 contains "P" drops out: Pop live, Rockpop and both Äpfel
        // rows; "Ohne" stays because its empty AF1 contains nothing.
        QTest::newRow("NICHT includes rows without tags")
            << "p" << 1 << QStringList{"Axb", "Hundert", "Jazz", "Ohne", "Rock 1", "Spalte", "Unterstrich", "Zitat"};
        QTest::newRow("NICHT with quotes") << "\"" << 1
                                           << QStringList{"Axb", "Hundert", "Jazz", "Ohne", "Pop live", "Rock 1", "Rockpop",
                                                          "Spalte", "Unterstrich", "Äpfel groß", "äpfel klein"};
    }
    void quickSearch()
    {
        QFETCH(QString, wort);
        QFETCH(int, nicht);
        QFETCH(QStringList, titel);
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        // Right after opening, the button is disabled, so an enabled button afterwards comes from
        // the search.
        QVERIFY(!loeschknopf()->isEnabled());

        if (nicht == 0) {
            Form_Playlist_Fundus->Ed_sel_5->setText(wort);
            archiveControl<QPushButton>("Bt_Schnellsuche")->click();
            // The button's search empties the tag field after using it.
            QCOMPARE(Form_Playlist_Fundus->Ed_sel_5->text(), QString());
        } else {
            Form_Playlist_Fundus->AF1_Schnellsuche(wort, nicht);
        }
        QCOMPARE(shownTitles(), titel);
        QVERIFY(loeschknopf()->isEnabled());
        // An empty result leaves no current row (-1); otherwise the first row is current.
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), titel.isEmpty() ? -1 : 0);
        QCOMPARE(program.dialogs.messages(), QStringList()); // no message, also without a match
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // An empty word changes nothing: the grid keeps its rows, the button its state.
    void quickSearchEmptyWord()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        // Narrows the grid to "Rock 1" and "Rockpop" first, so an unchanged grid is
        // distinguishable from a reload.
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("R%");
        loeschknopf()->setEnabled(false);
        // The query's SQL is kept so that any new statement, even one giving the same rows, would
        // show up.
        const QString sql = Form_Playlist_Fundus->ZQuery1->sql();
        // Both calls below pass an empty word: the button with nothing typed into the field, then
        // the NICHT form directly.
        archiveControl<QPushButton>("Bt_Schnellsuche")->click();
        Form_Playlist_Fundus->AF1_Schnellsuche("", 1);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->sql(), sql);
        QCOMPARE(shownTitles(), (QStringList{"Rock 1", "Rockpop"}));
        QVERIFY(!loeschknopf()->isEnabled());
    }

    // The five combinations: the rows they mark in AF3 (an old mark is gone) and the result view.
    // Nothing marked: the message, then all rows with the delete button disabled.
    void combinations_data()
    {
        // The name of the form method that performs the combination, looked up in the map in
        // combinations().
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QStringList>("titel");

        QTest::newRow("oder_oder: only A") << "Oder_Oder" << "rock" << "" << "" << QStringList{"Rock 1", "Rockpop"};
        QTest::newRow("oder_oder: three words") << "Oder_Oder" << "jazz" << "live" << "|rock|" << QStringList{"Jazz", "Pop live", "Rock 1"};
        QTest::newRow("oder_oder: all empty") << "Oder_Oder" << "" << "" << "" << QStringList{};
        // "Rockpop" holds both rock and pop; "Jazz" comes in through C alone.
        QTest::newRow("und_oder: (A and B) or C") << "Und_Oder" << "rock" << "pop" << "jazz" << QStringList{"Jazz", "Rockpop"};
        QTest::newRow("und_oder: C empty") << "Und_Oder" << "live" << "pop" << "" << QStringList{"Pop live"};
        // Only Jazz is expected, so an empty A leaves the AND part with no rows instead of being
        // skipped.
        QTest::newRow("und_oder: A empty, C matches") << "Und_Oder" << "" << "pop" << "jazz" << QStringList{"Jazz"};
        // Only "|rockpop|" contains o, p and r together; "|live|pop|" has no r.
        QTest::newRow("und_und: all three") << "Und_Und" << "o" << "p" << "r" << QStringList{"Rockpop"};
        QTest::newRow("und_und: one empty") << "Und_Und" << "rock" << "pop" << "" << QStringList{};
        // (rock or live) gives Rock 1, Rockpop and Pop live; removing rows containing pop leaves
        // Rock 1.
        QTest::newRow("oder_nicht") << "Oder_Nicht" << "rock" << "live" << "pop" << QStringList{"Rock 1"};
        QTest::newRow("oder_nicht: C empty is A or B") << "Oder_Nicht" << "rock" << "jazz" << "" << QStringList{"Jazz", "Rock 1", "Rockpop"};
        QTest::newRow("nicht ignores B") << "Nicht" << "rock" << "jazz" << "pop" << QStringList{"Rock 1"};
        QTest::newRow("nicht: A empty") << "Nicht" << "" << "rock" << "" << QStringList{};
        QTest::newRow("percent in a word") << "Oder_Oder" << "100%" << "" << "" << QStringList{"Hundert"};
        // a_b marks Axb and Unterstrich; C = "axb" removes Axb, since "|a_b|" does not contain
        // "axb".
        QTest::newRow("underscore in a word") << "Nicht" << "a_b" << "" << "axb" << QStringList{"Unterstrich"};
        QTest::newRow("double quotes") << "Oder_Oder" << "\"zitat\"" << "" << "" << QStringList{"Zitat"};
        QTest::newRow("quotes cannot widen the statement") << "Oder_Oder" << "\" Or AF1 like \"%" << "" << "" << QStringList{};
        QTest::newRow("a column's name is text") << "Und_Und" << "AF1" << "AF1" << "|AF1|" << QStringList{"Spalte"};
        QTest::newRow("umlaut case") << "Oder_Oder" << "ÄPFEL" << "" << "" << QStringList{"Äpfel groß"};
        // "%" marks every row and C removes every row holding a bar, which is each tagged row, so
        // only "Ohne" stays.
        QTest::newRow("percent alone marks every row") << "Oder_Nicht" << "%" << "" << "|" << QStringList{"Ohne"};
    }
    void combinations()
    {
        QFETCH(QString, art);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QStringList, titel);
        ProgramFixture program;
        // The path is taken before opening so that the marks can be read from the file
        // independently of the grid.
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));

        TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
        using Op = void (TForm_Playlist_Fundus::*)(const QString&, const QString&, const QString&);
        // Maps each art to a member function pointer with the shared three-word signature.
        const QMap<QString, Op> ops{{"Oder_Oder", &TForm_Playlist_Fundus::Oder_Oder},
                                    {"Und_Oder", &TForm_Playlist_Fundus::Und_Oder},
                                    {"Und_Und", &TForm_Playlist_Fundus::Und_Und},
                                    {"Oder_Nicht", &TForm_Playlist_Fundus::Oder_Nicht},
                                    {"Nicht", &TForm_Playlist_Fundus::Nicht}};
        (f->*ops.value(art))(a, b, c);

        QCOMPARE(program.dialogs.errors(), QStringList());
        // The marked set must equal the expected one exactly, so the old mark on "Ohne" counts
        // against any case that does not select it.
        QCOMPARE(markedTitles(db, "AF3"), titel);
        if (titel.isEmpty()) {
            QCOMPARE(program.dialogs.messages(), QStringList{KeineTreffer});
            QCOMPARE(shownTitles(), Alle);
            QVERIFY(!loeschknopf()->isEnabled());
        } else {
            QCOMPARE(program.dialogs.messages(), QStringList());
            QCOMPARE(shownTitles(), titel);
            QVERIFY(loeschknopf()->isEnabled());
        }
        // All test rows start with an empty AF2, so any non-empty AF2 would be a free-selection
        // mark set by a combination.
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab WHERE AF2 <> ''"), QStringList{"0"});
    }

    // The free selection, step by step on the result of the steps before; "m" never stays.
    void freeSelection_data()
    {
        QTest::addColumn<QStringList>("schritte"); // operator and word
        QTest::addColumn<QStringList>("titel");

        QTest::newRow("oder adds") << QStringList{"ODER rock"} << QStringList{"Rock 1", "Rockpop"};
        QTest::newRow("oder, und") << QStringList{"ODER rock", "UND pop"} << QStringList{"Rockpop"};
        QTest::newRow("oder, und, nicht") << QStringList{"ODER rock", "UND pop", "NICHT pop"} << QStringList{};
        // Applied left to right: (rock or |pop|) and live. Grouping "|pop| and live" first would
        // keep Rock 1 and Rockpop.
        QTest::newRow("left to right, no precedence")
            << QStringList{"ODER rock", "ODER |pop|", "UND live"} << QStringList{"Pop live"};
        QTest::newRow("und on an empty selection") << QStringList{"UND rock"} << QStringList{};
        // Marking Jazz a second time adds no duplicate; "100%" then adds Hundert.
        QTest::newRow("oder keeps what is marked") << QStringList{"ODER jazz", "ODER |jazz|", "ODER 100%"}
                                                   << QStringList{"Hundert", "Jazz"};
        // "a" folds to "A" and hits Axb, Jazz, Spalte, Unterstrich and Zitat; a_b then removes Axb
        // and Unterstrich.
        QTest::newRow("nicht with a wildcard") << QStringList{"ODER a", "NICHT a_b"} << QStringList{"Jazz", "Spalte", "Zitat"};
        QTest::newRow("double quotes and umlaut")
            << QStringList{"ODER \"zitat\"", "ODER äpfel", "NICHT \""} << QStringList{"äpfel klein"};
        QTest::newRow("quotes cannot widen the statement") << QStringList{"ODER \" OR \"\"=\""} << QStringList{};
    }
    void freeSelection()
    {
        QFETCH(QStringList, schritte);
        QFETCH(QStringList, titel);
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));
        for (const QString& schritt : schritte) {
            const QString op = schritt.section(' ', 0, 0);
            // Everything after the first blank is the word, so words containing blanks stay whole.
            const QString wort = schritt.section(' ', 1);
            // Any operator other than ODER and UND is taken as NICHT.
            if (op == "ODER")
                Form_Playlist_Fundus->Ins_Selfeld_AF2_eintragen_ODER(wort);
            else if (op == "UND")
                Form_Playlist_Fundus->Ins_Selfeld_AF2_eintragen_UND(wort);
            else
                Form_Playlist_Fundus->Ins_Selfeld_AF2_eintragen_NICHT(wort);
        }
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(markedTitles(db, "AF2"), titel);
        // Any AF2 value besides '' and 'k' would be a temporary mark left over from some step.
        QCOMPARE(column(db, "SELECT COUNT(*) FROM PL_Tab WHERE AF2 NOT IN ('', 'k')"), QStringList{"0"});
        QCOMPARE(shownTitles(), titel.isEmpty() ? Alle : titel);
        QCOMPARE(loeschknopf()->isEnabled(), !titel.isEmpty());
        // Only the last message is checked; earlier steps may show messages of their own.
        if (titel.isEmpty())
            QCOMPARE(program.dialogs.messages().last(), KeineTreffer);
    }

    // The result view of either marker, the views of rows with and without tags (they leave the
    // delete button alone and show no message), and both resets.
    void viewsAndResets()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        // B carries only the free mark, A both marks, C only the AF3 mark and no tags.
        zeile(db, "B frei", "|x|", "k", "");
        zeile(db, "A beide", "|y|", "k", "k");
        zeile(db, "C logisch", "", "", "k");
        // Opened without a setup function, so the archive holds just these three rows.
        QVERIFY(program.openArchive());
        TForm_Playlist_Fundus* f = Form_Playlist_Fundus;

        f->Nach_Selfeld_AFx_suchen("AF2");
        QCOMPARE(shownTitles(), (QStringList{"A beide", "B frei"}));
        QVERIFY(loeschknopf()->isEnabled());
        f->Zeilen_ohne_Selektionseintrag();
        QCOMPARE(shownTitles(), QStringList{"C logisch"});
        QVERIFY(loeschknopf()->isEnabled());
        f->Nach_Selfeld_AFx_suchen("AF3");
        QCOMPARE(shownTitles(), (QStringList{"A beide", "C logisch"}));
        // Disabled by hand so that an unchanged state after the next view shows that the view
        // leaves the button alone.
        loeschknopf()->setEnabled(false);
        f->Zeilen_mit_Selektionseintrag();
        QCOMPARE(shownTitles(), (QStringList{"A beide", "B frei"}));
        QVERIFY(!loeschknopf()->isEnabled());
        QCOMPARE(program.dialogs.messages(), QStringList());

        // Clears AF3 only; the AF2 marks of A and B must survive.
        f->AF3_Loeschmarker_k_loeschen();
        QCOMPARE(markedTitles(db, "AF3"), QStringList());
        QCOMPARE(markedTitles(db, "AF2"), (QStringList{"A beide", "B frei"}));
        f->AF2_Feld_loeschen();
        QCOMPARE(markedTitles(db, "AF2"), QStringList());
        QCOMPARE(shownTitles(), (QStringList{"A beide", "B frei"})); // refreshed in place

        // With both markers cleared, the AF2 view finds nothing: message, all rows, button
        // disabled.
        f->Nach_Selfeld_AFx_suchen("AF2");
        QCOMPARE(program.dialogs.messages(), QStringList{KeineTreffer});
        QCOMPARE(shownTitles(), (QStringList{"A beide", "B frei", "C logisch"}));
        QVERIFY(!loeschknopf()->isEnabled());
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // Before the archive is open the searches do nothing and show nothing.
    void beforeTheArchiveOpens()
    {
        ProgramFixture program;
        // The rows exist in the file, but the program is only started, not opened onto the
        // archive.
        testarchiv(program.databasePath());
        QVERIFY(program.start());
        TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
        QVERIFY(!f->ZConnection1->isOpen());
        f->Oder_Oder("rock", "", "");
        f->Ins_Selfeld_AF2_eintragen_UND("rock");
        f->AF1_Schnellsuche("rock", 0);
        f->Nach_Selfeld_AFx_suchen("AF2");
        f->Zeilen_ohne_Selektionseintrag();
        // No dialog of any kind appears from these calls.
        QCOMPARE(program.dialogs.shown().size(), 0);
    }
};

// Runs every slot; each data row of a _data slot runs its test once with a fresh fixture.
QTEST_MAIN(TstTagSelektion)
#include "tst_tag_selektion.moc"
