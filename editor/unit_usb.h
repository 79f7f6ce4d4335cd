#pragma once
// The USB window: backups of the keyboard's data and the transfer to the stick.
#include "ui_unit_usb.h"

#include <QWidget>

class TForm_USB : public QWidget, public Ui_TForm_USB {
    Q_OBJECT
public:
    explicit TForm_USB(QWidget* parent = nullptr);
    ~TForm_USB() override;

    void FormCreate();
};

extern TForm_USB* Form_USB;
