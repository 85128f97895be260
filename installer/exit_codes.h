#pragma once

// The installer's exit codes, as batch files and the operator see them. The
// tens digit names the step that failed. Codes 3 to 53 come with the
// termination line; 94 to 99 refuse the command line before anything is
// asked or created, and 100 ends the run before anything is done at all.

#include <cstdint>

/// One exit code of the installer.
enum ExitCode : uint16_t {
  kInstalled = 0,          ///< installation complete, or the help pages shown
  kTargetNotCreated = 1,   ///< target directory declined or not created
  kOverwriteDeclined = 2,  ///< overwriting the existing target declined

  kListTemplateMissing = 3,   ///< DIR.LST template not readable here
  kIndexTemplateMissing = 4,  ///< QUORIN02.IDX template not readable here

  kListNotCopied = 11,         ///< COPY of DIR.LST failed
  kListRecordNotRead = 12,     ///< a record of the installed DIR.LST unread
  kListNotOpened = 13,         ///< the installed DIR.LST not opened r+b
  kListRecordNotWritten = 14,  ///< a record of it not written back
  kTooManyListRecords = 15,    ///< DIR.LST holds more than 999 records

  kIndexNotCopied = 21,           ///< COPY of the index failed
  kDriveLetterNotWritten = 22,    ///< the drive letter not written into it
  kInstalledIndexNotOpened = 23,  ///< the installed index not opened

  kListingsNotCopied = 31,  ///< COPY of the listing files failed

  kDownloadPathsNotCreated = 41,  ///< DLPATH.LST not created
  kDownloadListNotRead = 42,      ///< direct access: a DIR.LST record unread
  kDownloadListNotOpened = 43,    ///< direct access: DIR.LST not opened
  kDownloadPathsNotWritten = 44,  ///< DLPATH.LST not written or closed

  kGuideNotCreated = 51,     ///< the guide file DIR. not created
  kGuideListNotOpened = 52,  ///< the guide's DIR.LST not opened
  kGuideNotWritten = 53,  ///< guide not written or closed, or a record unread

  kDriveNotMapped = 94,      ///< the target's or the CD-ROM's drive not mapped
  kTargetOnCdDrive = 95,     ///< the target lies on the CD-ROM drive
  kTargetIsFile = 96,        ///< the target exists as a file
  kDriveNotLetter = 97,      ///< the CD-ROM drive does not begin with A-Z
  kTargetNotFullPath = 98,   ///< the target is not a full DOS path of DOS names
  kTargetPathTooLong = 99,   ///< the target passes 24 characters with its "\"
  kNoStandardHandles = 100,  ///< a standard handle closed, no null device
};
