#pragma once
// The rows of the results table as a Qt model over its own copies of the shown records: one row
// per record, the seventeen columns (and "Eigene" when own stations are set) with their cell texts
// and alignments, made only for the rows on screen. Every change goes through it: a new set of
// rows or of own-station figures resets the model, a changed record announces its row.
#include <QAbstractTableModel>

#include <memory>
#include <span>
#include <vector>

#include "core/records.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "presentation/shown_columns.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordTableModel(QObject* parent = nullptr);

    // Shows the records at the positions `shown` of `records`, in that order, with the WAMO status
    // kind of each (`kinds` by position in `records`). The rows are copied over the previous ones,
    // which keeps their text buffers where they are large enough.
    void reset_rows(std::span<const CacheRecord> records, std::span<const size_t> shown,
                    std::span<const WamoStatusKind> kinds);
    // Puts the record into its row (the WAMO kind stays).
    void set_record(int row, const CacheRecord& record);
    // The own stations' figures; an active table adds the column "Eigene".
    void set_own_stations(std::shared_ptr<const OwnStationTable> own);
    const OwnStationTable& own_stations() const { return *own_; }

    // The shown column at a position; null outside the columns.
    const ShownColumn* shown_column(int column) const;

    const std::vector<CacheRecord>& records() const { return records_; }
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
    std::vector<CacheRecord> records_;
    std::vector<WamoStatusKind> kinds_;
};

}  // namespace orvanta
