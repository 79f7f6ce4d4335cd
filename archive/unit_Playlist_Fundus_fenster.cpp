// The archive window itself: the grid's look, the three column presets, the
// fit to the window's height, the help panel, the grid's mouse and key events,
// the tag field and the memo line, the navigator, and the timer that fills the
// tag window once the current row has stayed put for 200 ms.
#include "archive/unit_Playlist_Fundus.h"
#include "widgets/datasetmodel.h"

#include "archive/kuerzel_eingabe.h"
#include "archive/u_TagManip.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/events.h"
#include "widgets/guard.h"
#include "widgets/lineinput.h"
#include "widgets/navigator.h"
#include "store/columns.h"
#include "store/fundus_views.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

// The events of the grid, its viewport, the tag field and the memo line.
class Fensterfilter final : public QObject {
public:
    explicit Fensterfilter(TForm_Playlist_Fundus* fenster) : QObject(fenster), f(fenster)
    {
        platform::markWindowFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == f->DBGrid_Fundus)
            return Gitter(event);
        if (watched == f->DBGrid_Fundus->viewport()) {
            if (event->type() == QEvent::MouseButtonRelease) {
                const Qt::MouseButton knopf = static_cast<QMouseEvent*>(event)->button();
                platform::guarded([this, knopf] { f->DBGrid_FundusMouseUp(knopf); });
            }
            return false;
        }
        if (watched == f->Ed_sel_5)
            return Kuerzelfeld(event);
        if (watched == f->Ed_Laste_Select && event->type() == QEvent::MouseButtonDblClick) {
            platform::guarded([this] { f->Ed_Laste_SelectDblClick(); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool Gitter(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Enter:
            platform::guarded([this] { f->DBGrid_FundusMouseEnter(); });
            break;
        case QEvent::KeyPress: {
            auto* taste = static_cast<QKeyEvent*>(event);
            if (platform::handleKey(taste, [this](int& key) { f->DBGrid_FundusKeyDown(key); }))
                return true;
            // A read-only grid takes no typed text: no jumping to a row by its first letters.
            const QString text = taste->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !(taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* taste = static_cast<QKeyEvent*>(event);
            if (taste->isAutoRepeat())
                break;
            if (platform::handleKey(taste, [this](int& key) { f->DBGrid_FundusKeyUp(key); }))
                return true;
            break;
        }
        default:
            break;
        }
        return false;
    }

    bool Kuerzelfeld(QEvent* event)
    {
        switch (event->type()) {
        // The field keeps its colour while another window or a popup has the focus: it stays the
        // control of this window that gets the keys once the window is active again.
        case QEvent::FocusIn:
            platform::guarded([this] { f->Ed_sel_5Enter(); });
            break;
        case QEvent::FocusOut:
            if (platform::focusMovedBetweenControls(event))
                platform::guarded([this] { f->Ed_sel_5Exit(); });
            break;
        case QEvent::MouseButtonDblClick:
            platform::guarded([this] { f->Ed_sel_5DblClick(); });
            break;
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                platform::guarded([this] { f->Ed_sel_5KeyUp(); });
            break;
        default:
            break;
        }
        return false;
    }

    TForm_Playlist_Fundus* f;
};

// Closes the tools panel; a focus inside it goes back to the button that opened it.
void Werkzeuge_schliessen(TForm_Playlist_Fundus* f)
{
    QWidget* fokus = f->focusWidget();
    const bool drinnen = fokus && f->Pn_Fundus_Buttons->isAncestorOf(fokus);
    f->Pn_Fundus_Buttons->hide();
    if (drinnen)
        f->Bt_Mein_Fundus->setFocus(Qt::OtherFocusReason);
}

// The tools panel is a menu: besides the mouse entering the grid, Escape and a click anywhere in
// this window outside the panel close it, and so does choosing one of its buttons. It never stays
// open over the tag field and the buttons beneath it once the user is done with it.
class Werkzeugfilter final : public QObject {
public:
    explicit Werkzeugfilter(TForm_Playlist_Fundus* fenster) : QObject(fenster), f(fenster)
    {
        platform::markWindowFilter(this);
        QCoreApplication::instance()->installEventFilter(this);
        for (QPushButton* knopf : f->Pn_Fundus_Buttons->findChildren<QPushButton*>())
            connect(knopf, &QPushButton::clicked, this, [this] { Werkzeuge_schliessen(f); });
    }
    ~Werkzeugfilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type art = event->type();
        if ((art != QEvent::KeyPress && art != QEvent::MouseButtonPress) || !watched->isWidgetType()
            || !f->Pn_Fundus_Buttons->isVisible())
            return false;
        auto* ziel = static_cast<QWidget*>(watched);
        if (ziel->window() != f)
            return false;
        if (art == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            Werkzeuge_schliessen(f);
            return true;
        }
        // By the place of the click: a press the control under the mouse leaves alone travels on to its
        // parents. The click goes on to where it was aimed.
        const QWidget* menue = f->Pn_Fundus_Buttons;
        const QPoint wo = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!QRect(menue->mapToGlobal(QPoint()), menue->size()).contains(wo))
            Werkzeuge_schliessen(f);
        return false;
    }

private:
    TForm_Playlist_Fundus* f;
};

} // namespace

