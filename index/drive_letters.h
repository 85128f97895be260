#pragma once

/// Writes a drive letter, as given, into byte 0 of every path record of the
/// open index (opened for reading and writing), showing "Processing Path %3ld"
/// per record and a closing line feed. True when every record was rewritten;
/// false at the first failed read or write (records before it stay
/// rewritten, those after keep their letter) or when the file size cannot be
/// taken (then nothing is printed). Sets no indexError.
bool rewriteDriveLetters(char letter);
