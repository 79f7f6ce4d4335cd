// Every window on a laptop's screen: the program's windows placed on screens of 1366 x 768,
// 1024 x 768 and 1024 x 600, along the archive's road, each control inside the available area
// of the screen or on a page that scrolls in a view inside it; a window larger than the area
// keeps its layout.
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "editor/unit_usb.h"
#include "widgets/screenfit.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/support/screen.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWindow>
#include <QtTest>

#include <cmath>

using testsupport::archiveRow;
using testsupport::ProgramFixture;

namespace {

QString text(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The scroll view whose page w is, or none.
QScrollArea* seiteIn(QWidget* w)
{
    QWidget* sicht = w->parentWidget();
    auto* ansicht = qobject_cast<QScrollArea*>(sicht ? sicht->parentWidget() : nullptr);
    return ansicht && ansicht->widget() == w ? ansicht : nullptr;
}

// The named controls of a shown window that the user cannot reach: a control counts where its
// parents show it, and it is reached when that part lies inside the available area of the
// window's screen, or on a page whose view lies inside the area and scrolls over all of it.
QStringList unerreichbar(QWidget* fenster)
{
    QStringList fehler;
    const QRect flaeche = fenster->screen()->availableGeometry();
    if (!flaeche.contains(fenster->frameGeometry()))
        fehler << QString("%1: Fenster %2 ausserhalb %3").arg(fenster->objectName(), text(fenster->frameGeometry()), text(flaeche));
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        QRect teil = w->rect();
        QWidget* p = w;
        QString grund;
        for (;;) {
            QWidget* eltern = p->parentWidget();
            teil.translate(p->pos());
            if (eltern == fenster) {
                const QRect global(fenster->mapToGlobal(teil.topLeft()), teil.size());
                if (!teil.isEmpty() && !flaeche.contains(global))
                    grund = "auf dem Bildschirm " + text(global);
                break;
            }
            if (QScrollArea* ansicht = seiteIn(eltern)) {
                teil &= eltern->rect();
                const QWidget* sicht = ansicht->viewport();
                const QRect global(sicht->mapToGlobal(QPoint()), sicht->size());
                const QScrollBar* waagrecht = ansicht->horizontalScrollBar();
                const QScrollBar* senkrecht = ansicht->verticalScrollBar();
                if (teil.isEmpty())
                    break;
                if (!flaeche.contains(global))
                    grund = "Ansicht " + text(global);
                else if (waagrecht->maximum() < eltern->width() - sicht->width()
                         || senkrecht->maximum() < eltern->height() - sicht->height()
                         || (waagrecht->maximum() > 0 && !waagrecht->isVisible())
                         || (senkrecht->maximum() > 0 && !senkrecht->isVisible()))
                    grund = "Seite " + text(eltern->rect()) + " nicht ganz zu rollen in " + text(global)
                        + QString(" (%1 %2, %3 %4)").arg(waagrecht->maximum()).arg(waagrecht->isVisible()).arg(senkrecht->maximum()).arg(senkrecht->isVisible());
                break;
            }
            teil &= eltern->rect();
            if (teil.isEmpty())
                break; // hidden behind its parent's edge, as the layout wants it
            p = eltern;
        }
        if (!grund.isEmpty())
            fehler << QString("%1/%2: %3").arg(fenster->objectName(), w->objectName(), grund);
    }
    return fehler;
}

// Every shown window of the program, once the scroll views have shown or hidden their bars.
QStringList allesErreichbar()
{
    QCoreApplication::processEvents();
    QStringList fehler;
    for (QWidget* fenster : QList<QWidget*>{FKey2, Form_Playlist_Fundus, Form2, F_TagManip, Form_ALLE_Kuerzel_und_Tags, Form_USB})
        if (fenster && fenster->isVisible())
            fehler += unerreichbar(fenster);
    return fehler;
}

// The relative luminance of a colour, as contrast ratios count it.
double helligkeit(const QColor& c)
{
    const auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
}

// The mean colour of a part of a picture.
QColor mittel(const QImage& bild, const QRect& teil)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = teil.top(); y <= teil.bottom(); ++y)
        for (int x = teil.left(); x <= teil.right(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            r += c.redF();
            g += c.greenF();
            b += c.blueF();
            ++n;
        }
    return n ? QColor::fromRgbF(float(r / n), float(g / n), float(b / n)) : QColor();
}

