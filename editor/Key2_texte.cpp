// The main window's texts from the text table: loading "ut.txt", the lookup
// by key and the assignment of texts to the window's controls.
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "formats/ut_table.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/appearance.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// Chooses which property of a control receives a text. Caption sets a button's or label's text, or
// else the window title. Text fills a plain text edit, or else is handled as a caption. Hint sets
// the tooltip.
enum class Eigenschaft { Caption, Text, Hint };

// One assignment: the control is found by its object name, and the text is looked up by key
// through UeS.
struct Zuordnung {
    const char* control; // nullptr: the window itself
    Eigenschaft eigenschaft;
    const char* key1;
    // A joined hint is the text of key1 followed directly by the text of key2, with nothing in
    // between.
    const char* key2; // second key of a joined hint, or nullptr
};

// The order in which the texts are applied.
const Zuordnung kZuordnungen[] = {
    {"Ed_Titel_n", Eigenschaft::Hint, "z52", "z53"},
    {"Ed_Pfad_n", Eigenschaft::Hint, "z52", "z54"},
    {"Ed_Reg_Bank", Eigenschaft::Hint, "z52", "z55"},
    {"Ed_Titel_in_File", Eigenschaft::Hint, "z52", "z56"},
    {"Lb_wichtiger_Hinweis", Eigenschaft::Caption, "z57", nullptr},
    {"Bt_DS_aendern_Zeile", Eigenschaft::Caption, "z58", nullptr},
    {"Bt_DS_aendern_Zeile", Eigenschaft::Hint, "z59", nullptr},
    {"Bt_Pfad_n", Eigenschaft::Hint, "z60", nullptr},
    {"Bt_Reg_Bank", Eigenschaft::Hint, "z60", nullptr},
    {"Bt_Laufw_n", Eigenschaft::Hint, "z60", nullptr},
    {"Bt_Regist_n", Eigenschaft::Hint, "z60", nullptr},
    {"Bt_Openviewer_n", Eigenschaft::Hint, "z60", nullptr},
    {"Combo_Laufw_n", Eigenschaft::Hint, "z61", nullptr},
    {"Combo_Regist_n", Eigenschaft::Hint, "z62", nullptr},
    {"Combo_Openviewer_n", Eigenschaft::Hint, "z63", nullptr},
    {"Bt_sort_PLI_vergibt_Nr_der_reihe_nach", Eigenschaft::Hint, "z76", nullptr},
    {"Lb_Aendern_in", Eigenschaft::Caption, "36", nullptr},
    {"Ed_zu_aendern", Eigenschaft::Hint, "37", nullptr},
    {"Ed_aendern_hierzu", Eigenschaft::Hint, "37", nullptr},
    {"Bt_aend_Titel", Eigenschaft::Caption, "39", nullptr},
    {"Bt_aend_Titel", Eigenschaft::Hint, "38", nullptr},
    {"Bt_aend_Pfad", Eigenschaft::Caption, "40", nullptr},
    {"Bt_aend_Pfad", Eigenschaft::Hint, "41", nullptr},
    {"Bt_aend_Bank", Eigenschaft::Hint, "42", nullptr},
    {"Bt_aend_File_Name", Eigenschaft::Caption, "43", nullptr},
    {"Bt_aend_File_Name", Eigenschaft::Hint, "44", nullptr},
    {"Bt_Zaehler_entfernen", Eigenschaft::Caption, "45", nullptr},
    {"Bt_Zaehler_entfernen", Eigenschaft::Hint, "46", nullptr},
    {"Bt_aend_USB", Eigenschaft::Caption, "47", nullptr},
    {"Bt_aend_USB", Eigenschaft::Hint, "48", nullptr},
    {"Bt_Hilfe_Eintraege_aendern", Eigenschaft::Caption, "49", nullptr},
    {"Memo_Hilfe_DS_Aendern", Eigenschaft::Text, "50", nullptr},
    {"Bt_Entfernen_abbrechen2", Eigenschaft::Caption, "clwin", nullptr},
    {"Lb_Viel_Spass", Eigenschaft::Caption, "51", nullptr},
    {"Mm_Playlist_einlesen2", Eigenschaft::Text, "b1", nullptr},
    {"Mm_Playlist_einlesen4", Eigenschaft::Text, "b2", nullptr},
    {"Memo8", Eigenschaft::Text, "b3", nullptr},
    {"Mm_Playlist_einlesen3", Eigenschaft::Text, "b4", nullptr},
    {"Bt_Playlist_laden", Eigenschaft::Caption, "PL_Laden", nullptr},
    {"Bt_PlayList_alle_laden", Eigenschaft::Caption, "PL_zeig_allePL", nullptr},
    {"Bt_PlayList_aus_RGT_nur_1_RGT_File", Eigenschaft::Caption, "PL_ausRGT", nullptr},
    {"Bt_PlayList_aus_rgt_Ordner", Eigenschaft::Caption, "PL_aus1", nullptr},
    {"Bt_PlayList_aus_rgt_ALLE", Eigenschaft::Caption, "PL_Unterord", nullptr},
    {"Bt_PlayList_keine_laden", Eigenschaft::Caption, "noPL", nullptr},
    {"Label7", Eigenschaft::Caption, "PL_ebn", nullptr},
    {nullptr, Eigenschaft::Caption, "Kadenzo_ep", nullptr},
    {"Bt_DS_in_den_Fundus_n", Eigenschaft::Caption, "crF2", nullptr},
    {"Bt_DS_in_den_Fundus_n", Eigenschaft::Hint, "crF2_h", nullptr},
    {"Bt_ALLE_DS_in_den_Fundus_n", Eigenschaft::Caption, "All_DS_F", nullptr},
    {"Bt_ALLE_DS_in_den_Fundus_n", Eigenschaft::Hint, "All_DS_F_h", nullptr},
    {"Bt_PL_einlesen", Eigenschaft::Caption, "PL_el", nullptr},
    {"Bt_PL_einlesen", Eigenschaft::Hint, "PL_el_h", nullptr},
    {"Bt_PL_Liste_leeren", Eigenschaft::Caption, "Pl_lee", nullptr},
    {"Bt_PL_Liste_leeren", Eigenschaft::Hint, "Pl_lee_h", nullptr},
    {"BtSort_a_nach_LfdNr", Eigenschaft::Caption, "15", nullptr},
    {"BtSort_a_nach_Titel", Eigenschaft::Caption, "16a", nullptr},
    {"BtSort_nach_BRegBK", Eigenschaft::Caption, "17", nullptr},
    {"Bt_sort_PLI_vergibt_Nr_der_reihe_nach", Eigenschaft::Caption, "18", nullptr},
    {"Bt_Sortierung_nach_oben", Eigenschaft::Caption, "19", nullptr},
    {"Bt_Sortierung_nach_oben", Eigenschaft::Hint, "20", nullptr},
    {"Bt_Sortierung_nach_unten", Eigenschaft::Caption, "21", nullptr},
    {"Bt_Sortierung_nach_unten", Eigenschaft::Hint, "20", nullptr},
    {"Bt_Zeile_loeschen", Eigenschaft::Caption, "22", nullptr},
    {"Bt_Hilfe_Sortieren", Eigenschaft::Caption, "23", nullptr},
    {"Bt_Start_Einverstanden", Eigenschaft::Caption, "z81", nullptr},
    {"Bt_Nicht_einverstanden", Eigenschaft::Caption, "z82", nullptr},
    {"Bt_zum_tsv_Ordner", Eigenschaft::Caption, "24", nullptr},
    {"Bt_zum_tsv_Ordner", Eigenschaft::Hint, "25", nullptr},
    {"Bt_Funktionstasten", Eigenschaft::Caption, "26", nullptr},
    {"Bt_Funktionstasten", Eigenschaft::Hint, "27", nullptr},
    {"Bt_zum_Programm_Ordner", Eigenschaft::Caption, "28", nullptr},
    {"Bt_zum_Programm_Ordner", Eigenschaft::Hint, "30", nullptr},
    {"Bt_Ende1", Eigenschaft::Caption, "29", nullptr},
    {"Bt_Datei2_speichern", Eigenschaft::Caption, "33", nullptr},
    {"Bt_Datei2_speichern", Eigenschaft::Hint, "34", nullptr},
    {"Mm_Info", Eigenschaft::Text, "35", nullptr},
    {"Bt__Info_schliessen", Eigenschaft::Caption, "clwin", nullptr},
};
// Fixes the number of entries, so adding or removing an entry also means changing this count.
static_assert(sizeof(kZuordnungen) / sizeof(kZuordnungen[0]) == 77);

