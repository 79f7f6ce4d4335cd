// Tag editing in archive rows in the running program: adding a tag to the current
// or the shown rows, deleting one tag through the delete menu, clearing tag lists,
// the guard before acting on the shown rows, sorting tags inside rows, the memo line
// in both directions, and a failing statement in the middle of a bulk edit.
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::answerInTurn;
using testsupport::archiveControl;
using testsupport::archiveCurrent;
using testsupport::archiveRow;
using testsupport::column;
using testsupport::ProgramFixture;
using testsupport::shownTitles;

namespace {

// Inserts one archive row with the given title, path (APfad) and tag list (AF1) through archiveRow
// and returns its id. sortTags keeps these ids so it can pick rows by position.
qint64 zeile(const QString& db, const QString& titel, const QString& pfad, const QString& af1)
{
    return archiveRow(db, titel, {{"APfad", pfad}, {"AF1", af1}});
}

// Six rows, in id order and title order alike. Anna and Carla point at the same file;
// Anna's tags are unsorted; Bernd holds tags that differ only in length and case;
// Frida holds a double quote, a percent sign, an underscore and a column's name.
const QStringList Titel{"Anna", "Bernd", "Carla", "Dora", "Emil", "Frida"};
// Holds each row's tag list before any edit, indexed like Titel, so position i is the row titled
// Titel[i]. Emil's list is empty, which lets cases see a tag land in an empty list. Tests compare
// af1() with this list or with mit() built on it.
const QStringList Vorher{"|c|a|", "|abc|abcd|ABC|", "|x|", "|d|", "", "|\"q\"|100%|a_b|ATitel|"};

// Inserts the six rows in Titel order, so ids rise with the titles and af1() lines up with Titel
// and Vorher. It is handed to openArchive, which fills the database before the window opens.
void testarchiv(const QString& db)
{
    // Positions 0 and 2 share a path, so Anna and Carla point at the same file. That is why
    // one-row edits on one of them also reach the other.
    const QStringList pfade{"I:/R/Anna.RGT", "I:/R/Bernd.RGT", "I:/R/Anna.RGT", "I:/R/Dora.RGT", "I:/R/Emil.RGT",
                            "I:/R/Frida.RGT"};
    for (int i = 0; i < Titel.size(); ++i)
        zeile(db, Titel[i], pfade[i], Vorher[i]);
}

// The tag lists of all rows in id order.
QStringList af1(const QString& db)
{
    // Ordering by PLId follows insertion order, so element i belongs to Titel[i] and can be
    // compared directly with Vorher or mit().
    return column(db, "SELECT AF1 FROM PL_Tab ORDER BY PLId");
}

// The list before with some rows changed (index in id order, new tag list).
QStringList mit(QList<QPair<int, QString>> aenderungen, QStringList liste = Vorher)
{
    // Each pair overwrites one position of the copied list, and a later pair wins on a repeated
    // index. Example: mit({{4, "|a|b|"}}, merged) starts from merged, so Anna and Carla keep
    // "|a|c|x|" and only Emil changes.
    for (const auto& a : aenderungen)
        liste[a.first] = a.second;
    return liste;
}

// Every edit of one row merges Anna's and Carla's tags, since they share a file.
const QString AnnaCarla = "|a|c|x|";

// The view: "" all rows by title, "-" no row, else the rows whose title is like the pattern.
// aktuell: the title of the row to make current; false when that row is not shown.
bool ansicht(const QString& muster, const QString& aktuell = QString())
{
    // "-" searches for a title no row has, which empties the view. An empty pattern skips the
    // search and leaves every row shown by title, as the window opens.
    if (muster == "-")
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("gibt es nicht");
    else if (!muster.isEmpty())
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus(muster);
    // locate fails when the wanted title is not among the shown rows. A QVERIFY on the result then
    // stops the case before an edit can hit another row.
    return aktuell.isEmpty() || Form_Playlist_Fundus->ZQuery1->locate("ATitel", aktuell);
}

// Starts the program over the test archive and opens its window with the view (see ansicht).
bool oeffnen(ProgramFixture& program, const QString& muster = QString(), const QString& aktuell = QString())
{
    // Short-circuits, so the view is not touched when the program or the archive fails to open.
    return program.openArchive(testarchiv) && ansicht(muster, aktuell);
}

// The first question the guard asks when every row is shown. The dialog stub records texts
// verbatim, so the CR LF pairs and the doubled "!!" must match exactly.
const QString KeineSelektion =
    "Sie haben keine Selektion Ihrer Funduseinträge vorgenommen!! Es sind aktuell noch ALLE Datensätze des Archivs "
    "angezeigt!!\r\n\r\nWenn Sie nun fortfahren, dann bezieht sich Ihr angestoßener Vorgang auf ALLE Datensätze im "
    "Fundus.\r\n\r\nWollen Sie nun mit diese laufende Aktion weiter machen?";
// Builds the count question the guard asks before a bulk edit. Example: the "%d%" view shows
// Bernd, Dora and Frida, so the expected text is Anzahlfrage(3).
QString Anzahlfrage(int n)
{
    return QString("Es werden %1 Einträge bearbeitet!\r\n\r\nMöchten Sie den Vorgang fortsetzen?").arg(n);
}
// The message for an empty view. After it the program shows all rows again, which guard and
// clearTags check through the row count and the shown titles.
const QString LeereSelektion = "Ihre Selektion ist leer!! Auf Ihre Suchkriterien trifft kein Datensatz zu!\r\n\r\nDer "
                               "Vorgang wird nun abgebrochen und es werden wieder alle Datensätze angezeigt";

} // namespace

