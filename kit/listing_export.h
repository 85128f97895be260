#pragma once

#include <string>
#include <vector>

#include "kit/kit_files.h"

/// The catalogue web page of the conference whose directory list is `list`,
/// in pieces to be written in order:
/// every area (or record `only`'s alone, when it is not 0), their entries
/// and the guide DIR. beside the list, titled `title` or, when it is null,
/// by the folder that holds the list. The exit code: a failure, said on
/// standard error, when the list or a listing cannot be read; an area
/// whose listing cannot be read is on the page as such, and `page` is left
/// empty only when the list itself cannot be read.
int makeCataloguePage(const FileArgument& list, unsigned long only,
                      const char* title, std::vector<std::string>& page);
