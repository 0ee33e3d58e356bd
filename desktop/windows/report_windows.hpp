#pragma once
// The report pages behind the log block's buttons: the WAMO overview, the validation report, the
// scan report and the cache inspector. Each writes its page, logs it and opens it in the browser.
#include <QObject>

#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"
#include "desktop/windows/text_windows.hpp"

namespace orvanta {

class ReportPages : public QObject {
    Q_OBJECT

public:
    ReportPages(const WindowHost& host, QObject* parent = nullptr);

    // `shown`: the rows the table shows (all records when it shows none).
    void open_wamo_reports_overview(RecordRange shown);
    void open_validation_report();
    void open_scan_report();
    void open_cache_inspector(RecordRange shown);

private:
    WindowHost host_;
};

}  // namespace orvanta
