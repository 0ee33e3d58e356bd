#pragma once
// The modal dialog that deletes chosen areas of the cache: sizes, the five areas with "All",
// and an OK button that unlocks after a ten-second countdown.
#include <QDialog>

#include <vector>

#include "core/translate.hpp"
#include "record_store/cache_clearing.hpp"

class QCheckBox;
class QPushButton;
class QTimer;

namespace orvanta {

class Session;

inline constexpr int CLEAR_CACHE_COUNTDOWN_SECONDS = 10;
// Marked for the catalogue; shown translated.
inline constexpr const char* CLEAR_CACHE_REFUSAL =
    N_("Please cancel or interrupt the running refresh or WAMO evaluation first.");

class CacheClearDialog : public QDialog {
    Q_OBJECT

public:
    CacheClearDialog(Session& session, QWidget* main_window, std::vector<CacheArea> areas, const CacheAreaSizes& sizes);

    // "Cache löschen": refused while anything may write into the cache (a refresh, a WAMO or
    // repair run, the start-up load or a website build), else the modal clearing dialog, centred
    // over the main window.
    static void ask(Session& session, QWidget* main_window);

    // One second of the countdown; the timer calls it every 1000 ms.
    void countdown_tick();
    // The OK button: refused while a run is active, nothing selected keeps the dialog open,
    // otherwise deletes the selection, reloads what is left and closes.
    void confirm();
    // The paths the ticked area boxes select, in area order, without repetitions.
    std::vector<std::filesystem::path> selection() const;

    QCheckBox* all_box() const { return all_box_; }
    const std::vector<QCheckBox*>& area_boxes() const { return area_boxes_; }
    QPushButton* ok_button() const { return ok_button_; }

private:
    void set_all(bool ticked);
    void area_changed();
    void reload_after_clearing();

    Session& session_;
    std::vector<CacheArea> areas_;
    QCheckBox* all_box_ = nullptr;
    std::vector<QCheckBox*> area_boxes_;
    QPushButton* ok_button_ = nullptr;
    QTimer* countdown_ = nullptr;
    int remaining_ = CLEAR_CACHE_COUNTDOWN_SECONDS;
};

}  // namespace orvanta
