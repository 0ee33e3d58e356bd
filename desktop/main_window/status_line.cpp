#include "desktop/main_window/status_line.hpp"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

#include "core/json_io.hpp"
#include "desktop/widgets/eliding_label.hpp"
#include "desktop/widgets/object_names.hpp"
#include "record_store/cache_stats.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// A bar longer than this is drawn scaled, so that any count fits the bar's int range.
constexpr double BAR_STEPS_LIMIT = 1'000'000.0;

QLabel* plain_label(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName(object_names::STATUS_LINE);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // First row: the status text (the latest log line) with the width the progress box leaves it,
    // room for a long message; a longer one is cut at the right (the log shows it whole).
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    status_ = new ElidingLabel(QString::fromUtf8(orvanta::tr("Ready")), this, 150);
    status_->setObjectName(object_names::STATUS_LABEL);
    status_->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(status_, 1);
    top->addSpacing(18);
    // Second row: the counts whole; only in a window narrower than its usual width are the cache
    // counts cut.
    auto* counts = new QHBoxLayout();
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setSpacing(0);
    count_ = plain_label(QString::fromStdString(trf("Matches: {}", 0)), this, object_names::COUNT_LABEL);
    scan_ = plain_label(QString::fromStdString(trf("Scanned: {}", "-")), this, object_names::SCAN_LABEL);
    cache_ = new ElidingLabel(QString::fromStdString(cache_status_label(RunStatistics{})), this, 120);
    cache_->setObjectName(object_names::CACHE_LABEL);
    cache_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hit_rate_ = plain_label(QString::fromStdString(hit_rate_label(RunStatistics{})), this, object_names::HIT_RATE_LABEL);
    for (QLabel* label : {count_, scan_, static_cast<QLabel*>(cache_), hit_rate_}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        counts->addWidget(label);
        if (label != hit_rate_) counts->addSpacing(18);
    }
    counts->addStretch(1);
    // The progress box: the bar filling it and its text centred over it.
    auto* bar_box = new QWidget(this);
    bar_box->setObjectName(QStringLiteral("progress_box"));
    bar_box->setFixedSize(420, 18);
    auto* stack = new QStackedLayout(bar_box);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    bar_text_ = plain_label(QString(), bar_box, object_names::PROGRESS_LABEL);
    bar_text_->setAlignment(Qt::AlignCenter);
    bar_text_->setFont(QFont(QStringLiteral("Segoe UI"), 8));
    bar_text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar_text_->setStyleSheet(QStringLiteral("background: transparent;"));
    bar_ = new QProgressBar(bar_box);
    bar_->setObjectName(object_names::PROGRESS_BAR);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    stack->addWidget(bar_text_);
    stack->addWidget(bar_);
    bar_text_->raise();
    top->addWidget(bar_box, 0, Qt::AlignRight | Qt::AlignVCenter);
    rows->addLayout(top);
    rows->addLayout(counts);
}

void StatusLine::set_status(const QString& text) { status_->setText(text); }

void StatusLine::show_progress(double value, double maximum, const QString& text) {
    const double scale = maximum > BAR_STEPS_LIMIT ? BAR_STEPS_LIMIT / maximum : 1.0;
    bar_->setRange(0, static_cast<int>(std::lround(maximum * scale)));
    bar_->setValue(static_cast<int>(std::lround(value * scale)));
    bar_text_->setText(text);
}

void StatusLine::set_scan_counts(const QString& scanned, const QString& matches) {
    scan_->setText(scanned);
    count_->setText(matches);
}

void StatusLine::set_hit_count(const QString& text) { count_->setText(text); }
void StatusLine::set_scan_text(const QString& text) { scan_->setText(text); }
void StatusLine::set_cache_text(const QString& text) { cache_->setText(text); }
void StatusLine::set_hit_rate_text(const QString& text) { hit_rate_->setText(text); }

}  // namespace orvanta
