// The all-tags list: every tag of the archive as one tag list, a pick list for
// the tag fields of the other windows and for the free selection, and the
// deletion of one tag from every archive row.
#include "archive/unit_alle_kuerzel_und_tags.h"

#include "formats/globl.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "db/errors.h"
#include "widgets/guard.h"
#include "editor/Key2.h"
#include "widgets/screenfit.h"
#include "store/fundus_tags.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>

TForm_ALLE_Kuerzel_und_Tags* Form_ALLE_Kuerzel_und_Tags = nullptr;

namespace {

const QChar Trenner = QLatin1Char('|');

// A click (left button released) and every released button over the list.
class Listenmaus final : public QObject {
public:
    explicit Listenmaus(TForm_ALLE_Kuerzel_und_Tags* fenster) : QObject(fenster), m_fenster(fenster) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The press has put the caret where the mouse is; the list's own release moves it no more.
        if (event->type() == QEvent::MouseButtonRelease) {
            const Qt::MouseButton knopf = static_cast<QMouseEvent*>(event)->button();
            if (knopf == Qt::LeftButton)
                platform::guarded([this] { m_fenster->Mm_Alle_TAGSClick(); });
            platform::guarded([this, knopf] { m_fenster->Mm_Alle_TAGSMouseUp(knopf); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm_ALLE_Kuerzel_und_Tags* m_fenster;
};

// The list as the memo shows it: a line ends only after a separator, so that no tag is cut in two
// (the memo's own wrapping would also break at a blank, "-" or "/" inside a tag). The line ends are
// line separators, which the memo's text gives back as line breaks. A tag longer than a whole line
// is left to the memo's own wrapping.
QString In_Zeilen(const QString& liste, const QPlainTextEdit* memo)
{
    const QFontMetricsF fm(memo->font());
    const int balken = memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo);
    // The room of a line: the memo's inside less its margins, a possible scroll bar and the caret.
    const qreal breite = memo->contentsRect().width() - 2 * memo->document()->documentMargin() - balken - 4;
    QString zeilen;
    qreal belegt = 0;
    qsizetype anfang = 0;
    while (anfang < liste.size()) {
        // One tag with the separator after it; the first one with the separator before it too.
        qsizetype ende = liste.indexOf(Trenner, anfang == 0 ? 1 : anfang);
        ende = ende < 0 ? liste.size() : ende + 1;
        const QString stueck = liste.mid(anfang, ende - anfang);
        const qreal noetig = fm.horizontalAdvance(stueck);
        if (belegt > 0 && belegt + noetig > breite && noetig <= breite) {
            zeilen += QChar(QChar::LineSeparator);
            belegt = 0;
        }
        zeilen += stueck;
        belegt += noetig;
        anfang = ende;
    }
    return zeilen;
}

// The memo's text as the list it shows, without the line ends.
QString Liste_aus(const QPlainTextEdit* memo)
{
    return memo->toPlainText().remove(QLatin1Char('\n'));
}

} // namespace

TForm_ALLE_Kuerzel_und_Tags::TForm_ALLE_Kuerzel_und_Tags(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    platform::fitToScreen(this, FKey2);
    Form_ALLE_Kuerzel_und_Tags = this;
    platform::applyLayoutColors(this);

    using F = TForm_ALLE_Kuerzel_und_Tags;
    platform::bind(Bt_Tags_invisible, &QPushButton::clicked, this, &F::Bt_Tags_invisibleClick);
    platform::bind(Bt_kuerzel__loeschen, &QPushButton::clicked, this, &F::Bt_kuerzel__loeschenClick);
    platform::bind(Bt_Schrift_A, &QPushButton::clicked, this, &F::Bt_Schrift_AClick);
    platform::bind(Bt_Schrift_B, &QPushButton::clicked, this, &F::Bt_Schrift_BClick);
    platform::bind(Bt_Schrift_C, &QPushButton::clicked, this, &F::Bt_Schrift_CClick);
    platform::bind(Bt_Schrift_D, &QPushButton::clicked, this, &F::Bt_Schrift_DClick);
    Mm_Alle_TAGS->viewport()->installEventFilter(new Listenmaus(this));
    FormCreate();
}

void Alle_Kuerzel_Liste_zeigen()
{
    if (Form_ALLE_Kuerzel_und_Tags)
        Form_ALLE_Kuerzel_und_Tags->Alle_Kuerzel_zeigen();
}

void Alle_Kuerzel_nach_vorne()
{
    if (Form_ALLE_Kuerzel_und_Tags && Form_ALLE_Kuerzel_und_Tags->isVisible())
        Form_ALLE_Kuerzel_und_Tags->raise();
}

TForm_ALLE_Kuerzel_und_Tags::~TForm_ALLE_Kuerzel_und_Tags()
{
    if (Form_ALLE_Kuerzel_und_Tags == this)
        Form_ALLE_Kuerzel_und_Tags = nullptr;
}

void TForm_ALLE_Kuerzel_und_Tags::FormCreate()
{
    // Showing the list leaves the focus in the field the user clicked into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    move(3, 3);
}

void TForm_ALLE_Kuerzel_und_Tags::Alle_Kuerzel_zeigen()
{
    Mm_Alle_TAGS->clear();
    platform::processMessages();
    if (!Fundus_offen())
        return;

    const store::fundus::AlleKuerzel alle = store::fundus::Alle_Kuerzel_lesen(*Form_Playlist_Fundus->ZConnection1);
    if (alle.bytes_erster_lauf == 0)
        return;

    int memo = int(alle.bytes_erster_lauf) / 70 * 17 + 60;
    if (memo > 320)
        memo = 320;
    Mm_Alle_TAGS->resize(Mm_Alle_TAGS->width(), memo);
    setFixedSize(platform::layoutSize(this).width(), memo + 64);
    show();
    Mm_Alle_TAGS->setPlainText(In_Zeilen(alle.liste, Mm_Alle_TAGS));
}

QString TForm_ALLE_Kuerzel_und_Tags::Kuerzel_an_Position(const QString& liste, int caret)
{
    if (caret < 0 || caret + 1 > liste.size())
        return QString();
    // Back from the character before the caret to a separator; before the first character counts as one.
    qsizetype anfang = caret;
    while (anfang >= 1 && liste.at(anfang - 1) != Trenner)
        --anfang;
    const qsizetype ende = liste.indexOf(Trenner, anfang);
    const QString tag = ende < 0 ? liste.mid(anfang) : liste.mid(anfang, ende - anfang);
    return tag.isEmpty() ? QString(Trenner) : Trenner + tag + Trenner;
}

void TForm_ALLE_Kuerzel_und_Tags::Mm_Alle_TAGSClick()
{
    QTextCursor cursor = Mm_Alle_TAGS->textCursor();
    const int caret = cursor.position();
    cursor.setPosition(caret);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    Mm_Alle_TAGS->setTextCursor(cursor);
    // The position in the list: the memo's line ends before the caret are not part of it.
    const QString gezeigt = Mm_Alle_TAGS->toPlainText();
    const int inListe = caret - int(gezeigt.left(caret).count(QLatin1Char('\n')));
    const QString wort = Kuerzel_an_Position(Liste_aus(Mm_Alle_TAGS), inListe);
    if (wort.isEmpty())
        return;
    cursor.setPosition(caret);
    Mm_Alle_TAGS->setTextCursor(cursor);
    Ed__Kuerzel->setText(wort);
    if (!Form_Playlist_Fundus || !Form2 || !F_TagManip)
        return;

    switch (unit_form2::Free_Sel_Operator) {
    case 1:
        Form_Playlist_Fundus->Ins_Selfeld_AF2_eintragen_ODER(wort);
        Form2->Lb_free_sel_Fenster->setText(Form2->Lb_free_sel_Fenster->text() + QStringLiteral(" ODER ") + wort);
        return;
    case 2:
        Form_Playlist_Fundus->Ins_Selfeld_AF2_eintragen_UND(wort);
        Form2->Lb_free_sel_Fenster->setText(Form2->Lb_free_sel_Fenster->text() + QStringLiteral(" UND ") + wort);
        return;
    case 3:
        Form_Playlist_Fundus->Ins_Selfeld_AF2_eintragen_NICHT(wort);
        Form2->Lb_free_sel_Fenster->setText(Form2->Lb_free_sel_Fenster->text() + QStringLiteral(" NICHT ") + wort);
        return;
    default:
        break;
    }

    switch (globl::Ziel_Feld) {
    case 1:
        Form2->Ed_sel_1->setText(wort);
        break;
    case 2:
        Form2->Ed_sel_2->setText(wort);
        break;
    case 3:
        Form2->Ed_sel_3->setText(wort);
        break;
    case 4:
        Form2->Ed_sel_4->setText(wort);
        break;
    case 5:
        Form_Playlist_Fundus->Ed_sel_5->setText(wort);
        break;
    case 6:
        F_TagManip->Ed_AF1_Eintraege->setText(wort);
        break;
    case 7:
        F_TagManip->Mm_Manip_oben->setPlainText(F_TagManip->Mm_Manip_oben->toPlainText() + wort);
        break;
    case 8:
        F_TagManip->Mm_Manip_unten->setPlainText(F_TagManip->Mm_Manip_unten->toPlainText() + wort);
        break;
    default:
        break;
    }
}

void TForm_ALLE_Kuerzel_und_Tags::Mm_Alle_TAGSMouseUp(Qt::MouseButton button)
{
    if (button == Qt::MiddleButton)
        Kuerzel_loeschen();
}

void TForm_ALLE_Kuerzel_und_Tags::Bt_kuerzel__loeschenClick()
{
    Kuerzel_loeschen();
}

void TForm_ALLE_Kuerzel_und_Tags::Kuerzel_loeschen()
{
    if (!Fundus_offen())
        return;
    Form_Playlist_Fundus->Pattern_loeschen_nf(globl::Trimmen(Ed__Kuerzel->text()), QStringLiteral("a"));
    Alle_Kuerzel_zeigen();
    Ed__Kuerzel->clear();
}

void TForm_ALLE_Kuerzel_und_Tags::Bt_Tags_invisibleClick()
{
    hide();
}

void TForm_ALLE_Kuerzel_und_Tags::Schrift(int groesse)
{
    QFont schrift = Mm_Alle_TAGS->font();
    schrift.setPointSize(groesse);
    Mm_Alle_TAGS->setFont(schrift);
    // Another font, other lines.
    Mm_Alle_TAGS->setPlainText(In_Zeilen(Liste_aus(Mm_Alle_TAGS), Mm_Alle_TAGS));
}

void TForm_ALLE_Kuerzel_und_Tags::Bt_Schrift_AClick()
{
    Schrift(8);
}

void TForm_ALLE_Kuerzel_und_Tags::Bt_Schrift_BClick()
{
    Schrift(9);
}

void TForm_ALLE_Kuerzel_und_Tags::Bt_Schrift_CClick()
{
    Schrift(11);
}

void TForm_ALLE_Kuerzel_und_Tags::Bt_Schrift_DClick()
{
    Schrift(13);
}
