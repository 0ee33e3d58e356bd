#pragma once
// The status line under the header band: the status text (the latest log line, cut at the right
// when the room is short), the hit and scan counts, the cache counts, the hit rate, and the
// progress box with its bar and the text centred over it.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace orvanta {

class ElidingLabel;

class StatusLine : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    void set_status(const QString& text);
    // The bar at `value` of `maximum` (as the session gives them: clamped, maximum at least 1;
    // drawn scaled where the maximum exceeds the bar's steps) and its text.
    void show_progress(double value, double maximum, const QString& text);
    void set_scan_counts(const QString& scanned, const QString& matches);
    void set_hit_count(const QString& text);
    void set_scan_text(const QString& text);
    void set_cache_text(const QString& text);
    void set_hit_rate_text(const QString& text);

private:
    ElidingLabel* status_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* scan_ = nullptr;
    ElidingLabel* cache_ = nullptr;
    QLabel* hit_rate_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* bar_text_ = nullptr;
};

}  // namespace orvanta
