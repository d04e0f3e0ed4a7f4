// The window icon on X11: the ICO file's pixels go into a photo image that "wm iconphoto" gives to the
// window; the photo is deleted again, since the window manager's copy is taken at once.
#include <tk.h>

#include <string>

#include "engine/file_bytes.h"
#include "icon/ico_image.h"
#include "window/icon_apply.h"
#include "window/tk.h"

namespace tessalin::window {
namespace {

// A photo image of the interpreter, deleted on every way out.
class Photo {
 public:
  explicit Photo(Tcl_Interp* interp)
      : interp_(interp), name_(tk::call(interp, {"image", "create", "photo"})) {}
  ~Photo() {
    try {
      tk::call(interp_, {"image", "delete", name_});
    } catch (...) {
    }
  }
  Photo(const Photo&) = delete;
  Photo& operator=(const Photo&) = delete;
  const std::string& name() const { return name_; }

 private:
  Tcl_Interp* interp_;
  std::string name_;
};

}  // namespace

void apply_icon_file(Tcl_Interp* interp, const std::string& toplevel, const std::filesystem::path& ico_file) {
  icon::Pixels pixels = icon::pixels_from_ico(read_file_bytes(ico_file.string()));
  Photo photo(interp);
  Tk_PhotoHandle handle = Tk_FindPhoto(interp, photo.name().c_str());
  if (!handle) throw tk::TclError("no photo image " + photo.name());
  Tk_PhotoImageBlock block{};
  block.pixelPtr = pixels.rgba.data();
  block.width = pixels.width;
  block.height = pixels.height;
  block.pitch = pixels.width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  if (Tk_PhotoPutBlock(interp, handle, &block, 0, 0, pixels.width, pixels.height, TK_PHOTO_COMPOSITE_SET) !=
      TCL_OK) {
    throw tk::TclError(tk::utf8(Tcl_GetObjResult(interp)));
  }
  tk::call(interp, {"wm", "iconphoto", toplevel, photo.name()});
}

}  // namespace tessalin::window