// How far a scroll bar's handle stands out from its groove: the contrast ratio of their mean colours.
double griffKontrast(QScrollBar* leiste)
{
    QStyleOptionSlider opt;
    opt.initFrom(leiste);
    opt.orientation = leiste->orientation();
    opt.minimum = leiste->minimum();
    opt.maximum = leiste->maximum();
    opt.sliderPosition = leiste->sliderPosition();
    opt.sliderValue = leiste->value();
    opt.singleStep = leiste->singleStep();
    opt.pageStep = leiste->pageStep();
    opt.upsideDown = leiste->invertedAppearance();
    if (opt.orientation == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    const QStyle* stil = leiste->style();
    const QRect griff = stil->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, leiste);
    QRect rille = stil->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddPage, leiste);
    const QRect davor = stil->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubPage, leiste);
    if (davor.width() * davor.height() > rille.width() * rille.height())
        rille = davor;
    // Inside both parts, away from their edges and outlines.
    const QImage bild = leiste->grab().toImage();
    const double a = helligkeit(mittel(bild, griff.adjusted(3, 3, -3, -3)));
    const double b = helligkeit(mittel(bild, rille.adjusted(3, 3, -3, -3)));
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

#define ALLES_ERREICHBAR(schritt)                                                                                      \
    do {                                                                                                               \
        const QStringList fehler = allesErreichbar();                                                                  \
        QVERIFY2(fehler.isEmpty(), qPrintable(QString(schritt) + ":\n" + fehler.join('\n')));                          \
    } while (false)

} // namespace

class TstBildschirm : public QObject {
    Q_OBJECT

private slots:
    // The archive's road, window by window and panel by panel: welcome, start panel, the list of
    // playlists, the archive with its tools and help panels, the logical search with its help, the
    // all-tags list, the tag window, the USB window, the main window's save, info and help panels,
    // the farewell panel.
    void everyControlWithinReach()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archiveRow(db, "Anna", {{"AF1", "|pop|rock|"}});
        archiveRow(db, "Bert", {{"AF1", "|jazz|"}});
        QVERIFY(program.start());
        ALLES_ERREICHBAR("Begrüßung");
        FKey2->Bt_Start_Einverstanden->click();
        ALLES_ERREICHBAR("Startfeld");
        program.dialogs.answerFolder(program.path("Meine_Playlists"));
        FKey2->Bt_PlayList_alle_laden->click();
        QVERIFY(FKey2->Pn_rgt->isVisible());
        ALLES_ERREICHBAR("Liste der Playlisten");
        FKey2->Bt_rgt_abbrechen->click();

        FKey2->Bt_PlayList_keine_laden->click();
        auto* f = Form_Playlist_Fundus;
        QVERIFY(f->isVisible());
        ALLES_ERREICHBAR("Fundus");
        f->Bt_Mein_Fundus->click();
        QVERIFY(f->Pn_Fundus_Buttons->isVisible());
        ALLES_ERREICHBAR("Fundus-Menü");
        f->Pn_Fundus_Buttons->hide();
        f->Bt_Sel_Hilfe->click();
        ALLES_ERREICHBAR("Fundus-Hilfe");
        f->Bt_Fundus_Hilfe_schiessen->click();

        f->Bt_visible->click();
        QVERIFY(Form2->isVisible());
        ALLES_ERREICHBAR("logische Suche");
        Form2->Bt_Hilfe_Fenster->click();
        ALLES_ERREICHBAR("Hilfe der logischen Suche");
        Form2->hide();

        QTest::mouseClick(f->Ed_sel_5, Qt::LeftButton);
        QVERIFY(Form_ALLE_Kuerzel_und_Tags->isVisible());
        ALLES_ERREICHBAR("alle Kürzel");
        Form_ALLE_Kuerzel_und_Tags->hide();

        emit f->DBGrid_Fundus->clicked(f->DBGrid_Fundus->currentIndex());
        QVERIFY(F_TagManip->isVisible());
        ALLES_ERREICHBAR("Tag-Fenster");
        F_TagManip->hide();

        f->Button1->click();
        QVERIFY(Form_USB->isVisible());
        ALLES_ERREICHBAR("USB-Fenster");
        Form_USB->hide();

        FKey2->Bt_Info->click();
        FKey2->Bt_Hilfe_Eintraege_aendern->click();
        ALLES_ERREICHBAR("Info und Hilfe");
        FKey2->Bt__Info_schliessen->click();
        FKey2->Bt_Entfernen_abbrechen2->click();

