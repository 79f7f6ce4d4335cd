// The logical-search window in the running program: shown from the archive
// window, its five combination buttons and S/N quick searches over the three
// fields, the free selection started with a typed word and built with picks
// from the all-tags list, its reset, the fields' clicks and colours, the help
// panel and hiding.
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::archiveControl;
using testsupport::archiveRow;
using testsupport::clickAtCharacter;
using testsupport::markedTitles;
using testsupport::ProgramFixture;
using testsupport::sendFocus;
using testsupport::shownTitles;

namespace {

const QString KeineTreffer = QStringLiteral("Zu Ihrer Suche passen keine Datensätze!");

void testarchiv(const QString& db)
{
    archiveRow(db, "Jazz", {{"AF1", "|jazz|"}});
    archiveRow(db, "Jazzrock", {{"AF1", "|jazz|rock|"}});
    archiveRow(db, "Ohne");
    archiveRow(db, "Pop live", {{"AF1", "|live|pop|"}});
    archiveRow(db, "Rock 1", {{"AF1", "|rock|"}});
    archiveRow(db, "Rockpop", {{"AF1", "|rockpop|"}});
}

const QStringList Alle{"Jazz", "Jazzrock", "Ohne", "Pop live", "Rock 1", "Rockpop"};

// Starts the program with the test archive and shows the window by the archive's button.
bool oeffnen(ProgramFixture& program)
{
    if (!program.openArchive(testarchiv))
        return false;
    archiveControl<QPushButton>("Bt_visible")->click();
    return Form2->isVisible();
}

// Clicks the tag of the all-tags list that starts at the character position.
void waehleKuerzel(const QString& kuerzel)
{
    QPlainTextEdit* memo = Form_ALLE_Kuerzel_und_Tags->Mm_Alle_TAGS;
    const int position = memo->toPlainText().indexOf(kuerzel) + 1;
    QVERIFY(position > 0);
    clickAtCharacter(memo, position);
}

} // namespace

