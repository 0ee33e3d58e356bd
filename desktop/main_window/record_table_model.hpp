#pragma once
// The rows of the results table as a Qt model: one row per shown record, the seventeen columns (and
// "Eigene" when own stations are set) with their cell texts and alignments, made only for the rows
// on screen. It keeps the records it shows (shared with the session, which never changes records
// it has handed out) and the shown positions; every change goes through it: new rows or new
// own-station figures reset the model, a newer state of the same records announces its rows.
#include <QAbstractTableModel>

#include <memory>
#include <span>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "presentation/shown_columns.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordTableModel(QObject* parent = nullptr);

    using SharedRecords = std::shared_ptr<const std::vector<CacheRecord>>;

    // Shows the records at the positions `shown` of `records`, in that order, with the WAMO status
    // kind of each (`kinds` by position in `records`).
    void reset_rows(SharedRecords records, std::vector<size_t> shown, std::span<const WamoStatusKind> kinds);
    // A newer state of the same records (the same positions, fields changed): the rows show it (the
    // WAMO kinds stay). Records of another count reset the rows to none.
    void take_newer_records(SharedRecords records);
    // The own stations' figures; an active table adds the column "Eigene".
    void set_own_stations(std::shared_ptr<const OwnStationTable> own);
    const OwnStationTable& own_stations() const { return *own_; }

    // The shown column at a position; null outside the columns.
    const ShownColumn* shown_column(int column) const;

    // The shown records in row order.
    RecordRange shown_records() const { return RecordRange(*records_, shown_); }
    // The record of a row and its WAMO kind; null outside the rows.
    const CacheRecord* record_at(int row) const;
    WamoStatusKind kind_at(int row) const;
    const std::vector<WamoStatusKind>& kinds() const { return kinds_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const OwnStationTable> own_ = std::make_shared<const OwnStationTable>();
    std::vector<ShownColumn> columns_ = shown_table_columns(false);
    SharedRecords records_ = std::make_shared<const std::vector<CacheRecord>>();
    std::vector<size_t> shown_;          // positions in `records_`, one per row
    std::vector<WamoStatusKind> kinds_;  // one per row
};

}  // namespace orvanta
