// The tag window for the one archive row it shows: the row's tags in the upper
// memo, the tags of the row's registration file in the lower memo, moving tags
// between them, writing them into the row, the file or both, and the frames
// that show whether a memo differs from what is stored.
#include "archive/u_TagManip.h"

#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "archive/kuerzel_eingabe.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "runs/tag_compare.h"
#include "store/columns.h"
#include "store/fundus_tagfield.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "widgets/lineinput.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>

namespace {

// Counts UTF-8 bytes, not characters: "Öl" gives 3, since Ö takes two bytes.
int Bytes(const QString& text)
{
    return int(text.toUtf8().size());
}

// Throws platform::Error while the archive window does not exist or its query is not active. Every
// handler here that reaches the archive through this function stops at that point, before it
// changes any memo or row.
TForm_Playlist_Fundus& Fundus()
{
    if (!Form_Playlist_Fundus || !Form_Playlist_Fundus->ZQuery1->isActive())
        throw platform::Error(QStringLiteral("Der Fundus ist noch nicht geöffnet."));
    return *Form_Playlist_Fundus;
}

// The PLId of ZQuery1's current row, as text. It throws in the same way as Fundus().
QString aktuelle_ID()
{
    return Fundus().ZQuery1->field(store::fundus::PLId);
}

} // namespace

void TF_TagManip::Zeile_Ereignisse_verbinden()
{
    using platform::bind;
    using T = TF_TagManip;
    // The tag fields take a TAB or line break, typed or pasted, as a blank: a tag list is one line.
    for (QWidget* feld : std::initializer_list<QWidget*>{Ed_AF1_Eintraege, Mm_Manip_oben, Mm_Manip_unten})
        platform::keepOnOneLine(feld);
    // textChanged also fires on every setPlainText. Each time the code rewrites a memo, its frame
    // therefore turns red and its byte count is refreshed.
    connect(Mm_Manip_oben, &QPlainTextEdit::textChanged, this, [this] { platform::guarded([this] { Mm_Manip_obenChange(); }); });
    connect(Mm_Manip_unten, &QPlainTextEdit::textChanged, this, [this] { platform::guarded([this] { Mm_Manip_untenChange(); }); });
    bind(Bt_uebertragen_AF1, &QPushButton::clicked, this, &T::Bt_uebertragen_AF1Click);
    bind(BT_Eingabe_in_Zeile, &QPushButton::clicked, this, &T::BT_Eingabe_in_ZeileClick);
    bind(BT_Eingabe_in_Selektion, &QPushButton::clicked, this, &T::BT_Eingabe_in_SelektionClick);
    bind(Bt_loe, &QPushButton::clicked, this, &T::Bt_loeClick);
    bind(Bt_loe_AF1, &QPushButton::clicked, this, &T::Bt_loe_AF1Click);
    bind(Bt_loe_Tag, &QPushButton::clicked, this, &T::Bt_loe_TagClick);
    bind(Bt_Kuerzel_uebertragen_AF1, &QPushButton::clicked, this, &T::Bt_Kuerzel_uebertragen_AF1Click);
    bind(Bt_Tag_uebertragen, &QPushButton::clicked, this, &T::Bt_Tag_uebertragenClick);
    bind(Bt_uebertragen_Fundus_nach_Tag, &QPushButton::clicked, this, &T::Bt_uebertragen_Fundus_nach_TagClick);
    bind(Bt_uebertragen_Tag_nach_Fundus, &QPushButton::clicked, this, &T::Bt_uebertragen_Tag_nach_FundusClick);
    bind(Bt_uebertragen_beidseits, &QPushButton::clicked, this, &T::Bt_uebertragen_beidseitsClick);
    bind(Bt_Tagl_uebertragen_in_File, &QPushButton::clicked, this, &T::Bt_Tagl_uebertragen_in_FileClick);
    bind(Bt_Nur_diesen_Tag_loeschen, &QPushButton::clicked, this, &T::Bt_Nur_diesen_Tag_loeschenClick);
    bind(Bt_Felder_abgleichen, &QPushButton::clicked, this, &T::Bt_Felder_abgleichenClick);

    // The memos: a click opens the all-tags list for the memo, a double click empties the upper one,
    // typed keys pass the tag key filter.
    platform::onMouse(Mm_Manip_oben->viewport(), {.click = [this] { Mm_Manip_obenClick(); }});
    platform::onMouse(Mm_Manip_unten->viewport(), {.click = [this] { Mm_Manip_untenClick(); }});
    // Returns false, so the double click still reaches the memo after the memo is emptied.
    platform::onEvents(Mm_Manip_oben->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonDblClick)
            Mm_Manip_obenDblClick();
        return false;
    });
    for (QPlainTextEdit* memo : {Mm_Manip_oben, Mm_Manip_unten}) {
        platform::onEvents(memo, [this, memo](QEvent* e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            // Kuerzel_Taste_behandeln decides whether the key is consumed. The window is raised
            // and activated after every key press, whether or not the key was consumed.
            const bool verbraucht = Kuerzel_Taste_behandeln(memo, *static_cast<QKeyEvent*>(e));
            raise();
            activateWindow();
            return verbraucht;
        });
    }
    platform::onMouse(Ed_AF1_Eintraege, {.down = [this] { Ed_AF1_EintraegeMouseDown(); },
                                         .click = [this] { Ed_AF1_EintraegeClick(); },
                                         .up = [this] { Ed_AF1_EintraegeMouseUp(); }});
    platform::onEvents(Ed_AF1_Eintraege, [this](QEvent* e) {
        switch (e->type()) {
        case QEvent::KeyPress:
            // Only key presses can be consumed here. The other cases run their handler and let the
            // event through.
            return Kuerzel_Taste_behandeln(Ed_AF1_Eintraege, *static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease:
            Ed_AF1_EintraegeKeyUp();
            break;
        case QEvent::MouseButtonDblClick:
            Ed_AF1_EintraegeDblClick();
            // Returning true keeps the line edit's own double-click handling from running on the
            // text just cleared.
            return true;
        case QEvent::FocusIn:
            // The field is recoloured only on the focus changes that
            // platform::focusMovedBetweenControls accepts.
            if (platform::focusMovedBetweenControls(e))
                Ed_AF1_EintraegeEnter();
            break;
        case QEvent::FocusOut:
            if (platform::focusMovedBetweenControls(e))
                Ed_AF1_EintraegeExit();
            break;
        default:
            break;
        }
        return false;
    });
}

