/*
 * Builds and runs the cache-clearing dialog. ask refuses while the session reports the cache in
 * use; otherwise it measures the areas and shows the dialog centred over the main window. OK
 * starts disabled while a one-second timer counts remaining_ down from ten and enables it at zero.
 * "All" and the area boxes keep each other in step with their signals blocked, so neither sets the
 * other off again. confirm checks once more for a running job, clears the ticked paths, reloads
 * what is left into the session, logs the result and closes.
 */
#include "desktop/windows/cache_clear_dialog.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "core/paths.hpp"
#include "desktop/widgets/detail_object_names.hpp"
#include "desktop/session/session.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "presentation/cache_clear_texts.hpp"
#include "record_store/cache_store.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CacheClearDialog::CacheClearDialog(Session& session, QWidget* main_window, std::vector<CacheArea> areas,
                                   const CacheAreaSizes& sizes)
    : QDialog(main_window), session_(session), areas_(std::move(areas)) {
    setObjectName(object_names::CLEAR_CACHE_DIALOG);
    setWindowTitle(QString::fromUtf8(orvanta::tr("Clear cache")));
    setModal(true);
    // Application-modal: while the dialog is open, input to every other window of the program is
    // blocked.
    setWindowModality(Qt::ApplicationModal);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setSizeConstraint(QLayout::SetFixedSize);  // not resizable

    auto* heading = new QLabel(QString::fromUtf8(orvanta::tr("Really clear the cache?")), this);
    heading->setFont(QFont(QStringLiteral("Segoe UI"), 11, QFont::Bold));
    heading->setContentsMargins(0, 14, 0, 6);
    grid->addWidget(heading, 0, 0, 1, 2, Qt::AlignLeft);

    auto* text = new QLabel(qt(cache_clear_intro_text(sizes.everything)), this);
    text->setObjectName(object_names::CLEAR_CACHE_TEXT);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFixedWidth(620);
    grid->addWidget(text, 1, 0, 1, 2, Qt::AlignLeft);

    auto* boxes = new QVBoxLayout();
    all_box_ = new QCheckBox(qt(cache_area_check_label(tr_ctx("cache areas", "All"), sizes.everything)), this);
    all_box_->setObjectName(object_names::CLEAR_CACHE_ALL);
    boxes->addWidget(all_box_);
    for (size_t i = 0; i < areas_.size(); ++i) {
        // If fewer sizes than areas were measured, the missing areas get empty stats instead of an
        // index past the end.
        const StorageStats& stats = i < sizes.areas.size() ? sizes.areas[i] : StorageStats{};
        auto* box = new QCheckBox(qt(cache_area_check_label(areas_[i].label, stats)), this);
        // The common prefix plus the area's key gives each box its own findable name.
        box->setObjectName(QString::fromUtf8(object_names::CLEAR_CACHE_AREA) + qt(areas_[i].key));
        boxes->addWidget(box);
        area_boxes_.push_back(box);
        connect(box, &QCheckBox::toggled, this, [this] { area_changed(); });
    }
    connect(all_box_, &QCheckBox::toggled, this, [this](bool ticked) { set_all(ticked); });
    auto* backups = new QLabel(qt(cache_clear_backups_text(sizes.backups)), this);
    backups->setObjectName(object_names::CLEAR_CACHE_BACKUPS);
    backups->setTextFormat(Qt::PlainText);
    boxes->addWidget(backups);
    grid->addLayout(boxes, 2, 0, 1, 2);

    // TRANSLATORS: the button that leaves the dialog without deleting anything
    auto* cancel = new QPushButton(QString::fromUtf8(tr_ctx("clear cache dialog", "Cancel")), this);
    cancel->setObjectName(object_names::CLEAR_CACHE_CANCEL);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    grid->addWidget(cancel, 3, 0, Qt::AlignRight);
    // The first label shows the full count, because remaining_ starts at
    // CLEAR_CACHE_COUNTDOWN_SECONDS.
    ok_button_ = new QPushButton(qt(cache_clear_ok_text(remaining_)), this);
    ok_button_->setObjectName(object_names::CLEAR_CACHE_OK);
    ok_button_->setEnabled(false);
    connect(ok_button_, &QPushButton::clicked, this, [this] { session_.guarded(N_("Clear cache"), [this] { confirm(); }); });
    grid->addWidget(ok_button_, 3, 1, Qt::AlignLeft);

    countdown_ = new QTimer(this);
    countdown_->setInterval(1000);
    connect(countdown_, &QTimer::timeout, this, [this] { countdown_tick(); });
    countdown_->start();
}

