/*
 * String constants that name the main window's controls, so code and tests can find a control by
 * its object name instead of holding a pointer to it. Each value is given to the real widget with
 * setObjectName and is what a lookup searches for, so both sides change together when a string
 * here changes. Two constants must never share a value, or a lookup would find either control.
 */
#pragma once
// Object names of the controls the code and the tests look up; the layout keeps them for the
// real controls.
namespace orvanta::object_names {

inline constexpr const char* MAIN_WINDOW = "orvanta_main_window";
inline constexpr const char* INFO_MENU = "info_menu";
inline constexpr const char* VIEW_MENU = "view_menu";
inline constexpr const char* MAIN_SPLITTER = "main_splitter";
inline constexpr const char* TABLE_LOG_SPLITTER = "table_log_splitter";
inline constexpr const char* STATUS_LABEL = "status_label";
inline constexpr const char* COUNT_LABEL = "count_label";
inline constexpr const char* SCAN_LABEL = "scan_label";
inline constexpr const char* CACHE_LABEL = "cache_label";
inline constexpr const char* HIT_RATE_LABEL = "hit_rate_label";
// Lookups match the string "progress", not the constant's name; the same holds below, where
// SEARCH_FIELD is "table_search" and RESULTS_PANEL and LOG_PANEL end in "_block".
inline constexpr const char* PROGRESS_BAR = "progress";
inline constexpr const char* PROGRESS_LABEL = "progress_label";
inline constexpr const char* LOG_TEXT = "log_text";
inline constexpr const char* MPEC_COUNT_BOX = "mpec_count_box";
inline constexpr const char* SCAN_STOP_DATE_ENTRY = "scan_stop_date_entry";
inline constexpr const char* REFRESH_BUTTON = "refresh_button";
inline constexpr const char* LOAD_CACHE_BUTTON = "load_cache_button";
inline constexpr const char* CLOSE_WINDOWS_BUTTON = "close_windows_button";
inline constexpr const char* INTERRUPT_BUTTON = "interrupt_button";
inline constexpr const char* CANCEL_BUTTON = "cancel_button";
inline constexpr const char* CLEAR_LOG_BUTTON = "clear_log_button";
inline constexpr const char* REPAIR_BUTTON = "repair_button";
inline constexpr const char* LOCAL_WEBSITE_BUTTON = "local_website_button";
inline constexpr const char* RESULTS_VIEW = "results_view";
inline constexpr const char* OWN_FILTER = "own_filter";
inline constexpr const char* SEARCH_FIELD = "table_search";
inline constexpr const char* RESULTS_PANEL = "table_block";
inline constexpr const char* SCAN_CONTROLS = "scan_controls";
inline constexpr const char* STATUS_LINE = "status_line";
inline constexpr const char* LOG_PANEL = "log_block";
inline constexpr const char* PLOT_PANELS = "plot_panels";
inline constexpr const char* SESSION = "session";

}  // namespace orvanta::object_names
