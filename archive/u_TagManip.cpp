#include "archive/u_TagManip.h"

#include "archive/globl.h"
#include "platform/colors.h"

TF_TagManip* F_TagManip = nullptr;

TF_TagManip::TF_TagManip(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    F_TagManip = this;
    platform::applyLayoutColors(this);
    FormCreate();
}

TF_TagManip::~TF_TagManip()
{
    if (F_TagManip == this)
        F_TagManip = nullptr;
}

void TF_TagManip::FormCreate()
{
    Ed_AF1_Eintraege->setToolTip(globl::Kuerzel_Eingabe_Hinweis);
}

void TF_TagManip::Check_Kuerzel_oder_Tag_geaendert()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
