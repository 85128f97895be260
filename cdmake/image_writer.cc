#include "cdmake/image_writer.h"

#ifdef TARVELO_HAVE_LIBISOFS

// The image is read from its source block by block, without libburn.
#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/stream.h"

bool writesImages() {
  return true;
}

namespace {

// libisofs is started once for the run and never ended: the image's
// writer thread keeps its own state.
bool startIsoLibrary() {
  static const int started = [] {
    const int code = iso_init_with_flag(1);
    if (code >= 0) {
      // A file that cannot be read is put in the image as zeros, with a
      // message of severity SORRY: that ends the image instead, and the
      // message is kept to name the file, not printed.
      char sorry[] = "SORRY";
      char never[] = "NEVER";
      char id[] = "";
      iso_set_abort_severity(sorry);
      iso_set_msgs_severities(sorry, never, id);
    }
    return code;
  }();
  return started >= 0;
}

// The text of the gravest message the library kept since the last call,
// or "" when it kept none.
std::string keptMessage() {
  std::string text;
  char minimum[] = "SORRY";
  int code = 0;
  int image = 0;
  char message[4096];
  char severity[80];
  while (iso_obtain_msgs(minimum, &code, &image, message, severity) > 0) {
    if (text.empty()) {
      text = message;
    }
  }
  return text;
}

bool fail(std::string& error, const std::string& what, int code) {
  error = what;
  if (code < 0) {
    const char* text = iso_error_to_msg(code);
    error += std::string(": ") + (text != nullptr ? text : "?");
  }
  return false;
}

}  // namespace

bool writeIsoImage(const std::string& out, const std::string& label,
                   const std::vector<ImageEntry>& entries, std::string& error) {
  if (!startIsoLibrary()) {
    return fail(error, "the image library cannot be started", 0);
  }
  keptMessage();
  IsoImage* image = nullptr;
  int code = iso_image_new(label.c_str(), &image);
  if (code < 0) {
    return fail(error, "no image can be made", code);
  }
  std::unique_ptr<IsoImage, void (*)(IsoImage*)> owned(image, iso_image_unref);
  iso_image_set_volume_id(image, label.c_str());
  std::map<std::string, IsoDir*> directories = {
      {"", iso_image_get_root(image)}};
  for (const ImageEntry& entry : entries) {
    const size_t slash = entry.path.rfind('/');
    const std::string parent =
        slash == std::string::npos ? "" : entry.path.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    const auto in = directories.find(parent);
    if (in == directories.end()) {
      return fail(error, entry.path + ": its directory is not in the image", 0);
    }
    if (entry.hostFile.empty()) {
      IsoDir* made = nullptr;
      code = iso_tree_add_new_dir(in->second, name.c_str(), &made);
      directories[entry.path] = made;
    } else {
      code = iso_tree_add_new_node(image, in->second, name.c_str(),
                                   entry.hostFile.c_str(), nullptr);
    }
    if (code < 0) {
      return fail(error, entry.path + " cannot be put in the image", code);
    }
  }
  IsoWriteOpts* options = nullptr;
  code = iso_write_opts_new(&options, 0);
  if (code < 0) {
    return fail(error, "no image can be made", code);
  }
  iso_write_opts_set_iso_level(options, 1);
  burn_source* source = nullptr;
  code = iso_image_create_burn_source(image, options, &source);
  iso_write_opts_free(options);
  if (code < 0) {
    return fail(error, "the image cannot be laid out", code);
  }
  int openError = 0;
  std::unique_ptr<Stream> file = openStream(out.c_str(), "wb", &openError);
  bool written = file != nullptr;
  if (!written) {
    error = "the image file cannot be created (DOS error " +
            std::to_string(openError) + ")";
  }
  unsigned char block[2048];
  int got;
  // The image's size is known before it is written: one that ends early was
  // cut short by a file that could not be read.
  const off_t expected = source->get_size(source);
  off_t total = 0;
  // The writer thread is read to its end whatever happens, so that it ends.
  while ((got = source->read_xt(source, block, sizeof block)) > 0) {
    total += got;
    if (written && file->write(block, static_cast<size_t>(got)) !=
                       static_cast<size_t>(got)) {
      written = false;
      error = "the image file cannot be written (DOS error " +
              std::to_string(file->lastError()) + ")";
    }
  }
  std::string why = keptMessage();
  // The library says it filled the file with zeros; here the image fails.
  const std::string zeros = " Filling with 0s.";
  if (why.size() > zeros.size() &&
      why.compare(why.size() - zeros.size(), zeros.size(), zeros) == 0) {
    why.resize(why.size() - zeros.size());
  }
  if ((got < 0 || total != expected || !why.empty()) && written) {
    written = false;
    error = why.empty() ? "a file of the image cannot be read" : why;
  }
  source->free_data(source);
  free(source);
  if (file != nullptr) {
    const int closeError = file->close();
    if (closeError != 0 && written) {
      written = false;
      error = "the image file cannot be written (DOS error " +
              std::to_string(closeError) + ")";
    }
  }
  return written;
}

#else

bool writesImages() {
  return false;
}

bool writeIsoImage(const std::string&, const std::string&,
                   const std::vector<ImageEntry>&, std::string& error) {
  error = "this build writes no images (it was built without libisofs)";
  return false;
}

#endif
