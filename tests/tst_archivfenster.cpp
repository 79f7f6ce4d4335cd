// The archive window itself in the running program: the key dispatcher and
// the window's key preview, the grid's keys and mouse, the panels, the tag
// field and the memo line, the column presets, the fit to the window's
// height, the navigator bars and the timer after a row change.
#include "formats/globl.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/navigator.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/support/tagfenster_testhilfe.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using testsupport::answerInTurn;
using testsupport::archiveCurrent;
using testsupport::archiveRow;
using testsupport::column;
using testsupport::ProgramFixture;
using testsupport::sendFocus;
using testsupport::sendKey;
using testsupport::sendKeyClick;
using testsupport::shownTitles;

namespace {

TForm_Playlist_Fundus* F()
{
    return Form_Playlist_Fundus;
}

// The current row's title; none before the first showing and after the closing.
QString aktuellerTitel()
{
    return F()->ZQuery1->recNo() < 0 ? QString() : archiveCurrent();
}

bool zeigeTitel(const QString& titel)
{
    return F()->ZQuery1->locate("ATitel", titel);
}

// What a key may change, each as one text.
QMap<QString, QString> zustand(ProgramFixture& program)
{
    QMap<QString, QString> z;
    const QString db = program.databasePath();
    z["Ansicht"] = shownTitles().join(',');
    z["Zeile"] = aktuellerTitel();
    z["AF1"] = column(db, "SELECT ATitel || '=' || AF1 FROM PL_Tab ORDER BY PLId").join(';');
    z["Merkzeile"] = F()->Ed_Laste_Select->text();
    z["Hilfe"] = F()->Pn_Hilfe_Fundus->isVisible() ? "an" : "aus";
    z["Form2"] = Form2->isVisible() ? "an" : "aus";
    QStringList geoeffnet;
    for (const QString& p : program.desktop.opened)
        geoeffnet << QFileInfo(p).fileName();
    z["Geoeffnet"] = geoeffnet.join(',');
    z["Tooltips"] = platform::hintsEnabled() ? "an" : "aus";
    z["PL1"] = column(db, "SELECT BTITEL FROM PL1 ORDER BY PL1_Id").join(',');
    z["Fokus"] = F()->focusWidget() ? F()->focusWidget()->objectName() : QString();
    z["Gemerkt"] = unit_Playlist_Fundus::Gemerkte_Selektion;
    z["Export"] = QString::number(
        program.archiveFolderFiles("Fundus_in_Textform_*").size());
    z["Meldungen"] = program.dialogs.messages().join(" | ");
    z["Fragen"] = QString::number(program.dialogs.questions().size());
    return z;
}

// The entries that differ, as "name=value" of the later state.
QStringList unterschiede(const QMap<QString, QString>& vorher, const QMap<QString, QString>& nachher)
{
    QStringList r;
    for (auto it = nachher.cbegin(); it != nachher.cend(); ++it)
        if (vorher.value(it.key()) != it.value())
            r << it.key() + "=" + it.value();
    return r;
}

// Types the text key by key as a keyboard does (QTest's own typing knows ASCII only).
void tippen(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        int key = c.toUpper().unicode();
        if (c == '\t')
            key = Qt::Key_Tab;
        else if (c == '\r')
            key = Qt::Key_Return;
        sendKeyClick(w, key, QString(c));
    }
}

} // namespace