void TForm_Playlist_Fundus::Fenster_Ereignisse_verbinden()
{
    using platform::bind;
    using F = TForm_Playlist_Fundus;

    // The grid: rows 20 high, titles where the cells stand, no row numbers.
    QHeaderView* zeilen = DBGrid_Fundus->verticalHeader();
    zeilen->hide();
    zeilen->setMinimumSectionSize(1);
    zeilen->setSectionResizeMode(QHeaderView::Fixed);
    zeilen->setDefaultSectionSize(20);
    QHeaderView* titel = DBGrid_Fundus->horizontalHeader();
    titel->setMinimumSectionSize(1); // the narrow presets give columns of 20 pixels
    titel->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titel->setHighlightSections(false);
    titel->setFixedHeight(21);
    DBGrid_Fundus->setWordWrap(false);
    DBGrid_Fundus->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    DBGrid_Fundus->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBGrid_Fundus->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    bind(Bt_Feldlaenge_Standard, &QPushButton::clicked, this, &F::Bt_Feldlaenge_StandardClick);
    bind(Bt_Feldlaenge_Kuerzel, &QPushButton::clicked, this, &F::Bt_Feldlaenge_KuerzelClick);
    bind(Bt_Feldlaenge_Pfade, &QPushButton::clicked, this, &F::Bt_Feldlaenge_PfadeClick);
    bind(Bt_Sel_Hilfe, &QPushButton::clicked, this, &F::Bt_Sel_HilfeClick);
    bind(Bt_Fundus_Hilfe_schiessen, &QPushButton::clicked, this, &F::Bt_Fundus_Hilfe_schiessenClick);
    bind(Bt_Sel_Hilfe1, &QPushButton::clicked, this, &F::Bt_Sel_Hilfe1Click);
    bind(DBGrid_Fundus, &QTableView::clicked, this, &F::DBGrid_FundusCellClick);
    bind(Ed_Laste_Select, &QLineEdit::textChanged, this, &F::Ed_Laste_SelectChange);

    auto* filter = new Fensterfilter(this);
    DBGrid_Fundus->installEventFilter(filter);
    DBGrid_Fundus->viewport()->installEventFilter(filter);
    Ed_sel_5->installEventFilter(filter);
    Ed_Laste_Select->installEventFilter(filter);
    Kuerzel_Tastenfilter_einbauen(Ed_sel_5);
    // A TAB or line break pasted into a tag or a search would reach the tag lists and the export.
    for (QLineEdit* feld : {Ed_sel_5, Ed_Laste_Select, Ed_Such})
        platform::keepOnOneLine(feld);
    new Werkzeugfilter(this);
    Tag_Beschriftungen_einpassen();

    DBNavigator5->setDataset(ZQuery1);
    DBNavigator5->setDeleteQuestion([this] {
        return QStringLiteral("Die Zeile \"") + ZQuery1->field(store::fundus::ATitel)
            + QStringLiteral("\" wird aus dem Fundus gelöscht!\r\n\r\nMöchten Sie den Vorgang fortsetzen?");
    });
    bind(DBNavigator5, &platform::DatasetNavigator::deleted, this, &F::Alle_Zeilen_zaehlen);

    // Every data change of the archive view restarts the timer; a loop with the grid
    // detached changes nothing until it lets the grid follow again.
    Timer_Fundus_Change->stop();
    Timer_Fundus_Change->setInterval(200);
    bind(Timer_Fundus_Change, &QTimer::timeout, this, &F::Timer_Fundus_ChangeTimer);
    bind(ZQuery1, &platform::Dataset::currentChanged, this, &F::DataSource1DataChange);
    auto ohne_Schleife = [this] {
        if (!ZQuery1->controlsDisabled())
            DataSource1DataChange();
    };
    platform::bindFn(ZQuery1, &platform::Dataset::dataReset, this, ohne_Schleife);
    platform::bindFn(ZQuery1, &platform::Dataset::rowChanged, this, [ohne_Schleife](int) { ohne_Schleife(); });
}

