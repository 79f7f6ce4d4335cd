// The main window: editing playlist rows. The row editor below the grid shows
// the current row and writes it back, the five "a" buttons put one value into
// every row, the replace panel replaces text within one column of all rows and
// marks every folder path; the fields' focus colours, the hint panel of the
// registration numbers and the two access codes of the replace-from edit.
#include "store/columns.h"
#include "store/playlist_rows.h"
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "widgets/datasetmodel.h"
#include "formats/playlist_zeilen.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "widgets/lineinput.h"

#include <QDir>
#include <QKeyEvent>
#include <QFocusEvent>

namespace {

const int kTitelGrenze = 50; // characters of a title
const char kPfadMarke[] = "#!#/";

// Characters (code points) of a text, and its first n characters.
int Zeichenzahl(const QString& text)
{
    return int(text.toUcs4().size());
}

QString Erste_Zeichen(const QString& text, int n)
{
    const QList<uint> zeichen = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(zeichen.constData()), qMin<qsizetype>(n, zeichen.size()));
}

// The current row's id as text, or the empty text when the grid's query holds no row.
QString Aktuelle_Id(const platform::Dataset* q)
{
    return q->recNo() >= 0 && q->fieldIndex(QStringLiteral("PL1_Id")) >= 0 ? q->field(QStringLiteral("PL1_Id"))
                                                                            : QString();
}

