// The commands of the macro language: the names the tokenizer knows as commands, and the
// statement that runs one. A command is never part of an expression, so a formula text can
// name none.
#include "macro/Macro.h"

#include "platform/Cp932.h"

namespace {

constexpr std::string_view kCommandNames[] = {
    "transe",
    "rotate",
    "scale",
    "mirror",
    "save_to_val",
    "save_to_text",
    "set_macro",
    "set_mode",
    "set_level",
    "set_message",
    "draw_all",
    "add_line",
    "add_select_line",
    "add_box",
    "add_frame",
    "add_circle",
    "add_arc",
    "add_text",
    "add_polygon",
    "add_text_pos",
    "del_text_text",
    "rep_text_text",
    "rep_text_text_all",
    "rep_text_text_all_files",
    "add_point",
    "add_image",
    "set_paper",
    "set_text_no",
    "set_pen_color_no",
    "set_pen_kind_no",
    "set_metafile_mono",
    "set_metafile_color",
    "clear_group_name_all",
    "clear_layar_name_all",
    "set_group_name",
    "set_layar_name",
    "set_layar",
    "set_group",
    "set_scale",
    "set_scale_all",
    "clear_data_all",
    "set_text_property",
    "set_save_timer",
    "set_arc_detail",
    "load_group_name_all",
    "load_layar_name_all",
    "add_text_from_file",
    "set_tab_space",
    "execute",
    "del_pickup_list",
    "pickup_start",
    "pickup_end",
    "pickup_off",
    "esc_off",
    "esc_on",
};

} // namespace

std::span<const std::string_view> MacroCommandNames() {
    return kCommandNames;
}

// The commands act on the drawing and the window; until they are in place a command ends the
// run with a report naming it, so that no macro believes it drew.
void TMacro::MacroCommand() {
    MacroError(Cp932Literal("このコマンドはまだ使えません: ") + TokenText);
}