// ---------------------------------------------------------------- size and columns

void TForm_Playlist_Fundus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    platform::guarded([this] { FormResize(); });
}

void TForm_Playlist_Fundus::FormResize()
{
    Playlist_Fundus_resizen();
}

void TForm_Playlist_Fundus::Sortierungsbutton_nicht_sichtbar()
{
    Pn_UP_Down_Fundus_Titel->hide();
    Pn_UP_Down_Fundus_Pfad->hide();
}

void TForm_Playlist_Fundus::Spalten_einstellen(bool pfeile, Qt::ScrollBarPolicy waagrecht,
                                               Qt::ScrollBarPolicy senkrecht, int spalte, const int (&breiten)[5])
{
    if (pfeile)
        Sortierungsbutton_sichtbar();
    else
        Sortierungsbutton_nicht_sichtbar();
    DBGrid_Fundus->setHorizontalScrollBarPolicy(waagrecht);
    DBGrid_Fundus->setVerticalScrollBarPolicy(senkrecht);
    auto& spalten = DataSource1->columns();
    for (int i = 1; i <= 5 && i < spalten.size(); ++i)
        spalten[i].width = breiten[i - 1];
    DataSource1->applyColumns();
    // Every preset shows the grid from its first column on.
    DBGrid_Fundus->horizontalScrollBar()->setValue(0);
    Spalte_waehlen(DBGrid_Fundus, spalte);
}

void TForm_Playlist_Fundus::Bt_Feldlaenge_StandardClick()
{
    Standard_Spalten_Breite();
    DBGrid_Fundus->setFocus();
}

void TForm_Playlist_Fundus::Bt_Feldlaenge_KuerzelClick()
{
    Spalten_einstellen(false, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded, 5, {150, 20, 20, 30, 700});
    DBGrid_Fundus->setFocus();
}

void TForm_Playlist_Fundus::Bt_Feldlaenge_PfadeClick()
{
    Spalten_einstellen(false, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn, 1, {95, 820, 20, 30, 700});
    DBGrid_Fundus->setFocus();
}

// ---------------------------------------------------------------- help

void TForm_Playlist_Fundus::Bt_Sel_HilfeClick()
{
    Pn_Hilfe_Fundus->show();
    Pn_Hilfe_Fundus->raise();
}

void TForm_Playlist_Fundus::Bt_Fundus_Hilfe_schiessenClick()
{
    Pn_Hilfe_Fundus->hide();
}

void TForm_Playlist_Fundus::Bt_Sel_Hilfe1Click()
{
    FKey2->Handbuch_oeffnen();
}

// ---------------------------------------------------------------- the grid

QString TForm_Playlist_Fundus::Aktuelle_PLId() const
{
    if (!ZQuery1->isActive() || ZQuery1->recNo() < 0 || ZQuery1->fieldIndex(store::fundus::PLId) < 0)
        return QString();
    return ZQuery1->field(store::fundus::PLId);
}

void TForm_Playlist_Fundus::Tagfenster_sichtbar()
{
    if (!F_TagManip || F_TagManip->isVisible())
        return;
    F_TagManip->setAttribute(Qt::WA_ShowWithoutActivating);
    F_TagManip->show();
}

void TForm_Playlist_Fundus::DBGrid_FundusCellClick()
{
    Tagfenster_sichtbar();
}

void TForm_Playlist_Fundus::DBGrid_FundusKeyDown(int& key)
{
    Tagfenster_sichtbar();
    switch (key) {
    case Qt::Key_Up:
        ZQuery1->prior();
        break;
    case Qt::Key_Down:
        ZQuery1->next();
        break;
    case Qt::Key_Home:
        ZQuery1->first();
        break;
    case Qt::Key_End:
        ZQuery1->last();
        break;
    default:
        return;
    }
    key = 0;
}

