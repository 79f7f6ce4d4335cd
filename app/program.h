#pragma once
// The program body: creates the six windows in their order.

// Creates the windows; false when the program ended during the main window's
// first showing (then no other window exists).
bool Fenster_erzeugen();
// Frees the windows again (end of the program, tests).
void Fenster_freigeben();
// Puts every module value back to where a fresh start finds it, so that the program can
// be started again in one process (the tests do): the shared values, the free selection's
// operator, the end-of-program mark and the hints.
void Modulwerte_zuruecksetzen();