// ---------------------------------------------------------------- comparison

void TF_TagManip::Check_Kuerzel_oder_Tag_geaendert()
{
    TForm_Playlist_Fundus* F = Form_Playlist_Fundus;
    // While m_lauf_aktiv is set, or while the archive is not open, the frames keep their colours.
    if (m_lauf_aktiv || !F || !F->ZQuery1->isActive())
        return;
    // Both sides are cleaned before comparing. Two lists that differ only in what
    // Kuerzel_bereinigen normalises therefore count as equal.
    const QString K = globl::Kuerzel_bereinigen(F->ZQuery1->field(store::fundus::AF1));
    const QString oben = globl::Kuerzel_bereinigen(Mm_Manip_oben->toPlainText());
    // The memo is rewritten only when cleaning changed it. That rewrite runs Mm_Manip_obenChange,
    // which paints the frame red, so the colour must be set after it.
    if (oben != Mm_Manip_oben->toPlainText())
        Mm_Manip_oben->setPlainText(oben);
    platform::setColor(Pn_Kuerzel_oben_Umrandung, oben == K ? platform::clLime : platform::clRed);

    // No file, or one that cannot be read, never equals a memo.
    QString T = QStringLiteral("##44$$");
    // APfad is stored in a form that Pfad_umsetzen turns into the path to read. Only a regular
    // file is read.
    const QString pfad = globl::Pfad_umsetzen(F->ZQuery1->field(store::fundus::APfad));
    if (QFileInfo(pfad).isFile()) {
        try {
            // A read error is dropped. T keeps its marker, and the lower frame turns red.
            T = globl::Kuerzel_bereinigen(globl::RGT_Tags_lesen(pfad));
        } catch (const platform::Error&) {
        }
    }
    const QString unten = globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText());
    if (unten != Mm_Manip_unten->toPlainText())
        Mm_Manip_unten->setPlainText(unten);
    platform::setColor(Pn_Tags_unten_Umrandung, unten == T ? platform::clLime : platform::clRed);

    // The archive window then updates its own comparison colours.
    F->Kuerzel_Tag_Vergleich_Farbdarstellung();
}

void TF_TagManip::Mm_Manip_obenChange()
{
    platform::setColor(Pn_Kuerzel_oben_Umrandung, platform::clRed);
    // Shows the length in bytes: "a|ä" shows 4.
    Lb_Anzahl_Buchstaben_Kuerzel->setText(QString::number(Bytes(Mm_Manip_oben->toPlainText())));
}

void TF_TagManip::Mm_Manip_untenChange()
{
    platform::setColor(Pn_Tags_unten_Umrandung, platform::clRed);
    Lb_Anzahl_Buchstaben_Tags->setText(QString::number(Bytes(Mm_Manip_unten->toPlainText())));
}

