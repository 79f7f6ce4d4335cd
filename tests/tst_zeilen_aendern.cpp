// Editing playlist rows in the window: the row editor following the grid, the
// save of one row with its checks, one value into every row, replacing within
// a column, the path marker, focus colours, the hint panel and the access codes.
#include "formats/globl.h"
#include "formats/playlist_zeilen.h"
#include "editor/unit_usb.h"
#include "tests/support/playlist_testhilfe.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using playlisttest::Programm;
using playlisttest::tsv;

namespace {

// Three rows; the grid shows them in this order (by sort number).
const QStringList kZeilen{
    "Erster\tI:/Regs/REGIST/Erster.RGT\t0\tOFF",
    "Zweiter\tI:/REGIST/Zweiter.RGT\t3\tSCORE",
    "Dritter\tC:/Andere/Pfad/Dritter.RGT\t9\tLYRICS",
};

// The seven columns in the same order as the row editor's fields, so a row read through
// p.pl1(kSpalten) compares directly with feldtexte(). The same seven values, joined, make up a
// row's XX3 key after the "XX3_PL1_" prefix. For example, the second row gives
// "XX3_PL1_ZweiterI:/REGIST/Zweiter.RGT3SCORE": the folder path is empty, so nothing appears
// between "I:/" and "REGIST/".
const QString kSpalten = "BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN";

// The seven fields of the row editor, in column order.
QList<QWidget*> felder()
{
    // Four line edits and three editable combo boxes. The order must stay in step with kSpalten,
    // because fuellen and feldtexte map positions one to one.
    return {FKey2->Ed_Titel_n,       FKey2->Combo_Laufw_n,  FKey2->Ed_Pfad_n,         FKey2->Ed_Reg_Bank,
            FKey2->Ed_Titel_in_File, FKey2->Combo_Regist_n, FKey2->Combo_Openviewer_n};
}

// Precondition: w is a QLineEdit or a QComboBox. For a combo box the shown edit text is read, not
// an item looked up in its list.
QString text(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return qobject_cast<QComboBox*>(w)->currentText();
}

// Combo boxes get the value through setEditText, so the value is typed into the editable text
// without choosing or adding a list item. This is the same path a user takes.
void setzen(QWidget* w, const QString& t)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else
        qobject_cast<QComboBox*>(w)->setEditText(t);
}

// Returns the seven texts in column order; after a save, the result is compared with a stored row
// or with an expected list.
QStringList feldtexte()
{
    QStringList t;
    for (QWidget* w : felder())
        t << text(w);
    return t;
}

// werte needs at least seven entries, one per field; any extra entries are ignored.
void fuellen(const QStringList& werte)
{
    const QList<QWidget*> f = felder();
    for (int i = 0; i < f.size(); ++i)
        setzen(f.at(i), werte.at(i));
}

// Reads PL1_Id of grid row r straight from the dataset behind the grid. The column is looked up by
// name on each call, so a change in column order does not matter.
QString id(int r)
{
    const platform::Dataset* q = FKey2->ZQuery2;
    return q->valueAt(r, q->fieldIndex("PL1_Id")).toString();
}

// Builds strings for the title limit, e.g. n("a", 50) is fifty 'a's. n("ä", 51) is 51 characters,
// whatever their byte length.
QString n(const QString& zeichen, int mal)
{
    return zeichen.repeated(mal);
}

} // namespace

// Each test builds its own Programm and works on the global main form FKey2 through its public
// widgets and slots, so no test depends on the state another one left behind.
class TstZeilenAendern : public QObject {
    Q_OBJECT

    // A started program with the three rows read in (as a playlist file's lines, without the
    // file dialog and the pause of the title clean-up); the change indicator clicked green.
    bool dreiZeilen(Programm& p)
    {
        // Without a started program, FKey2 and its dataset are not ready, and every later step
        // would fail.
        if (!p.starten())
            return false;
        p.leer_starten();
        // The header line goes first so the list is read like a file's lines; the rows end up in
        // the database in kZeilen order.
        FKey2->Liste_in_DB_Playlist_schreiben_Step1(QStringList{playlist::Kopfzeile} + kZeilen, 1);
        // Reading in turns the change indicator red; the click resets it, so each test can tell
        // whether its own action changed anything.
        QTest::mouseClick(FKey2->Pn_Warnung, Qt::LeftButton);
        // The fixture is usable only if exactly three rows exist, nothing was reported and the
        // indicator is green.
        return p.anzahl() == 3 && p.probleme().isEmpty() && Programm::anzeige() == platform::clGreen;
    }

