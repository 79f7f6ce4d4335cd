// A window's key preview: the handler sees every key press meant for the window
// or a control inside it once, before the control; a consumed key never
// reaches the control, other windows' keys never reach the handler.
#include "widgets/keypreview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace {

struct Gesehen {
    QObject* sender;
    int key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

class TstKeyPreview : public QObject {
    Q_OBJECT
private slots:
    void previewBeforeTheControls()
    {
        QWidget fenster;
        auto* layout = new QVBoxLayout(&fenster);
        auto* feld = new QLineEdit(&fenster);
        layout->addWidget(feld);
        QWidget anderes; // another window
        auto* fremd = new QLineEdit(&anderes);

        QList<Gesehen> gesehen;
        new platform::KeyPreview(&fenster, [&](QObject* sender, QKeyEvent* e) {
            gesehen.append({sender, e->key(), e->modifiers()});
            return e->key() == Qt::Key_X; // X is consumed
        });
        fenster.show();
        anderes.show();

        QTest::keyClick(feld, Qt::Key_A);
        QTest::keyClick(feld, Qt::Key_X);
        QTest::keyClick(feld, Qt::Key_F5, Qt::ControlModifier); // ignored by the edit: travels on to its parent
        QTest::keyClick(&fenster, Qt::Key_B);
        QTest::keyClick(fremd, Qt::Key_C);

        QCOMPARE(feld->text(), QString("a"));
        QCOMPARE(fremd->text(), QString("c"));
        // Ctrl comes as a key press of its own before F5; F5 is seen once, though it travels on.
        QList<int> tasten;
        for (const Gesehen& g : gesehen)
            tasten << g.key;
        QCOMPARE(tasten, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_Control, Qt::Key_F5, Qt::Key_B}));
        QCOMPARE(gesehen.at(0).sender, feld);
        QCOMPARE(gesehen.at(3).modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
        QCOMPARE(gesehen.at(4).sender, &fenster);
    }

    // The same key pressed again in the same control is a new key: seen again, also while held
    // down (a repeat comes without a release in between).
    void aKeyAgainIsSeenAgain()
    {
        QWidget fenster;
        auto* feld = new QLineEdit(&fenster);
        int gesehen = 0;
        new platform::KeyPreview(&fenster, [&](QObject*, QKeyEvent*) {
            ++gesehen;
            return false;
        });
        fenster.show();
        QTest::keyClick(feld, Qt::Key_A);
        QTest::keyClick(feld, Qt::Key_A);
        QTest::keyPress(feld, Qt::Key_B);
        QTest::keyPress(feld, Qt::Key_B);
        QCOMPARE(feld->text(), QString("aabb"));
        QCOMPARE(gesehen, 4);
    }
};

QTEST_MAIN(TstKeyPreview)
#include "tst_keypreview.moc"
