#pragma once
// The logical-search window: tag searches combined with AND, OR and NOT.
#include "ui_unit_form2.h"

#include <QWidget>

class TForm2 : public QWidget, public Ui_TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    void FormCreate();
};

extern TForm2* Form2;
