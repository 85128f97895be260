#include "cdmake/image_writer.h"

#ifdef TARVELO_HAVE_LIBISOFS

// The image is read from its source block by block, without libburn.
#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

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

// The time the volume, its directories and the template are recorded with:
// SOURCE_DATE_EPOCH's, where it is set, so that one tree makes one image.
time_t runTime() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && seconds >= 0) {
      return static_cast<time_t>(seconds);
    }
  }
  return std::time(nullptr);
}

void dateWith(IsoNode* node, time_t when) {
  iso_node_set_mtime(node, when);
  iso_node_set_atime(node, when);
  iso_node_set_ctime(node, when);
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
  const time_t now = runTime();
  dateWith(reinterpret_cast<IsoNode*>(iso_image_get_root(image)), now);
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
    IsoNode* node = nullptr;
    if (entry.hostFile.empty()) {
      IsoDir* made = nullptr;
      code = iso_tree_add_new_dir(in->second, name.c_str(), &made);
      directories[entry.path] = made;
      node = reinterpret_cast<IsoNode*>(made);
    } else {
      code = iso_tree_add_new_node(image, in->second, name.c_str(),
                                   entry.hostFile.c_str(), &node);
    }
    if (code >= 0 && node != nullptr &&
        (entry.hostFile.empty() || entry.isDatedWithRun)) {
      dateWith(node, now);
    } else if (code >= 0 && node != nullptr && entry.isDatedFirstDosDay) {
      std::tm first = {};
      first.tm_year = 80;
      first.tm_mday = 1;
      first.tm_isdst = -1;
      dateWith(node, std::mktime(&first));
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
  // Each file's own date, not the time of the run, in its directory record.
  iso_write_opts_set_dir_rec_mtime(options, 1);
  char noUuid[] = "";
  iso_write_opts_set_pvd_times(options, now, now, 0, 0, noUuid);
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
  // Read in large pieces: the writer thread hands on what it has.
  std::vector<unsigned char> block(2048);
  int got;
  // The image's size is known before it is written: one that ends early was
  // cut short by a file that could not be read.
  const off_t expected = source->get_size(source);
  off_t total = 0;
  // The writer thread is read to its end whatever happens, so that it ends.
  while ((got = source->read_xt(source, block.data(),
                                static_cast<int>(block.size()))) > 0) {
    total += got;
    if (written && file->write(block.data(), static_cast<size_t>(got)) !=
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
