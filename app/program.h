#pragma once
// The program body: creates the six windows in their order.

// Creates the windows; false when the program ended during the main window's
// first showing (then no other window exists).
bool Fenster_erzeugen();
// Frees the windows again (end of the program, tests).
void Fenster_freigeben();