    // The focus needs an active window.
    static bool aktiv()
    {
        // setFocus only moves QApplication::focusWidget and fires focus events while the window is
        // active, so the focus tests wait for that first.
        FKey2->activateWindow();
        return QTest::qWaitForWindowActive(FKey2);
    }

private slots:
    // A path that looks like markup shows as it stands (formatted, it would lose "<b>" and be narrower).
    void pathLabelShowsMarkupAsTyped()
    {
        // Only one row is loaded here, so that row is current and its full path fills the label.
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        FKey2->Liste_in_DB_Playlist_schreiben_Step1({playlist::Kopfzeile, "Lied\tI:/<b>Regs/REGIST/Lied.RGT\t0\tOFF"}, 1);
        // The text is compared raw; it would differ if the label treated "<b>" as a tag.
        QCOMPARE(FKey2->Lb_gesamter_Pfad->text(), QString("I:/<b>Regs/REGIST/Lied.RGT"));
        const QLabel* label = FKey2->Lb_gesamter_Pfad;
        // Formatted, the "<b>" would vanish from the rendered width, so a size hint narrower than
        // the literal text's advance would show rich-text rendering.
        QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    void fieldsFollowTheCurrentRow()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        // The stored path "Regs/REGIST/" is split: the last folder "REGIST/" goes to the bank
        // field, and what lies before it, "Regs/", goes to the folder path. The record counter
        // shows the number of rows.
        QCOMPARE(feldtexte(), (QStringList{"Erster", "I:/", "Regs/", "REGIST/", "Erster.RGT", "0", "OFF"}));
        QCOMPARE(FKey2->Lb_gesamter_Pfad->text(), QString("I:/Regs/REGIST/Erster.RGT"));
        QCOMPARE(FKey2->Lb_Record_zaehler->text(), QString("3"));

        // Grid index 2 is the third row by sort number. "C:/Andere/Pfad/" splits into folder path
        // "Andere/" and bank "Pfad/".
        Programm::zeileWaehlen(2);
        QCOMPARE(feldtexte(), (QStringList{"Dritter", "C:/", "Andere/", "Pfad/", "Dritter.RGT", "9", "LYRICS"}));
        QCOMPARE(FKey2->Lb_gesamter_Pfad->text(), QString("C:/Andere/Pfad/Dritter.RGT"));
        // What the user typed goes when another row becomes current.
        FKey2->Ed_Titel_n->setText("getippt");
        Programm::zeileWaehlen(1);
        // A path holding only the bank folder leaves the folder-path field empty.
        QCOMPARE(feldtexte(), (QStringList{"Zweiter", "I:/", "", "REGIST/", "Zweiter.RGT", "3", "SCORE"}));
        QCOMPARE(FKey2->Lb_gesamter_Pfad->text(), QString("I:/REGIST/Zweiter.RGT"));

        // Deleting every row empties the fields, shows 0 and restarts the sort numbers.
        for (int i = 0; i < 3; ++i)
            FKey2->Bt_Zeile_loeschen->click();
        // Each click deletes the current row, so three clicks empty the table whichever row
        // becomes current after each delete.
        QCOMPARE(p.anzahl(), 0);
        QCOMPARE(feldtexte(), QStringList(7, QString()));
        QCOMPARE(FKey2->Lb_gesamter_Pfad->text(), QString());
        QCOMPARE(FKey2->Lb_Record_zaehler->text(), QString("0"));
        QCOMPARE(Key2::Sortierzaehler, 0);
        // After the reset, a file with one row gets the sort number "00001" (five digits), not one
        // following the deleted rows.
        p.laden(p.schreiben(p.standard("eins.tsv"), tsv({"Neu\tI:/P/Neu.RGT\t0\tOFF"})));
        QCOMPARE(p.pl1("BSORT"), (QList<QStringList>{{"00001"}}));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // The save of the second row: fields as typed, the messages shown, the row stored (empty: unchanged)
    // and the fields afterwards.
    void saveChecks_data()
    {
        // One row per case. The second grid row is filled with eingabe and saved, then messages,
        // stored values, fields and indicator are checked.
        QTest::addColumn<QStringList>("eingabe");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QStringList>("gespeichert"); // empty: the row stays as it was
        QTest::addColumn<QStringList>("felder");      // the fields afterwards; empty: as stored
        QTest::addColumn<bool>("rot");                // the change indicator turns red

        // Exact texts of the two messages the save can show; saveChecks compares the whole message
        // list, so these must match character for character.
        const QString zuLang = "Der Titel ist zu lang; er wird auf 50 Zeichen gekürzt";
        const QString bankLeer = "Der Eintrag für die Registrier-Bank darf nicht leer bleiben!";
        // A row that passes every check unchanged; the other cases vary one field of it.
        const QStringList gut{"Neu", "D:/", "MyKeyb/", "MyRegists/", "Neu.RGT", "5", "TEXT"};
        // Copy of gut with field i replaced; e.g. mit(2, "MyKeyb") differs from gut only in the
        // folder path.
        const auto mit = [&gut](int i, const QString& wert) {
            QStringList z = gut;
            z[i] = wert;
            return z;
        };

        QTest::newRow("all fields") << gut << QStringList{} << gut << QStringList{} << true;
        // Title, drive, file name, registration number and viewer setting lose their surrounding
        // blanks: "  Neu " is stored as "Neu" and " 5" as "5".
        QTest::newRow("values trimmed") << QStringList{"  Neu ", " D:/", "MyKeyb/", "MyRegists/", "Neu.RGT ", " 5", "TEXT "}
                                        << QStringList{} << gut << QStringList{} << true;
        // A blank that begins a folder's, bank folder's or file's name is part of the name.
        const QStringList vorn{"Neu", "D:/", " MyKeyb/", " MyRegists/", " Neu.RGT", "5", "TEXT"};
        QTest::newRow("blanks leading names stay") << vorn << QStringList{} << vorn << QStringList{} << true;
        // The missing trailing slash is added, so "MyKeyb" is stored as "MyKeyb/" and the row
        // equals gut.
        QTest::newRow("folder path gets its slash")
            << mit(2, "MyKeyb") << QStringList{} << gut << QStringList{} << true;
        QTest::newRow("empty folder path stays empty")
            << mit(2, "") << QStringList{} << mit(2, "") << QStringList{} << true;
        // A path that already ends in a slash gets no second one, even when the slash is all there
        // is.
        QTest::newRow("folder path of one slash") << mit(2, "/") << QStringList{} << mit(2, "/") << QStringList{} << true;
        QTest::newRow("bank gets its slash") << mit(3, "MyRegists") << QStringList{} << gut << QStringList{} << true;
        // Quotes, a percent sign, a single quote and column names are stored as typed, not read as
        // part of a query.
        QTest::newRow("quotes and column names stored as typed")
            << QStringList{"Say \"Hi\" 100%", "D:/", "BPFAD/", "\"x\"/", "BTITEL", "'", "TEXT"} << QStringList{}
            << QStringList{"Say \"Hi\" 100%", "D:/", "BPFAD/", "\"x\"/", "BTITEL", "'", "TEXT"} << QStringList{} << true;

        // The limit is 50 characters. Exactly 50 passes without a message, while 51 shows zuLang
        // and keeps the first 50: n("a", 49) + "bc" becomes n("a", 49) + "b".
        QTest::newRow("title of 50 characters") << mit(0, n("a", 50)) << QStringList{} << mit(0, n("a", 50))
                                                << QStringList{} << true;
        QTest::newRow("title of 51 characters cut") << mit(0, n("a", 49) + "bc") << QStringList{zuLang}
                                                    << mit(0, n("a", 49) + "b") << QStringList{} << true;
        // Umlauts count as one character each, so the cut is by characters, not by encoded bytes.
        QTest::newRow("50 umlauts are 50 characters")
            << mit(0, n("ä", 50)) << QStringList{} << mit(0, n("ä", 50)) << QStringList{} << true;
        QTest::newRow("51 umlauts cut to 50") << mit(0, n("ü", 51)) << QStringList{zuLang} << mit(0, n("ü", 50))
                                              << QStringList{} << true;

        // Only this case expects the indicator to stay green. The empty bank is caught before
        // anything marks the list as changed, and the fields keep the empty bank.
        QTest::newRow("empty bank: message, nothing else")
            << mit(3, "") << QStringList{bankLeer} << QStringList{} << mit(3, "") << false;
        // A bank of blanks, and the empty fields in the cases below, stop the save without a
        // message. Their rows stay unchanged, but the indicator still turns red.
        QTest::newRow("bank of blanks stops silently")
            << mit(3, "   ") << QStringList{} << QStringList{} << mit(3, "   ") << true;
        QTest::newRow("empty title stops") << mit(0, " ") << QStringList{} << QStringList{} << mit(0, " ") << true;
        QTest::newRow("empty drive stops") << mit(1, "") << QStringList{} << QStringList{} << mit(1, "") << true;
        QTest::newRow("empty file name stops") << mit(4, "") << QStringList{} << QStringList{} << mit(4, "") << true;
        QTest::newRow("empty registration number stops")
            << mit(5, " ") << QStringList{} << QStringList{} << mit(5, " ") << true;
        QTest::newRow("empty viewer setting stops") << mit(6, "") << QStringList{} << QStringList{} << mit(6, "") << true;
        // Changes made before a stop stay in the fields.
        QTest::newRow("stop keeps the cut title and the slashes")
            << QStringList{n("x", 55), "D:/", "MyKeyb", "MyRegists", "Neu.RGT", "5", ""} << QStringList{zuLang}
            << QStringList{} << QStringList{n("x", 50), "D:/", "MyKeyb/", "MyRegists/", "Neu.RGT", "5", ""} << true;
    }
    void saveChecks()
    {
        QFETCH(QStringList, eingabe);
        QFETCH(QStringList, meldungen);
        QFETCH(QStringList, gespeichert);
        QFETCH(QStringList, felder);
        QFETCH(bool, rot);
        Programm p;
        QVERIFY(dreiZeilen(p));
        // Snapshot of all three rows before the save; the expected table is this snapshot with at
        // most the second row replaced.
        const QList<QStringList> vorher = p.pl1(kSpalten);
        // The second grid row becomes current, so the save acts on it; its id is kept to check
        // that it stays current afterwards.
        Programm::zeileWaehlen(1);
        const QString zweite = id(1);

        // Fields are filled directly, without focus changes, so the completions on leaving a field
        // do not run; any slash or trim seen afterwards comes from the save itself.
        fuellen(eingabe);
        FKey2->Bt_DS_aendern_Zeile->click();

        QCOMPARE(p.program.dialogs.messages(), meldungen);
        // Besides the expected messages, no question, unplanned dialog or error may have come up.
        QVERIFY2(p.program.dialogs.unexpected().isEmpty() && p.program.dialogs.errors().isEmpty(), qPrintable(p.probleme()));
        QList<QStringList> erwartet = vorher;
        if (!gespeichert.isEmpty())
            erwartet[1] = gespeichert;
        QCOMPARE(p.pl1(kSpalten), erwartet);
        // When the case gives no fields, they must show exactly the stored row, trims and slashes
        // included.
        QCOMPARE(feldtexte(), felder.isEmpty() ? erwartet.at(1) : felder);
        QCOMPARE(Programm::anzeige(), rot ? platform::clRed : platform::clGreen);
        // The grid stands on the edited row, in the title column, by sort number.
        QCOMPARE(Programm::aktuell("PL1_Id"), zweite);
        // Compares the titles column of the grid in display order with the expected rows.
        QCOMPARE(Programm::raster(), (QStringList{erwartet[0][0], erwartet[1][0], erwartet[2][0]}));
        // The column check applies only to the red cases.
        if (rot)
            QCOMPARE(FKey2->DBGrid1->currentIndex().column(), 2);
        // A stored row carries its fresh duplicate key; the other rows keep theirs.
        if (!gespeichert.isEmpty())
            QCOMPARE(p.pl1("XX3").at(1).at(0), "XX3_PL1_" + gespeichert.join(""));
    }

    void saveWithEmptyBankFocusesTheBankField()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        // Activation is needed for the focusWidget comparisons below.
        QVERIFY(aktiv());
        // The focus starts away from the bank field, so moving it there is the save's doing.
        FKey2->Ed_Titel_n->setFocus();
        FKey2->Ed_Reg_Bank->clear();
        FKey2->Bt_DS_aendern_Zeile->click();
        QCOMPARE(QApplication::focusWidget(), FKey2->Ed_Reg_Bank);
        // Clears the recorded message, so the check below shows that the second stop added none.
        p.program.dialogs.clear();
        // A silent stop hands the focus to the grid.
        FKey2->Ed_Reg_Bank->setText("  ");
        FKey2->Bt_DS_aendern_Zeile->click();
        QCOMPARE(QApplication::focusWidget(), FKey2->DBGrid1);
        QVERIFY(p.program.dialogs.messages().isEmpty());
    }

