// The theme "solar": the built-in default icon, the class key bindings, the ttk styles built from
// the theme's colours, and the option database that colours plain Tk widgets when they are made.
#include "window/theme.h"

#include <cmath>
#include <string>
#include <vector>

#include "icon/icon_data.h"
#include "window/theme_colours.h"
#include "window/tk.h"

namespace tessalin::window {
namespace {

using tk::Arg;
using tk::call;

// Runs `words` followed by `more` as one command.
void call_with(Tcl_Interp* interp, std::initializer_list<Arg> words, std::initializer_list<Arg> more) {
  std::vector<tk::Obj> all;
  all.reserve(words.size() + more.size());
  for (const Arg& w : words) all.push_back(w.obj());
  for (const Arg& w : more) all.push_back(w.obj());
  call(interp, all);
}

void configure(Tcl_Interp* interp, const char* style, std::initializer_list<Arg> options) {
  call_with(interp, {"ttk::style", "configure", style}, options);
}

void map(Tcl_Interp* interp, const char* style, std::initializer_list<Arg> options) {
  call_with(interp, {"ttk::style", "map", style}, options);
}

// The layer's own picture, for the main window and every top-level window made later.
void install_default_icon(Tcl_Interp* interp) {
  call(interp, {"image", "create", "photo", kDefaultIconImage, "-format", "png", "-data",
                std::string(icon::default_icon_png)});
  call(interp, {"wm", "iconphoto", ".", "-default", kDefaultIconImage});
}

// Return and keypad Enter press the focused themed button, the space bar does not; Control-a and
// Control-A (Shift or Caps Lock) select everything in entries and text boxes and go no further.
// On X11 Tk also reaches Control-a and Control-A through the virtual events of its Emacs-like line
// bindings, which would win over the class bindings here: those key sequences leave the virtual events.
constexpr const char* kClassBindings = R"tcl(
event delete <<LineStart>> <Control-Key-a> <Control-Lock-Key-A>
event delete <<SelectLineStart>> <Control-Key-A> <Control-Lock-Key-a>
bind TButton <Key-Return> {+%W invoke}
bind TButton <KP_Enter> {+%W invoke}
bind TButton <Key-space> {}
foreach key {<Control-a> <Control-A>} {
  bind TEntry $key {%W selection range 0 end; %W icursor end; break}
  bind Text $key {%W tag add sel 1.0 end; %W mark set insert end; %W see end; break}
}
unset key
)tcl";

void configure_root_style(Tcl_Interp* interp) {
  configure(interp, ".",
            {"-background", solar::bg, "-foreground", solar::fg, "-darkcolor", solar::border, "-troughcolor",
             solar::bg, "-selectbackground", solar::selectbg, "-selectforeground", solar::selectfg,
             "-borderwidth", 1, "-focuscolor", ""});
}

// A coloured button: face and edges in the keyword's colour, darker when hovered and pressed.
void configure_button(Tcl_Interp* interp, const char* style, const char* keyword) {
  const std::string c = keyword_colour(keyword);
  const std::string text = style_foreground(keyword);
  const std::string hover = button_hover(c);
  const std::string pressed = button_pressed(c);
  const DerivedColours& d = derived_colours();
  // Tk draws the focus element's ring even at focusthickness 0 (as a thin dashed line), so the
  // layout of a coloured button leaves the element out: no focus ring is shown.
  call(interp, {"ttk::style", "layout", style,
                "Button.border -sticky nswe -border 1 -children "
                "{Button.padding -sticky nswe -children {Button.label -sticky nswe}}"});
  configure(interp, style, {"-background",     c,       "-bordercolor", c,    "-darkcolor", c,
                            "-lightcolor",     c,       "-foreground",  text, "-relief",    "raised",
                            "-focusthickness", 0,       "-focuscolor",  text, "-padding",   tk::list({10, 5}),
                            "-anchor",         "center"});
  // First matching state wins: disabled, then pressed, then hover.
  const tk::Obj faces =
      tk::list({"disabled", d.disabled_face, "pressed !disabled", pressed, "hover !disabled", hover});
  map(interp, style,
      {"-foreground", tk::list({"disabled", d.disabled_text}), "-background", faces, "-bordercolor",
       tk::list({"disabled", d.disabled_face}), "-darkcolor", faces, "-lightcolor", faces});
}

void configure_labels(Tcl_Interp* interp) {
  configure(interp, "TLabel", {"-foreground", solar::fg, "-background", solar::bg});
  configure(interp, "light.TLabel", {"-foreground", keyword_colour("light"), "-background", solar::bg});
  configure(interp, "TLabelframe",
            {"-relief", "raised", "-borderwidth", 1, "-bordercolor", solar::selectbg, "-lightcolor",
             solar::bg, "-darkcolor", solar::bg, "-background", solar::bg});
  configure(interp, "TLabelframe.Label", {"-foreground", solar::fg, "-background", solar::bg});
}

void configure_entry(Tcl_Interp* interp) {
  configure(interp, "TEntry",
            {"-bordercolor", solar::selectbg, "-darkcolor", solar::inputbg, "-lightcolor", solar::inputbg,
             "-fieldbackground", solar::inputbg, "-foreground", solar::inputfg, "-insertcolor",
             solar::inputfg, "-padding", 5});
  const tk::Obj edges = tk::list(
      {"focus invalid", solar::danger, "focus !disabled", solar::primary, "readonly", solar::selectbg});
  map(interp, "TEntry",
      {"-foreground", tk::list({"disabled", solar::selectbg}), "-fieldbackground",
       tk::list({"readonly", solar::selectbg}), "-bordercolor",
       tk::list(
           {"invalid", solar::danger, "focus !disabled", solar::primary, "hover !disabled", solar::primary}),
       "-lightcolor", edges, "-darkcolor", edges});
}

// The trough from "clam", the bar from "default", the bar growing from the left.
void configure_progress_bar(Tcl_Interp* interp) {
  call(interp, {"ttk::style", "element", "create", "Horizontal.Progressbar.trough", "from", "clam"});
  call(interp, {"ttk::style", "element", "create", "Horizontal.Progressbar.pbar", "from", "default"});
  call(interp, {"ttk::style", "layout", "Horizontal.TProgressbar",
                "Horizontal.Progressbar.trough -sticky nswe -children "
                "{Horizontal.Progressbar.pbar -side left -sticky ns}"});
  const double scaling = tk::to_double(interp, tk::call_obj(interp, {"tk", "scaling"}).get());
  const std::string& trough = derived_colours().progress_trough;
  configure(interp, "Horizontal.TProgressbar",
            {"-thickness", progress_bar_thickness(scaling), "-borderwidth", 1, "-bordercolor", trough,
             "-troughcolor", trough, "-lightcolor", solar::border, "-pbarrelief", "flat", "-background",
             solar::primary});
}

void create_theme(Tcl_Interp* interp) {
  call(interp, {"ttk::style", "theme", "create", "solar", "-parent", "clam"});
  call(interp, {"ttk::style", "theme", "use", "solar"});
  configure_root_style(interp);
  configure_button(interp, "primary.TButton", "primary");
  configure_button(interp, "warning.TButton", "warning");
  configure_labels(interp);
  configure_entry(interp);
  configure_progress_bar(interp);
}

void add_option(Tcl_Interp* interp, const char* pattern, const Arg& value) {
  call(interp, {"option", "add", pattern, value.obj()});
}

// Plain Tk widgets take these from the option database when they are made. A text box's focus
// highlight is its highlight background, selectbg, so its thin border keeps one colour.
void colour_plain_widgets(Tcl_Interp* interp) {
  call(interp, {".", "configure", "-background", solar::bg});
  add_option(interp, "*Toplevel.background", solar::bg);
  add_option(interp, "*Text*Font", "TkDefaultFont");
  add_option(interp, "*Label.foreground", solar::fg);
  add_option(interp, "*Label.background", solar::bg);
  add_option(interp, "*Frame.background", solar::bg);
  add_option(interp, "*Text.background", solar::inputbg);
  add_option(interp, "*Text.foreground", solar::inputfg);
  add_option(interp, "*Text.insertBackground", solar::inputfg);
  add_option(interp, "*Text.insertWidth", 1);
  add_option(interp, "*Text.selectBackground", solar::selectbg);
  add_option(interp, "*Text.selectForeground", solar::selectfg);
  add_option(interp, "*Text.relief", "flat");
  add_option(interp, "*Text.highlightThickness", 1);
  add_option(interp, "*Text.highlightBackground", solar::selectbg);
  add_option(interp, "*Text.highlightColor", solar::selectbg);
  add_option(interp, "*Text.padX", 5);
  add_option(interp, "*Text.padY", 5);
  add_option(interp, "*Menu.background", solar::bg);
  add_option(interp, "*Menu.foreground", solar::fg);
  add_option(interp, "*Menu.activeBackground", solar::selectbg);
  add_option(interp, "*Menu.activeForeground", solar::selectfg);
  add_option(interp, "*Menu.selectColor", solar::primary);
  add_option(interp, "*Menu.relief", "flat");
  add_option(interp, "*Menu.borderWidth", 0);
  add_option(interp, "*Menu.tearOff", 0);
}

}  // namespace

int progress_bar_thickness(double scaling) {
  return static_cast<int>(std::ceil(10.0 * scaling / 1.3339898243886428));
}

void apply_theme(Tcl_Interp* interp) {
  install_default_icon(interp);
  tk::eval_fixed(interp, kClassBindings);
  create_theme(interp);
  colour_plain_widgets(interp);
}

}  // namespace tessalin::window