// ---------------------------------------------------------------- memos and the input

void TF_TagManip::Mm_Manip_obenClick()
{
    // Marks the upper memo as the field that the all-tags list works on: 7 here, 8 for the lower
    // memo and 6 for the input line.
    globl::Ziel_Feld = 7;
    Alle_Kuerzel_Liste_zeigen();
    Mm_Manip_oben->setFocus();
}

void TF_TagManip::Mm_Manip_untenClick()
{
    globl::Ziel_Feld = 8;
    Alle_Kuerzel_Liste_zeigen();
    Mm_Manip_unten->setFocus();
}

void TF_TagManip::Mm_Manip_obenDblClick()
{
    Mm_Manip_oben->setPlainText(QString());
}

void TF_TagManip::Bt_loe_AF1Click()
{
    Mm_Manip_oben->setPlainText(QString());
}

void TF_TagManip::Bt_loe_TagClick()
{
    Mm_Manip_unten->setPlainText(QString());
}

void TF_TagManip::Ed_AF1_EintraegeClick()
{
    Alle_Kuerzel_Liste_zeigen();
    globl::Ziel_Feld = 6;
    Ed_AF1_Eintraege->setFocus();
}

void TF_TagManip::Ed_AF1_EintraegeDblClick()
{
    Ed_AF1_Eintraege->clear();
}

void TF_TagManip::Ed_AF1_EintraegeEnter()
{
    platform::setColor(Ed_AF1_Eintraege, platform::clFocusColor);
}

void TF_TagManip::Ed_AF1_EintraegeExit()
{
    platform::setColor(Ed_AF1_Eintraege, platform::clEditColor);
}

void TF_TagManip::Ed_AF1_EintraegeMouseDown()
{
    Alle_Kuerzel_nach_vorne();
}

void TF_TagManip::Ed_AF1_EintraegeMouseUp()
{
    Ed_AF1_Eintraege->setFocus();
}

void TF_TagManip::Ed_AF1_EintraegeKeyUp()
{
    Ed_AF1_Eintraege->setFocus();
}

void TF_TagManip::N1k_Kuerzeleingabe_in_Kuerzelfeld(const QString& text)
{
    // The bar joins the input to the memo's list. Kuerzel_bereinigen then normalises the joined
    // text, also when the memo was empty.
    Mm_Manip_oben->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_oben->toPlainText() + QLatin1Char('|') + text));
}

void TF_TagManip::Bt_uebertragen_AF1Click()
{
    N1k_Kuerzeleingabe_in_Kuerzelfeld(Ed_AF1_Eintraege->text());
}

// ---------------------------------------------------------------- tags in archive rows

void TF_TagManip::BT_Eingabe_in_ZeileClick()
{
    const QString eingabe = Ed_AF1_Eintraege->text();
    // The row in the database gets the input through the archive window. The memo is then built
    // from its own text with the input in front; it is not reread from the row.
    Fundus().Neues_Kuerzel_in_AF1_nf(eingabe, aktuelle_ID());
    Mm_Manip_oben->setPlainText(globl::Kuerzel_bereinigen(eingabe + Mm_Manip_oben->toPlainText()));
}

void TF_TagManip::BT_Eingabe_in_SelektionClick()
{
    TForm_Playlist_Fundus& F = Fundus();
    // Building the list makes the last shown row current (see its declaration).
    // Oben_aus_aktueller_Zeile then shows that row's tags.
    const QString liste = F.DS_Group_von_Fundus_Liste_bilden_als_String();
    F.Neues_Kuerzel_in_AF1_nf(Ed_AF1_Eintraege->text(), liste);
    Oben_aus_aktueller_Zeile();
}

void TF_TagManip::Bt_loeClick()
{
    // Opens the delete menu at the mouse. Its entries run the MN_ handlers below.
    Popup_Sel_Feld_loeschen->popup(QCursor::pos());
}

void TF_TagManip::Oben_aus_aktueller_Zeile()
{
    // Takes AF1 uncleaned. The change handler paints the frame red until the next comparison.
    Mm_Manip_oben->setPlainText(Fundus().ZQuery1->field(store::fundus::AF1));
}

void TF_TagManip::MN_SelEintrag_loe_nur1_ZeileClick()
{
    // A single PLId limits the deletion to the current row. The input is trimmed first.
    Fundus().Pattern_loeschen_nf(globl::Trimmen(Ed_AF1_Eintraege->text()), aktuelle_ID());
    Oben_aus_aktueller_Zeile();
}

