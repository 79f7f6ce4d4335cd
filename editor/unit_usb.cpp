#include "editor/unit_usb.h"

#include "archive/globl.h"
#include "platform/colors.h"

TForm_USB* Form_USB = nullptr;

TForm_USB::TForm_USB(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    Form_USB = this;
    platform::applyLayoutColors(this);
    FormCreate();
}

TForm_USB::~TForm_USB()
{
    if (Form_USB == this)
        Form_USB = nullptr;
}

void TForm_USB::FormCreate()
{
}