// Any widget that is neither a button nor a label gets the text as its window title. This includes
// the window itself through the entry with no control name.
void setCaption(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else
        w->setWindowTitle(text);
}

// Only plain text edits take the text as content; all other widgets fall back to the caption
// rules.
void setText(QWidget* w, const QString& text)
{
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
    else
        setCaption(w, text);
}

void zuweisen(QWidget* w, Eigenschaft e, const QString& text)
{
    switch (e) {
    case Eigenschaft::Caption:
        setCaption(w, text);
        break;
    case Eigenschaft::Text:
        setText(w, text);
        break;
    case Eigenschaft::Hint:
        w->setToolTip(text);
        break;
    }
}

} // namespace

// Returns false only when the file is missing, after telling the user. A file that cannot be
// opened or parsed raises platform::Error. The grid is cleared only after a successful parse, so a
// damaged file leaves the old texts in place.
bool TFKey2::ut_txt_Laden()
{
    const QString path = platform::programFolder() + QStringLiteral("ut.txt");
    if (!QFileInfo(path).isFile()) {
        platform::ShowMessage(QStringLiteral(
            "Das File \"ut.txt\" ist nicht vorhanden. Bitte kopieren Sie dieses File in den Programmordner. "
            "Das Programm wird nun beendet"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Das File \"ut.txt\" kann nicht gelesen werden: %1").arg(file.errorString()));
    UtTable table;
    QString fehler;
    if (!ut_table_lesen(file.readAll(), table, fehler))
        throw platform::Error(QStringLiteral("Das File \"ut.txt\" ist beschädigt: %1").arg(fehler));
    StringGrid1->clearContents();
    // Cells beyond the grid's existing rows and columns are dropped; the grid is never resized.
    // Empty cells get no item.
    for (int row = 0; row < table.cells.size() && row < StringGrid1->rowCount(); ++row)
        for (int col = 0; col < table.cells[row].size() && col < StringGrid1->columnCount(); ++col)
            if (!table.cells[row][col].isEmpty())
                StringGrid1->setItem(row, col, new QTableWidgetItem(table.cells[row][col]));
    return true;
}

QString TFKey2::UeS(const QString& key) const
{
    const int textColumn = globl::Sprache == QLatin1String("en") ? 3 : 2;
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const QTableWidgetItem* k = StringGrid1->item(row, 1);
        if (k && k->text() == key) {
            const QTableWidgetItem* t = StringGrid1->item(row, textColumn);
            return t ? t->text() : QString();
        }
    }
    return QStringLiteral("??");
}