void TF_TagManip::MN_SelEintrag_loe_nur_SelektionClick()
{
    TForm_Playlist_Fundus& F = Fundus();
    const QString liste = F.DS_Group_von_Fundus_Liste_bilden_als_String();
    // As when adding, building the list moves ZQuery1 to the last shown row.
    F.Pattern_loeschen_nf(globl::Trimmen(Ed_AF1_Eintraege->text()), liste);
    Oben_aus_aktueller_Zeile();
}

void TF_TagManip::MN_SelEintrag_loe_alle_ZeilenClick()
{
    // "a" selects every archive row.
    Fundus().Pattern_loeschen_nf(globl::Trimmen(Ed_AF1_Eintraege->text()), QStringLiteral("a"));
    Oben_aus_aktueller_Zeile();
}

void TF_TagManip::MN_SelFeld_loe_nur1_ZeileClick()
{
    // Modes 1, 2 and 9 clear the current row, the shown rows or all rows. The upper memo is not
    // reloaded.
    Fundus().Selektionsfeld_felder_leeren(1);
}

void TF_TagManip::MN_SelFeld_loe_SelektionClick()
{
    Fundus().Selektionsfeld_felder_leeren(2);
}

void TF_TagManip::MN_SelFeld_loe_alle_ZeilenClick()
{
    Fundus().Selektionsfeld_felder_leeren(9);
}

void TF_TagManip::Bt_Kuerzel_uebertragen_AF1Click()
{
    TForm_Playlist_Fundus& F = Fundus();
    // Taken before the refresh so that the grid can return to this row afterwards.
    const QString id = aktuelle_ID();
    int geschrieben = 0;
    {
        // The scope guard re-enables the controls even when a step below throws.
        F.ZQuery1->disableControls();
        const auto weiter = qScopeGuard([&F] { F.ZQuery1->enableControls(); });
        const QString neu = globl::Kuerzel_bereinigen(Mm_Manip_oben->toPlainText());
        Mm_Manip_oben->setPlainText(neu);
        bool zahl = false;
        // The target is the row whose PLId the label shows, which need not be ZQuery1's current
        // row. When the label is not a number, nothing is written and geschrieben stays 0.
        const qint64 gezeigt = Lb_Datensatz_Id->text().toLongLong(&zahl);
        if (zahl)
            geschrieben = store::fundus::storeTagsOfShownRow(*F.ZConnection1, gezeigt, neu);
        F.ZQuery1->refresh();
        // After the refresh, rows with the same path have their tags merged through ZQuery_fund.
        // The tag window is then shown again, and the grid returns to the remembered row.
        globl::AF1_gleicher_Pfad_zusammenfuehren(*F.ZConnection1, *F.ZQuery_fund, F.ZQuery1);
        F.Kuerzel_und_Tag_Manip_zeigen();
        F.ZuZeileTextspringen_Fundus_ID(id);
    }
    // This runs after the guard block, so the controls are enabled again before the comparison.
    Check_Kuerzel_oder_Tag_geaendert();
    if (geschrieben == 0) {
        platform::ShowMessage(QStringLiteral("Die angezeigte Zeile ist nicht mehr im Fundus. Es wurde nichts eingetragen."));
        return;
    }
    platform::ShowMessage(QStringLiteral(
        "Der Feldinhalt ist in die aktuell angewählte Zeile der Fundus-Datenbank in das Selektionsfeld eingetragen"));
}

// ---------------------------------------------------------------- tags in the file

void TF_TagManip::Pfad_zeigen(const QString& pfad)
{
    // m_pfad is the file that every file button here writes to.
    m_pfad = pfad;
    Mm_SelPfad_Tag->setPlainText(pfad);
}

void TF_TagManip::Bt_Tag_uebertragenClick()
{
    TForm_Playlist_Fundus& F = Fundus();
    const QString neu = globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText());
    Mm_Manip_unten->setPlainText(neu);
    // An empty text means success; any other text is the message. On failure the memo keeps the
    // cleaned text, and nothing is refreshed.
    const QString fehler = runs::writeTagsIntoFile(m_pfad, neu);
    if (!fehler.isEmpty()) {
        platform::ShowMessage(fehler);
        return;
    }
    F.Kuerzel_und_Tag_Manip_zeigen();
    Check_Kuerzel_oder_Tag_geaendert();
    platform::ShowMessage(QStringLiteral("Der Feldinhalt ist in das \".RGT-File\" eingetragen"));
}

void TF_TagManip::Bt_uebertragen_Fundus_nach_TagClick()
{
    // The lower memo gets both lists joined, lower first. Nothing is stored until a write button
    // is pressed.
    Mm_Manip_unten->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText() + Mm_Manip_oben->toPlainText()));
}

