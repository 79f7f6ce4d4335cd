#include "archive/unit_form2.h"

#include "archive/globl.h"
#include "platform/colors.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    Form2 = this;
    platform::applyLayoutColors(this);
    FormCreate();
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::FormCreate()
{
    for (QLineEdit* feld : {Ed_sel_1, Ed_sel_2, Ed_sel_3, Ed_sel_4})
        feld->setToolTip(globl::Kuerzel_Eingabe_Hinweis);
}
