// The tag window itself: creation, its popup of deletions, showing and hiding,
// the manual and the tooltip switch.
#include "archive/u_TagManip.h"

#include "formats/globl.h"
#include "archive/kuerzel_eingabe.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "widgets/dialogs.h"
#include "widgets/guard.h"
#include "widgets/screenfit.h"

#include <QShowEvent>

// Set by the constructor; the destructor clears it only while it still points to that window.
TF_TagManip* F_TagManip = nullptr;

TF_TagManip::TF_TagManip(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    platform::fitToScreen(this, FKey2);
    // Set before FormCreate and the bindings run, so the global already names this window during
    // them.
    F_TagManip = this;
    platform::applyLayoutColors(this);
    FormCreate();
    Abgleich_Ereignisse_verbinden();
    Zeile_Ereignisse_verbinden();
    platform::bind(Bt_Tags_show_schliessen, &QPushButton::clicked, this, &TF_TagManip::Bt_Tags_show_schliessenClick);
    platform::bind(Bt_DaSi_Hinweise, &QPushButton::clicked, this, &TF_TagManip::Bt_DaSi_HinweiseClick);
    platform::bind(Bt_Hints_abschalten, &QPushButton::clicked, this, &TF_TagManip::Bt_Hints_abschaltenClick);
}

TF_TagManip::~TF_TagManip()
{
    if (F_TagManip == this)
        F_TagManip = nullptr;
}

void TF_TagManip::FormCreate()
{
    move(25, 25);
    setFixedSize(669, 764);

    // Unicode arrows and the empty-set sign as captions: down for the transfers into the file and
    // into AF1, up for file into archive, up-down for both ways, right for the single transfers,
    // empty set for the two clear buttons.
    const QString runter(QChar(0x2B07));
    const QString hoch(QChar(0x2B06));
    const QString beide(QChar(0x2B0D));
    const QString rechts(QChar(0x2192));
    const QString leer(QChar(0x2205));
    Bt_uebertragen_Fundus_nach_Tag->setText(runter);
    Bt_uebertragen_AF1->setText(runter);
    Bt_uebertragen_Tag_nach_Fundus->setText(hoch);
    Bt_uebertragen_beidseits->setText(beide);
    Bt_Tag_uebertragen->setText(rechts);
    Bt_Kuerzel_uebertragen_AF1->setText(rechts);
    Bt_loe_AF1->setText(leer);
    Bt_loe_Tag->setText(leer);

    Ed_AF1_Eintraege->setToolTip(globl::Kuerzel_Eingabe_Hinweis);

    // Built after setupUi, since its items bind to this window's handlers.
    Popup_Sel_Feld_loeschen = Popup_Sel_Feld_loeschen_bauen(this);
}

void TF_TagManip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows the program asks for run FormShow; shows sent by the window system, such as a
    // restore from minimised, leave the focus where it was.
    if (!event->spontaneous())
        platform::guarded([this] { FormShow(); });
}

void TF_TagManip::FormShow()
{
    // The focus goes to a dummy field so that no real input field holds it when the window opens.
    Ed_Dummy_for_Focus->setFocus();
}

void TF_TagManip::Bt_Tags_show_schliessenClick()
{
    hide();
}

void TF_TagManip::Bt_DaSi_HinweiseClick()
{
    platform::ShowMessage(globl::Text_nach_Sprache(
        QStringLiteral("Das \"Handbuch\" öffnet sich. Beachten Sie bitte hier besonders die letzten drei Kapitel!"),
        QStringLiteral("The \"manual\" opens. Please pay particular attention to the last three chapters!")));
    FKey2->Handbuch_oeffnen();
}

void TF_TagManip::Bt_Hints_abschaltenClick()
{
    FKey2->ToolTips_an_aus();
}