void TF_TagManip::Bt_uebertragen_Tag_nach_FundusClick()
{
    // The same join, placed into the upper memo.
    Mm_Manip_oben->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText() + Mm_Manip_oben->toPlainText()));
}

void TF_TagManip::Bt_uebertragen_beidseitsClick()
{
    Mm_Manip_oben->setPlainText(Mm_Manip_unten->toPlainText() + Mm_Manip_oben->toPlainText());
    // This reads the upper memo already rewritten one line above. With lower "|x|" and upper
    // "|y|", the upper memo becomes "|x||y|" and the lower memo "|x||x||y|", before both are
    // cleaned.
    Mm_Manip_unten->setPlainText(Mm_Manip_unten->toPlainText() + Mm_Manip_oben->toPlainText());
    Mm_Manip_oben->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_oben->toPlainText()));
    Mm_Manip_unten->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText()));
}

void TF_TagManip::Bt_Tagl_uebertragen_in_FileClick()
{
    TForm_Playlist_Fundus& F = Fundus();
    // A result of 1 stops here, before the row or the file is touched.
    if (Warnung_RGT_veraendern() == 1)
        return;
    const QString id = aktuelle_ID();
    const QString neu = globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText());
    using Ausgang = runs::RowAndFileResult::Outcome;
    // The row and the file are written together. An id that is not a number becomes 0 through
    // toLongLong.
    const runs::RowAndFileResult ergebnis = runs::writeTagsIntoRowAndFile(*F.ZConnection1, id.toLongLong(), m_pfad, neu);
    switch (ergebnis.outcome) {
    case Ausgang::RowGone:
        platform::ShowMessage(QStringLiteral("Die angezeigte Zeile ist nicht mehr im Fundus. Es wurde nichts eingetragen."));
        return;
    case Ausgang::FileMissing:
        platform::ShowMessage(ergebnis.reason);
        return;
    case Ausgang::RowNotStored:
        // Only this outcome throws; the others show a message and return.
        throw platform::Error(
            QStringLiteral("Die Tags wurden weder in den Fundus noch in das \".RGT-File\" eingetragen:\r\n") + ergebnis.reason);
    case Ausgang::FileFailed: {
        QString text = ergebnis.reason;
        // rowSetBack reports whether the row got its old tags back after the file write failed.
        // The refresh below lets the grid show what the row now holds.
        if (ergebnis.rowSetBack)
            text += QStringLiteral("\r\n\r\nDie Zeile im Fundus behält ihre bisherigen Tags.");
        else
            text += QStringLiteral("\r\n\r\nDie Zeile im Fundus trägt dennoch die neuen Tags, sie konnte nicht "
                                   "zurückgesetzt werden:\r\n")
                + ergebnis.setBackError;
        F.ZQuery1->refresh();
        platform::ShowMessage(text);
        return;
    }
    case Ausgang::Written:
        break;
    }
    // On success, rows with the same path are merged and the upper memo shows the written list.
    // The grid then returns to the row.
    F.ZQuery1->refresh();
    globl::AF1_gleicher_Pfad_zusammenfuehren(*F.ZConnection1, *F.ZQuery_fund, F.ZQuery1);
    Mm_Manip_oben->setPlainText(neu);
    F.ZuZeileTextspringen_Fundus_ID(id);
}

void TF_TagManip::Bt_Nur_diesen_Tag_loeschenClick()
{
    TForm_Playlist_Fundus& F = Fundus();
    // Writes an empty list into the file. The upper memo and the row stay as they are.
    const QString fehler = runs::writeTagsIntoFile(m_pfad, QString());
    if (!fehler.isEmpty()) {
        platform::ShowMessage(fehler);
        return;
    }
    F.Kuerzel_und_Tag_Manip_zeigen();
}

void TF_TagManip::Felder_Abgleichen()
{
    Mm_Manip_oben->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_oben->toPlainText()));
    Mm_Manip_unten->setPlainText(globl::Kuerzel_bereinigen(Mm_Manip_unten->toPlainText()));
    // The union places the upper list first, and both memos get it. If the warning in
    // Bt_Tagl_uebertragen_in_FileClick is declined, the memos stay merged but nothing is stored.
    const QString vereint = globl::Kuerzel_bereinigen(Mm_Manip_oben->toPlainText() + Mm_Manip_unten->toPlainText());
    Mm_Manip_oben->setPlainText(vereint);
    Mm_Manip_unten->setPlainText(vereint);
    Bt_Tagl_uebertragen_in_FileClick();
}

void TF_TagManip::Bt_Felder_abgleichenClick()
{
    Felder_Abgleichen();
}
