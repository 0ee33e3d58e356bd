#pragma once
// The scan controls of the header band: "Fenster", the MPEC count (box and logarithmic slider),
// "Max Diff Tage", the scan date limit "Bis", "Aktualisieren", "Cache laden" and, in a local
// developer installation, "Website bauen". Their requests leave as signals.
#include <QWidget>

#include <optional>
#include <vector>

#include "core/timestamps.hpp"
#include "desktop/widgets/hover_texts.hpp"

class QLineEdit;
class QPushButton;
class QSlider;

namespace orvanta {

class CountSpinBox;

class ScanControls : public QWidget {
    Q_OBJECT

public:
    // `website_build`: "Website bauen" is offered.
    ScanControls(bool website_build, QWidget* parent = nullptr);

    // The count for a refresh from the count box (200, shown in the box, when it is no number).
    long mpec_count();
    // The scan date limit of "Bis"; a text it cannot read is announced through date_warning.
    std::optional<Instant> scan_stop_before_date();
    // The table's day limit "Max Diff Tage"; an unreadable text is reset to "3".
    double max_diff_days();
    // Puts the count slider at the count's position (the end for counts above its range).
    void move_count_slider(long count);
    // Reads the count and the date limit, moves the slider to the count and asks for a refresh.
    void request_refresh();
    // F5: as a click on "Aktualisieren", only while it is enabled.
    void refresh_if_enabled();

    void set_refresh_enabled(bool enabled);
    void set_website_enabled(bool enabled);
    // The hover texts of the controls, for the window's shared hover window.
    const std::vector<ControlHoverText>& hover_texts() const { return hover_texts_; }

    static constexpr int COUNT_SLIDER_STEPS = 10000;  // the slider's positions 0.0 ... 1.0

signals:
    void refresh_requested(long count, std::optional<orvanta::Instant> stop_before);
    void load_cache_requested();
    void close_windows_requested();
    void website_requested();
    // Return in "Max Diff Tage", or the focus leaving it: the table filters anew.
    void day_limit_entered();
    void date_warning(const QString& text);

private:
    // Slider moved: its count into the count box. Count box left or Return: slider to the count.
    void on_slider_moved(int slider_value);
    void on_count_entered();
    void add_hover_text(QWidget* control, std::string_view text);

    CountSpinBox* count_spin_ = nullptr;
    QLineEdit* count_box_ = nullptr;  // the edit field of count_spin_
    QSlider* count_slider_ = nullptr;
    QLineEdit* max_diff_entry_ = nullptr;
    QLineEdit* stop_date_entry_ = nullptr;
    QPushButton* refresh_button_ = nullptr;
    QPushButton* website_button_ = nullptr;  // only in a local developer installation
    std::vector<ControlHoverText> hover_texts_;
};

}  // namespace orvanta
