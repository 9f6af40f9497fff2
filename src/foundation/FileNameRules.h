// What a name must look like to be written as a file name, alike on every system the tool
// runs on, so that each writes the same files: the rules for names from the database and
// for the folders named after archives, and the one rule of when two names are the same.
#pragma once

#include <string>

// Characters that Windows file names cannot hold ('/', '\\', ':', '*', '?', '"', '<',
// '>', '|' and the control characters).
bool IsForbiddenInFileName(unsigned char c);

// True when `name` would open a device on Windows: its part before the first dot, trailing
// blanks aside, is CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9 (also
// with the superscript digits 1 to 3), in any letter case (Platform::DeviceWordLength).
bool IsReservedDeviceName(const std::string& name);

// `name` made writable: each forbidden character becomes '_', and a reserved device word
// gets '_' after it ("CON" is "CON_", "nul.txt" is "nul_.txt"). A name that needs neither
// comes back as it is.
std::string CleanFileName(const std::string& name);

// The one rule of "the same file name", for every name and path the run gives (the stem
// plan, archive folders, the close pool's order of files of one name, the pictures): two
// names are the same when they are equal once every letter is folded as the tool folds it
// on every system (CaseFold), or as this system compares names (Platform::FileNameKey:
// Windows' upper case). Their key: the system's form of the folded name, so that on every
// system names that differ only in letter case meet, and on Windows also those that its
// upper case joins.
std::string SameNameKey(const std::string& name);
