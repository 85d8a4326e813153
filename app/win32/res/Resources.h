#pragma once
// The resource numbers of Tarvelle.scr, for Tarvelle.rc and the code that loads them.

// The program's icon: number 100, where Windows' screen-saver settings look for a screen saver's icon.
#define IDI_TARVELLE 100
// The name Windows' screen-saver list shows for Tarvelle.scr: string 1 of the file.
#define IDS_DESCRIPTION 1
