#pragma once
// The spreadsheet libraries (xlsxwriter, freexl, libzip) are opened on the first spreadsheet
// read or write, not at start: they and what they bring in (a crypto library among them) would
// otherwise be loaded and linked before the login window of every start. SheetIO calls them
// through the pointers below, which carry the libraries' own names and types.
#include <QString>
#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace norix {

// Opens the three libraries once (later calls only give the first answer). False with *why
// (Chinese, for the user) when one of them or one of its functions is missing; the loader's
// own words go to the program log.
bool LoadSheetLibraries(QString *why);

// library, function
#define NORIX_SHEET_FUNCTIONS(X)                                                                                       \
    X(xlsxwriter, workbook_new_opt)                                                                                    \
    X(xlsxwriter, workbook_add_worksheet)                                                                              \
    X(xlsxwriter, workbook_add_format)                                                                                 \
    X(xlsxwriter, workbook_close)                                                                                      \
    X(xlsxwriter, worksheet_set_column_pixels)                                                                         \
    X(xlsxwriter, worksheet_write_number)                                                                              \
    X(xlsxwriter, worksheet_write_blank)                                                                               \
    X(xlsxwriter, worksheet_write_string)                                                                              \
    X(xlsxwriter, worksheet_merge_range)                                                                               \
    X(xlsxwriter, format_set_align)                                                                                    \
    X(xlsxwriter, format_set_bg_color)                                                                                 \
    X(xlsxwriter, format_set_bold)                                                                                     \
    X(xlsxwriter, format_set_border)                                                                                   \
    X(xlsxwriter, format_set_font_color)                                                                               \
    X(xlsxwriter, format_set_font_name)                                                                                \
    X(xlsxwriter, format_set_font_size)                                                                                \
    X(xlsxwriter, format_set_italic)                                                                                   \
    X(xlsxwriter, format_set_num_format)                                                                               \
    X(xlsxwriter, format_set_text_wrap)                                                                                \
    X(xlsxwriter, format_set_underline)                                                                                \
    X(xlsxwriter, lxw_strerror)                                                                                        \
    X(freexl, freexl_open)                                                                                             \
    X(freexl, freexl_open_info)                                                                                        \
    X(freexl, freexl_close)                                                                                            \
    X(freexl, freexl_get_info)                                                                                         \
    X(freexl, freexl_get_worksheet_name)                                                                               \
    X(freexl, freexl_select_active_worksheet)                                                                          \
    X(freexl, freexl_worksheet_dimensions)                                                                             \
    X(freexl, freexl_get_cell_value)                                                                                   \
    X(zip, zip_open)                                                                                                   \
    X(zip, zip_discard)                                                                                                \
    X(zip, zip_fopen)                                                                                                  \
    X(zip, zip_fread)                                                                                                  \
    X(zip, zip_fclose)                                                                                                 \
    X(zip, zip_file_strerror)                                                                                          \
    X(zip, zip_name_locate)

// Set by LoadSheetLibraries; valid only after it returned true. SheetIO names them with
// "using namespace sheetlib", so that its calls read as the libraries' own.
namespace sheetlib {
#define NORIX_SHEET_POINTER(lib, fn) extern decltype(&::fn) fn;
NORIX_SHEET_FUNCTIONS(NORIX_SHEET_POINTER)
#undef NORIX_SHEET_POINTER
} // namespace sheetlib

} // namespace norix
