// -view: the archives of the command line served to the browser, live, until the user
// stops the server.
#pragma once

// Opens and lists every archive (naming those it cannot read, as an export does), serves
// the readable ones on 127.0.0.1 and prints the address, opens the browser on it unless
// -nobrowser, then serves until Ctrl-C, the console window's close, SIGTERM or SIGHUP.
// Returns 0 once stopped; 1 when no archive could be read or the port could not be had.
int RunView();
