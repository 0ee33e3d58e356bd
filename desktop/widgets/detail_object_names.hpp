#pragma once
// Object names of the controls of the detail and report windows and of the clearing dialog, which
// the tests look up.
namespace orvanta::object_names {

inline constexpr const char* SMALL_WINDOW = "small_window";
inline constexpr const char* TEXT_WINDOW = "text_window";
inline constexpr const char* PAGE_WINDOW = "page_window";
inline constexpr const char* PAGE_BROWSER = "page_browser";
inline constexpr const char* PAGE_PATH_LABEL = "page_path_label";
inline constexpr const char* WINDOW_TITLE_LABEL = "window_title_label";
inline constexpr const char* WINDOW_LINE_LABEL = "window_line_label";
inline constexpr const char* WINDOW_TEXT_AREA = "window_text_area";
inline constexpr const char* COPY_LOGO = "copy_logo";
inline constexpr const char* SAVE_BUTTON = "save_button";
inline constexpr const char* CLOSE_BUTTON = "close_button";
inline constexpr const char* WINDOW_BUTTON = "window_button";  // the given buttons of a small window

inline constexpr const char* CLEAR_CACHE_DIALOG = "clear_cache_dialog";
inline constexpr const char* CLEAR_CACHE_TEXT = "clear_cache_text";
inline constexpr const char* CLEAR_CACHE_BACKUPS = "clear_cache_backups";
inline constexpr const char* CLEAR_CACHE_ALL = "clear_cache_all";
inline constexpr const char* CLEAR_CACHE_AREA = "clear_cache_area_";  // followed by the area key
inline constexpr const char* CLEAR_CACHE_CANCEL = "clear_cache_cancel";
inline constexpr const char* CLEAR_CACHE_OK = "clear_cache_ok";

}  // namespace orvanta::object_names