class TstArchivfenster : public QObject {
    Q_OBJECT
private slots:
    // Every key of the dispatcher's table, called as the main window and the key preview call it:
    // whether the key is consumed and what it changes. Start: all rows by title descending,
    // "Gamma" current, tag field "neu", memo line "|memo|", help panel shown, focus in the word
    // search, one playlist row "Liedchen". The answers go to the questions in turn.
    void dispatcher_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QStringList>("antworten");
        QTest::addColumn<bool>("verbraucht");
        QTest::addColumn<QStringList>("aenderungen");
        const QStringList keine;
        const QStringList ja{"yes"};
        const QStringList jaja{"yes", "yes"};

        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const QString alleAuf = "Ansicht=Alpha,Beta,Delta,Gamma";
        const QString handbuch = "Geoeffnet=Kadenzo_StepbyStep.pdf";
        QTest::newRow("Home: focus to the grid, all rows by title")
            << int(Qt::Key_Home) << 0 << keine << true << QStringList{alleAuf, "Fokus=DBGrid_Fundus", "Zeile=Alpha"};
        QTest::newRow("Ctrl+Home: not handled") << int(Qt::Key_Home) << ctrl << keine << false << QStringList{};
        QTest::newRow("F1: the manual") << int(Qt::Key_F1) << 0 << keine << true << QStringList{handbuch};
        QTest::newRow("Shift+F1 acts as F1") << int(Qt::Key_F1) << shift << keine << true << QStringList{handbuch};
        QTest::newRow("Ctrl+F1: logical search window") << int(Qt::Key_F1) << ctrl << keine << true << QStringList{"Form2=an"};
        QTest::newRow("F2: the playlist row into the archive with the tag, help hidden")
            << int(Qt::Key_F2) << 0 << keine << true
            << QStringList{"AF1=Gamma=|pop|beat|;Alpha=|rock|;Delta=;Beta=;Liedchen=|neu|",
                           "Ansicht=Alpha,Beta,Delta,Gamma,Liedchen", "Hilfe=aus", "Zeile=Liedchen"};
        QTest::newRow("Ctrl+F2: consumed, nothing else") << int(Qt::Key_F2) << ctrl << keine << true << QStringList{};
        QTest::newRow("F3: the current row to the playlist, help hidden")
            << int(Qt::Key_F3) << 0 << keine << true << QStringList{"Hilfe=aus", "PL1=Liedchen,Gamma"};
        QTest::newRow("Ctrl+F3: rows without tags")
            << int(Qt::Key_F3) << ctrl << keine << true << QStringList{"Ansicht=Beta,Delta", "Zeile=Beta"};
        const QString mitNeu = "AF1=Gamma=|beat|neu|pop|;Alpha=|rock|;Delta=;Beta=";
        QTest::newRow("F4: the tag into the current row, which stays current")
            << int(Qt::Key_F4) << 0 << keine << true << QStringList{mitNeu};
        QTest::newRow("Shift+F4 acts as F4") << int(Qt::Key_F4) << shift << keine << true << QStringList{mitNeu};
        QTest::newRow("Ctrl+F4: rows with tags")
            << int(Qt::Key_F4) << ctrl << keine << true << QStringList{"Ansicht=Alpha,Gamma", "Zeile=Alpha"};
        QTest::newRow("F5: the tag into every shown row after both questions")
            << int(Qt::Key_F5) << 0 << jaja << true
            << QStringList{"AF1=Gamma=|pop|beat|neu|;Alpha=|rock|neu|;Delta=|neu|;Beta=|neu|", "Ansicht=Gamma,Alpha,Delta,Beta",
                           "Fragen=2",
                           "Meldungen=Das Kürzel: \"|neu|\" wurde in alle Datensätze eingetragen, die Sie im Fundus "
                           "vorher selektiert haben"};
        QTest::newRow("F5 declined: no row changes")
            << int(Qt::Key_F5) << 0 << QStringList{"no"} << true << QStringList{"Fragen=1", "Zeile=Alpha"};
        QTest::newRow("Ctrl+F5: not handled") << int(Qt::Key_F5) << ctrl << keine << false << QStringList{};
        const QStringList merk{"Meldungen=Der Inhalt des gesamten Selektionsfeldes:\r\n    |pop|beat|\r\nist nun in der "
                               "\"Merkzeile\" und kann in jede andere Zeile kopiert werden.",
                               "Merkzeile=|pop|beat|"};
        QTest::newRow("F6: the row's tags into the memo line") << int(Qt::Key_F6) << 0 << keine << true << merk;
        QTest::newRow("Ctrl+F6 acts as F6") << int(Qt::Key_F6) << ctrl << keine << true << merk;
        QTest::newRow("F7: the memo line into the current row")
            << int(Qt::Key_F7) << 0 << ja << true << QStringList{"AF1=Gamma=|memo|;Alpha=|rock|;Delta=;Beta=", "Fragen=1"};
        QTest::newRow("F7 declined") << int(Qt::Key_F7) << 0 << QStringList{"no"} << true << QStringList{"Fragen=1"};
        QTest::newRow("Ctrl+F7: not handled") << int(Qt::Key_F7) << ctrl << keine << false << QStringList{};
        QTest::newRow("F8: the memo line into every shown row")
            << int(Qt::Key_F8) << 0 << jaja << true
            << QStringList{"AF1=Gamma=|memo|;Alpha=|memo|;Delta=|memo|;Beta=|memo|", alleAuf, "Fragen=2", "Zeile=Alpha"};
        QTest::newRow("Ctrl+F8: not handled") << int(Qt::Key_F8) << ctrl << keine << false << QStringList{};
        QTest::newRow("F9: the shown rows remembered")
            << int(Qt::Key_F9) << 0 << keine << true
            << QStringList{"Fokus=DBGrid_Fundus", "Gemerkt=99999998999,1,3,4,2",
                           "Meldungen=Die Registrierungen sind gemerkt.  ->[F10]"};
        QTest::newRow("F10: the remembered rows shown (none yet)")
            << int(Qt::Key_F10) << 0 << keine << true << QStringList{"Ansicht=", "Fokus=DBGrid_Fundus", "Zeile="};
        QTest::newRow("F11: the remembered rows forgotten")
            << int(Qt::Key_F11) << 0 << keine << true
            << QStringList{"Meldungen=Alle Registrierungen sind aus der \"gemerkten Selektion\" entfernt.\r\n\r\nDie "
                           "Daten bleiben natürlich erhalten!"};
        QTest::newRow("Ctrl+F9: the check of all tag lists between its two messages")
            << int(Qt::Key_F9) << ctrl << keine << true
            << QStringList{"AF1=Gamma=|beat|pop|;Alpha=|rock|;Delta=;Beta=",
                           "Meldungen=Wenn Kürzel aus der Datenbank entfernt werden, können in den \"Klappmenüs\" Kürzel "
                           "verbleiben, die nicht mehr verwendet werden.\r\n\r\nDiese Aktion entfernt dann diese Kürzel | "
                           "Der Check der Selektionseinträge ist erfolgt."};
        QTest::newRow("Ctrl+F10: text export of the shown rows")
            << int(Qt::Key_F10) << ctrl << keine << true
            << QStringList{"Export=1", "Meldungen=Ihre aktuelle Selektion Ihres Fundus ist im Textformat im Ordner "
                                       "\"Kadenzo_Fundus\" gesichert"};
        QTest::newRow("Ctrl+F11: not handled") << int(Qt::Key_F11) << ctrl << keine << false << QStringList{};
        QTest::newRow("F12: the message, then the focus to the tag field")
            << int(Qt::Key_F12) << 0 << keine << true
            << QStringList{"Fokus=Ed_sel_5", "Meldungen=Bitte legen Sie erst ein Selektionskürzel fest!"};
        QTest::newRow("Ctrl+F12: tooltips off") << int(Qt::Key_F12) << ctrl << keine << true << QStringList{"Tooltips=aus"};
        QTest::newRow("a letter: not handled") << int(Qt::Key_A) << 0 << keine << false << QStringList{};
        QTest::newRow("Escape: not handled") << int(Qt::Key_Escape) << 0 << keine << false << QStringList{};
    }
    void dispatcher()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QStringList, antworten);
        QFETCH(bool, verbraucht);
        QFETCH(QStringList, aenderungen);

        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Gamma", {{"AF1", "|pop|beat|"}});
        archiveRow(db, "Alpha", {{"AF1", "|rock|"}});
        archiveRow(db, "Delta");
        archiveRow(db, "Beta");
        QVERIFY(program.openArchive());
        Form_Playlist_Fundus->ZConnection1->exec(
            "INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN) VALUES "
            "('00001', 'Liedchen', 'I:/', 'Regs/', 'Bank/', 'Liedchen.RGT', '3', 'OFF')");
        FKey2->ZQuery2->refresh();
        F()->DB_Alle_zeigen_Sort_Titel(2);
        QVERIFY(zeigeTitel("Gamma"));
        F()->Ed_sel_5->setText("neu");
        F()->Ed_Laste_Select->setText("|memo|");
        F()->Pn_Hilfe_Fundus->show();
        F()->Ed_Such->setFocus();
        platform::setHintsEnabled(true);
        const auto vorher = zustand(program);
        answerInTurn(program.dialogs, antworten);

        int k = key;
        F()->FormKeyDown(F()->DBGrid_Fundus, k, Qt::KeyboardModifiers(mods));
        QCOMPARE(k, verbraucht ? 0 : key);
        QCOMPARE(unterschiede(vorher, zustand(program)), aenderungen);
        QVERIFY2(program.dialogs.unexpected().isEmpty(), qPrintable(program.dialogs.unexpected().join('\n')));
        QCOMPARE(program.dialogs.pendingAnswers(), 0);
    }

    // Before the first showing has opened the database (welcome and start panel), and after the
    // closing routine has closed it (farewell panel), the keys the main window hands on do nothing
    // and go on unchanged, but for the two that need no database: F1 opens the manual and
    // Ctrl+F12 switches the tooltips, pressed in the main window.
    void keysWithoutDatabase()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        const QString handbuch = program.path(globl::Sprache == "de" ? "Kadenzo_StepbyStep.pdf"
                                                                     : "Kadenzo_StepbyStep_E.pdf");
        QStringList geoeffnet;
        const auto pruefen = [&](QWidget* panel) {
            QVERIFY(panel->isVisible());
            QVERIFY(!F()->ZConnection1->isOpen());
            for (const auto& [key, mods] : QList<QPair<int, Qt::KeyboardModifiers>>{
                     {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_F1, Qt::ControlModifier}, {Qt::Key_F9, Qt::NoModifier},
                     {Qt::Key_F12, Qt::NoModifier}, {Qt::Key_F4, Qt::ControlModifier}}) {
                int k = key;
                F()->FormKeyDown(FKey2, k, mods);
                QCOMPARE(k, key);
            }
            QCOMPARE(program.desktop.opened, geoeffnet);

            QTest::keyClick(FKey2, Qt::Key_F1);
            geoeffnet << handbuch;
            QCOMPARE(program.desktop.opened, geoeffnet);
            int k = Qt::Key_F1;
            F()->FormKeyDown(FKey2, k, Qt::ShiftModifier);
            QCOMPARE(k, 0);
            geoeffnet << handbuch;
            QCOMPARE(program.desktop.opened, geoeffnet);

            const bool an = platform::hintsEnabled();
            QTest::keyClick(FKey2, Qt::Key_F12, Qt::ControlModifier);
            QCOMPARE(platform::hintsEnabled(), !an);
            QCOMPARE(FKey2->Bt_Hints_abschalten->text(), FKey2->UeS(an ? "32" : "31"));
            QTest::keyClick(FKey2, Qt::Key_F12, Qt::ControlModifier);
            QCOMPARE(platform::hintsEnabled(), an);
            QCOMPARE(FKey2->Bt_Hints_abschalten->text(), FKey2->UeS(an ? "31" : "32"));
            QCOMPARE(program.dialogs.messages(), QStringList());
            QCOMPARE(program.dialogs.unexpected(), QStringList());
            QCOMPARE(program.dialogs.errors(), QStringList());
        };

        pruefen(FKey2->Pn_Begruessung_n);
        FKey2->Bt_Start_Einverstanden->click();
        pruefen(FKey2->Pn_Dateiwahl_n);
        FKey2->Bt_PlayList_keine_laden->click();
        QVERIFY(F()->ZConnection1->isOpen());
        FKey2->Bt_Ende1->click();
        pruefen(FKey2->Pn_Abschied);
    }

    // The window sees a key before the control that has the focus: a handled key never reaches
    // the control, any other key does.
    void keyPreview()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Beta");
        archiveRow(db, "Alpha", {{"AF1", "|a|"}});
        QVERIFY(program.openArchive());
        F()->DB_Alle_zeigen_Sort_Titel(2);
        QLineEdit* such = F()->Ed_Such;
        such->setText("xyz");
        such->setCursorPosition(3);

        // Presses only: a released key makes the word search search.
        QTest::keyPress(such, Qt::Key_Home);
        QCOMPARE(such->cursorPosition(), 3);
        QCOMPARE(shownTitles(), (QStringList{"Alpha", "Beta"}));

        QTest::keyPress(such, Qt::Key_Left);
        QCOMPARE(such->cursorPosition(), 2);

        // Ctrl+F4 pressed in the tag field and in the grid.
        F()->DB_Alle_zeigen_Sort_Titel(2);
        QTest::keyClick(F()->Ed_sel_5, Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(shownTitles(), QStringList{"Alpha"});
        F()->DB_Alle_zeigen_Sort_Titel(2);
        QTest::keyClick(F()->DBGrid_Fundus, Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(shownTitles(), QStringList{"Alpha"});
        QVERIFY(program.dialogs.unexpected().isEmpty());
    }

    // Keys in the grid: Up, Down, Ctrl+Home and End move the archive's current row and are
    // consumed; a typed letter does not jump to a row; any key shows the tag window, and a
    // released key hides the notice panel.
    void gridKeys()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        for (const char* t : {"Anna", "Bert", "Carl", "Dora", "Gustav"})
            archiveRow(db, t);
        QVERIFY(program.openArchive());
        QTableView* grid = F()->DBGrid_Fundus;
        F()->Timer_Fundus_Change->stop();
        F_TagManip->hide();
        F()->Pn__Hinweis_Fundus->show();

        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(aktuellerTitel(), QString("Bert"));
        QVERIFY(F_TagManip->isVisible());
        QVERIFY(!F()->Pn__Hinweis_Fundus->isVisible());
        QCOMPARE(grid->currentIndex().row(), 1);
        QTest::keyClick(grid, Qt::Key_End);
        QCOMPARE(aktuellerTitel(), QString("Gustav"));
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(aktuellerTitel(), QString("Dora"));
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(aktuellerTitel(), QString("Anna"));
        QCOMPARE(grid->currentIndex().row(), 0);
        QTest::keyClick(grid, Qt::Key_G);
        QCOMPARE(aktuellerTitel(), QString("Anna"));
        QVERIFY(program.dialogs.unexpected().isEmpty());
    }

    // The space bar released in the grid adds the tag field's text to the current row and goes to
    // the next row; with an empty field it says so and still goes on.
    void spaceBarInGrid()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Anna", {{"AF1", "|alt|"}});
        archiveRow(db, "Bert");
        archiveRow(db, "Carl");
        QVERIFY(program.openArchive());
        QTableView* grid = F()->DBGrid_Fundus;
        F()->Ed_sel_5->setText("neu");
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(aktuellerTitel(), QString("Bert"));
        F()->Ed_sel_5->clear();
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(aktuellerTitel(), QString("Carl"));
        QCOMPARE(column(db, "SELECT AF1 FROM PL_Tab ORDER BY PLId"), (QStringList{"|alt|neu|", "", ""}));
        QCOMPARE(program.dialogs.messages(),
                 QStringList{"Bitte geben Sie erst ein Kürzel (=Tag) in das \"grüne\" Eingabefeld im Fundus-Fenster ein!"});
        QVERIFY(program.dialogs.unexpected().isEmpty());
    }

    // The help buttons; mouse in the grid: entering it hides the help and tools panels; the middle
    // button shows all rows by title; the right button and a cell click show the tag window.
    void gridMouse()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Beta", {{"AF1", "|b|"}});
        archiveRow(db, "Alpha");
        QVERIFY(program.openArchive());
        QTableView* grid = F()->DBGrid_Fundus;

        F()->Bt_Sel_Hilfe->click();
        QVERIFY(F()->Pn_Hilfe_Fundus->isVisible());
        F()->Bt_Mein_Fundus->click();
        QVERIFY(F()->Pn_Fundus_Buttons->isVisible());
        QEnterEvent hinein(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(grid, &hinein);
        QVERIFY(!F()->Pn_Hilfe_Fundus->isVisible());
        QVERIFY(!F()->Pn_Fundus_Buttons->isVisible());
        F()->Bt_Sel_Hilfe->click();
        F()->Bt_Fundus_Hilfe_schiessen->click();
        QVERIFY(!F()->Pn_Hilfe_Fundus->isVisible());
        F()->Bt_Sel_Hilfe1->click();
        QCOMPARE(program.desktop.opened, QStringList{program.path("Kadenzo_StepbyStep.pdf")});

        F()->Timer_Fundus_Change->stop();
        F_TagManip->hide();
        F()->DB_Alle_zeigen_Sort_Titel(2);
        F()->Timer_Fundus_Change->stop();
        const QPoint zelle = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::MiddleButton, {}, zelle);
        QCOMPARE(shownTitles(), (QStringList{"Alpha", "Beta"}));
        QVERIFY(!F_TagManip->isVisible());
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, zelle);
        QVERIFY(F_TagManip->isVisible());
        F_TagManip->hide();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle);
        QVERIFY(F_TagManip->isVisible());
        QVERIFY(program.dialogs.unexpected().isEmpty());
    }

    // The tag field takes only what a tag may hold; "," and ";" become "|".
    void tagFieldKeyFilter_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("feld");
        QTest::newRow("separators become bars") << "a,b;c" << "a|b|c";
        QTest::newRow("German letters, blank and signs pass") << "Müller ß@#" << "Müller ß@#";
        QTest::newRow("other accented letters and the paragraph sign go") << "éa§ñ" << "a";
        QTest::newRow("tab and return are not typed") << "a\tb\rc" << "abc";
    }
    void tagFieldKeyFilter()
    {
        QFETCH(QString, getippt);
        QFETCH(QString, feld);
        ProgramFixture program;
        QVERIFY(program.openArchive());
        QLineEdit* ed = F()->Ed_sel_5;
        tippen(ed, getippt);
        QCOMPARE(ed->text(), feld);
        QTest::keyClick(ed, Qt::Key_Backspace);
        QCOMPARE(ed->text(), feld.chopped(1));
    }

    // The tag field's colours on entering and leaving it, its double click and its key release;
    // the memo line's colour follows its text, and a double click empties it.
    void tagFieldAndMemoLine()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        QLineEdit* ed = F()->Ed_sel_5;
        QCOMPARE(ed->toolTip(), globl::Kuerzel_Eingabe_Hinweis);
        sendFocus(ed, QEvent::FocusIn, Qt::TabFocusReason);
        QCOMPARE(platform::color(ed), 14013949);
        sendFocus(ed, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCOMPARE(platform::color(ed), 14013949);
        sendFocus(ed, QEvent::FocusOut, Qt::TabFocusReason);
        QCOMPARE(platform::color(ed), 14611422);

        ed->setText("rock");
        QTest::mouseDClick(ed, Qt::LeftButton);
        QCOMPARE(ed->text(), QString());

        F()->Ed_Such->setFocus();
        sendKey(ed, QEvent::KeyRelease, Qt::Key_X, "x");
        QCOMPARE(F()->focusWidget(), ed);

        QLineEdit* merk = F()->Ed_Laste_Select;
        merk->setText("|a|b|");
        QCOMPARE(platform::color(merk), 14013949);
        QTest::mouseDClick(merk, Qt::LeftButton);
        QCOMPARE(merk->text(), QString());
        QCOMPARE(platform::color(merk), 14611422);
    }

    // The three presets: sort arrows, scroll bars, the selected column, the widths; the grid gets the focus.
    void columnPresets_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<bool>("pfeile");
        QTest::addColumn<int>("waagrecht");
        QTest::addColumn<int>("senkrecht");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QList<int>>("breiten");
        QTest::newRow("Kürzel") << "Bt_Feldlaenge_Kuerzel" << false << int(Qt::ScrollBarAsNeeded)
                                << int(Qt::ScrollBarAsNeeded) << 5 << QList<int>{150, 20, 20, 30, 700};
        QTest::newRow("Pfade") << "Bt_Feldlaenge_Pfade" << false << int(Qt::ScrollBarAlwaysOn)
                               << int(Qt::ScrollBarAlwaysOn) << 1 << QList<int>{95, 820, 20, 30, 700};
        QTest::newRow("Standard") << "Bt_Feldlaenge_Standard" << true << int(Qt::ScrollBarAlwaysOff)
                                  << int(Qt::ScrollBarAlwaysOn) << 1 << QList<int>{200, 370, 25, 45, 700};
    }
    void columnPresets()
    {
        QFETCH(QString, knopf);
        QFETCH(bool, pfeile);
        QFETCH(int, waagrecht);
        QFETCH(int, senkrecht);
        QFETCH(int, spalte);
        QFETCH(QList<int>, breiten);

        ProgramFixture program;
        archiveRow(program.databasePath(), "Lied", {{"AF1", "|a|"}});
        QVERIFY(program.openArchive());
        QTableView* grid = F()->DBGrid_Fundus;
        // Start from another preset, scrolled sideways, the focus elsewhere.
        F()->findChild<QPushButton*>(knopf == "Bt_Feldlaenge_Pfade" ? "Bt_Feldlaenge_Kuerzel" : "Bt_Feldlaenge_Pfade")->click();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        F()->Ed_Such->setFocus();

        F()->findChild<QPushButton*>(knopf)->click();
        QCOMPARE(F()->Pn_UP_Down_Fundus_Titel->isVisibleTo(F()), pfeile);
        QCOMPARE(F()->Pn_UP_Down_Fundus_Pfad->isVisibleTo(F()), pfeile);
        QCOMPARE(int(grid->horizontalScrollBarPolicy()), waagrecht);
        QCOMPARE(int(grid->verticalScrollBarPolicy()), senkrecht);
        QCOMPARE(grid->currentIndex().column(), spalte);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        QList<int> ist;
        for (int i = 1; i <= 5; ++i)
            ist << grid->columnWidth(i);
        QCOMPARE(ist, breiten);
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(F()->focusWidget(), grid);
    }

    // The grid's look: rows 20 high, titles beside the sort arrows (left, only Reg and Open centred).
    void gridLook()
    {
        ProgramFixture program;
        archiveRow(program.databasePath(), "Lied", {{"AF1", "|a|"}});
        QVERIFY(program.openArchive());
        QTableView* grid = F()->DBGrid_Fundus;
        QCOMPARE(grid->rowHeight(0), 20);
        QList<int> mitte;
        for (int i = 1; i <= 5; ++i) {
            const auto a = Qt::Alignment(grid->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
            QCOMPARE(Qt::Alignment(grid->model()->index(0, i).data(Qt::TextAlignmentRole).toInt()), a);
            if (a & Qt::AlignHCenter)
                mitte << i;
        }
        QCOMPARE(mitte, (QList<int>{3, 4}));
        // The title "Titel" ends left of the arrows over its column.
        const QFontMetrics fm(grid->horizontalHeader()->font());
        const int titelEnde = grid->mapTo(F(), QPoint(grid->columnViewportPosition(1), 0)).x() + fm.horizontalAdvance("Titel") + 6;
        QVERIFY(titelEnde < F()->Pn_UP_Down_Fundus_Titel->x());
        const int pfadEnde = grid->mapTo(F(), QPoint(grid->columnViewportPosition(2), 0)).x() + fm.horizontalAdvance("Pfad") + 6;
        QVERIFY(pfadEnde < F()->Pn_UP_Down_Fundus_Pfad->x());
    }

    // The grid and the button panel follow the window's height, within its limits.
    void resizing_data()
    {
        QTest::addColumn<int>("gewuenscht");
        QTest::addColumn<int>("hoehe");
        QTest::newRow("largest") << 728 << 728;
        QTest::newRow("between") << 600 << 600;
        QTest::newRow("smallest") << 550 << 550;
        QTest::newRow("above the limit") << 900 << 728;
        QTest::newRow("below the limit") << 300 << 550;
    }
    void resizing()
    {
        QFETCH(int, gewuenscht);
        QFETCH(int, hoehe);
        ProgramFixture program;
        QVERIFY(program.openArchive());
        F()->resize(1000, gewuenscht);
        QCOMPARE(F()->size(), QSize(856, hoehe));
        QCOMPARE(F()->DBGrid_Fundus->height(), hoehe - 324);
        QCOMPARE(F()->Pn_Schalter_Fundus->y(), hoehe - 260);
        QCOMPARE(F()->DBGrid_Fundus->width(), 839);
    }

    // The archive's navigator on three rows: the four moves, buttons enabled only where they
    // act and named after their actions, and delete: a question naming the row, No keeps it,
    // Yes takes it from the file, both counters right.
    void archiveNavigator()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Anna", {{"AF1", "|x|"}});
        archiveRow(db, "Bert");
        archiveRow(db, "Carl", {{"AF1", "|x|"}});
        QVERIFY(program.openArchive());
        auto* nav = F()->DBNavigator5;
        QCOMPARE(nav->dataset(), F()->ZQuery1);
        auto knopf = [nav](platform::DatasetNavigator::Button b) { return nav->button(b); };
        using N = platform::DatasetNavigator;
        auto frei = [&] {
            QString s;
            for (auto b : {N::First, N::Prior, N::Next, N::Last, N::Delete})
                s += knopf(b)->isEnabled() ? '1' : '0';
            return s;
        };

        QStringList namen;
        for (auto b : {N::First, N::Prior, N::Next, N::Last, N::Delete})
            namen << knopf(b)->accessibleName();
        QCOMPARE(namen, (QStringList{"Erster Datensatz", "Vorheriger Datensatz", "Nächster Datensatz",
                                     "Letzter Datensatz", "Datensatz löschen"}));
        QCOMPARE(aktuellerTitel(), QString("Anna"));
        QCOMPARE(frei(), QString("00111"));
        knopf(N::Next)->click();
        QCOMPARE(aktuellerTitel(), QString("Bert"));
        QCOMPARE(frei(), QString("11111"));
        knopf(N::Last)->click();
        QCOMPARE(aktuellerTitel(), QString("Carl"));
        QCOMPARE(frei(), QString("11001"));
        knopf(N::Prior)->click();
        QCOMPARE(aktuellerTitel(), QString("Bert"));
        knopf(N::First)->click();
        QCOMPARE(aktuellerTitel(), QString("Anna"));
        QCOMPARE(F()->DBGrid_Fundus->currentIndex().row(), 0);

        // Delete in a narrowed view: the shown rows and all rows counted anew.
        F()->Zeilen_mit_Selektionseintrag();
        QCOMPARE(F()->Lb_Rec_aktuell->text(), QString("2"));
        QCOMPARE(F()->Lb_Rec_alle->text(), QString("3"));
        knopf(N::Last)->click();
        program.dialogs.answerNo();
        knopf(N::Delete)->click();
        QCOMPARE(program.dialogs.questions(),
                 QStringList{"Die Zeile \"Carl\" wird aus dem Fundus gelöscht!\r\n\r\nMöchten Sie den Vorgang fortsetzen?"});
        QCOMPARE(program.dialogs.shown().last().caption, QString("Sicherheitsabfrage"));
        QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab ORDER BY PLId"), (QStringList{"Anna", "Bert", "Carl"}));
        QCOMPARE(aktuellerTitel(), QString("Carl"));
        program.dialogs.answerYes();
        knopf(N::Delete)->click();
        QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab ORDER BY PLId"), (QStringList{"Anna", "Bert"}));
        QCOMPARE(shownTitles(), QStringList{"Anna"});
        QCOMPARE(aktuellerTitel(), QString("Anna"));
        QCOMPARE(F()->Lb_Rec_aktuell->text(), QString("1"));
        QCOMPARE(F()->Lb_Rec_alle->text(), QString("2"));
        QCOMPARE(frei(), QString("00001"));
        program.dialogs.answerYes();
        knopf(N::Delete)->click();
        QCOMPARE(frei(), QString("00000"));
        QCOMPARE(F()->Lb_Rec_aktuell->text(), QString("0"));
        QCOMPARE(F()->Lb_Rec_alle->text(), QString("1"));
        QCOMPARE(program.dialogs.questions().size(), 3);
        QCOMPARE(program.problems(), QString());

        // "Zeile löschen" keeps the counter of all rows right too.
        F()->DB_Alle_zeigen_Sort_Titel(1);
        F()->Bt_Del_DS_aktuell->click();
        QCOMPARE(F()->Lb_Rec_alle->text(), QString("0"));
    }

    // The main window's navigator over the playlist: it moves and, after a question naming the row,
    // deletes the playlist's rows; as a bar of the platform it leaves the change indicator alone.
    void playlistNavigator()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        for (const char* t : {"Eins", "Zwei"})
            F()->ZConnection1->exec("INSERT INTO PL1 (BSORT, BTITEL) VALUES ('00001', :t)", {{"t", QString(t)}});
        FKey2->ZQuery2->setSql("SELECT * FROM PL1 ORDER BY PL1_Id");
        FKey2->ZQuery2->open();
        FKey2->Gesichert_markieren();
        auto* nav = FKey2->DBNavigator1;
        QCOMPARE(nav->dataset(), FKey2->ZQuery2);
        nav->button(platform::DatasetNavigator::Next)->click();
        QCOMPARE(FKey2->ZQuery2->field("BTITEL"), QString("Zwei"));
        program.dialogs.answerNo();
        nav->button(platform::DatasetNavigator::Delete)->click();
        QCOMPARE(column(program.databasePath(), "SELECT BTITEL FROM PL1"), (QStringList{"Eins", "Zwei"}));
        program.dialogs.answerYes();
        nav->button(platform::DatasetNavigator::Delete)->click();
        QCOMPARE(column(program.databasePath(), "SELECT BTITEL FROM PL1"), QStringList{"Eins"});
        QCOMPARE(program.dialogs.questions(),
                 QStringList(2, "Die Zeile \"Zwei\" wird aus der Playliste gelöscht!\r\n\r\nMöchten Sie den Vorgang fortsetzen?"));
        QCOMPARE(program.dialogs.shown().last().caption, QString("Sicherheitsabfrage"));
        QCOMPARE(nav->button(platform::DatasetNavigator::Delete)->accessibleName(), QString("Datensatz löschen"));
        QVERIFY(!FKey2->Aenderung_angezeigt());
        QCOMPARE(program.problems(), QString());
    }

    // The timer's step fills the tag window for the row that became current: the row's tags, its
    // file's tags, their byte counts, and the archive's two labels.
    void timerFillsTheTagWindow()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        const QString datei = testsupport::writeFile(program.path("Regs/Eins.RGT"), tagtest::rgt("pop rock"));
        archiveRow(db, "Eins", {{"AF1", "|pop|rock|"}, {"APfad", datei}});
        archiveRow(db, "Zwei", {{"AF1", "|ä|"}, {"APfad", program.path("Regs/fehlt.RGT")}});
        QVERIFY(program.openArchive());
        QTimer* timer = F()->Timer_Fundus_Change;
        QTRY_VERIFY(!timer->isActive());
        F_TagManip->hide();
        QSignalSpy schritte(timer, &QTimer::timeout);

        QVERIFY(zeigeTitel("Zwei"));
        QVERIFY(timer->isActive());
        QTRY_COMPARE(schritte.count(), 1);
        QVERIFY(F_TagManip->isVisible());
        QCOMPARE(F_TagManip->Mm_Manip_oben->toPlainText(), QString("|ä|"));
        QCOMPARE(F_TagManip->Mm_Manip_unten->toPlainText(), QString());
        QCOMPARE(F_TagManip->Lb_Anzahl_Buchstaben_Kuerzel->text(), QString("4"));
        QCOMPARE(F_TagManip->Lb_Anzahl_Buchstaben_Tags->text(), QString("0"));
        QCOMPARE(F()->Lb_Select_Kuerzel->text(), QString("|ä|"));
        QCOMPARE(F()->Lb_Select_Tags->text(),
                 QString("Das zugehörige Registration-File (= \".RGT-File\") ist aktuell nicht erreichbar"));

        QVERIFY(zeigeTitel("Eins"));
        QTRY_COMPARE(schritte.count(), 2);
        QCOMPARE(F_TagManip->Lb_Datensatz_Id->text(), F()->ZQuery1->field("PLId"));
        QCOMPARE(F_TagManip->Mm_Manip_oben->toPlainText(), QString("|pop|rock|"));
        QCOMPARE(F_TagManip->Mm_Manip_unten->toPlainText(), QString("|pop|rock|"));
        QCOMPARE(F_TagManip->Lb_Anzahl_Buchstaben_Tags->text(), QString("10"));
        QCOMPARE(F()->Lb_Select_Tags->text(), QString("|pop|rock|"));
        QCOMPARE(F()->Lb_Select_Kuerzel->palette().color(QPalette::WindowText), platform::toQColor(platform::clBlue));
        QVERIFY(program.dialogs.unexpected().isEmpty());
    }

    // The timer fires once, 200 ms after the last change of the current row, and then shows
    // the number of shown rows; a loop with the grid detached starts it only once it ends.
    void timerAfterRowChange()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        for (int i = 0; i < 6; ++i)
            archiveRow(db, QString("Lied %1").arg(i));
        QVERIFY(program.openArchive());
        QTimer* timer = F()->Timer_Fundus_Change;
        QTRY_VERIFY(!timer->isActive());
        QSignalSpy schritte(timer, &QTimer::timeout);

        F()->Lb_Rec_aktuell->setText("x");
        for (int i = 0; i < 4; ++i) {
            F()->ZQuery1->next();
            QTest::qWait(50);
        }
        QVERIFY(timer->isActive());
        QCOMPARE(schritte.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(schritte.count(), 1, 1000);
        QVERIFY(!timer->isActive());
        QCOMPARE(F()->Lb_Rec_aktuell->text(), QString("6"));

        F()->ZQuery1->disableControls();
        F()->ZQuery1->first();
        F()->ZQuery1->next();
        QVERIFY(!timer->isActive());
        F()->ZQuery1->enableControls();
        QVERIFY(timer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(schritte.count(), 2, 1000);
    }
    // F12 and Home pressed in another window move the keys into the archive window: what the user
    // types next reaches the tag field or the grid, not the window the key was pressed in.
    void keysFromOtherWindowsMoveTheFocusThere()
    {
        ProgramFixture program;
        archiveRow(program.databasePath(), "Alpha");
        archiveRow(program.databasePath(), "Beta");
        QVERIFY(program.openArchive());
        FKey2->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), FKey2);

        QTest::keyClick(FKey2, Qt::Key_F12);
        QCOMPARE(program.dialogs.messages(), QStringList{"Bitte legen Sie erst ein Selektionskürzel fest!"});
        QTRY_COMPARE(QApplication::activeWindow(), F());
        QCOMPARE(QApplication::focusWidget(), F()->Ed_sel_5);
        QTest::keyClicks(QApplication::focusWidget(), "rock");
        QCOMPARE(F()->Ed_sel_5->text(), QString("rock"));

        platform::showInFront(Form2);
        QTRY_COMPARE(QApplication::activeWindow(), Form2);
        Form2->Ed_sel_1->setFocus();
        QTest::keyClick(Form2->Ed_sel_1, Qt::Key_Home);
        QTRY_COMPARE(QApplication::activeWindow(), F());
        QCOMPARE(QApplication::focusWidget(), F()->DBGrid_Fundus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(aktuellerTitel(), QString("Beta"));
    }

    // The tools panel is a menu: Escape, a click elsewhere in the window and choosing one of its buttons
    // close it; a click inside it leaves it open. Once closed, a click at the tag field's place reaches
    // the tag field, not "Fundus neu erstellen und sichern" that lay over it.
    void toolsPanelClosesLikeAMenu()
    {
        ProgramFixture program;
        archiveRow(program.databasePath(), "Anna");
        QVERIFY(program.openArchive());
        QWidget* menue = F()->Pn_Fundus_Buttons;
        const auto oeffnen = [&] {
            F()->Bt_Mein_Fundus->click();
            QVERIFY(menue->isVisible());
        };
        const QPoint feldMitte = F()->Ed_sel_5->mapTo(F(), F()->Ed_sel_5->rect().center());
        oeffnen();
        QCOMPARE(F()->childAt(feldMitte), static_cast<QWidget*>(F()->Bt_Del_DS_ALLE));

        F()->Bt_zum_Fundusordner->setFocus();
        QTest::keyClick(F()->Bt_zum_Fundusordner, Qt::Key_Escape);
        QVERIFY(!menue->isVisible());
        QCOMPARE(F()->focusWidget(), F()->Bt_Mein_Fundus);

        oeffnen();
        QTest::mouseClick(F()->Label10, Qt::LeftButton);
        QVERIFY(menue->isVisible());
        QTest::mouseClick(F()->Label16, Qt::LeftButton);
        QVERIFY(!menue->isVisible());

        oeffnen();
        QTest::mouseClick(F()->Bt_zum_Fundusordner, Qt::LeftButton);
        QCOMPARE(program.desktop.opened, QStringList{Key2::Fundusordner});
        QVERIFY(!menue->isVisible());
        QCOMPARE(F()->childAt(feldMitte), static_cast<QWidget*>(F()->Ed_sel_5));
        QCOMPARE(program.problems(), QString());
    }

    // Ctrl+Tab and Ctrl+Shift+Tab take the focus out of the archive's and the playlist's grid, forwards
    // and backwards; Tab alone stays in the grid and moves to the next cell.
    void ctrlTabLeavesTheGrids()
    {
        ProgramFixture program;
        archiveRow(program.databasePath(), "Anna");
        QVERIFY(program.openArchive());
        F()->ZConnection1->exec("INSERT INTO PL1 (BSORT, BTITEL) VALUES ('00001', 'Eins')");
        FKey2->ZQuery2->refresh();
        for (QTableView* grid : {static_cast<QTableView*>(F()->DBGrid_Fundus), FKey2->DBGrid1}) {
            QWidget* fenster = grid->window();
            const auto imGitter = [&] {
                QWidget* f = fenster->focusWidget();
                return f == grid || grid->isAncestorOf(f);
            };
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 1));
            QTest::keyClick(grid, Qt::Key_Tab);
            QVERIFY2(imGitter(), qPrintable(grid->objectName()));
            QCOMPARE(grid->currentIndex().column(), 2);
            QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
            QVERIFY2(!imGitter(), qPrintable(grid->objectName()));
            QWidget* danach = fenster->focusWidget();
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(!imGitter(), qPrintable(grid->objectName()));
            QVERIFY(fenster->focusWidget() != danach);
        }
        QCOMPARE(program.problems(), QString());
    }

    // An empty archive has no file to reach: the tag labels say nothing. A row whose file is missing
    // says so, and the file's label holds either of its notices whole.
    void tagLabelsOfAnEmptyArchive()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        F()->Kuerzel_und_Tag_Manip_zeigen();
        QCOMPARE(F()->Lb_Select_Tags->text(), QString());
        QCOMPARE(F()->Lb_Select_Kuerzel->text(), QString());
        QVERIFY(!F_TagManip->Pn_Kein_Tag_oder_Pfad->isVisible());

        archiveRow(program.databasePath(), "Eins", {{"APfad", program.path("Regs/fehlt.RGT")}});
        F()->DB_Alle_zeigen_Sort_Titel(1);
        F()->Kuerzel_und_Tag_Manip_zeigen();
        QLabel* label = F()->Lb_Select_Tags;
        QCOMPARE(label->text(), QString("Das zugehörige Registration-File (= \".RGT-File\") ist aktuell nicht erreichbar"));
        for (const QString& text : {label->text(), QString("Hier sind keine Tag-Einträge im Registration-File (= \".RGT-File\") hinterlegt")})
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(text), qPrintable(text));
        QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
        QVERIFY(F()->Label13->geometry().right() < label->x());
        QVERIFY(F()->Lb_Select_Kuerzel->geometry().right() < F()->Label13->x());
        QCOMPARE(program.problems(), QString());
    }

    // Tags may hold "<" and ">": a tag list that looks like markup shows as typed, not as formatted text.
    void tagLabelsShowMarkupAsTyped()
    {
        ProgramFixture program;
        archiveRow(program.databasePath(), "Eins", {{"AF1", "|<b>|x|"}});
        QVERIFY(program.openArchive());
        QTRY_COMPARE(F()->Lb_Select_Kuerzel->text(), QString("|<b>|x|"));
        Form2->Ed_sel_4->setText("<i>x");
        Form2->Bt_Free_start->click();
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), QString("<i>x"));
        // Formatted text would drop the markup and be narrower than the text as typed.
        for (QLabel* label : {F()->Lb_Select_Kuerzel, Form2->Lb_free_sel_Fenster})
            QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
    }
};

QTEST_MAIN(TstArchivfenster)
#include "tst_archivfenster.moc"