// Each slot, and each data row of a slot, builds its own ProgramFixture. Every case therefore
// starts from a new database and an empty dialog record.
class TstArchiveKuerzel : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all slots. Expectations such as the order Apfel, Äpfel, Apfelbaum in
    // sortTags are written for the German default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The two add buttons with the tag field: the tag lists afterwards, the questions, the
    // message, the rows shown and, for one row, the row current again.
    void addTag_data()
    {
        // muster and aktuell feed ansicht. knopf is the object name of the button clicked and text
        // is what goes into the tag field Ed_sel_5. antworten holds the answers in turn, "j" for
        // yes and "n" for no.
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("antworten");
        // danach is every row's tag list in id order. fragen lists the questions in order. meldung
        // is the single expected message, or "" for none. gezeigt is the sorted list of shown
        // titles.
        QTest::addColumn<QStringList>("danach");
        QTest::addColumn<QStringList>("fragen");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QStringList>("gezeigt");

        // Any one-row add also merges the tags of rows sharing a file. So even an edit on Dora or
        // Emil turns Anna's "|c|a|" and Carla's "|x|" into "|a|c|x|".
        const QStringList merged = mit({{0, AnnaCarla}, {2, AnnaCarla}});
        // "b" goes into the merged list of Anna and Carla in sorted place: a, b, c, x. Both rows
        // end up with the same list.
        QTest::newRow("one row: sorted in, rows of the same file share it")
            << "" << "Anna" << "BT_Eingabe_in_Zeile" << "b" << "" << mit({{0, "|a|b|c|x|"}, {2, "|a|b|c|x|"}})
            << QStringList{} << "" << Titel;
        // Dora already holds "d", so her list keeps one "d". Only the merge of Anna and Carla
        // shows in the table.
        QTest::newRow("one row: a tag held already stays once")
            << "" << "Dora" << "BT_Eingabe_in_Zeile" << "d" << "" << merged << QStringList{} << "" << Titel;
        // Typed tags are split at "|" and sorted into Emil's empty list, so "b|a" becomes "|a|b|".
        QTest::newRow("one row: several tags typed")
            << "" << "Emil" << "BT_Eingabe_in_Zeile" << "b|a" << "" << mit({{4, "|a|b|"}}, merged) << QStringList{} << ""
            << Titel;
        // A field of blanks only adds nothing, yet it gives no message either; the merge still
        // happens.
        QTest::newRow("one row: blanks only change no list")
            << "" << "Emil" << "BT_Eingabe_in_Zeile" << "   " << "" << merged << QStringList{} << "" << Titel;
        // The tag text is stored as data, so a column's name, double quotes, "%" and "_" all land
        // in the list literally. Example: "5%_x" sorts before "d", giving Dora "|5%_x|d|".
        QTest::newRow("one row: a column's name is a tag")
            << "" << "Emil" << "BT_Eingabe_in_Zeile" << "ATitel" << "" << mit({{4, "|ATitel|"}}, merged)
            << QStringList{} << "" << Titel;
        QTest::newRow("one row: double quotes are text")
            << "" << "Emil" << "BT_Eingabe_in_Zeile" << "\"q\" = AF1" << "" << mit({{4, "|\"q\" = AF1|"}}, merged)
            << QStringList{} << "" << Titel;
        QTest::newRow("one row: percent and underscore are text")
            << "" << "Dora" << "BT_Eingabe_in_Zeile" << "5%_x" << "" << mit({{3, "|5%_x|d|"}}, merged) << QStringList{}
            << "" << Titel;

        // "%d%" also shows Dora through her capital D, so the title search ignores case here.
        const QStringList dRows{"Bernd", "Dora", "Frida"};
        // For shown rows the normalised tag is appended at the end, unsorted and without dropping
        // duplicates, so Dora becomes "|d|d|". Anna and Carla stay as they were, since this way
        // does no merge.
        QTest::newRow("shown rows: appended as it stands, held tags twice, no merge")
            << "%d%" << "Dora" << "BT_Eingabe_in_Selektion" << "d" << "j"
            << mit({{1, "|abc|abcd|ABC|d|"}, {3, "|d|d|"}, {5, "|\"q\"|100%|a_b|ATitel|d|"}}) << QStringList{Anzahlfrage(3)}
            << "Das Kürzel: \"|d|\" wurde in alle Datensätze eingetragen, die Sie im Fundus vorher selektiert haben"
            << dRows;
        // "z|y" is normalised to "|y|z|" (sorted, framed by bars) and appended after each row's
        // existing tags. The message quotes it in that form.
        QTest::newRow("shown rows: several tags in normalised form")
            << "%d%" << "" << "BT_Eingabe_in_Selektion" << "z|y" << "j"
            << mit({{1, "|abc|abcd|ABC|y|z|"}, {3, "|d|y|z|"}, {5, "|\"q\"|100%|a_b|ATitel|y|z|"}})
            << QStringList{Anzahlfrage(3)}
            << "Das Kürzel: \"|y|z|\" wurde in alle Datensätze eingetragen, die Sie im Fundus vorher selektiert haben"
            << dRows;
        // Declining the count question leaves every list as it was and gives no message.
        QTest::newRow("shown rows: count declined") << "%d%" << "" << "BT_Eingabe_in_Selektion" << "d" << "n" << Vorher
                                                    << QStringList{Anzahlfrage(3)} << "" << dRows;
        // With every row shown the guard asks KeineSelektion first. A "n" there ends the action
        // before any count question.
        QTest::newRow("all rows shown: declined") << "" << "" << "BT_Eingabe_in_Selektion" << "d" << "n" << Vorher
                                                  << QStringList{KeineSelektion} << "" << Titel;
        // Two yeses: the guard asks KeineSelektion, then Anzahlfrage(6). Every row gets "z"
        // appended, and Emil's empty list becomes "|z|".
        QTest::newRow("all rows shown: both questions answered yes")
            << "" << "" << "BT_Eingabe_in_Selektion" << "z" << "jj"
            << QStringList{"|c|a|z|", "|abc|abcd|ABC|z|", "|x|z|", "|d|z|", "|z|", "|\"q\"|100%|a_b|ATitel|z|"}
            << QStringList{KeineSelektion, Anzahlfrage(6)}
            << "Das Kürzel: \"|z|\" wurde in alle Datensätze eingetragen, die Sie im Fundus vorher selektiert haben"
            << Titel;
        // The id list of no shown row holds no ",": the one-row way, matching no row; the merge still runs.
        QTest::newRow("shown rows: none shown") << "-" << "" << "BT_Eingabe_in_Selektion" << "d" << "" << merged
                                                << QStringList{} << "" << QStringList{};
        // An empty field is checked first: one message, no question, no change. The unchanged Anna
        // and Carla show that no merge ran.
        QTest::newRow("empty field") << "" << "Anna" << "BT_Eingabe_in_Zeile" << "" << "" << Vorher << QStringList{}
                                     << "Bitte geben Sie erst ein Kürzel (=Tag) in das \"grüne\" Eingabefeld im "
                                        "Fundus-Fenster ein!"
                                     << Titel;
        // The empty-field check also comes before the guard for shown rows, so no count question
        // is asked.
        QTest::newRow("empty field, shown rows") << "%d%" << "" << "BT_Eingabe_in_Selektion" << "" << "" << Vorher
                                                 << QStringList{}
                                                 << "Bitte geben Sie erst ein Kürzel (=Tag) in das \"grüne\" Eingabefeld "
                                                    "im Fundus-Fenster ein!"
                                                 << dRows;
    }
    // Queues the answers, fills the field and clicks the button. It then checks the table, the
    // dialogs, the view and that the program ended the action in its normal state.
    void addTag()
    {
        QFETCH(QString, muster);
        QFETCH(QString, aktuell);
        QFETCH(QString, knopf);
        QFETCH(QString, text);
        QFETCH(QString, antworten);
        QFETCH(QStringList, danach);
        QFETCH(QStringList, fragen);
        QFETCH(QString, meldung);
        QFETCH(QStringList, gezeigt);

        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program, muster, aktuell));
        archiveControl<QLineEdit>("Ed_sel_5")->setText(text);
        // Answers must be queued before the click, since the questions come up inside the click.
        answerInTurn(program.dialogs, antworten);

        // The button is looked up by its object name, so knopf picks between the one-row way and
        // the shown-rows way.
        archiveControl<QPushButton>(qPrintable(knopf))->click();

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.unexpected(), QStringList());
        // Every queued answer must be used up. An expected question that never came therefore
        // fails here and not silently.
        QCOMPARE(program.dialogs.pendingAnswers(), 0);
        QCOMPARE(af1(db), danach);
        QCOMPARE(program.dialogs.questions(), fragen);
        QCOMPARE(program.dialogs.messages(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        // Sorted before comparing, so the check does not depend on the order the view shows its
        // rows in.
        QStringList titel = shownTitles();
        titel.sort();
        QCOMPARE(titel, gezeigt);
        // Only the one-row button with a named row is checked for the current row. The shown-rows
        // way may end on another row.
        if (knopf == "BT_Eingabe_in_Zeile" && !aktuell.isEmpty())
            QCOMPARE(archiveCurrent(), aktuell);
        // After the edit the grid's controls must be enabled again and no override cursor may
        // remain.
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The delete menu's three tag items with the trimmed tag field.
    void deleteTag_data()
    {
        // eintrag is the object name of the delete menu's action to trigger. text goes into the
        // tag field. meldung is the single expected message, or "" for none.
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("danach");
        QTest::addColumn<QString>("meldung");

        // Matching is on whole tags and case-sensitive: "abc" removes only "abc" and leaves "abcd"
        // and "ABC".
        QTest::newRow("current row: exact and case-sensitive")
            << "" << "Bernd" << "MN_SelEintrag_loe_nur1_Zeile" << "abc" << mit({{1, "|abcd|ABC|"}}) << "";
        QTest::newRow("current row: capitals") << "" << "Bernd" << "MN_SelEintrag_loe_nur1_Zeile" << "ABC"
                                               << mit({{1, "|abc|abcd|"}}) << "";
        // Leading and trailing blanks and TABs are trimmed before matching, so " \tabc  " removes
        // "abc".
        QTest::newRow("current row: the field is trimmed")
            << "" << "Bernd" << "MN_SelEintrag_loe_nur1_Zeile" << " \tabc  " << mit({{1, "|abcd|ABC|"}}) << "";
        // Anna holds no "x", yet Carla, which shares her file, loses hers and becomes empty.
        // Anna's own list stays unsorted because deleting does no merge.
        QTest::newRow("current row: also in rows of the same file")
            << "" << "Anna" << "MN_SelEintrag_loe_nur1_Zeile" << "x" << mit({{2, ""}}) << "";
        // Anna holds both "c" and "a", yet "c|a" changes no list.
        QTest::newRow("current row: several tags only where they stand together in order")
            << "" << "Anna" << "MN_SelEintrag_loe_nur1_Zeile" << "c|a" << Vorher << "";
        // Only the current row and the rows sharing its file are searched. Anna's "a" stays while
        // Dora is current.
        QTest::newRow("current row: another row keeps it") << "" << "Dora" << "MN_SelEintrag_loe_nur1_Zeile" << "a"
                                                           << Vorher << "";
        // The last shown row (Carla) is current afterwards; its file is Anna's, which is not shown.
        QTest::newRow("shown rows: and the rows of the last shown row's file")
            << "C%" << "Carla" << "MN_SelEintrag_loe_nur_Selektion" << "a" << mit({{0, "|c|"}}) << "";
        // Of the shown Bernd, Dora and Frida only Dora holds "d", and she ends up with an empty
        // list.
        QTest::newRow("shown rows: only those") << "%d%" << "" << "MN_SelEintrag_loe_nur_Selektion" << "d"
                                                << mit({{3, ""}}) << "";
        // The all-rows item ignores the narrowed view. Anna loses "a" though not shown, while
        // Frida's "a_b" stays, as whole tags are matched.
        QTest::newRow("all rows") << "%d%" << "" << "MN_SelEintrag_loe_alle_Zeilen" << "a" << mit({{0, "|c|"}}) << "";
        // A column's name and quoted text are removed as plain tags from Frida's list only.
        QTest::newRow("all rows: a column's name is a tag")
            << "" << "" << "MN_SelEintrag_loe_alle_Zeilen" << "ATitel" << mit({{5, "|\"q\"|100%|a_b|"}}) << "";
        QTest::newRow("all rows: double quotes are text")
            << "" << "" << "MN_SelEintrag_loe_alle_Zeilen" << "\"q\"" << mit({{5, "|100%|a_b|ATitel|"}}) << "";
        // "10%" and "a_" match no whole tag. "100%" and "a_b" stay, which shows "%" and "_" act as
        // no wildcard.
        QTest::newRow("all rows: percent is no wildcard") << "" << "" << "MN_SelEintrag_loe_alle_Zeilen" << "10%"
                                                          << Vorher << "";
        QTest::newRow("all rows: underscore is no wildcard") << "" << "" << "MN_SelEintrag_loe_alle_Zeilen" << "a_"
                                                             << Vorher << "";
        // The field trims to nothing, so the action stops with a message and asks nothing.
        QTest::newRow("empty field") << "" << "Anna" << "MN_SelEintrag_loe_alle_Zeilen" << " \t" << Vorher
                                     << "Bitte geben Sie erst das zu löschende Kürzel ein!";
    }
    // Triggers the menu action directly, without popping the menu up. It checks that the view is
    // unchanged and that the current row is unchanged for the one-row item.
    void deleteTag()
    {
        QFETCH(QString, muster);
        QFETCH(QString, aktuell);
        QFETCH(QString, eintrag);
        QFETCH(QString, text);
        QFETCH(QStringList, danach);
        QFETCH(QString, meldung);

        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program, muster, aktuell));
        // Taken after the view is set, so the later check proves that deleting neither narrows nor
        // widens the view.
        const QStringList vorherGezeigt = shownTitles();
        archiveControl<QLineEdit>("Ed_sel_5")->setText(text);

        auto* menue = archiveControl<QMenu>("Popup_Sel_Feld_loeschen");
        menue->findChild<QAction*>(eintrag)->trigger();

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.unexpected(), QStringList());
        QCOMPARE(af1(db), danach);
        QCOMPARE(program.dialogs.messages(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        QVERIFY(program.dialogs.questions().isEmpty());
        QCOMPARE(shownTitles(), vorherGezeigt);
        if (eintrag.endsWith("nur1_Zeile"))
            QCOMPARE(archiveCurrent(), aktuell);
        // The field keeps what was put in, a TAB as a blank.
        QCOMPARE(archiveControl<QLineEdit>("Ed_sel_5")->text(), QString(text).replace('\t', ' '));
    }

    // The delete button pops up its menu with the items in order; "Vorgang abbrechen" changes nothing.
    void deleteMenu()
    {
        // Pops the delete menu up with its button and reads back its actions, then cancels.
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program));
        auto* menue = archiveControl<QMenu>("Popup_Sel_Feld_loeschen");
        archiveControl<QPushButton>("Bt_loe")->click();
        QVERIFY(menue->isVisible());
        QStringList eintraege;
        // Separators carry no text, so they are written as "-" to keep their places in the
        // expected list.
        for (QAction* a : menue->actions())
            eintraege << a->objectName() + "=" + (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(eintraege,
                 (QStringList{"MN_SelEintrag_loe_nur1_Zeile=Diesen Selektionsfeld-Eintrag nur in der aktuellen  Zeile löschen",
                              "MN_SelEintrag_loe_nur_Selektion=Diesen Selektionsfeld-Eintrag nur in der aktuellen Selektion löschen",
                              "MN_SelEintrag_loe_alle_Zeilen=Diesen Selektionsfeld-Eintrag in ALLEN Zeilen löschen",
                              "MenuItem3=-",
                              "MN_SelFeld_loe_nur1_Zeile=Alle Selektionsfeld-Einträge nur in der aktuellen  Zeile löschen",
                              "MN_SelFeld_loe_Selektion=Alle Selektionsfeld-Einträge nur in der aktuellen Selektion löschen",
                              "MN_SelFeld_loe_alle_Zeilen=Alle Selektionsfeld-Einträge in ALLEN Zeilen löschen",
                              "MenuItem4=-",
                              "Mn_Sel_loe_abbrechen=Vorgang abbrechen"}));
        // The cancel action is triggered by hand, and the menu is closed explicitly so the open
        // popup does not outlive the case.
        menue->findChild<QAction*>("Mn_Sel_loe_abbrechen")->trigger();
        menue->close();
        QCOMPARE(af1(db), Vorher);
        // Neither the cancel nor the popup may bring up any dialog.
        QVERIFY(program.dialogs.shown().isEmpty());
    }

    // The three clear items: the tag lists, the questions and messages, the view and current row after.
    void clearTags_data()
    {
        // aktuellDanach is the title expected to be current after the action. The other columns
        // mean what they mean in addTag.
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("antworten");
        QTest::addColumn<QStringList>("danach");
        QTest::addColumn<QStringList>("fragen");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QStringList>("gezeigt");
        QTest::addColumn<QString>("aktuellDanach");

        // Every row's list is empty, as after clearing all rows.
        const QStringList leer{"", "", "", "", "", ""};
        const QStringList dRows{"Bernd", "Dora", "Frida"};
        // Clearing the current row asks no question.
        QTest::newRow("current row") << "" << "Dora" << "MN_SelFeld_loe_nur1_Zeile" << "" << mit({{3, ""}})
                                     << QStringList{} << "" << Titel << "Dora";
        // After the count question the view stays narrowed, and the row current before, Dora, is
        // made current again.
        QTest::newRow("shown rows: the row current before is current again")
            << "%d%" << "Dora" << "MN_SelFeld_loe_Selektion" << "j" << mit({{1, ""}, {3, ""}, {5, ""}})
            << QStringList{Anzahlfrage(3)} << "" << dRows << "Dora";
        QTest::newRow("shown rows: declined") << "%d%" << "Dora" << "MN_SelFeld_loe_Selektion" << "n" << Vorher
                                              << QStringList{Anzahlfrage(3)} << "" << dRows << "Dora";
        // An empty view gives LeereSelektion and no question. All rows are then shown by title
        // with Anna, the first, current.
        QTest::newRow("shown rows: none shown") << "-" << "" << "MN_SelFeld_loe_Selektion" << "" << Vorher
                                                << QStringList{} << LeereSelektion << Titel << "Anna";
        // All rows are cleared whatever is shown; the question counts the rows of the archive.
        const QString alle = "Es werden ALLE Selektionsfeld-Einträge in ALLEN Datensätzen Ihres Fundus gelöscht, nicht "
                             "nur in den gezeigten!\r\n\r\n5 von 6 Datensätzen haben Einträge; sie alle verlieren "
                             "sie.\r\n\r\nMöchten Sie den Vorgang fortsetzen?";
        // The question counts the rows with tags: five of six, since Emil has none. After a yes
        // every list is empty and all rows are shown by title with Anna current.
        QTest::newRow("all rows from a narrowed view") << "%d%" << "Dora" << "MN_SelFeld_loe_alle_Zeilen" << "j" << leer
                                                       << QStringList{alle} << "" << Titel << "Anna";
        QTest::newRow("all rows from an empty view") << "-" << "" << "MN_SelFeld_loe_alle_Zeilen" << "j" << leer
                                                     << QStringList{alle} << "" << Titel << "Anna";
        // After a no the narrowed view and the current row are kept.
        QTest::newRow("all rows: declined") << "%d%" << "Dora" << "MN_SelFeld_loe_alle_Zeilen" << "n" << Vorher
                                            << QStringList{alle} << "" << dRows << "Dora";
    }
    // Queues the answers and triggers one clear item directly. It then checks the table, the
    // dialogs, the view and the current row.
    void clearTags()
    {
        QFETCH(QString, muster);
        QFETCH(QString, aktuell);
        QFETCH(QString, eintrag);
        QFETCH(QString, antworten);
        QFETCH(QStringList, danach);
        QFETCH(QStringList, fragen);
        QFETCH(QString, meldung);
        QFETCH(QStringList, gezeigt);
        QFETCH(QString, aktuellDanach);

        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program, muster, aktuell));
        answerInTurn(program.dialogs, antworten);

        archiveControl<QMenu>("Popup_Sel_Feld_loeschen")->findChild<QAction*>(eintrag)->trigger();

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.unexpected(), QStringList());
        QCOMPARE(af1(db), danach);
        QCOMPARE(program.dialogs.questions(), fragen);
        QCOMPARE(program.dialogs.messages(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        QCOMPARE(shownTitles(), gezeigt);
        QCOMPARE(archiveCurrent(), aktuellDanach);
    }

    // With no tag in any row, clearing all rows says so, asks nothing, and then shows all rows by
    // title, as clearing them does.
    void clearAllWithoutTags()
    {
        // Clears every row's tag list before opening, to reach the case where no row holds tags.
        ProgramFixture program;
        const QString db = program.databasePath();
        // Fills the database directly instead of through openArchive, so the UPDATE can empty the
        // lists before the window reads them.
        testarchiv(db);
        testsupport::exec(db, "UPDATE PL_Tab SET AF1 = ''");
        QVERIFY(program.openArchive());
        QVERIFY(ansicht("%d%", "Dora"));
        // Triggered from the narrowed "%d%" view. The later checks show that all rows come back by
        // title anyway.
        archiveControl<QMenu>("Popup_Sel_Feld_loeschen")->findChild<QAction*>("MN_SelFeld_loe_alle_Zeilen")->trigger();
        QCOMPARE(program.dialogs.messages(),
                 QStringList{"Kein Datensatz Ihres Fundus hat Selektionsfeld-Einträge. Es gibt nichts zu löschen."});
        QVERIFY(program.dialogs.questions().isEmpty());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(shownTitles(), Titel);
        QCOMPARE(archiveCurrent(), QString("Anna"));
        // The six lists stay empty, so nothing was written.
        QCOMPARE(af1(db), QStringList(Titel.size(), QString()));
    }

    // TAB, CR and LF pasted or set into any field that takes tags or a search become blanks: the
    // tag lists stay on one line, and so does every row of the export.
    void tabsAndLineBreaksBecomeBlanks()
    {
        // Pastes text with TABs and line breaks into each tag or search field of three windows,
        // then checks the program's export.
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program, QString(), "Dora"));
        // Reads a field of either kind: memos through toPlainText, line edits through text.
        const auto text = [](QWidget* feld) {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(feld))
                return memo->toPlainText();
            return qobject_cast<QLineEdit*>(feld)->text();
        };
        const QList<QWidget*> felder{archiveControl<QLineEdit>("Ed_sel_5"), archiveControl<QLineEdit>("Ed_Laste_Select"),
                                     archiveControl<QLineEdit>("Ed_Such"),  Form2->Ed_sel_1,
                                     Form2->Ed_sel_2,                      Form2->Ed_sel_3,
                                     Form2->Ed_sel_4,                      F_TagManip->Ed_AF1_Eintraege,
                                     F_TagManip->Mm_Manip_oben,            F_TagManip->Mm_Manip_unten};
        for (QWidget* feld : felder) {
            // Pasted: in a memo a CR LF is one line break.
            QApplication::clipboard()->setText("|a\tb|\r\nc|\nd\re|");
            if (auto* memo = qobject_cast<QPlainTextEdit*>(feld)) {
                memo->selectAll();
                memo->paste();
                // In a memo CR LF becomes one blank, giving "|a b| c| d e|".
                QCOMPARE(text(feld), QString("|a b| c| d e|"));
                // U+2029 and U+2028, the paragraph and line separators, also become blanks.
                memo->setPlainText("x\ny\u2029z\u2028w");
                QCOMPARE(text(feld), QString("x y z w"));
            } else {
                auto* edit = qobject_cast<QLineEdit*>(feld);
                edit->selectAll();
                edit->paste();
                // In a line edit CR and LF each become a blank, so CR LF leaves two: "|a b|  c|".
                QCOMPARE(text(feld), QString("|a b|  c| d e|"));
                edit->setText("x\ny");
                QCOMPARE(text(feld), QString("x y"));
            }
        }
        // Typed keys, not only pasted text: Return inside the memo must add no line break.
        F_TagManip->Mm_Manip_oben->clear();
        QTest::keyClicks(F_TagManip->Mm_Manip_oben, "ab");
        QTest::keyClick(F_TagManip->Mm_Manip_oben, Qt::Key_Return);
        QTest::keyClicks(F_TagManip->Mm_Manip_oben, "c");
        QVERIFY2(!F_TagManip->Mm_Manip_oben->toPlainText().contains('\n'),
                 qPrintable(F_TagManip->Mm_Manip_oben->toPlainText()));

        // A tag with a line break pasted in: one tag, and the export one line per row.
        Form_Playlist_Fundus->DB_Alle_zeigen_Sort_Titel(1);
        QVERIFY(ansicht(QString(), "Dora"));
        // The pasted LF becomes a blank, so "neu es" is one tag. It is sorted in after Dora's "d".
        QApplication::clipboard()->setText("neu\nes");
        auto* feld = archiveControl<QLineEdit>("Ed_sel_5");
        feld->clear();
        feld->paste();
        archiveControl<QPushButton>("BT_Eingabe_in_Zeile")->click();
        QCOMPARE(column(db, "SELECT AF1 FROM PL_Tab WHERE ATitel = 'Dora'"), QStringList{"|d|neu es|"});
        Form_Playlist_Fundus->DB_Alle_zeigen_Sort_Titel(1);
        // The export writes a file into the archive folder. Exactly one file matching the pattern
        // is expected.
        archiveControl<QPushButton>("Bt_Export")->click();
        const QStringList dateien = program.archiveFolderFiles("Fundus_in_Textform_*");
        QCOMPARE(dateien.size(), 1);
        const QByteArray export_ = testsupport::readFile(program.path("Kadenzo_Fundus/" + dateien.first()));
        // Six rows give exactly six LFs and six CRs, so no tag list split a row.
        QCOMPARE(export_.count('\n'), Titel.size());
        QCOMPARE(export_.count('\r'), Titel.size());
        // A row's fields are separated by TAB and the row ends with CR LF, with the tag list last.
        QVERIFY(export_.contains("Dora\tI:/R/Dora.RGT\t0\tOFF\t|d|neu es|\r\n"));
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // The guard's four results with the counts it writes into the two labels.
    void guard_data()
    {
        // ergebnis is the guard's return value. gezeigt is the number of rows in the view
        // afterwards.
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("antworten");
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QStringList>("fragen");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<int>("gezeigt");

        // An empty view returns 8, shows the LeereSelektion message and brings all six rows back.
        QTest::newRow("empty view: 8, all rows shown again")
            << "-" << "" << 8 << QStringList{} << QStringList{LeereSelektion} << 6;
        // With every row shown, declining KeineSelektion returns 9 and asks nothing more.
        QTest::newRow("all rows shown, declined: 9") << "" << "n" << 9 << QStringList{KeineSelektion} << QStringList{} << 6;
        // With every row shown, a yes then a no returns 0; a yes to both questions returns 1.
        QTest::newRow("all rows shown, count declined: 0")
            << "" << "jn" << 0 << QStringList{KeineSelektion, Anzahlfrage(6)} << QStringList{} << 6;
        QTest::newRow("all rows shown, go on: 1")
            << "" << "jj" << 1 << QStringList{KeineSelektion, Anzahlfrage(6)} << QStringList{} << 6;
        // In a narrowed view only the count question is asked: "n" returns 0 and "j" returns 1.
        QTest::newRow("narrowed, count declined: 0") << "%d%" << "n" << 0 << QStringList{Anzahlfrage(3)} << QStringList{} << 3;
        QTest::newRow("one row shown, go on: 1") << "E%" << "j" << 1 << QStringList{Anzahlfrage(1)} << QStringList{} << 1;
    }
    // Calls the guard directly and checks its return value, its dialogs and the view it leaves
    // behind.
    void guard()
    {
        QFETCH(QString, muster);
        QFETCH(QString, antworten);
        QFETCH(int, ergebnis);
        QFETCH(QStringList, fragen);
        QFETCH(QStringList, meldungen);
        QFETCH(int, gezeigt);

        ProgramFixture program;
        QVERIFY(oeffnen(program, muster));
        // "x" is written first, so the later "6" proves the guard itself writes the archive's row
        // count into this label.
        archiveControl<QLabel>("Lb_Rec_alle")->setText("x");
        answerInTurn(program.dialogs, antworten);

        QCOMPARE(Form_Playlist_Fundus->Warnung_Meldung_Alles_selektiert(), ergebnis);

        QCOMPARE(program.dialogs.unexpected(), QStringList());
        QCOMPARE(program.dialogs.questions(), fragen);
        QCOMPARE(program.dialogs.messages(), meldungen);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), gezeigt);
        QCOMPARE(archiveControl<QLabel>("Lb_Rec_alle")->text(), QString("6"));
        // The other label receives the number of rows in the view after the guard, including the
        // six from an emptied view.
        QCOMPARE(archiveControl<QLabel>("Lb_Rec_aktuell")->text(), QString::number(gezeigt));
    }

    // The id list of the shown rows: the fixed entry, then the ids in view order; the last row current.
    void idList()
    {
        // Builds the id list of the shown rows and checks its form for a narrowed view and an
        // empty one.
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program, "%d%", "Bernd"));
        // Ordered by title, the same order the view shows the rows in.
        const QStringList ids = column(db, "SELECT PLId FROM PL_Tab WHERE ATitel IN ('Bernd','Dora','Frida') ORDER BY ATitel");
        // A fixed first entry, then the ids of the shown rows, all joined by ",".
        QCOMPARE(Form_Playlist_Fundus->DS_Group_von_Fundus_Liste_bilden_als_String(), "99999998999," + ids.join(','));
        // Building the list moves through the rows and leaves the last one, Frida, current, though
        // Bernd was current before.
        QCOMPARE(archiveCurrent(), QString("Frida"));
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        QVERIFY(ansicht("-"));
        // With no row shown the list is the fixed entry alone, with no ",".
        QCOMPARE(Form_Playlist_Fundus->DS_Group_von_Fundus_Liste_bilden_als_String(), QString("99999998999"));
    }

    // Sorting the tags inside rows: all rows, one row or a list; single tags and empty lists stay.
    void sortTags_data()
    {
        QTest::addColumn<QString>("welche"); // "" all rows, else the positions (id order) joined by ","
        QTest::addColumn<QStringList>("danach");
        // Sorting ignores case, so "|B|a|" becomes "|a|B|". Apfel, Äpfel and Apfelbaum follow the
        // German order. The single tag and the empty list stay.
        QTest::newRow("all rows") << "" << QStringList{"|a|b|", "|a|", "|a|b|c|", "|a|B|", "", "|Apfel|Äpfel|Apfelbaum|"};
        // Only the row at position 2 is sorted; the others keep their order.
        QTest::newRow("one row") << "2" << QStringList{"|b|a|", "|a|", "|a|b|c|", "|B|a|", "", "|Apfelbaum|Äpfel|Apfel|"};
        // Rows 0 and 5 are sorted and rows 2 and 3 are left as they were.
        QTest::newRow("a list") << "0,5" << QStringList{"|a|b|", "|a|", "|c|b|a|", "|B|a|", "", "|Apfel|Äpfel|Apfelbaum|"};
    }
    // Inserts six rows with their own titles and paths, calls the sort with all rows or an id
    // list, and checks the result.
    void sortTags()
    {
        QFETCH(QString, welche);
        QFETCH(QStringList, danach);
        ProgramFixture program;
        const QString db = program.databasePath();
        // Position 1 holds one tag and position 4 none. These two must come out unchanged.
        const QStringList listen{"|b|a|", "|a|", "|c|b|a|", "|B|a|", "", "|Apfelbaum|Äpfel|Apfel|"};
        QStringList ids;
        // The returned ids are collected so positions in welche can be turned into ids.
        for (int i = 0; i < listen.size(); ++i)
            ids << QString::number(zeile(db, QString("T%1").arg(i), QString("I:/S/%1.RGT").arg(i), listen[i]));
        QVERIFY(program.openArchive());
        QString argument;
        if (!welche.isEmpty()) {
            QStringList gewaehlt;
            for (const QString& i : welche.split(','))
                gewaehlt << ids[i.toInt()];
            argument = gewaehlt.join(',');
        }
        // Captured before the call, so the sort can be shown to keep the grid's query as it was.
        const QString sql = Form_Playlist_Fundus->ZQuery1->sql();

        Form_Playlist_Fundus->Alle_AF1_Felder_sortiert_in_DB_schreiben_nf(argument);

        QCOMPARE(af1(db), danach);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->sql(), sql);
        QCOMPARE(shownTitles().size(), listen.size());
        // Six rows stay far below the notice threshold, so no dialog may appear.
        QVERIFY(program.dialogs.shown().isEmpty());
    }

    // From 501 rows on the sort first says that it takes a while.
    void sortNotice_data()
    {
        // 500 and 501 rows stand on either side of the notice threshold.
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<bool>("hinweis");
        QTest::newRow("500 rows") << 500 << false;
        QTest::newRow("501 rows") << 501 << true;
    }
    void sortNotice()
    {
        QFETCH(int, zeilen);
        QFETCH(bool, hinweis);
        ProgramFixture program;
        const QString db = program.databasePath();
        // A recursive CTE inserts rows 1 to :z in one statement. Each row gets "|b|a|" and the
        // same other columns.
        testsupport::exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :z) "
                          "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                          "SELECT 'T' || i, 'I:/N/' || i || '.RGT', '0', 'OFF', '|b|a|', '', '', '240101_1000', '' FROM n",
                          {{"z", zeilen}});
        QVERIFY(program.openArchive());
        Form_Playlist_Fundus->Alle_AF1_Felder_sortiert_in_DB_schreiben_nf("");
        const QString notiz = QString("Sie bearbeiten nun %1 Dateizeilen.\r\nEs werden alle Einträge in den "
                                      "Selektionsfeldern sortiert. Dies kann ein wenig dauern!\r\n\r\nIhr PC ist NICHT "
                                      "defekt ;-) ")
                                  .arg(zeilen);
        // The notice names the row count and comes only at 501 rows.
        QCOMPARE(program.dialogs.messages(), hinweis ? QStringList{notiz} : QStringList{});
        // After the notice the sort still runs: every row ends up with "|a|b|".
        QCOMPARE(column(db, "SELECT DISTINCT AF1 FROM PL_Tab"), QStringList{"|a|b|"});
    }

    // The memo line: a row's tag list into it, and its text into the current or the shown rows unchanged.
    void memoLine_data()
    {
        // merkzeile is the memo line's text. modus 0 writes into the current row and 1 into the
        // shown rows. fragen is only the number of questions asked.
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QString>("merkzeile");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("antworten");
        QTest::addColumn<QStringList>("danach");
        QTest::addColumn<int>("fragen");
        QTest::addColumn<QStringList>("gezeigt");

        // The text is written unchanged, with its leading blank, comma and quotes. One question is
        // asked even for one row.
        QTest::newRow("current row: written as it stands") << "" << "Anna" << " b|a, \"x\"" << 0 << "j"
                                                           << mit({{0, " b|a, \"x\""}}) << 1 << Titel;
        QTest::newRow("current row: declined") << "" << "Anna" << "|b|" << 0 << "n" << Vorher << 1 << Titel;
        // An empty memo line clears the current row's list.
        QTest::newRow("current row: empty memo clears") << "" << "Dora" << "" << 0 << "j" << mit({{3, ""}}) << 1 << Titel;
        // Written into the three shown rows after one question; the view is then sorted by title.
        QTest::newRow("shown rows: sorted by title after") << "%d%" << "" << "|m|" << 1 << "j"
                                                           << mit({{1, "|m|"}, {3, "|m|"}, {5, "|m|"}}) << 1
                                                           << QStringList{"Bernd", "Dora", "Frida"};
        // With every row shown a second question comes. A no leaves every list unchanged.
        QTest::newRow("shown rows: all shown, second question declined") << "" << "" << "|m|" << 1 << "jn" << Vorher << 2
                                                                          << Titel;
        QTest::newRow("shown rows: all shown, both yes") << "" << "" << "|m|" << 1 << "jj"
                                                         << QStringList{"|m|", "|m|", "|m|", "|m|", "|m|", "|m|"} << 2
                                                         << Titel;
    }
    // Reads the current row's id and passes it with the text and the mode to the write call, which
    // is called directly.
    void memoLine()
    {
        QFETCH(QString, muster);
        QFETCH(QString, aktuell);
        QFETCH(QString, merkzeile);
        QFETCH(int, modus);
        QFETCH(QString, antworten);
        QFETCH(QStringList, danach);
        QFETCH(int, fragen);
        QFETCH(QStringList, gezeigt);

        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program, muster, aktuell));
        answerInTurn(program.dialogs, antworten);
        // Read before the call. In modus 0 the write goes into the row with this id.
        const QString id = Form_Playlist_Fundus->ZQuery1->field("PLId");

        Form_Playlist_Fundus->KuerzelString_Tausch_in_Funduszeile(merkzeile, id, modus);

        QCOMPARE(program.dialogs.unexpected(), QStringList());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(af1(db), danach);
        QCOMPARE(program.dialogs.questions().size(), fragen);
        QCOMPARE(shownTitles(), gezeigt);
        // Only the one-row mode must keep the same row current.
        if (modus == 0)
            QCOMPARE(archiveCurrent(), aktuell);
    }

    // A row's tag list into the memo line; a row without tags leaves it and says nothing.
    void intoMemoLine()
    {
        // Copies a row's tag list into the memo line, then asks for focus on the tag field.
        ProgramFixture program;
        QVERIFY(oeffnen(program));
        auto* merk = archiveControl<QLineEdit>("Ed_Laste_Select");
        // "alt" is set first, so it can be seen whether the copy overwrites the memo line.
        merk->setText("alt");
        QVERIFY(ansicht("", "Emil"));
        // Emil has no tags, so the memo line keeps "alt" and no dialog appears.
        Form_Playlist_Fundus->Selektionsfeldinhalt_in_Merkzeile();
        QCOMPARE(merk->text(), QString("alt"));
        QVERIFY(program.dialogs.shown().isEmpty());
        QVERIFY(ansicht("", "Frida"));
        Form_Playlist_Fundus->Selektionsfeldinhalt_in_Merkzeile();
        // Frida's list is copied as it stands, and a message quotes it.
        QCOMPARE(merk->text(), Vorher[5]);
        QCOMPARE(program.dialogs.messages(),
                 QStringList{"Der Inhalt des gesamten Selektionsfeldes:\r\n    " + Vorher[5]
                             + "\r\nist nun in der \"Merkzeile\" und kann in jede andere Zeile kopiert werden."});

        // Cleared so only the next message is checked.
        program.dialogs.clear();
        // Ed_sel_5 was never filled in this slot, and asking for focus there gives this message.
        Form_Playlist_Fundus->Focus_auf_Selektionseingabe();
        QCOMPARE(program.dialogs.messages(), QStringList{"Bitte legen Sie erst ein Selektionskürzel fest!"});
    }

    // A statement failing in the middle of a bulk edit: its fault in the error box, no success
    // message, the cursor and the grid back to normal, the grid showing the table as it is.
    void failingStatement_data()
    {
        // Runs each bulk action on the shown rows while one row's update fails.
        QTest::addColumn<QString>("aktion");
        QTest::newRow("add to shown rows") << "add";
        QTest::newRow("delete in shown rows") << "delete";
        QTest::newRow("clear shown rows") << "clear";
    }
    void failingStatement()
    {
        QFETCH(QString, aktion);
        ProgramFixture program;
        const QString db = program.databasePath();
        // Opening first fills the table. The trigger is created after that, and it blocks only a
        // change of Dora's tag list.
        QVERIFY(oeffnen(program));
        // Any change of a tag list of Dora's fails.
        QCOMPARE(testsupport::exec(db, "CREATE TRIGGER kaputt BEFORE UPDATE OF AF1 ON PL_Tab WHEN OLD.ATitel = 'Dora' "
                                       "AND NEW.AF1 IS NOT OLD.AF1 BEGIN SELECT RAISE(ABORT, 'Dora bleibt wie sie ist'); END"),
                 0);
        // The "%d%" view puts Dora between Bernd and Frida among the shown rows.
        QVERIFY(ansicht("%d%", "Bernd"));
        archiveControl<QLineEdit>("Ed_sel_5")->setText("d");
        // Answers yes to the count question of each action.
        program.dialogs.answerYes();
        if (aktion == "add")
            archiveControl<QPushButton>("BT_Eingabe_in_Selektion")->click();
        else if (aktion == "delete")
            archiveControl<QMenu>("Popup_Sel_Feld_loeschen")->findChild<QAction*>("MN_SelEintrag_loe_nur_Selektion")->trigger();
        else
            archiveControl<QMenu>("Popup_Sel_Feld_loeschen")->findChild<QAction*>("MN_SelFeld_loe_Selektion")->trigger();

        // The trigger's text reaches the error box exactly once.
        QCOMPARE(program.dialogs.errors().size(), 1);
        QVERIFY2(program.dialogs.errors().at(0).contains("Dora bleibt wie sie ist"), qPrintable(program.dialogs.errors().at(0)));
        QVERIFY(program.dialogs.messages().isEmpty());
        // No row keeps a change, Bernd and Frida included.
        QCOMPARE(af1(db), Vorher);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // After the failure the dataset is active again with its controls enabled.
        platform::Dataset* q = Form_Playlist_Fundus->ZQuery1;
        QVERIFY(!q->controlsDisabled());
        QVERIFY(q->isActive());
        QStringList gezeigt;
        // The grid's AF1 values must match the table as it is, that is the unchanged lists of
        // Bernd, Dora and Frida.
        for (int r = 0; r < q->recordCount(); ++r)
            gezeigt << q->valueAt(r, q->fieldIndex("AF1")).toString();
        QCOMPARE(gezeigt, (QStringList{Vorher[1], Vorher[3], Vorher[5]}));
        // The program goes on: the next edit works.
        testsupport::exec(db, "DROP TRIGGER kaputt");
        program.dialogs.clear();
        // "%" matches every title, so Emil can be made current.
        QVERIFY(ansicht("%", "Emil"));
        // The field still holds "d" from before, so Emil's empty list becomes "|d|".
        archiveControl<QPushButton>("BT_Eingabe_in_Zeile")->click();
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(af1(db)[4], QString("|d|"));
    }
};

// Creates the QApplication that the widgets, the clipboard and the override cursor need, then runs
// all slots.
QTEST_MAIN(TstArchiveKuerzel)
#include "tst_archive_kuerzel.moc"