        FKey2->Bt_Ende1->click();
        QVERIFY(FKey2->Pn_Abschied->isVisible());
        ALLES_ERREICHBAR("Abschied");
        QCOMPARE(program.problems(), QString());
    }

    // A window larger than the screen's area keeps its layout on its page: the welcome panel's
    // buttons stay where they are, the main window's and the archive's fit to their height lays out
    // for the layout's height, not for the smaller window's; a window that fits has no scroll bar.
    void layoutKeptOnSmallScreens()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        const QRect flaeche = FKey2->screen()->availableGeometry();
        for (QWidget* fenster : QList<QWidget*>{FKey2, Form_Playlist_Fundus}) {
            const QSize layout = platform::layoutSize(fenster);
            QVERIFY2(fenster->frameGeometry().height() <= flaeche.height(), qPrintable(fenster->objectName()));
            auto* ansicht = fenster->findChild<QScrollArea*>("screenFitView");
            QVERIFY(ansicht);
            QCOMPARE(ansicht->verticalScrollBar()->isVisible(), layout.height() > fenster->height());
        }
        QCOMPARE(platform::layoutSize(FKey2), QSize(948, 759));
        QCOMPARE(FKey2->Bt_Start_Einverstanden->geometry(), QRect(16, 640, 440, 44));
        QCOMPARE(FKey2->Pn_Begruessung_n->geometry(), QRect(8, 32, 932, 723));
        QCOMPARE(FKey2->DBGrid1->height(), 759 - 412);
        auto* f = Form_Playlist_Fundus;
        QCOMPARE(platform::layoutSize(f), QSize(856, 728));
        QCOMPARE(f->DBGrid_Fundus->height(), 728 - 324);
        QCOMPARE(f->Pn_Schalter_Fundus->y(), 728 - 260);
    }

    // The handle of a page's scroll bar stands out from its groove (a contrast of 3 to 1 at least),
    // whatever the window's colour.
    void scrollBarHandlesStandOut()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        FKey2->Bt_Start_Einverstanden->click();
        F_TagManip->show();
        int gesehen = 0;
        for (QWidget* fenster : QList<QWidget*>{FKey2, Form_Playlist_Fundus, F_TagManip}) {
            auto* ansicht = fenster->findChild<QScrollArea*>("screenFitView");
            QVERIFY(ansicht);
            for (QScrollBar* leiste : {ansicht->horizontalScrollBar(), ansicht->verticalScrollBar()}) {
                if (!leiste->isVisible())
                    continue;
                ++gesehen;
                const double kontrast = griffKontrast(leiste);
                QVERIFY2(kontrast >= 3.0, qPrintable(QString("%1: %2").arg(fenster->objectName()).arg(kontrast)));
            }
        }
        if (!gesehen)
            QSKIP("every window fits this screen: no scroll bar to look at");
    }

    // A window moved to fit the size it had goes where its code puts it once its new size lets it:
    // the farewell's main window stands at 250, 150, or as near as the screen allows.
    void placeFollowsTheNewSize()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        FKey2->Bt_Ende1->click();
        QVERIFY(FKey2->Pn_Abschied->isVisible());
        const QRect flaeche = FKey2->screen()->availableGeometry();
        const QRect rahmen = FKey2->frameGeometry();
        QCOMPARE(rahmen.topLeft(), QPoint(qMin(250, flaeche.right() + 1 - rahmen.width()),
                                          qMin(150, flaeche.bottom() + 1 - rahmen.height())));
    }

    // The program's own placing is corrected; where the user (through the window system) moves a
    // window stays as it is.
    void ownPlacingCorrected()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        const QRect flaeche = FKey2->screen()->availableGeometry();
        Form_USB->show();
        QVERIFY(flaeche.contains(Form_USB->frameGeometry()));
        Form_USB->move(flaeche.right() - 100, 50);
        QVERIFY(flaeche.contains(Form_USB->frameGeometry()));
        Form_USB->windowHandle()->setFramePosition(QPoint(flaeche.right() - 100, 60));
        QTRY_COMPARE(Form_USB->frameGeometry().topLeft(), QPoint(flaeche.right() - 100, 60));
    }
};

// The tests run once on each screen, each time in an application of its own.
int main(int argc, char** argv)
{
    const bool offscreen = qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
    int fehler = 0;
    for (const char* bildschirm : {"1366x768", "1024x768", "1024x600"}) {
        testsupport::useOffscreenScreen(bildschirm);
        QApplication app(argc, argv);
        qInfo("Bildschirm %s", qPrintable(text(QGuiApplication::primaryScreen()->availableGeometry())));
        TstBildschirm test;
        fehler += QTest::qExec(&test, argc, argv);
        if (!offscreen)
            break; // a real screen is the one it is
    }
    return fehler;
}

#include "tst_bildschirm.moc"