void TForm_Playlist_Fundus::DBGrid_FundusKeyUp(int& key)
{
    Pn__Hinweis_Fundus->hide();
    if (!ZConnection1->isOpen())
        return;
    if (key == Qt::Key_Space) {
        Neues_Kuerzel_in_AF1_nf(Ed_sel_5->text(), Aktuelle_PLId());
        ZQuery1->next();
        key = 0;
    }
    FKey2->Zeile_in_der_Playlist_anspringen();
}

void TForm_Playlist_Fundus::DBGrid_FundusMouseEnter()
{
    Pn_Hilfe_Fundus->hide();
    Pn_Fundus_Buttons->hide();
}

void TForm_Playlist_Fundus::DBGrid_FundusMouseUp(Qt::MouseButton button)
{
    if (!ZConnection1->isOpen())
        return;
    if (button == Qt::RightButton) {
        Tagfenster_sichtbar();
        if (F_TagManip)
            F_TagManip->raise();
    } else if (button == Qt::MiddleButton) {
        DB_Alle_zeigen_Sort_Titel(1);
    }
    FKey2->Zeile_in_der_Playlist_anspringen();
}

void TForm_Playlist_Fundus::Alle_Zeilen_zaehlen()
{
    Lb_Rec_alle->setText(QString::number(store::fundus::countRows(*ZConnection1)));
}

// ---------------------------------------------------------------- tag field and memo line

void TForm_Playlist_Fundus::Ed_sel_5DblClick()
{
    Ed_sel_5->clear();
}

void TForm_Playlist_Fundus::Ed_sel_5Enter()
{
    platform::setColor(Ed_sel_5, platform::clFocusColor);
}

void TForm_Playlist_Fundus::Ed_sel_5Exit()
{
    platform::setColor(Ed_sel_5, platform::clEditColor);
}

void TForm_Playlist_Fundus::Ed_sel_5KeyUp()
{
    Ed_sel_5->setFocus();
}

void TForm_Playlist_Fundus::Ed_Laste_SelectChange()
{
    platform::setColor(Ed_Laste_Select, Ed_Laste_Select->text().isEmpty() ? platform::clEditColor : platform::clFocusColor);
}

void TForm_Playlist_Fundus::Ed_Laste_SelectDblClick()
{
    Ed_Laste_Select->clear();
}

// ---------------------------------------------------------------- the timer

void TForm_Playlist_Fundus::DataSource1DataChange()
{
    Timer_Fundus_Change->stop();
    // A closed view (the closing routine closes the database after stopping the timer) starts nothing.
    if (ZQuery1->isActive())
        Timer_Fundus_Change->start();
}

void TForm_Playlist_Fundus::Timer_Fundus_ChangeTimer()
{
    Timer_Fundus_Change->stop();
    // Nothing to show once the database is closed (the closing routine closes it after stopping the timer).
    if (!ZConnection1->isOpen() || !ZQuery1->isActive() || !F_TagManip)
        return;
    // A run that walks the archive view lets messages through on its way: the row is shown once
    // the run is over, not from the middle of it.
    if (ZQuery1->controlsDisabled()) {
        Timer_Fundus_Change->start();
        return;
    }
    // The main window comes to the front, beneath the program's other windows, as a window
    // that owns them; the window the user works in stays on top. Nothing takes the focus.
    if (FKey2) {
        FKey2->raise();
        for (QWidget* fenster : QApplication::topLevelWidgets())
            if (fenster != FKey2 && fenster->isVisible() && !(fenster->windowType() == Qt::Popup))
                fenster->raise();
        if (QWidget* aktiv = QApplication::activeWindow(); aktiv && aktiv != FKey2)
            aktiv->raise();
    }
    Kuerzel_und_Tag_Manip_zeigen();
    F_TagManip->Lb_Anzahl_Buchstaben_Kuerzel->setText(
        QString::number(F_TagManip->Mm_Manip_oben->toPlainText().toUtf8().size()));
    F_TagManip->Lb_Anzahl_Buchstaben_Tags->setText(
        QString::number(F_TagManip->Mm_Manip_unten->toPlainText().toUtf8().size()));
    F_TagManip->Check_Kuerzel_oder_Tag_geaendert();
    Lb_Rec_aktuell->setText(QString::number(ZQuery1->recordCount()));
}