class TstLogischeSuche : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Each button with the fields rock, pop and jazz: the rows it marks or shows.
    void buttons_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("markierung"); // the marker column set, or empty for a quick search
        QTest::addColumn<QStringList>("titel");

        QTest::newRow("ODER ODER") << "Bt_oder_oder" << "AF3" << QStringList{"Jazz", "Jazzrock", "Pop live", "Rock 1", "Rockpop"};
        QTest::newRow("(UND) ODER") << "Bt_und_oder" << "AF3" << QStringList{"Jazz", "Jazzrock", "Rockpop"};
        QTest::newRow("UND UND") << "Bt_und_und" << "AF3" << QStringList{};
        QTest::newRow("ODER, NICHT") << "Bt_oder_nicht" << "AF3" << QStringList{"Pop live", "Rock 1", "Rockpop"};
        QTest::newRow("und NICHT") << "Bt_nicht" << "AF3" << QStringList{"Rock 1", "Rockpop"};
        QTest::newRow("S field 1") << "Bt_s_1" << "" << QStringList{"Jazzrock", "Rock 1", "Rockpop"};
        QTest::newRow("S field 2") << "Bt_s_2" << "" << QStringList{"Pop live", "Rockpop"};
        QTest::newRow("S field 3") << "Bt_s_3" << "" << QStringList{"Jazz", "Jazzrock"};
        QTest::newRow("N field 1") << "Bt_s_1B" << "" << QStringList{"Jazz", "Ohne", "Pop live"};
        QTest::newRow("N field 2") << "Bt_s_2B" << "" << QStringList{"Jazz", "Jazzrock", "Ohne", "Rock 1"};
        QTest::newRow("N field 3") << "Bt_s_3b" << "" << QStringList{"Ohne", "Pop live", "Rock 1", "Rockpop"};
    }
    void buttons()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, markierung);
        QFETCH(QStringList, titel);
        ProgramFixture program;
        QVERIFY(oeffnen(program));
        Form2->Ed_sel_1->setText("rock");
        Form2->Ed_sel_2->setText("pop");
        Form2->Ed_sel_3->setText("jazz");
        Form2->findChild<QPushButton*>(knopf)->click();

        QCOMPARE(program.dialogs.errors(), QStringList());
        if (!markierung.isEmpty())
            QCOMPARE(markedTitles(program.databasePath(), markierung), titel);
        if (titel.isEmpty()) {
            QCOMPARE(program.dialogs.messages(), QStringList{KeineTreffer});
            QCOMPARE(shownTitles(), Alle);
        } else {
            QCOMPARE(shownTitles(), titel);
            QVERIFY(archiveControl<QPushButton>("Bt_Del_DS_selektiert")->isEnabled());
        }
    }

    // All three fields empty, any logic button: the message and all rows.
    void emptyFields()
    {
        ProgramFixture program;
        QVERIFY(oeffnen(program));
        for (const char* knopf : {"Bt_oder_oder", "Bt_und_oder", "Bt_und_und", "Bt_oder_nicht", "Bt_nicht"}) {
            program.dialogs.clear();
            Form2->findChild<QPushButton*>(knopf)->click();
            QCOMPARE(program.dialogs.messages(), QStringList{KeineTreffer});
            QCOMPARE(shownTitles(), Alle);
        }
        // An empty S field does nothing.
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("J%");
        Form2->Bt_s_1->click();
        Form2->Bt_s_3b->click();
        QCOMPARE(shownTitles(), (QStringList{"Jazz", "Jazzrock"}));
    }

    // The free selection: a typed first word, then picks with the chosen operator, evaluated left to
    // right; hiding and showing the window keeps the operator; the reset starts afresh.
    void freeSelection()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(oeffnen(program));
        Form2->move(700, 100);
        QVERIFY(!Form2->Bt_Feld1_Oder1->isEnabled());

        // Typing searches the tag lists at every key release; an emptied field shows every row.
        QTest::mouseClick(Form2->Ed_sel_4, Qt::LeftButton);
        QCOMPARE(globl::Ziel_Feld, 4);
        QTest::keyClicks(Form2->Ed_sel_4, "roc");
        QCOMPARE(shownTitles(), (QStringList{"Jazzrock", "Rock 1", "Rockpop"}));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(Form2->Ed_sel_4, Qt::Key_Backspace);
        QCOMPARE(shownTitles(), Alle);

        Form2->Bt_Free_start->click(); // empty field: nothing
        QVERIFY(Form2->Bt_Free_start->isEnabled());
        QTest::keyClicks(Form2->Ed_sel_4, "rock");
        Form2->Bt_Free_start->click();
        QCOMPARE(markedTitles(db, "AF2"), (QStringList{"Jazzrock", "Rock 1", "Rockpop"}));
        QCOMPARE(shownTitles(), (QStringList{"Jazzrock", "Rock 1", "Rockpop"}));
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), QString("rock"));
        QCOMPARE(Form2->Ed_sel_4->text(), QString());
        QVERIFY(!Form2->Ed_sel_4->isEnabled());
        QVERIFY(!Form2->Bt_Free_start->isEnabled());
        QVERIFY(Form2->Bt_Feld1_Oder1->isEnabled() && Form2->Bt_Feld1_Und1->isEnabled() && Form2->Bt_Feld1_Nicht1->isEnabled());

        // "Alle Felder leeren" empties the fields only.
        Form2->Ed_sel_1->setText("x");
        Form2->Bt_Alle_leeren->click();
        QCOMPARE(Form2->Ed_sel_1->text(), QString());
        QVERIFY(!Form2->Ed_sel_4->isEnabled() && !Form2->Bt_Free_start->isEnabled());

        Form2->Bt_Feld1_Oder1->click();
        QCOMPARE(unit_form2::Free_Sel_Operator, 1);
        QVERIFY(Form_ALLE_Kuerzel_und_Tags->isVisible());
        waehleKuerzel("|pop|");
        Form2->Bt_Feld1_Und1->click();
        // A click into field 1 now fills the list, but the pick still goes into the free selection.
        QTest::mouseClick(Form2->Ed_sel_1, Qt::LeftButton);
        waehleKuerzel("|live|");
        QCOMPARE(Form2->Ed_sel_1->text(), QString());
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), QString("rock ODER |pop| UND |live|"));
        QCOMPARE(markedTitles(db, "AF2"), QStringList{"Pop live"});

        // Hidden and shown again: the same operator goes on.
        Form2->Bt_Ende_Fenster->click();
        QVERIFY(!Form2->isVisible());
        archiveControl<QPushButton>("Bt_visible")->click();
        QVERIFY(Form2->isVisible());
        Form2->Bt_Feld1_Oder1->click();
        waehleKuerzel("|jazz|");
        QCOMPARE(markedTitles(db, "AF2"), (QStringList{"Jazz", "Jazzrock", "Pop live"}));
        Form2->Bt_Feld1_Nicht1->click();
        waehleKuerzel("|rock|");
        QCOMPARE(markedTitles(db, "AF2"), (QStringList{"Jazz", "Pop live"}));
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), QString("rock ODER |pop| UND |live| ODER |jazz| NICHT |rock|"));

        Form_Playlist_Fundus->DB_Alle_zeigen_Sort_Titel(1);
        Form2->Bt_zeig_free_sel_Fenster->click();
        QCOMPARE(shownTitles(), (QStringList{"Jazz", "Pop live"}));

        // The reset: no mark, all rows, the start ready again, the list placed left of the window.
        Form2->Bt_init_free_sel_Fenster->click();
        QCOMPARE(markedTitles(db, "AF2"), QStringList());
        QCOMPARE(shownTitles(), Alle);
        QCOMPARE(unit_form2::Free_Sel_Operator, 0);
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), QString("*"));
        QVERIFY(Form2->Ed_sel_4->isEnabled() && Form2->Bt_Free_start->isEnabled());
        QVERIFY(!Form2->Bt_Feld1_Oder1->isEnabled() && !Form2->Bt_Feld1_Und1->isEnabled() && !Form2->Bt_Feld1_Nicht1->isEnabled());
        QCOMPARE(Form_ALLE_Kuerzel_und_Tags->pos(), QPoint(Form2->x() - Form2->width() - 30, Form2->y()));

        // With operator 0 a pick goes into the field clicked last.
        QTest::mouseClick(Form2->Ed_sel_2, Qt::LeftButton);
        waehleKuerzel("|live|");
        QCOMPARE(Form2->Ed_sel_2->text(), QString("|live|"));
        QCOMPARE(markedTitles(db, "AF2"), QStringList());

        // Showing the free selection when it is empty: the message and all rows.
        program.dialogs.clear();
        Form2->Bt_zeig_free_sel_Fenster->click();
        QCOMPARE(program.dialogs.messages(), QStringList{KeineTreffer});
        QCOMPARE(shownTitles(), Alle);
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // The fields: a double click empties, focus between controls colours them; help panel; window kind.
    void fieldsAndPanels()
    {
        ProgramFixture program;
        QVERIFY(oeffnen(program));
        for (QLineEdit* feld : {Form2->Ed_sel_1, Form2->Ed_sel_2, Form2->Ed_sel_3, Form2->Ed_sel_4}) {
            QCOMPARE(feld->toolTip(), globl::Kuerzel_Eingabe_Hinweis);
            feld->setText("abc");
            QTest::mouseDClick(feld, Qt::LeftButton);
            QCOMPARE(feld->text(), QString());
            sendFocus(feld, QEvent::FocusIn);
            QCOMPARE(platform::color(feld), platform::clFocusColor);
            sendFocus(feld, QEvent::FocusOut);
            QCOMPARE(platform::color(feld), platform::clEditColor);
        }
        QVERIFY(!globl::Kuerzel_Eingabe_Hinweis.isEmpty());

        QVERIFY(!Form2->Pn_Selhilfe_Fenster->isVisible());
        Form2->Bt_Hilfe_Fenster->click();
        QVERIFY(Form2->Pn_Selhilfe_Fenster->isVisible());
        QVERIFY(!Form2->Mm_Selekt_Hilfe_Fenster->toPlainText().isEmpty());
        Form2->Bt_Selekt_Hilfe_schiessen->click();
        QVERIFY(!Form2->Pn_Selhilfe_Fenster->isVisible());

        // The button below the window's edge opens the archive's menu for deleting tags.
        Form2->Bt_loe->click();
        QVERIFY(Form_Playlist_Fundus->Popup_Sel_Feld_loeschen->isVisible());
        Form_Playlist_Fundus->Popup_Sel_Feld_loeschen->hide();

        QCOMPARE(Form2->size(), QSize(489, 541));
        QVERIFY(!(Form2->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(Form2->close()); // the close box hides it
        QVERIFY(!Form2->isVisible());
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // Every key pressed in the window goes to the archive's key dispatcher first: Home there shows all
    // rows and never reaches the field; a letter the dispatcher leaves alone is typed as usual.
    void keysGoToTheArchive()
    {
        ProgramFixture program;
        QVERIFY(oeffnen(program));
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("J%");
        QCOMPARE(shownTitles().size(), 2);
        Form2->Ed_sel_1->setText("abc");
        Form2->Ed_sel_1->setCursorPosition(3);
        QTest::keyClick(Form2->Ed_sel_1, Qt::Key_Home);
        QCOMPARE(Form2->Ed_sel_1->cursorPosition(), 3);
        QCOMPARE(shownTitles(), Alle);
        QTest::keyClick(Form2->Ed_sel_1, Qt::Key_D);
        QCOMPARE(Form2->Ed_sel_1->text(), QString("abcd"));
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // Shown before the archive has opened its database (the main window's Ctrl+F1): the buttons do nothing.
    void beforeTheArchiveOpens()
    {
        ProgramFixture program;
        testarchiv(program.databasePath());
        QVERIFY(program.start());
        Form2->show();
        Form2->Ed_sel_1->setText("rock");
        for (QPushButton* knopf : Form2->findChildren<QPushButton*>())
            if (knopf->isEnabled())
                knopf->click();
        QTest::keyClicks(Form2->Ed_sel_4, "ro");
        QTest::mouseClick(Form2->Ed_sel_1, Qt::LeftButton);
        QCOMPARE(program.dialogs.shown().size(), 0);
        QVERIFY(!Form_ALLE_Kuerzel_und_Tags->isVisible());
        Form_Playlist_Fundus->Popup_Sel_Feld_loeschen->hide();
    }
};

QTEST_MAIN(TstLogischeSuche)
#include "tst_logische_suche.moc"