void CacheClearDialog::countdown_tick() {
    // At zero, further ticks change nothing. The tenth tick takes remaining_ from 1 to 0, relabels
    // the button, stops the timer and enables OK.
    if (remaining_ <= 0) return;
    --remaining_;
    ok_button_->setText(qt(cache_clear_ok_text(remaining_)));
    if (remaining_ == 0) {
        countdown_->stop();
        ok_button_->setEnabled(true);
    }
}

void CacheClearDialog::set_all(bool ticked) {
    for (QCheckBox* box : area_boxes_) {
        // Without the blocker, each box would call area_changed, which unticks "All" partway
        // through the loop.
        const QSignalBlocker quiet(box);
        box->setChecked(ticked);
    }
}

void CacheClearDialog::area_changed() {
    // One unticked area unticks "All", and ticking the last one ticks it. With no area boxes,
    // all_of is true and "All" is ticked. The blocker keeps set_all from running again over the
    // areas.
    const bool every = std::all_of(area_boxes_.begin(), area_boxes_.end(), [](QCheckBox* box) { return box->isChecked(); });
    const QSignalBlocker quiet(all_box_);
    all_box_->setChecked(every);
}

std::vector<fs::path> CacheClearDialog::selection() const {
    std::vector<bool> ticked;
    for (QCheckBox* box : area_boxes_) ticked.push_back(box->isChecked());
    return cache_clear_selection(areas_, ticked);
}

void CacheClearDialog::confirm() {
    // Checked here as well as by the disabled button, because confirm is public and can be called
    // directly.
    if (remaining_ > 0) return;
    // The cache may have come into use since ask checked it, so the check is repeated.
    if (session_.cache_in_use()) {
        session_.seams().warning(this, QString::fromUtf8(orvanta::tr(CLEAR_CACHE_REFUSAL)));
        return;
    }
    const std::vector<fs::path> chosen = selection();
    if (chosen.empty()) {
        session_.seams().info(this, QString::fromUtf8(orvanta::tr("No cache area chosen.")));
        return;
    }
    const CacheClearResult result = clear_cache_paths(chosen);
    // Each refusal goes to the log; reloading and closing still happen afterwards.
    for (const std::string& refusal : result.refusals) session_.log(refusal);
    reload_after_clearing();
    session_.set_progress(0, 100, std::string());
    session_.log(cache_clear_log_line(chosen, result.removal.failed));
    close();
}

void CacheClearDialog::reload_after_clearing() {
    std::error_code error;
    // With the error_code overload, a location that cannot be checked counts as no file instead of
    // throwing.
    if (fs::exists(at_root(CACHE_FILE), error)) {
        try {
            session_.replace_records(load_cache_records_with_stats());
            // Returns only after a successful load; a read failure is reported and falls through
            // to the empty state below.
            return;
        } catch (const std::exception& failure) {
            const std::string message = trf("Cache file not readable after clearing: {}", failure.what());
            session_.log(message);
            session_.seams().error(this, qt(message));
        }
    }
    // Whether the file is gone or unreadable, the session ends with no records and both scan
    // counters at 0.
    session_.replace_records(CacheContents{});
    session_.set_scan_counts(qt(trf("Scanned: {}", 0)), qt(trf("Matches: {}", 0)));
}

void CacheClearDialog::ask(Session& session, QWidget* main_window) {
    // Checked before anything is measured, so while the cache is busy no dialog is built at all.
    if (session.cache_in_use()) {
        session.seams().warning(main_window, QString::fromUtf8(orvanta::tr(CLEAR_CACHE_REFUSAL)));
        return;
    }
    std::vector<CacheArea> areas = cache_clear_options();
    const CacheAreaSizes sizes = measure_cache_areas(areas);
    auto* dialog = new CacheClearDialog(session, main_window, std::move(areas), sizes);
    register_child_window(dialog, orvanta::tr("Clear cache"));
    // adjustSize lays out the fixed-size dialog first, so the sizeHint used for placing it is its
    // final size.
    dialog->adjustSize();
    const QRect main = main_window->geometry();
    const QSize size = dialog->sizeHint();
    // Centres the dialog with at least 20 px from the main window's top left. A main window at
    // (100, 50), 800 x 600, and a 660 x 400 dialog give (170, 150); a dialog wider than the main
    // window lands at x 120.
    dialog->move(main.x() + std::max(20, (main.width() - size.width()) / 2),
                 main.y() + std::max(20, (main.height() - size.height()) / 2));
    dialog->show();
}

}  // namespace orvanta
