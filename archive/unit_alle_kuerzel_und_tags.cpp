#include "archive/unit_alle_kuerzel_und_tags.h"

#include "archive/globl.h"
#include "platform/colors.h"

TForm_ALLE_Kuerzel_und_Tags* Form_ALLE_Kuerzel_und_Tags = nullptr;

TForm_ALLE_Kuerzel_und_Tags::TForm_ALLE_Kuerzel_und_Tags(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    Form_ALLE_Kuerzel_und_Tags = this;
    platform::applyLayoutColors(this);
    FormCreate();
}

TForm_ALLE_Kuerzel_und_Tags::~TForm_ALLE_Kuerzel_und_Tags()
{
    if (Form_ALLE_Kuerzel_und_Tags == this)
        Form_ALLE_Kuerzel_und_Tags = nullptr;
}

void TForm_ALLE_Kuerzel_und_Tags::FormCreate()
{
}

void TForm_ALLE_Kuerzel_und_Tags::Alle_Kuerzel_zeigen()
{
    // PLACEHOLDER: built by its own change; does nothing until then.
}
