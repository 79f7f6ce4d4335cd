/*
 * Converts the platform's blue-green-red colour value to a QColor and writes it into widget
 * palettes. setColor also stores the value in the property "kadenzoColor", so color() can read it
 * back and applyLayoutColors can apply it again together with the alternate-row and font colours
 * that are kept as properties.
 */
#include "widgets/colors.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace platform {

QColor toQColor(int value)
{
    // The low byte is red: 255 gives (255, 0, 0), 0x008000 gives (0, 128, 0) and 0xFF0000 gives
    // (0, 0, 255).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void setColor(QWidget* w, int value)
{
    if (!w)
        return;
    w->setProperty("kadenzoColor", value);
    QPalette pal = w->palette();
    const QColor c = toQColor(value);
    // Line edits, combo boxes and scroll areas paint their contents in Base. Other widgets fill
    // their background from Window and Button, which shows only with auto-fill switched on.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w)) {
        pal.setColor(QPalette::Base, c);
    } else {
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Button, c);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

int color(const QWidget* w)
{
    if (!w)
        return -1;
    const QVariant v = w->property("kadenzoColor");
    // -1 means that no colour was ever stored in the property.
    return v.isValid() ? v.toInt() : -1;
}

void setFontColor(QWidget* w, int value)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(value));
    pal.setColor(QPalette::Text, toQColor(value));
    pal.setColor(QPalette::ButtonText, toQColor(value));
    w->setPalette(pal);
}

void applyLayoutColors(QWidget* root)
{
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root may carry the properties itself, so it is handled before its descendants.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const QVariant bg = w->property("kadenzoColor");
        if (bg.isValid())
            setColor(w, bg.toInt());
        const QVariant alt = w->property("kadenzoAlternateColor");
        if (alt.isValid()) {
            // An alternate row colour only has a meaning for item views; on any other widget the
            // property is ignored.
            if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                QPalette pal = view->palette();
                pal.setColor(QPalette::AlternateBase, toQColor(alt.toInt()));
                view->setPalette(pal);
                view->setAlternatingRowColors(true);
            }
        }
        const QVariant fg = w->property("kadenzoFontColor");
        if (fg.isValid())
            setFontColor(w, fg.toInt());
    }
}

} // namespace platform