// Focus, key releases and the mouse over the fields of the row editor and the replace panel.
class Aendern_Ereignisfilter final : public QObject {
public:
    explicit Aendern_Ereignisfilter(TFKey2* fenster) : QObject(fenster), m_fenster(fenster) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TFKey2* f = m_fenster;
        if (watched == f) {
            // Back from another window (a message box): a field that lost the focus to it and did
            // not get it back has been left meanwhile.
            if (event->type() == QEvent::WindowActivate && m_offen && f->focusWidget() != m_offen)
                Offenes_Feld_verlassen();
            return false;
        }
        auto* feld = qobject_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn: {
            // A combo box's own list or another window taking the focus is no leaving of the field.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                if (m_offen != feld)
                    Offenes_Feld_verlassen();
                m_offen = nullptr;
                platform::guarded([f, feld] { Betreten(f, feld); });
            }
            break;
        }
        case QEvent::FocusOut:
            if (platform::focusMovedBetweenControls(event)) {
                if (m_offen == feld)
                    m_offen = nullptr;
                platform::guarded([f, feld] { Verlassen(f, feld); });
            } else if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
                m_offen = feld;
            }
            break;
        case QEvent::KeyPress: {
            // The Enter key saves when it is released in the field it was pressed in. A release
            // without that press (a message box closed with Enter hands the focus to a field)
            // saves nothing.
            const auto* taste = static_cast<QKeyEvent*>(event);
            if (Eingabetaste(taste) && Speicherfeld(f, watched))
                m_eingabe_in = watched;
            break;
        }
        case QEvent::KeyRelease: {
            const auto* taste = static_cast<QKeyEvent*>(event);
            if (taste->isAutoRepeat())
                break;
            if (watched == f->Ed_zu_aendern) {
                platform::guarded([f] { f->Ed_zu_aendernKeyUp(); });
            } else if (Eingabetaste(taste) && Speicherfeld(f, watched)) {
                const bool gedrueckt = m_eingabe_in == watched;
                m_eingabe_in = nullptr;
                if (gedrueckt)
                    platform::guarded([f] { f->Datensatz_im_Hauptfeld_aendern(); });
            }
            break;
        }
        case QEvent::Enter:
            if (watched == f->Combo_Regist_n)
                platform::guarded([f] { f->Combo_Regist_nMouseEnter(); });
            break;
        case QEvent::Leave:
            if (watched == f->Combo_Regist_n)
                platform::guarded([f] { f->Combo_Regist_nMouseLeave(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Offenes_Feld_verlassen()
    {
        QWidget* feld = m_offen;
        m_offen = nullptr;
        if (feld) {
            TFKey2* f = m_fenster;
            platform::guarded([f, feld] { Verlassen(f, feld); });
        }
    }

    static bool Eingabetaste(const QKeyEvent* taste)
    {
        return taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter;
    }

    // The fields whose Enter key saves the row.
    static bool Speicherfeld(const TFKey2* f, const QObject* feld)
    {
        return feld == f->Ed_Titel_n || feld == f->Ed_Pfad_n || feld == f->Ed_Reg_Bank || feld == f->Ed_Titel_in_File;
    }

    static void Betreten(TFKey2* f, QWidget* feld)
    {
        if (feld == f->Ed_Titel_in_File) {
            platform::setColor(feld, platform::clRed);
            f->Lb_wichtiger_Hinweis->show();
        } else {
            platform::setColor(feld, platform::clFocusColor);
        }
    }

    static void Verlassen(TFKey2* f, QWidget* feld)
    {
        platform::setColor(feld, platform::clEditColor);
        if (feld == f->Ed_Titel_in_File)
            f->Lb_wichtiger_Hinweis->hide();
        if (feld == f->Ed_Pfad_n) {
            const QString pfad = f->Ed_Pfad_n->text();
            if (!pfad.isEmpty() && f->Letztes_Zeichen_suchen(pfad) != QLatin1String("/"))
                f->Ed_Pfad_n->setText(pfad + QLatin1Char('/'));
        }
    }

    TFKey2* m_fenster;
    const QObject* m_eingabe_in = nullptr; // the field the Enter key was last pressed in
    QWidget* m_offen = nullptr;            // the field that lost the focus to another window
};

} // namespace

void TFKey2::Ereignisse_verbinden_Aendern()
{
    using platform::bind;
    using platform::bindFn;
    // The row editor follows the grid's current row.
    bindFn(ZQuery2, &platform::Dataset::currentChanged, this, [this](int) { DataSource2DataChange(); });
    bindFn(ZQuery2, &platform::Dataset::rowChanged, this, [this](int) {
        if (!ZQuery2->controlsDisabled())
            DataSource2DataChange();
    });
    bindFn(Ed_Titel_n, &QLineEdit::textChanged, this, [this](const QString&) { Ed_Titel_nChange(); });

    bind(Bt_DS_aendern_Zeile, &QPushButton::clicked, this, &TFKey2::Bt_DS_aendern_ZeileClick);
    bind(Bt_Laufw_n, &QPushButton::clicked, this, &TFKey2::Bt_Laufw_nClick);
    bind(Bt_Regist_n, &QPushButton::clicked, this, &TFKey2::Bt_Regist_nClick);
    bind(Bt_Pfad_n, &QPushButton::clicked, this, &TFKey2::Bt_Pfad_nClick);
    bind(Bt_Reg_Bank, &QPushButton::clicked, this, &TFKey2::Bt_Reg_BankClick);
    bind(Bt_Openviewer_n, &QPushButton::clicked, this, &TFKey2::Bt_Openviewer_nClick);

    bind(Bt_aend_Titel, &QPushButton::clicked, this, &TFKey2::Bt_aend_TitelClick);
    bind(Bt_aend_Pfad, &QPushButton::clicked, this, &TFKey2::Bt_aend_PfadClick);
    bind(Bt_aend_Bank, &QPushButton::clicked, this, &TFKey2::Bt_aend_BankClick);
    bind(Bt_aend_File_Name, &QPushButton::clicked, this, &TFKey2::Bt_aend_File_NameClick);
    bind(Bt_ganz_neuer_Pfad_Eintrag, &QPushButton::clicked, this, &TFKey2::Bt_ganz_neuer_Pfad_EintragClick);

    auto* filter = new Aendern_Ereignisfilter(this);
    const QList<QWidget*> felder = {Ed_Titel_n,        Combo_Laufw_n,  Ed_Pfad_n,          Ed_Reg_Bank,
                                    Ed_Titel_in_File,  Combo_Regist_n, Combo_Openviewer_n, Ed_zu_aendern,
                                    Ed_aendern_hierzu};
    for (QWidget* feld : felder)
        feld->installEventFilter(filter);
    installEventFilter(filter);
    // A TAB or line break pasted into a value would split the row in the playlist file.
    for (QWidget* feld : felder)
        platform::keepOnOneLine(feld);
}

// ---------------------------------------------------------------- the current row into the fields

void TFKey2::DataSource2DataChange()
{
    const bool zeile = ZQuery2->recNo() >= 0;
    const auto wert = [this, zeile](const char* spalte) {
        const QString name = QLatin1String(spalte);
        return zeile && ZQuery2->fieldIndex(name) >= 0 ? ZQuery2->field(name) : QString();
    };
    Ed_Titel_n->setText(wert("BTITEL"));
    Combo_Laufw_n->setEditText(wert("BLaufw"));
    Ed_Pfad_n->setText(wert("BPFAD"));
    Ed_Reg_Bank->setText(wert("BRegBk"));
    Ed_Titel_in_File->setText(wert("BFileName"));
    Combo_Regist_n->setEditText(wert("BREG"));
    Combo_Openviewer_n->setEditText(wert("BOPEN"));

    Lb_gesamter_Pfad->setText(playlist::Pfad_zusammenfassen(Combo_Laufw_n->currentText(), Ed_Pfad_n->text(),
                                                            Ed_Reg_Bank->text(), Ed_Titel_in_File->text()));
    const int anzahl = ZQuery2->recordCount();
    Lb_Record_zaehler->setText(QString::number(anzahl));
    // Only an open query with no row says that the playlist is empty; a query being closed or
    // given a new statement says nothing about it.
    if (anzahl == 0 && ZQuery2->isActive())
        Key2::Sortierzaehler = 0;
}

void TFKey2::Ed_Titel_nChange()
{
    platform::setFontColor(Ed_Titel_n, Zeichenzahl(Ed_Titel_n->text()) > kTitelGrenze ? platform::clRed : 0);
}

// ---------------------------------------------------------------- saving the edited row

void TFKey2::Bt_DS_aendern_ZeileClick()
{
    Datensatz_im_Hauptfeld_aendern();
}

void TFKey2::Datensatz_im_Hauptfeld_aendern()
{
    if (Ed_Reg_Bank->text().isEmpty()) {
        platform::ShowMessage(QStringLiteral("Der Eintrag für die Registrier-Bank darf nicht leer bleiben!"));
        Ed_Reg_Bank->setFocus();
        return;
    }
    const QString id = Aktuelle_Id(ZQuery2);
    Datensatz_Hauptfenster_aendern();

    // Also after an early stop: back to the row, the grid takes the focus, the playlist counts as changed.
    ZuZeileTextspringen_Hauptfeld(id, QStringLiteral("PL1_Id"), 1);
    DBGrid1->setFocus();
    Aenderung_markieren();
    DataSource2->setCurrentColumn(2);
}

void TFKey2::Datensatz_Hauptfenster_aendern()
{
    using playlist::Trimmen;
    const QString schraeg = QStringLiteral("/");

    if (Zeichenzahl(Ed_Titel_n->text()) > kTitelGrenze) {
        platform::ShowMessage(QStringLiteral("Der Titel ist zu lang; er wird auf 50 Zeichen gekürzt"));
        Ed_Titel_n->setText(Erste_Zeichen(Ed_Titel_n->text(), kTitelGrenze));
    }
    const QString T = Trimmen(Ed_Titel_n->text());
    if (T.isEmpty())
        return;
    const QString L = Trimmen(Combo_Laufw_n->currentText());
    if (L.isEmpty())
        return;
    // Folder path, bank folder and file name are written as they stand: a blank at the start of a
    // folder's or file's name belongs to it. Only the end of the whole path is trimmed, as a playlist
    // line's path field is. A field of blanks only counts as empty.
    if (!Ed_Pfad_n->text().isEmpty() && Letztes_Zeichen_suchen(Ed_Pfad_n->text()) != schraeg)
        Ed_Pfad_n->setText(Ed_Pfad_n->text() + schraeg);
    const QString P = Ed_Pfad_n->text();
    if (Trimmen(Ed_Reg_Bank->text()).isEmpty())
        return;
    if (Letztes_Zeichen_suchen(Ed_Reg_Bank->text()) != schraeg)
        Ed_Reg_Bank->setText(Ed_Reg_Bank->text() + schraeg);
    const QString R = Ed_Reg_Bank->text();
    QString F = Ed_Titel_in_File->text();
    while (!F.isEmpty() && F.back().unicode() <= 32)
        F.chop(1);
    if (Trimmen(F).isEmpty())
        return;
    const QString G = Trimmen(Combo_Regist_n->currentText());
    if (G.isEmpty())
        return;
    const QString O = Trimmen(Combo_Openviewer_n->currentText());
    if (O.isEmpty())
        return;
    const QString K = Trimmen(Pfad_bilden());

    store::playlist::updateRow(PL1_Verbindung(), Aktuelle_Id(ZQuery2), {T, L, P, R, F, G, O, K});
    ZQuery2->refresh();
    Sammelspalte_XX3_AF5_fuellen(1);
    PL1_sortieren_b(1);
    ZQuery2->refresh();
}

QString TFKey2::Pfad_bilden() const
{
    const QChar tab = QLatin1Char('\t');
    return Ed_Titel_n->text() + tab
           + playlist::Pfad_zusammenfassen(Combo_Laufw_n->currentText(), Ed_Pfad_n->text(), Ed_Reg_Bank->text(),
                                           Ed_Titel_in_File->text())
           + tab + Combo_Regist_n->currentText() + tab + Combo_Openviewer_n->currentText();
}

// ---------------------------------------------------------------- one value into every row

namespace {
// Writes the text into the column of every row, then refreshes the duplicate keys
// (which also refreshes the grid's query and marks the playlist as changed).
void In_alle_Zeilen(TFKey2* f, QLatin1StringView spalte, const QString& wert)
{
    store::playlist::setInAllRows(f->PL1_Verbindung(), spalte, wert);
    f->Sammelspalte_XX3_AF5_fuellen(1);
}

// A non-empty folder field gets its missing trailing "/".
QString Ordnerfeld_abschliessen(TFKey2* f, QLineEdit* feld)
{
    if (!feld->text().isEmpty() && f->Letztes_Zeichen_suchen(feld->text()) != QLatin1String("/"))
        feld->setText(feld->text() + QLatin1Char('/'));
    return feld->text();
}
} // namespace

void TFKey2::Bt_Laufw_nClick()
{
    In_alle_Zeilen(this, store::playlist::BLaufw, Combo_Laufw_n->currentText());
}

void TFKey2::Bt_Regist_nClick()
{
    In_alle_Zeilen(this, store::playlist::BREG, Combo_Regist_n->currentText());
}

void TFKey2::Bt_Pfad_nClick()
{
    In_alle_Zeilen(this, store::playlist::BPFAD, Ordnerfeld_abschliessen(this, Ed_Pfad_n));
}

void TFKey2::Bt_Reg_BankClick()
{
    In_alle_Zeilen(this, store::playlist::BRegBk, Ordnerfeld_abschliessen(this, Ed_Reg_Bank));
}

void TFKey2::Bt_Openviewer_nClick()
{
    In_alle_Zeilen(this, store::playlist::BOPEN, Combo_Openviewer_n->currentText());
}

// ---------------------------------------------------------------- replacing within one column

namespace {
// Both texts are bound values: quotes, "%" or a column's name in them are replaced as they stand.
void Ersetzen(TFKey2* f, QLatin1StringView spalte)
{
    const QString id = Aktuelle_Id(f->ZQuery2);
    f->Aend_Routine(spalte, f->Ed_zu_aendern->text(), f->Ed_aendern_hierzu->text());
    f->ZuZeileTextspringen_Hauptfeld(id, QStringLiteral("PL1_Id"), 1);
}
} // namespace

void TFKey2::Bt_aend_TitelClick()
{
    Ersetzen(this, store::playlist::BTITEL);
}

void TFKey2::Bt_aend_PfadClick()
{
    Ersetzen(this, store::playlist::BPFAD);
}

void TFKey2::Bt_aend_BankClick()
{
    Ersetzen(this, store::playlist::BRegBk);
}

void TFKey2::Bt_aend_File_NameClick()
{
    Ersetzen(this, store::playlist::BFileName);
}

void TFKey2::Aend_Routine(QLatin1StringView spalte, const QString& von, const QString& nach)
{
    store::playlist::replaceInColumn(PL1_Verbindung(), spalte, von, nach);
    ZQuery2->refresh();
    Ed_zu_aendern->clear();
    Ed_aendern_hierzu->clear();
    Aenderung_markieren();
}

// ---------------------------------------------------------------- the path marker

void TFKey2::Bt_ganz_neuer_Pfad_EintragClick()
{
    if (!platform::Sicherheitsabfrage(globl::Text_nach_Sprache(
            QStringLiteral("Bitte fahren Sie mit dem Vorgang erst fort, wenn Sie den ToolTip zu diesem Button gelesen "
                           "haben!\r\n\r\nWollen Sie weiter machen? "),
            QStringLiteral("Please do not continue with the process until you have read the ToolTip for this "
                           "button!\r\n\r\nDo you want to continue? "))))
        return;
    // An empty path (or one a database file brings as NULL) reads the marker alone.
    store::playlist::prefixFolders(PL1_Verbindung(), QString::fromLatin1(kPfadMarke));
    PL1_sortieren_a(1);
    Ed_zu_aendern->setText(QString::fromLatin1(kPfadMarke));
    Ed_aendern_hierzu->setFocus();
}

// ---------------------------------------------------------------- access codes and the hint panel

void TFKey2::Ed_zu_aendernKeyUp()
{
    const QString text = Ed_zu_aendern->text();
    if (text == QLatin1String("717#")) {
        globl::Sprache = QStringLiteral("en");
        Ed_zu_aendern->clear();
    } else if (text == QLatin1String("828#")) {
        const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Playlist_Ordner);
        if (ordner.isEmpty())
            return;
        platform::ShowMessage(QDir::toNativeSeparators(ordner));
        const QString erstes = ordner.left(1);
        platform::ShowMessage(erstes
                              + (erstes == QLatin1String("/") ? QStringLiteral(": Linux") : QStringLiteral(": Windows")));
    }
}

void TFKey2::Combo_Regist_nMouseEnter()
{
    Pn_Reg_Hinweis->move(336, 256);
    Pn_Reg_Hinweis->show();
    Pn_Reg_Hinweis->raise();
}

void TFKey2::Combo_Regist_nMouseLeave()
{
    Pn_Reg_Hinweis->hide();
}
