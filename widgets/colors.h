#pragma once
// Colours as the layout gives them: the platform's colour value, whose bytes
// from high to low are blue, green and red (255 is red, 0x008000 green).
#include <QColor>

class QWidget;

namespace platform {

constexpr int clRed = 255;
constexpr int clGreen = 0x008000;
constexpr int clLime = 0x00FF00;
constexpr int clYellow = 0x00FFFF;
constexpr int clWhite = 0xFFFFFF;
constexpr int clBlue = 0xFF0000;
constexpr int clEditColor = 14611422;  // input fields
constexpr int clFocusColor = 14013949; // input field with the focus

QColor toQColor(int value);
// Paints the widget's background in the colour and remembers the value.
void setColor(QWidget* w, int value);
// The colour value last set, or -1.
int color(const QWidget* w);
// Applies the layout colours: the widget properties "kadenzoColor" and "kadenzoFontColor"
// of the window and all its children.
void applyLayoutColors(QWidget* root);
// Font colour.
void setFontColor(QWidget* w, int value);

} // namespace platform
