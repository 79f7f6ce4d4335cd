#pragma once
// The tag window: the archive row's tags against the tags in its registration file.
#include "ui_u_TagManip.h"

#include <QWidget>

class TF_TagManip : public QWidget, public Ui_TF_TagManip {
    Q_OBJECT
public:
    explicit TF_TagManip(QWidget* parent = nullptr);
    ~TF_TagManip() override;

    void FormCreate();
    // Compares the row's tags (upper memo) with the file's tags (lower memo) and colours the frames.
    void Check_Kuerzel_oder_Tag_geaendert();
};

extern TF_TagManip* F_TagManip;
