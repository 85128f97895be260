#pragma once

#include <string>
#include <string_view>

/// The upper-case form of an ASCII letter; any other byte as it is.
char upperAscii(char c);

/// A text with its ASCII letters in upper case, as DOS takes names.
std::string upperAsciiText(std::string_view text);

/// True when two texts are equal but for ASCII case, as DOS compares names.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// The DOS form of one path component (upper case, 8.3 cut, trailing dot
/// dropped) in *dosName; false when the component holds a character DOS
/// does not allow in names. With allowWildcards, `?` and `*` are kept.
bool dosNameOf(std::string_view component, std::string* dosName,
               bool allowWildcards = false);

/// The DOS form of the last component of a DOS path, as DOS takes a name
/// (upper case, the name cut to 8 characters and the extension to 3, a
/// trailing dot dropped), in `name`. False when the path ends in a separator
/// or the component holds a character DOS does not allow in names.
bool dosFileNameOf(const char* path, std::string& name);

/// True when a path component is a name DOS allows: a name part of at least
/// one character, at most one dot, and none of the characters DOS refuses in
/// names (control characters, `" * + , / : ; < = > ? [ \ ] |`). Longer parts
/// are legal; DOS cuts them to 8.3.
bool isLegalDosName(std::string_view name);

/// True when a name is already a DOS name as it stands: legal, with a name
/// part of 1 to 8 characters and an extension of 1 to 3 when there is a
/// dot, so that its DOS form equals it but for ASCII case.
bool isDosName(std::string_view name);

/// True when a name is one of DOS's devices (CON, PRN, AUX, NUL, COM1 to
/// COM9, LPT1 to LPT9, CLOCK$), with or without an extension, in any case:
/// DOS opens the device by it in every directory, never a file.
bool isDosDeviceName(std::string_view name);

/// What a host file's name is to DOS, for a command that gives DOS names to
/// host files (an index of a tree, a CD made of one).
enum class HostNameFit {
  /// A DOS 8.3 name as it stands (nothing to cut, no trailing dot), with no
  /// blank and no byte above 0x7E (a host holds those as UTF-8, which no DOS
  /// name shows): DOS finds the file by its upper-case form.
  dosName,
  /// No DOS 8.3 name as it stands.
  notDosName,
  /// A DOS 8.3 name, but a device's (CON.TXT): DOS would open the device.
  deviceName,
};

/// How a host file's name fits DOS, with its DOS form (upper case) in
/// *dosName when it is a DOS name; *dosName is unspecified otherwise.
HostNameFit hostNameFit(std::string_view hostName, std::string* dosName);

/// A DOS name or name part moved off DOS's devices: one whose name part is a
/// device's gets a `_` behind its name part (CON.TXT as CON_.TXT, COM1 as
/// COM1_), as a character DOS cannot show becomes `_`; any other as it is.
std::string dosNameApartFromDevices(std::string_view dosName);

/// A DOS name or pattern as the 11 characters of a directory entry, blank
/// padded, with a `*` spread over the rest of its part as `?`.
std::string dosEntryForm(const std::string& dosName);

/// A DOS name or wildcard pattern as typed (`DIR.LST`, `DIR???.`, `*.IDX`)
/// in entry form: name and extension blank padded, letters in upper case,
/// `?` standing for any character, `*` spread over the rest of its part as
/// `?`. False, with `form` unspecified, for an empty pattern, more than one
/// dot, an empty name before a dot, a part longer than 8 or 3, a `*` that
/// does not end its part, or a character DOS refuses in names.
bool dosPatternForm(std::string_view pattern, std::string& form);

/// True when a name in entry form (11 characters) matches a pattern in entry
/// form, `?` standing for any character (the blank padding included), as
/// DOS matches.
bool matchesDosPattern(std::string_view patternForm,
                       std::string_view entryForm);