// Applies the entries in table order. A control that cannot be found raises an error naming it,
// and the entries applied before it keep their new texts.
void TFKey2::Auf_Englisch_2()
{
    // Qt's own dialog texts follow the window texts.
    platform::setDialogLanguage(globl::Sprache);
    for (const Zuordnung& z : kZuordnungen) {
        QWidget* w = z.control ? findChild<QWidget*>(QLatin1String(z.control)) : this;
        if (!w)
            throw platform::Error(QStringLiteral("Das Element %1 fehlt im Hauptfenster.").arg(QLatin1String(z.control)));
        QString text = UeS(QLatin1String(z.key1));
        if (z.key2)
            text += UeS(QLatin1String(z.key2));
        zuweisen(w, z.eigenschaft, text);
    }
    // The tooltip switch says what a click does, in the language of the other captions.
    Bt_Hints_abschalten->setText(UeS(platform::hintsEnabled() ? QStringLiteral("31") : QStringLiteral("32")));
}

// The archive window takes its texts through FKey2's lookup. That lookup uses the same language
// column, so the texts must already be loaded there.
void TForm_Playlist_Fundus::Uebersetzungen()
{
    Bt_zum_Fundusordner->setText(FKey2->UeS(QStringLiteral("f77")));
    Bt_zum_Fundusordner->setToolTip(FKey2->UeS(QStringLiteral("f78")));
    Bt_Del_DS_ALLE1->setText(FKey2->UeS(QStringLiteral("f79")));
    Bt_Del_DS_ALLE1->setToolTip(FKey2->UeS(QStringLiteral("f80")));
}