    void titleFontTurnsRedOverFiftyCharacters()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        // Colour 0, as given by the platform helper, is the expected text colour up to the limit.
        const QColor schwarz = platform::toQColor(0);
        const QColor rot = platform::toQColor(platform::clRed);
        // setText alone recolours the field: 50 characters keep the normal colour, 51 turn it red.
        FKey2->Ed_Titel_n->setText(n("ö", 50));
        QCOMPARE(FKey2->Ed_Titel_n->palette().color(QPalette::Text), schwarz);
        FKey2->Ed_Titel_n->setText(n("ö", 51));
        QCOMPARE(FKey2->Ed_Titel_n->palette().color(QPalette::Text), rot);
        // Also when a row's title is shown.
        Programm::zeileWaehlen(2);
        QCOMPARE(FKey2->Ed_Titel_n->palette().color(QPalette::Text), schwarz);
    }

    void returnKeySaves_data()
    {
        // feld is the object name looked up by findChild; speichert says whether Return in that
        // widget saves the current row.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("speichert");
        QTest::newRow("Ed_Titel_n") << "Ed_Titel_n" << true;
        QTest::newRow("Ed_Pfad_n") << "Ed_Pfad_n" << true;
        QTest::newRow("Ed_Reg_Bank") << "Ed_Reg_Bank" << true;
        QTest::newRow("Ed_Titel_in_File") << "Ed_Titel_in_File" << true;
        // Return in these two combo boxes and in the two replace fields does not save the row.
        QTest::newRow("Combo_Regist_n") << "Combo_Regist_n" << false;
        QTest::newRow("Combo_Openviewer_n") << "Combo_Openviewer_n" << false;
        QTest::newRow("Ed_zu_aendern") << "Ed_zu_aendern" << false;
        QTest::newRow("Ed_aendern_hierzu") << "Ed_aendern_hierzu" << false;
    }
    void returnKeySaves()
    {
        QFETCH(QString, feld);
        QFETCH(bool, speichert);
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(aktiv());
        // Only the title changes. A save shows up as the new title in the first row, which is
        // current after dreiZeilen.
        FKey2->Ed_Titel_n->setText("Per Eingabetaste");
        auto* w = FKey2->findChild<QWidget*>(feld);
        QVERIFY(w);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        // p.probleme() must stay empty either way, so Return in the widgets that do not save must
        // not raise anything.
        QCOMPARE(p.pl1("BTITEL").at(0).at(0), speichert ? QString("Per Eingabetaste") : QString("Erster"));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // The Enter key that closes the message about the empty bank field is released in that field,
    // where the focus went: only a key pressed in a field saves, so the message does not come again.
    void returnClosingTheMessageDoesNotSaveAgain()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(aktiv());
        FKey2->Ed_Reg_Bank->clear();
        // Return is tried once from the title field and once from the bank field itself; the bank
        // is empty both times, so each press shows the bank message.
        for (QLineEdit* feld : {FKey2->Ed_Titel_n, FKey2->Ed_Reg_Bank}) {
            // Clear before each round, so each round counts its own message.
            p.program.dialogs.clear();
            feld->setFocus();
            QTest::keyClick(feld, Qt::Key_Return);
            QCOMPARE(p.program.dialogs.messages(),
                     QStringList{"Der Eintrag für die Registrier-Bank darf nicht leer bleiben!"});
            QCOMPARE(QApplication::focusWidget(), FKey2->Ed_Reg_Bank);
            // The message box took the press; the release reaches the bank field.
            QTest::keyRelease(FKey2->Ed_Reg_Bank, Qt::Key_Return);
            QCOMPARE(p.program.dialogs.messages().size(), 1);
        }
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // A value typed into a combo box and confirmed with the Enter key stays a value of the field:
    // the list keeps the items it was given.
    void typedValueStaysOutOfTheList()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(aktiv());
        // The three row-editor combo boxes and the drive-letter box of Form_USB, which lives in
        // its own window.
        for (QComboBox* box : {FKey2->Combo_Laufw_n, FKey2->Combo_Regist_n, FKey2->Combo_Openviewer_n,
                               Form_USB->CB_LW_Buchstabe}) {
            QVERIFY(box->isEditable());
            // Form_USB is a separate top-level window. Each box's window is shown and activated,
            // so the key press reaches the box and not another window.
            box->window()->show();
            box->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box->window()));
            const int anzahl = box->count();
            box->setFocus();
            // "7x" is not an item of any of these lists, so a changed count or a found item would
            // mean Return inserted it.
            box->setEditText("7x");
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(box->count(), anzahl);
            QCOMPARE(box->findText("7x"), -1);
            QCOMPARE(box->currentText(), QString("7x"));
        }
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // One field's value into every row.
    void applyToAllRows_data()
    {
        // Each case sets one field of the second row and clicks that field's apply button; the
        // value must then stand in all three rows.
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("drive") << "Bt_Laufw_n" << "Combo_Laufw_n" << "BLaufw" << "E:/" << "E:/";
        QTest::newRow("registration number") << "Bt_Regist_n" << "Combo_Regist_n" << "BREG" << "7" << "7";
        QTest::newRow("viewer setting") << "Bt_Openviewer_n" << "Combo_Openviewer_n" << "BOPEN" << "TEXT" << "TEXT";
        // The folder path and the bank get their trailing slash here too, as on a single save.
        QTest::newRow("folder path gets its slash") << "Bt_Pfad_n" << "Ed_Pfad_n" << "BPFAD" << "MyKeyb" << "MyKeyb/";
        QTest::newRow("bank gets its slash") << "Bt_Reg_Bank" << "Ed_Reg_Bank" << "BRegBk" << "Bank" << "Bank/";
        // Unlike the single-row save, no trimming: " F:/ " is stored with its blanks in all three
        // rows.
        QTest::newRow("untrimmed") << "Bt_Laufw_n" << "Combo_Laufw_n" << "BLaufw" << " F:/ " << " F:/ ";
        // An empty value is stored for every row with no check and no message, and an empty folder
        // path gets no slash.
        QTest::newRow("empty value") << "Bt_Regist_n" << "Combo_Regist_n" << "BREG" << "" << "";
        QTest::newRow("empty folder path gets no slash") << "Bt_Pfad_n" << "Ed_Pfad_n" << "BPFAD" << "" << "";
        QTest::newRow("quotes and a column name") << "Bt_Openviewer_n" << "Combo_Openviewer_n" << "BOPEN"
                                                  << "\"BTITEL\" || '" << "\"BTITEL\" || '";
    }
    void applyToAllRows()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, feld);
        QFETCH(QString, spalte);
        QFETCH(QString, eingabe);
        QFETCH(QString, gespeichert);
        Programm p;
        QVERIFY(dreiZeilen(p));
        // Any row may be current; the second one is chosen so that a value landing in the current
        // row only would fail the check below.
        Programm::zeileWaehlen(1);
        setzen(FKey2->findChild<QWidget*>(feld), eingabe);
        FKey2->findChild<QPushButton*>(knopf)->click();

        QCOMPARE(p.pl1(spalte), QList<QStringList>(3, QStringList{gespeichert}));
        // The field shows what was stored, e.g. "MyKeyb/" after "MyKeyb" was typed.
        QCOMPARE(text(FKey2->findChild<QWidget*>(feld)), gespeichert);
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QVERIFY(p.program.dialogs.shown().isEmpty()); // no question, no message
        // The keys follow the new values.
        for (const QStringList& z : p.pl1("XX3, " + kSpalten))
            QCOMPARE(z.at(0), "XX3_PL1_" + z.mid(1).join(""));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // Replacing within one column of every row; both texts are taken as they stand.
    void replaceWithinColumn_data()
    {
        // Each case writes vorher straight into one column of the three rows, then replaces von
        // with nach in that column through the button.
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("nach");
        QTest::addColumn<QStringList>("nachher");
        const QStringList pfade{"Regs/", "", "Andere/"};
        QTest::newRow("Pfad") << "Bt_aend_Pfad" << "BPFAD" << QStringList{"Regs/REGIST/", "REGIST/", "A/REGIST/B/"}
                              << "REGIST/" << "MyKeyb/" << QStringList{"Regs/MyKeyb/", "MyKeyb/", "A/MyKeyb/B/"};
        // Every occurrence is replaced and the match is case-sensitive: "la la" becomes "LA LA",
        // "Lala" becomes "LaLA", and "x" stays.
        QTest::newRow("Titel, every occurrence") << "Bt_aend_Titel" << "BTITEL" << QStringList{"la la", "Lala", "x"}
                                                 << "la" << "LA" << QStringList{"LA LA", "LaLA", "x"};
        QTest::newRow("Bank") << "Bt_aend_Bank" << "BRegBk" << QStringList{"Pop/", "Rock/", "Pop/"} << "Pop/"
                              << "Jazz/" << QStringList{"Jazz/", "Rock/", "Jazz/"};
        QTest::newRow("File-Name") << "Bt_aend_File_Name" << "BFileName" << QStringList{"a.RGT", "b.rgt", "c.RGT"}
                                   << ".RGT" << ".T5" << QStringList{"a.T5", "b.rgt", "c.T5"};
        QTest::newRow("double quotes literally") << "Bt_aend_Titel" << "BTITEL"
                                                 << QStringList{"Say \"Hi\"", "Hi", "\"\""} << "\"Hi\"" << "'Ho'"
                                                 << QStringList{"Say 'Ho'", "Hi", "\"\""};
        // "%" is an ordinary character, so "%%" becomes " Prozent Prozent" rather than matching
        // anything.
        QTest::newRow("percent literally") << "Bt_aend_Titel" << "BTITEL" << QStringList{"100% Pop", "Pop", "%%"} << "%"
                                           << " Prozent" << QStringList{"100 Prozent Pop", "Pop", " Prozent Prozent"};
        QTest::newRow("a column's name literally") << "Bt_aend_Pfad" << "BPFAD" << QStringList{"BPFAD/", "BTITEL", "x/"}
                                                   << "BTITEL" << "BPFAD" << QStringList{"BPFAD/", "BPFAD", "x/"};
        // With an empty from-text nothing changes, but the fields are still cleared and the
        // indicator still turns red, as checked below.
        QTest::newRow("empty from-text changes nothing") << "Bt_aend_Pfad" << "BPFAD" << pfade << "" << "Neu/" << pfade;
        // An empty to-text removes every occurrence: "Pop/Pop/" becomes "".
        QTest::newRow("empty to-text deletes") << "Bt_aend_Bank" << "BRegBk" << QStringList{"Pop/", "Pop/Pop/", "Rock/"}
                                               << "Pop/" << "" << QStringList{"", "", "Rock/"};
        QTest::newRow("case-sensitive") << "Bt_aend_Titel" << "BTITEL" << QStringList{"Rock", "rock", "ROCK"} << "rock"
                                        << "Jazz" << QStringList{"Rock", "Jazz", "ROCK"};
    }
    void replaceWithinColumn()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, spalte);
        QFETCH(QStringList, vorher);
        QFETCH(QString, von);
        QFETCH(QString, nach);
        QFETCH(QStringList, nachher);
        Programm p;
        QVERIFY(dreiZeilen(p));
        // The ids in PL1_Id order; the i-th value of vorher is written to the i-th id.
        const QStringList ids = testsupport::column(p.program.databasePath(), "SELECT PL1_Id FROM PL1 ORDER BY PL1_Id");
        // Written with bound parameters, so the values reach the table without passing through the
        // program's own code.
        for (int i = 0; i < 3; ++i)
            testsupport::exec(p.program.databasePath(), "UPDATE PL1 SET " + spalte + " = :w WHERE PL1_Id = :id",
                              {{"w", vorher.at(i)}, {"id", ids.at(i)}});
        // The grid's dataset is reloaded; without this it would keep showing the values from
        // before the direct updates.
        FKey2->ZQuery2->refresh();
        Programm::zeileWaehlen(2);
        // Keys and sort numbers before the replace, to show the replace leaves both alone, unlike
        // applying one value to all rows.
        const QList<QStringList> andere = p.pl1("XX3, BSORT");

        FKey2->Ed_zu_aendern->setText(von);
        FKey2->Ed_aendern_hierzu->setText(nach);
        FKey2->findChild<QPushButton*>(knopf)->click();

        QStringList jetzt;
        for (const QStringList& z : p.pl1(spalte))
            jetzt << z.at(0);
        QCOMPARE(jetzt, nachher);
        // Both replace fields are emptied after the click.
        QCOMPARE(FKey2->Ed_zu_aendern->text(), QString());
        QCOMPARE(FKey2->Ed_aendern_hierzu->text(), QString());
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QCOMPARE(Programm::aktuell("PL1_Id"), ids.at(2));
        // The grid shows the new values; the duplicate keys are left alone.
        QCOMPARE(Programm::aktuell(spalte), nachher.at(2));
        QCOMPARE(p.pl1("XX3, BSORT"), andere);
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // TAB, CR and LF pasted into any field become blanks at once, so the saved row, the value for
    // all rows and the replacement all stay on one line of the playlist file.
    void pastedTabsAndLineBreaksBecomeBlanks()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        Programm::zeileWaehlen(0);
        // Puts text on the clipboard and pastes it over the whole content of a line edit, or of a
        // combo box's own line edit, as a user's paste would.
        const auto einfuegen = [](QWidget* feld, const QString& text) {
            QApplication::clipboard()->setText(text);
            auto* edit = qobject_cast<QLineEdit*>(feld);
            if (!edit)
                edit = qobject_cast<QComboBox*>(feld)->lineEdit();
            edit->selectAll();
            edit->paste();
        };
        for (QWidget* feld : felder() + QList<QWidget*>{FKey2->Ed_zu_aendern, FKey2->Ed_aendern_hierzu}) {
            // Each TAB, CR or LF becomes one blank, so "\r\n" turns into two: "a\tb\r\nc\nd\re"
            // gives "a b  c d e".
            einfuegen(feld, "a\tb\r\nc\nd\re");
            QCOMPARE(text(feld), QString("a b  c d e"));
        }

        // First row's new values: the title becomes "Neuer Titel  ", and the save trims it to
        // "Neuer Titel". The bank becomes "Pop /" and the file name "Neu .RGT", which keep their
        // inner blanks.
        einfuegen(FKey2->Ed_Titel_n, "Neuer\tTitel\r\n");
        einfuegen(FKey2->Combo_Laufw_n, "I:/");
        einfuegen(FKey2->Ed_Pfad_n, "Regs/");
        einfuegen(FKey2->Ed_Reg_Bank, "Pop\t/");
        einfuegen(FKey2->Ed_Titel_in_File, "Neu\n.RGT");
        einfuegen(FKey2->Combo_Regist_n, "1");
        FKey2->Bt_DS_aendern_Zeile->click();
        // Applied to all rows untrimmed, so every row's viewer setting becomes " SCORE  ".
        einfuegen(FKey2->Combo_Openviewer_n, "\tSCORE\r\n");
        FKey2->Bt_Openviewer_n->click();
        einfuegen(FKey2->Ed_zu_aendern, "Dritter");
        // The third row's title "Dritter" is replaced by "Drei  ter", with the line break turned
        // into two blanks.
        einfuegen(FKey2->Ed_aendern_hierzu, "Drei\r\nter");
        FKey2->Bt_aend_Titel->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        for (const QStringList& zeile : p.pl1(kSpalten))
            for (const QString& wert : zeile)
                QVERIFY2(!wert.contains('\t') && !wert.contains('\r') && !wert.contains('\n'), qPrintable(wert));

        // Saves the list through the dialog's name field and the standard-folder button; the
        // queued No answers the later question about opening the folder.
        FKey2->Bt_Datei2_speichern->click();
        FKey2->Ed_Neuer_Name_n->setText("Eine_Zeile");
        p.program.dialogs.answerNo(); // do not open the folder
        FKey2->Bt_Standardspeicherort->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        // Lines are split on CRLF; the file ends with one, so the last entry is empty.
        const QStringList datei = QString::fromUtf8(testsupport::readFile(p.standard("Eine_Zeile.tsv"))).split("\r\n");
        QCOMPARE(datei.size(), 5); // header, three rows, nothing after the last line end
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(datei.at(i).count('\t'), 3);
        // The full path joins drive, folder path, bank and file name: "I:/" + "Regs/" + "Pop /" +
        // "Neu .RGT".
        QVERIFY2(datei.contains("Neuer Titel\tI:/Regs/Pop /Neu .RGT\t1\t SCORE  "), qPrintable(datei.join("|")));
        QVERIFY2(datei.contains("Drei  ter\tC:/Andere/Pfad/Dritter.RGT\t9\t SCORE  "), qPrintable(datei.join("|")));
    }

    void pathMarker()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(aktiv());
        // The Yes answer is queued before the click, so the confirmation question is answered at
        // once.
        p.program.dialogs.answerYes();
        FKey2->Bt_ganz_neuer_Pfad_Eintrag->click();

        QCOMPARE(p.program.dialogs.questions(),
                 QStringList{"Bitte fahren Sie mit dem Vorgang erst fort, wenn Sie den ToolTip zu diesem Button "
                             "gelesen haben!\r\n\r\nWollen Sie weiter machen? "});
        QCOMPARE(p.program.dialogs.shown().last().caption, QString("Sicherheitsabfrage"));
        // The marker is put before every folder path, the empty one included: "Regs/" becomes
        // "#!#/Regs/" and "" becomes "#!#/".
        QCOMPARE(p.pl1("BPFAD"), (QList<QStringList>{{"#!#/Regs/"}, {"#!#/"}, {"#!#/Andere/"}}));
        // The grid now lists by title rather than by sort number.
        QCOMPARE(Programm::raster(), (QStringList{"Dritter", "Erster", "Zweiter"})); // by title
        // The from-text is prefilled with the marker and the to-text field holds the focus, so the
        // user only types the new path and clicks the path button.
        QCOMPARE(FKey2->Ed_zu_aendern->text(), QString("#!#/"));
        QCOMPARE(QApplication::focusWidget(), FKey2->Ed_aendern_hierzu);
        QCOMPARE(platform::color(FKey2->Ed_aendern_hierzu), platform::clFocusColor);
        // Neither the indicator nor the keys change.
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        // The key of the second row still holds its old empty folder path, so the marker did not
        // reach the keys.
        QCOMPARE(p.pl1("XX3").at(1).at(0), QString("XX3_PL1_ZweiterI:/REGIST/Zweiter.RGT3SCORE"));

        // The new path for all, an emptied path included.
        QTest::keyClicks(FKey2->Ed_aendern_hierzu, "MyKeyb/");
        // Replacing the marker by the typed path puts the path before every folder.
        FKey2->Bt_aend_Pfad->click();
        QCOMPARE(p.pl1("BPFAD"), (QList<QStringList>{{"MyKeyb/Regs/"}, {"MyKeyb/"}, {"MyKeyb/Andere/"}}));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    void pathMarkerRemovedRestoresThePaths()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        // The question comes in the language set here.
        globl::Sprache = "en";
        p.program.dialogs.answerYes();
        FKey2->Bt_ganz_neuer_Pfad_Eintrag->click();
        QCOMPARE(p.program.dialogs.questions(),
                 QStringList{"Please do not continue with the process until you have read the ToolTip for this "
                             "button!\r\n\r\nDo you want to continue? "});
        // With an empty to-text the marker is removed, which restores the original paths.
        FKey2->Bt_aend_Pfad->click(); // "#!#/" by nothing
        QCOMPARE(p.pl1("BPFAD"), (QList<QStringList>{{"Regs/"}, {""}, {"Andere/"}}));

        // No: nothing happens.
        p.program.dialogs.answerNo();
        FKey2->Bt_ganz_neuer_Pfad_Eintrag->click();
        QCOMPARE(p.pl1("BPFAD"), (QList<QStringList>{{"Regs/"}, {""}, {"Andere/"}}));
        QCOMPARE(FKey2->Ed_zu_aendern->text(), QString());
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    void focusColours()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(aktiv());
        // All seven row fields and both replace fields.
        const QList<QWidget*> alle = felder() + QList<QWidget*>{FKey2->Ed_zu_aendern, FKey2->Ed_aendern_hierzu};
        for (QWidget* w : alle) {
            QCOMPARE(platform::color(w), platform::clEditColor);
            w->setFocus();
            // The file-name field alone turns red on focus and shows the important hint; every
            // other field takes the focus colour.
            const int erwartet = w == FKey2->Ed_Titel_in_File ? platform::clRed : platform::clFocusColor;
            QCOMPARE(platform::color(w), erwartet);
            QCOMPARE(FKey2->Lb_wichtiger_Hinweis->isVisible(), w == FKey2->Ed_Titel_in_File);
            // Moving the focus to the grid must bring back the normal colour and hide the hint
            // before the next field is tried.
            FKey2->DBGrid1->setFocus();
            QCOMPARE(platform::color(w), platform::clEditColor);
            QVERIFY(!FKey2->Lb_wichtiger_Hinweis->isVisible());
        }
        // Leaving the folder path completes it; an empty one stays empty.
        FKey2->Ed_Pfad_n->setFocus();
        // The text is set while the field has the focus; the slash is added only when the focus
        // leaves.
        FKey2->Ed_Pfad_n->setText("Neu");
        FKey2->Ed_Titel_n->setFocus();
        QCOMPARE(FKey2->Ed_Pfad_n->text(), QString("Neu/"));
        FKey2->Ed_Pfad_n->setFocus();
        FKey2->Ed_Pfad_n->clear();
        FKey2->Ed_Titel_n->setFocus();
        QCOMPARE(FKey2->Ed_Pfad_n->text(), QString());
        // The completion changes only the field; the stored first row keeps "Regs/".
        QCOMPARE(p.pl1("BPFAD").at(0).at(0), QString("Regs/")); // nothing stored
    }

    // A message box takes the focus from a field, and the program hands it to another control
    // meanwhile (the grid after a save, the bank field after its message): the field that had it
    // is left all the same and loses its focus colour.
    void fieldLeftWhileAnotherWindowIsActive()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        // Two runs: the focus moves to the grid, or to the bank field, while another window is
        // active.
        for (QWidget* ziel : {static_cast<QWidget*>(FKey2->DBGrid1), static_cast<QWidget*>(FKey2->Ed_Reg_Bank)}) {
            QVERIFY(aktiv());
            FKey2->Ed_Titel_in_File->setFocus();
            QCOMPARE(platform::color(FKey2->Ed_Titel_in_File), platform::clRed);
            // A plain top-level widget takes activation, as a message box would, so the main
            // window loses focus events meanwhile.
            QWidget box;
            box.show();
            box.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&box));
            // Moves the focus inside the inactive main window while the box holds activation.
            ziel->setFocus();
            box.hide();
            QVERIFY(aktiv());
            QCOMPARE(QApplication::focusWidget(), ziel);
            QCOMPARE(platform::color(FKey2->Ed_Titel_in_File), platform::clEditColor);
            QVERIFY(!FKey2->Lb_wichtiger_Hinweis->isVisible());
            // The bank field shows the focus colour only in the run where it received the focus.
            QCOMPARE(platform::color(FKey2->Ed_Reg_Bank),
                     ziel == FKey2->Ed_Reg_Bank ? platform::clFocusColor : platform::clEditColor);
            // Back to the grid so the next run starts from the same state.
            FKey2->DBGrid1->setFocus();
        }
        // The field that gets the focus back after the box is still entered.
        FKey2->Ed_Titel_n->setFocus();
        QWidget box;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Here the focus did not move while the box was up, so the title field must still count as
        // entered.
        box.hide();
        QVERIFY(aktiv());
        QCOMPARE(QApplication::focusWidget(), FKey2->Ed_Titel_n);
        QCOMPARE(platform::color(FKey2->Ed_Titel_n), platform::clFocusColor);
    }

    void hintPanelOverRegistrationNumbers()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(!FKey2->Pn_Reg_Hinweis->isVisible());
        // Enter and Leave events are sent directly, in place of a real mouse movement over the
        // combo box.
        QEvent rein(QEvent::Enter);
        QApplication::sendEvent(FKey2->Combo_Regist_n, &rein);
        QVERIFY(FKey2->Pn_Reg_Hinweis->isVisible());
        // The panel appears at a fixed position on its parent.
        QCOMPARE(FKey2->Pn_Reg_Hinweis->pos(), QPoint(336, 256));
        // On the window's page, beside the grid and the lower panel, not inside either.
        QCOMPARE(FKey2->Pn_Reg_Hinweis->parentWidget(), FKey2->DBGrid1->parentWidget());
        QEvent raus(QEvent::Leave);
        QApplication::sendEvent(FKey2->Combo_Regist_n, &raus);
        QVERIFY(!FKey2->Pn_Reg_Hinweis->isVisible());
    }

    void accessCodes()
    {
        Programm p;
        QVERIFY(dreiZeilen(p));
        QVERIFY(aktiv());
        FKey2->Ed_zu_aendern->setFocus();
        // Three digits do not change the language yet; the code takes effect only with the '#'.
        QTest::keyClicks(FKey2->Ed_zu_aendern, "717");
        QCOMPARE(globl::Sprache, QString("de"));
        QTest::keyClick(FKey2->Ed_zu_aendern, '#');
        QCOMPARE(globl::Sprache, QString("en"));
        // After the code has switched the language, the edit is emptied.
        QCOMPARE(FKey2->Ed_zu_aendern->text(), QString());

        // "828#" shows the chosen folder and its kind; the edit keeps the code.
        Key2::Playlist_Ordner = p.standard();
        p.program.dialogs.clear();
        // Two folder answers are queued, one Unix-style and one with a drive letter, so both kinds
        // can be reported.
        p.program.dialogs.answerFolder("/home/spieler/Regs");
        p.program.dialogs.answerFolder("C:/Regs");
        QTest::keyClicks(FKey2->Ed_zu_aendern, "828#");
        // Unlike "717#", this code stays in the edit.
        QCOMPARE(FKey2->Ed_zu_aendern->text(), QString("828#"));
        QCOMPARE(p.program.dialogs.shown().first().kind, QString("chooseFolder"));
        QCOMPARE(p.program.dialogs.shown().first().caption, p.standard());
        QTest::keyClick(FKey2->Ed_zu_aendern, Qt::Key_Shift); // any further key release with the code standing
        // Each chosen folder is reported in native separators and then with its kind: a leading
        // "/" as Linux and a drive letter as Windows.
        QCOMPARE(p.program.dialogs.messages(), (QStringList{QDir::toNativeSeparators("/home/spieler/Regs"), "/: Linux",
                                                            QDir::toNativeSeparators("C:/Regs"), "C: Windows"}));
        // Cancelled: nothing.
        p.program.dialogs.clear();
        // An empty answer is a cancelled folder choice, which must report nothing.
        p.program.dialogs.answerFolder("");
        QTest::keyClick(FKey2->Ed_zu_aendern, Qt::Key_Shift);
        QVERIFY(p.program.dialogs.messages().isEmpty());
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }
};

// Builds the QApplication that the widgets need and runs every private slot, each data-driven slot
// once per row.
QTEST_MAIN(TstZeilenAendern)
#include "tst_zeilen_aendern.moc"
